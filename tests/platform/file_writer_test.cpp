// The file writers: writes reach the disk in the order they were handed
// over across files, a waiting write is dropped only for a newer one of the
// same file directly behind it, results come back on the caller's thread
// only when it asks, nothing handed over is lost at the end, and text for a
// log goes out with the write it follows, never before it is flushed.
#include "platform/file_writer.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "platform/app_services.h"
#include "support/held_disk.h"
#include "support/temp_dir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing_support::HeldDisk;

std::vector<unsigned char> bytes(const std::string& s) { return {s.begin(), s.end()}; }

class FileWriterTest : public ::testing::Test {
 public:
  std::string file(const char* name) const { return (dir.path() / name).string(); }
  testing_support::TempDir dir;
  HeldDisk disk;
};

// a1 is held in its fsync while b1, a2, a3 and b2 are handed over: a3
// comes directly behind a2 and replaces it; b2 stands behind a3. The disk
// sees a1, b1, a3, b2, and every caller hears of its write in the order
// handed over (a2 with a3's result), on its own thread, when it asks.
TEST_F(FileWriterTest, OrderAcrossFilesNewestWinsDirectlyBehind) {
  std::unique_ptr<FileWriter> writer = makeBackgroundFileWriter();
  std::vector<std::string> told;
  const std::thread::id caller = std::this_thread::get_id();
  auto hand = [&](const char* name, const char* text) {
    std::string tag = std::string(name) + "=" + text;
    writer->write(file(name), bytes(text), disk, [&, tag](const std::string& error) {
      EXPECT_EQ(std::this_thread::get_id(), caller) << tag;
      told.push_back(tag + (error.empty() ? "" : " failed: " + error));
    });
  };
  hand("a", "1");
  disk.waitForAHeldFsync();
  hand("b", "1");
  hand("a", "2");
  hand("a", "3");
  hand("b", "2");
  writer->deliverFinished();
  EXPECT_TRUE(told.empty()) << "nothing is written yet";
  EXPECT_EQ(writer->pending(), 4u);  // a1, b1, a3 (with a2) and b2
  disk.release();
  writer->waitUntilWritten();
  EXPECT_EQ(disk.renamed(), (std::vector<std::string>{"a=1", "b=1", "a=3", "b=2"}));
  EXPECT_EQ(told, (std::vector<std::string>{"a=1", "b=1", "a=2", "a=3", "b=2"}));
  EXPECT_EQ(writer->pending(), 0u);
}

// A writer that ends writes every file handed over first, and a failure of
// one write (here a file layer that throws) is that write's result alone.
TEST_F(FileWriterTest, TheEndWritesEverythingAndAFailureStaysWithItsWrite) {
  struct Throws final : FileSystemCalls {
    int createNew(const std::string&) override { throw std::runtime_error("the disk is gone"); }
    ssize_t write(int, const void*, std::size_t) override { return -1; }
    int fsync(int) override { return -1; }
    int close(int) override { return -1; }
    int rename(const std::string&, const std::string&) override { return -1; }
    int unlink(const std::string&) override { return -1; }
    int openDirectory(const std::string&) override { return -1; }
  } throws;
  std::string thrownResult;
  {
    std::unique_ptr<FileWriter> writer = makeBackgroundFileWriter();
    writer->write(file("lost"), bytes("x"), throws, [&](const std::string& e) { thrownResult = e; });
    writer->waitUntilWritten();
    for (int i = 0; i < 20; ++i)
      writer->write(file(("f" + std::to_string(i)).c_str()), bytes(std::to_string(i)), systemFileSystem(),
                    [](const std::string&) { ADD_FAILURE() << "nobody waited: results are not delivered"; });
  }
  EXPECT_NE(thrownResult.find("the disk is gone"), std::string::npos) << thrownResult;
  for (int i = 0; i < 20; ++i) {
    std::ifstream in(file(("f" + std::to_string(i)).c_str()));
    std::string text;
    in >> text;
    EXPECT_EQ(text, std::to_string(i));
  }
}

// The services keep their plain call: the inline writer answers at once;
// the background writer answers "" and logs a later failure once.
TEST_F(FileWriterTest, ThePlainCallAnswersWhatItKnows) {
  AppServices app(dir.path().string());
  app.setLogEcho(false);
  fs::create_directory(file("taken"));
  EXPECT_NE(app.writeFileAtomic(file("taken"), bytes("x")).find("is a directory"), std::string::npos);
  app.setFileWriter(makeBackgroundFileWriter());
  const std::size_t lines = app.logLines().size();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(app.writeFileAtomic(file("taken"), bytes("x")), "");
    app.waitUntilWritten();
  }
  ASSERT_EQ(app.logLines().size(), lines + 1);
  EXPECT_NE(app.logLines().back().find("is a directory"), std::string::npos) << app.logLines().back();
}

