// readAtMost: a file is read whole up to a limit, whatever it claims to be.
#include "platform/bounded_read.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace {

using platform::BoundedRead;

// The stream is a temporary, so the file is flushed and closed by the end of the statement, before
// a test reads it back. Binary mode keeps the byte count exactly that of the text.
void writeFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

TEST(BoundedRead, ReadsWhatFitsAndRefusesTheRestByWhatItIs) {
  testing_support::TempDir dir;
  const std::string d = dir.path().string();
  writeFile(d + "/small", "{}");
  // These two sizes pin the limit as inclusive: 16 bytes are still read, 17 are refused.
  writeFile(d + "/at-limit", std::string(16, 'x'));
  writeFile(d + "/over-limit", std::string(17, 'x'));
  // An assertion, since two of the cases below need the FIFO to exist.
  ASSERT_EQ(::mkfifo((d + "/fifo").c_str(), 0600), 0);  // no writer: opening it must not wait
  std::filesystem::create_symlink(d + "/fifo", d + "/link-to-fifo");
  std::filesystem::create_symlink(d + "/small", d + "/link-to-file");
  // A symlink can be made without its target. Links are judged by what they lead to, so this one
  // fails with the system's missing-file error.
  std::filesystem::create_symlink(d + "/nothing", d + "/link-to-nothing");
  const struct {
    std::string path;
    BoundedRead::Result result;
    // The exact text expected from whyNotRead, empty after a successful read.
    std::string why;
  } cases[] = {
      {d + "/small", BoundedRead::Result::Read, ""},
      {d + "/at-limit", BoundedRead::Result::Read, ""},
      {d + "/link-to-file", BoundedRead::Result::Read, ""},
      {d + "/over-limit", BoundedRead::Result::TooLarge, "larger than 16 bytes"},
      // It says it holds nothing, and holds more than the limit.
      {"/proc/self/maps", BoundedRead::Result::TooLarge, "larger than 16 bytes"},
      {d + "/fifo", BoundedRead::Result::NotAPlainFile, "a FIFO, not a plain file"},
      {d + "/link-to-fifo", BoundedRead::Result::NotAPlainFile, "a FIFO, not a plain file"},
      {"/dev/zero", BoundedRead::Result::NotAPlainFile, "a device, not a plain file"},
      {d, BoundedRead::Result::NotAPlainFile, "a directory, not a plain file"},
      {d + "/link-to-nothing", BoundedRead::Result::CannotRead, "cannot be read (No such file or directory)"},
  };
  for (const auto& c : cases) {
    const BoundedRead r = platform::readAtMost(c.path, 16);
    EXPECT_EQ(r.result, c.result) << c.path;
    EXPECT_EQ(platform::whyNotRead(r, 16), c.why) << c.path;
  }
  EXPECT_EQ(platform::readAtMost(d + "/small", 16).text, "{}");
  EXPECT_EQ(platform::readAtMost(d + "/at-limit", 16).text, std::string(16, 'x'));
  // The claimed size is 17 for the refused file but 0 for the proc file, so a check of that size
  // alone would let the latter through; the bytes read have to be counted too.
  EXPECT_EQ(platform::readAtMost(d + "/over-limit", 16).claimed, 17u);
  EXPECT_EQ(platform::readAtMost("/proc/self/maps", 16).claimed, 0u);
}

}  // namespace
