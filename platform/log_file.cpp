#include "platform/log_file.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

LogFile::~LogFile() { close(); }

int LogFile::open(const std::string& path) {
  close();
  failure_.store(0, std::memory_order_release);
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0666);
  return fd_ < 0 ? errno : 0;
}

void LogFile::append(const std::string& text) {
  if (fd_ < 0 || failure() != 0) return;
  // One write a batch of lines: a kill leaves a batch whole or absent, a
  // short write (a nearly full disk) is carried on where it stopped.
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failure_.store(n == 0 ? ENOSPC : errno, std::memory_order_release);
      return;
    }
    done += std::size_t(n);
  }
}

int LogFile::close() {
  if (fd_ >= 0) {
    if (::close(fd_) != 0 && failure() == 0) failure_.store(errno, std::memory_order_release);
    fd_ = -1;
  }
  return failure();
}

}  // namespace platform
