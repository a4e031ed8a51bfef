// The file writers: writes reach the disk in the order they were handed
// over across files, a waiting write is dropped only for a newer one of the
// same file directly behind it, results come back on the caller's thread
// only when it asks, and nothing handed over is lost at the end.
#include "platform/file_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

}  // namespace
}  // namespace platform
