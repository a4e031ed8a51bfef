// The logs the game only ever adds lines to (the spin log), as files the
// file writer appends to (platform/file_writer.h), so that each line reaches
// the disk behind the save it must follow. LogFile is a file on the disk;
// LogStream hands the lines to a stream in memory (a web page's log, tests).
// Depends on the standard library and the system's file calls.
#pragma once

#include <atomic>
#include <ostream>
#include <string>

#include "platform/file_writer.h"

namespace platform {

class LogFile final : public AppendedFile {
 public:
  LogFile() = default;
  ~LogFile() override;
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  // Creates the file, or empties the one there. Returns the error number, 0
  // on success.
  int open(const std::string& path);
  bool isOpen() const { return fd_ >= 0; }
  // Called by the file writer only. After a failure the rest is dropped:
  // a log with a hole in it would pass for a whole one.
  void append(const std::string& text) override;
  // The error number of the first write that failed, 0 while none has.
  // Safe to read on any thread while the writer appends.
  int failure() const { return failure_.load(std::memory_order_acquire); }
  // The path it was opened with, made absolute.
  std::string location() const override { return path_; }
  // Closes the file once the writer holds nothing more for it. Returns the
  // error number of the first failure (a write's or the close's), 0 if none.
  int close();

 private:
  int fd_ = -1;
  std::string path_;
  std::atomic<int> failure_{0};
};

class LogStream final : public AppendedFile {
 public:
  // `out` must outlive every write that holds text for it.
  explicit LogStream(std::ostream& out) : out_(out) {}
  void append(const std::string& text) override { out_ << text << std::flush; }

 private:
  std::ostream& out_;
};

}  // namespace platform
