#pragma once
// Reading a file whole, but never more of it than a limit: what a file
// claims to be is not trusted. A FIFO with no writer cannot hold the reader
// up, a device that never ends is not read, and a file that grows while it
// is read stops being read one byte past the limit.

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

struct BoundedRead {
  enum class Result { Read, NotAPlainFile, TooLarge, CannotRead };
  Result result = Result::CannotRead;
  std::string text;       // Read: the whole file
  const char* what = "";  // NotAPlainFile: "a directory", "a FIFO", "a device", "a socket" or "not a plain file"
  uint64_t claimed = 0;   // TooLarge: the size the file gave, 0 when it held more than it said
  std::string error;      // CannotRead: the system's reason

  bool read() const { return result == Result::Read; }
};

// Reads the plain file at `path` (or the plain file a symbolic link there
// leads to) if it holds at most `maxBytes`; what the opened descriptor is,
// not the name, decides whether it is read.
BoundedRead readAtMost(const std::string& path, std::size_t maxBytes);

// The reason a read failed, in a few words for a log line: "a FIFO, not a
// plain file", "larger than 65536 bytes", "cannot be read (Permission
// denied)".
std::string whyNotRead(const BoundedRead& r, std::size_t maxBytes);

}  // namespace platform
