// The machine's own file calls, with every fsync held until the test lets
// it through (a disk as slow as the test wants, with no clock), and the
// renames recorded as "<name>=<contents>" in the order the disk saw them.
#pragma once

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/app_services.h"

namespace testing_support {

class HeldDisk final : public platform::FileSystemCalls {
 public:
  int createNew(const std::string& p) override { return sys().createNew(p); }
  ssize_t write(int fd, const void* d, std::size_t n) override { return sys().write(fd, d, n); }
  int fsync(int fd) override {
    std::unique_lock<std::mutex> lock(m_);
    ++fsyncsWaiting_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return open_; });
    --fsyncsWaiting_;
    return sys().fsync(fd);
  }
  int close(int fd) override { return sys().close(fd); }
  int rename(const std::string& a, const std::string& b) override {
    std::lock_guard<std::mutex> lock(m_);
    renamed_.push_back(std::filesystem::path(b).filename().string() + "=" + contents(a));
    return sys().rename(a, b);
  }
  int unlink(const std::string& p) override { return sys().unlink(p); }
  int openDirectory(const std::string& p) override { return sys().openDirectory(p); }

  // Lets every fsync through from now on.
  void release() {
    std::lock_guard<std::mutex> lock(m_);
    open_ = true;
    changed_.notify_all();
  }
  // Waits until a write is held in its fsync (the writer's thread is busy).
  void waitForAHeldFsync() {
    std::unique_lock<std::mutex> lock(m_);
    changed_.wait(lock, [this] { return fsyncsWaiting_ > 0; });
  }
  std::vector<std::string> renamed() {
    std::lock_guard<std::mutex> lock(m_);
    return renamed_;
  }

 private:
  static platform::FileSystemCalls& sys() { return platform::systemFileSystem(); }
  static std::string contents(const std::string& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::mutex m_;
  std::condition_variable changed_;
  bool open_ = false;
  int fsyncsWaiting_ = 0;
  std::vector<std::string> renamed_;
};

}  // namespace testing_support
