#include "platform/log_file.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

LogFile::~LogFile() { close(); }

int LogFile::open(const std::string& path) {
  close();
  failure_.store(0, std::memory_order_release);
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0666);
  if (fd_ < 0) return errno;
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  path_ = ec ? path : absolute.lexically_normal().string();
  return 0;
}

void LogFile::append(const std::string& text) {
  if (fd_ < 0 || failure() != 0) return;
  // One write a batch of lines: a kill leaves a batch whole or absent, a
  // short write (a nearly full disk) is carried on where it stopped, and a
  // batch that cannot be finished is cut off again: the log never ends in
  // half a line.
  const off_t start = ::lseek(fd_, 0, SEEK_END);
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failure_.store(n == 0 ? ENOSPC : errno, std::memory_order_release);
      if (done != 0 && start >= 0 && ::ftruncate(fd_, start) != 0) {
        // Nothing more can be done: the failure is kept, and the run ends on it.
      }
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
