#include "platform/app_services.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace fs = std::filesystem;

std::vector<unsigned char> File::readAll() {
  std::vector<unsigned char> out;
  if (!f_) return out;
  unsigned char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f_)) > 0) out.insert(out.end(), buf, buf + n);
  return out;
}

bool File::sync() {
  if (!f_ || std::fflush(f_) != 0) return false;
  return ::fsync(::fileno(f_)) == 0;
}

bool File::close() {
  if (!f_) return true;
  bool ok = std::fclose(f_) == 0;
  f_ = nullptr;
  return ok;
}

std::string AppServices::defaultDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg) return std::string(xdg) + "/reelside";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.local/share/reelside";
}

AppServices::AppServices(std::string dataDir) : dataDir_(dataDir.empty() ? defaultDataDir() : std::move(dataDir)) {
  while (dataDir_.size() > 1 && dataDir_.back() == '/') dataDir_.pop_back();
  std::error_code ec;
  fs::create_directories(dataDir_, ec);  // a failure shows when a file is written
}

bool AppServices::fileExists(const std::string& path) const {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

std::unique_ptr<File> AppServices::createFile(const std::string& path) const {
  std::FILE* f = std::fopen(path.c_str(), "w+b");
  return f ? std::make_unique<File>(f) : nullptr;
}

std::unique_ptr<File> AppServices::openFile(const std::string& path) const {
  std::FILE* f = std::fopen(path.c_str(), "r+b");
  if (!f) f = std::fopen(path.c_str(), "rb");  // a read-only file can still be read
  return f ? std::make_unique<File>(f) : nullptr;
}

std::string replaceFileAtomically(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::string tmp = path + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return "cannot create " + tmp + ": " + std::strerror(errno);
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      std::string why = "cannot write " + tmp + ": " + std::strerror(errno);
      ::close(fd);
      ::unlink(tmp.c_str());
      return why;
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) {
    std::string why = "cannot flush " + tmp + ": " + std::strerror(errno);
    ::close(fd);
    ::unlink(tmp.c_str());
    return why;
  }
  if (::close(fd) != 0) {
    std::string why = "cannot close " + tmp + ": " + std::strerror(errno);
    ::unlink(tmp.c_str());
    return why;
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    std::string why = "cannot replace " + path + ": " + std::strerror(errno);
    ::unlink(tmp.c_str());
    return why;
  }
  // Make the rename itself durable.
  std::string dir = fs::path(path).parent_path().string();
  int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return {};
}

std::string AppServices::renameFile(const std::string& from, const std::string& to) const {
  if (::rename(from.c_str(), to.c_str()) != 0) return std::strerror(errno);
  return {};
}

std::string AppServices::moveAside(const std::string& path, const std::string& tag, std::string& why) const {
  for (int n = 1; n <= 9999; ++n) {
    std::string target = path + "." + tag + "-" + std::to_string(n);
    std::error_code ec;
    if (fs::exists(fs::symlink_status(target, ec))) continue;
    why = renameFile(path, target);
    return why.empty() ? target : std::string();
  }
  why = "no free name left";
  return {};
}

void AppServices::log(const std::string& line) {
  logLines_.push_back(line);
  if (logLines_.size() > 4096) logLines_.erase(logLines_.begin(), logLines_.begin() + 2048);
  if (echo_) std::cerr << line << '\n';
}

}  // namespace platform
