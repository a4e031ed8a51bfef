/*
 * Reads a whole plain file into memory under a size limit, and words the reason when it cannot.
 * The file is opened first and its kind and size are then asked of the descriptor, so they belong
 * to the very file that is read. Kind, claimed size and the bytes that really arrive are checked
 * in that order, and each check can end the read with its own Result.
 */
#include "platform/bounded_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

const char* notAPlainFile(const struct stat& st) {
  if (S_ISREG(st.st_mode)) return nullptr;
  if (S_ISDIR(st.st_mode)) return "a directory";
  if (S_ISFIFO(st.st_mode)) return "a FIFO";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
  if (S_ISSOCK(st.st_mode)) return "a socket";
  return "not a plain file";
}

// Closes the descriptor however the read ends.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

BoundedRead failed(BoundedRead::Result result) {
  BoundedRead r;
  r.result = result;
  return r;
}

}  // namespace

BoundedRead readAtMost(const std::string& path, std::size_t maxBytes) {
  // Opened without waiting, so that a FIFO with no writer returns at once.
  Descriptor in{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  struct stat st {};
  // A failed open skips fstat, so errno still holds the open's reason.
  if (in.fd < 0 || ::fstat(in.fd, &st) != 0) {
    BoundedRead r = failed(BoundedRead::Result::CannotRead);
    r.error = std::strerror(errno);
    return r;
  }
  if (const char* what = notAPlainFile(st)) {
    BoundedRead r = failed(BoundedRead::Result::NotAPlainFile);
    r.what = what;
    return r;
  }
  if (uint64_t(st.st_size) > maxBytes) {
    BoundedRead r = failed(BoundedRead::Result::TooLarge);
    r.claimed = uint64_t(st.st_size);
    return r;
  }
  // At most one byte past the limit is read: that byte says the file is too large.
  BoundedRead r;
  // With maxBytes 4 the buffer holds 5: a 4-byte file ends with got at 4 and is kept, while a
  // fifth byte makes got 5 and the result TooLarge.
  r.text.resize(maxBytes + 1);
  std::size_t got = 0;
  while (got < r.text.size()) {
    ssize_t n = ::read(in.fd, r.text.data() + got, r.text.size() - got);
    if (n == 0) break;
    if (n < 0) {
      // A signal came before any byte was read, so the same read is simply asked again.
      if (errno == EINTR) continue;
      BoundedRead bad = failed(BoundedRead::Result::CannotRead);
      bad.error = std::strerror(errno);
      return bad;
    }
    got += std::size_t(n);
  }
  if (got > maxBytes) return failed(BoundedRead::Result::TooLarge);
  r.text.resize(got);
  r.result = BoundedRead::Result::Read;
  return r;
}

std::string whyNotRead(const BoundedRead& r, std::size_t maxBytes) {
  switch (r.result) {
    case BoundedRead::Result::Read: return {};
    case BoundedRead::Result::NotAPlainFile: return std::string(r.what) + ", not a plain file";
    case BoundedRead::Result::TooLarge: return "larger than " + std::to_string(maxBytes) + " bytes";
    case BoundedRead::Result::CannotRead: break;
  }
  return "cannot be read (" + r.error + ")";
}

}  // namespace platform