// The machine's own calls, with the fsync of each new file held until the
// test lets it through, writing what the disk does into one list beside what
// a log is given: "flushed NAME" once a new file is on the disk, "renamed
// NAME=CONTENTS" as it is put in place, "appended TEXT".
class OrderedDisk final : public FileSystemCalls, public AppendedFile {
 public:
  explicit OrderedDisk(bool held) : open_(!held) {}
  int createNew(const std::string& p) override {
    int fd = sys().createNew(p);
    std::lock_guard<std::mutex> lock(m_);
    names_[fd] = fs::path(p).filename().string().substr(0, 1);
    return fd;
  }
  ssize_t write(int fd, const void* d, std::size_t n) override { return sys().write(fd, d, n); }
  int fsync(int fd) override {
    std::unique_lock<std::mutex> lock(m_);
    auto it = names_.find(fd);
    if (it == names_.end()) return sys().fsync(fd);  // the directory
    ++held_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return open_; });
    --held_;
    events_.push_back("flushed " + it->second);
    names_.erase(it);
    return sys().fsync(fd);
  }
  int close(int fd) override { return sys().close(fd); }
  int rename(const std::string& a, const std::string& b) override {
    std::ifstream in(a);
    std::string contents{std::istreambuf_iterator<char>(in), {}};
    std::lock_guard<std::mutex> lock(m_);
    events_.push_back("renamed " + fs::path(b).filename().string() + "=" + contents);
    return sys().rename(a, b);
  }
  int unlink(const std::string& p) override { return sys().unlink(p); }
  int openDirectory(const std::string& p) override { return sys().openDirectory(p); }
  void append(const std::string& text) override {
    std::lock_guard<std::mutex> lock(m_);
    events_.push_back("appended " + text);
  }

  void waitForAHeldFsync() {
    std::unique_lock<std::mutex> lock(m_);
    changed_.wait(lock, [this] { return held_ > 0; });
  }
  void release() {
    std::lock_guard<std::mutex> lock(m_);
    open_ = true;
    changed_.notify_all();
  }
  std::vector<std::string> events() {
    std::lock_guard<std::mutex> lock(m_);
    return events_;
  }

 private:
  static FileSystemCalls& sys() { return systemFileSystem(); }
  std::mutex m_;
  std::condition_variable changed_;
  bool open_;
  int held_ = 0;
  std::map<int, std::string> names_;  // new files not yet flushed, by descriptor
  std::vector<std::string> events_;
};

// Text for a log follows the write it was handed over with: appended once
// the file is renamed into place, never sooner. A write that carries text is
// never dropped for a newer one (its text belongs behind its own contents),
// and text handed over behind a waiting write joins it. With nothing left to
// follow, the text goes out at once; a write that fails still lets its text out.
TEST_F(FileWriterTest, TextForALogGoesOutWithTheWriteItFollows) {
  struct Case {
    const char* writer;
    std::function<std::unique_ptr<FileWriter>()> make;
    bool held;  // the first write's fsync is held while the rest is handed over
    std::vector<std::string> disk;
  };
  const Case cases[] = {
      {"background", makeBackgroundFileWriter, true,
       {"flushed s", "renamed s=1", "appended L1 ", "flushed s", "renamed s=2", "appended L2 ", "flushed s",
        "renamed s=3", "appended L3 L4 L5 ", "flushed o", "renamed o=1", "appended L6 ", "appended L7 "}},
      {"inline", makeInlineFileWriter, false,
       {"flushed s", "renamed s=1", "appended L1 ", "flushed s", "renamed s=2", "appended L2 ", "flushed s",
        "renamed s=3", "appended L3 ", "appended L4 ", "flushed o", "renamed o=1", "appended L5 ",
        "appended L6 ", "appended L7 "}},
  };
  fs::create_directory(file("d"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.writer);
    OrderedDisk disk(c.held);
    std::unique_ptr<FileWriter> writer = c.make();
    std::string failed;
    auto save = [&](const char* name, const char* contents, const char* text) {
      writer->write(file(name), bytes(contents), disk, [&](const std::string& e) { failed += e; },
                    {&disk, text});
    };
    save("s", "1", "L1 ");
    if (c.held) {
      disk.waitForAHeldFsync();
      EXPECT_TRUE(disk.events().empty()) << "no text before its file is on the disk";
    }
    save("s", "2", "L2 ");
    save("s", "3", "L3 ");
    writer->append(file("s"), {&disk, "L4 "});
    save("o", "1", "");
    writer->append(file("s"), {&disk, "L5 "});
    disk.release();
    writer->waitUntilWritten();
    writer->append(file("s"), {&disk, "L6 "});
    writer->waitUntilWritten();
    EXPECT_TRUE(failed.empty()) << failed;
    save("d", "1", "L7 ");  // a directory: the write fails
    writer->waitUntilWritten();
    EXPECT_NE(failed.find("is a directory"), std::string::npos) << failed;
    EXPECT_EQ(disk.events(), c.disk);
  }
}

}  // namespace
}  // namespace platform
