// A disk in memory behind the engine's file-system calls, for proving the
// save at every crash point. It keeps two states: what the running program
// sees (written data, directory entries) and what is on the platter (data up
// to the file's last fsync, entries up to the directory's last fsync). It can
// fail any call with an error, or cut the power after any call; after a cut,
// `afterPowerCut` tells what a restart finds: the platter, plus whatever part
// of the unflushed work the disk happened to write, chosen by a seed (data
// as a prefix of what was written, directory changes as a prefix of their
// order, as a journal commits them).
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/app_services.h"

namespace testing_support {

class SimulatedDisk final : public platform::FileSystemCalls {
 public:
  using Bytes = std::vector<unsigned char>;
  // Thrown by the first call after the power was cut: the program is gone.
  struct PowerCut {};

  // Sets a file as it stands on the platter before the test.
  void put(const std::string& path, const Bytes& bytes) {
    int id = nextInode_++;
    inodes_[id] = {bytes, bytes};
    names_[path] = id;
    durableNames_[path] = id;
  }

  // Fails call number `n` (0 for the first) with `err`; -1 for none.
  void failCall(int n, int err) {
    failAt_ = n;
    failErrno_ = err;
  }
  // Cuts the power once `n` calls have completed; -1 for never.
  void cutPowerAfter(int n) { cutAfter_ = n; }
  int callsMade() const { return calls_; }
  const std::vector<std::string>& callNames() const { return callNames_; }

  // The files the running program sees.
  std::map<std::string, Bytes> visible() const {
    std::map<std::string, Bytes> out;
    for (const auto& [name, id] : names_) out[name] = inodes_.at(id).cached;
    return out;
  }
  // The files a restart finds after the power cut.
  std::map<std::string, Bytes> afterPowerCut(uint64_t seed) const {
    std::mt19937_64 rng(seed);
    std::map<std::string, int> names = durableNames_;
    std::size_t kept = pendingDirOps_.empty() ? 0 : rng() % (pendingDirOps_.size() + 1);
    for (std::size_t i = 0; i < kept; ++i) apply(names, pendingDirOps_[i]);
    std::map<std::string, Bytes> out;
    for (const auto& [name, id] : names) {
      const Inode& inode = inodes_.at(id);
      Bytes bytes = inode.durable;
      if (inode.cached != inode.durable) {
        // Unflushed data: none, some or all of it reached the platter.
        std::size_t n = rng() % (inode.cached.size() + 1);
        bytes.assign(inode.cached.begin(), inode.cached.begin() + std::ptrdiff_t(n));
      }
      out[name] = bytes;
    }
    return out;
  }

  // ---- FileSystemCalls ----
  int createNew(const std::string& path) override {
    if (int e = enter("create")) return fault(e);
    if (names_.count(path)) return fault(EEXIST);
    int id = nextInode_++;
    inodes_[id] = {};
    names_[path] = id;
    pendingDirOps_.push_back({DirOp::Kind::Link, path, "", id});
    int fd = nextFd_++;
    fds_[fd] = id;
    return fd;
  }
  ssize_t write(int fd, const void* data, std::size_t n) override {
    if (int e = enter("write")) return fault(e);
    auto it = fds_.find(fd);
    if (it == fds_.end()) return fault(EBADF);
    Bytes& c = inodes_[it->second].cached;
    const auto* p = static_cast<const unsigned char*>(data);
    c.insert(c.end(), p, p + n);
    return ssize_t(n);
  }
  int fsync(int fd) override {
    if (int e = enter(dirFds_.count(fd) ? "fsync directory" : "fsync")) return fault(e);
    if (dirFds_.count(fd)) {
      for (const DirOp& op : pendingDirOps_) apply(durableNames_, op);
      pendingDirOps_.clear();
      return 0;
    }
    auto it = fds_.find(fd);
    if (it == fds_.end()) return fault(EBADF);
    Inode& inode = inodes_[it->second];
    inode.durable = inode.cached;
    return 0;
  }
  int close(int fd) override {
    if (int e = enter("close")) return fault(e);
    if (!fds_.erase(fd) && !dirFds_.erase(fd)) return fault(EBADF);
    return 0;
  }
  int rename(const std::string& from, const std::string& to) override {
    if (int e = enter("rename")) return fault(e);
    auto it = names_.find(from);
    if (it == names_.end()) return fault(ENOENT);
    int id = it->second;
    names_.erase(it);
    names_[to] = id;
    pendingDirOps_.push_back({DirOp::Kind::Rename, from, to, id});
    return 0;
  }
  int unlink(const std::string& path) override {
    if (int e = enter("unlink")) return fault(e);
    if (!names_.erase(path)) return fault(ENOENT);
    pendingDirOps_.push_back({DirOp::Kind::Unlink, path, "", 0});
    return 0;
  }
  int openDirectory(const std::string&) override {
    if (int e = enter("open directory")) return fault(e);
    int fd = nextFd_++;
    dirFds_[fd] = true;
    return fd;
  }

 private:
  struct Inode {
    Bytes cached, durable;
  };
  struct DirOp {
    enum class Kind { Link, Rename, Unlink } kind;
    std::string from, to;
    int inode;
  };
  static void apply(std::map<std::string, int>& names, const DirOp& op) {
    switch (op.kind) {
      case DirOp::Kind::Link:
        names[op.from] = op.inode;
        break;
      case DirOp::Kind::Rename:
        names.erase(op.from);
        names[op.to] = op.inode;
        break;
      case DirOp::Kind::Unlink:
        names.erase(op.from);
        break;
    }
  }
  // Counts the call; throws once the power is gone; returns the errno to fail with, or 0.
  int enter(const char* name) {
    if (cutAfter_ >= 0 && calls_ >= cutAfter_) throw PowerCut{};
    callNames_.push_back(name);
    return calls_++ == failAt_ ? failErrno_ : 0;
  }
  static int fault(int e) {
    errno = e;
    return -1;
  }

  std::map<int, Inode> inodes_;
  std::map<std::string, int> names_, durableNames_;
  std::vector<DirOp> pendingDirOps_;
  std::map<int, int> fds_;
  std::map<int, bool> dirFds_;
  int nextInode_ = 1, nextFd_ = 100;
  int calls_ = 0, failAt_ = -1, failErrno_ = EIO, cutAfter_ = -1;
  std::vector<std::string> callNames_;
};

}  // namespace testing_support
