// AppServices: files in the persistent data directory, written so that a
// failed save never costs the old one.
#include "platform/app_services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

using namespace platform;
namespace fs = std::filesystem;

namespace {

class AppServicesTest : public ::testing::Test {
 protected:
  AppServicesTest() {
    dir = fs::temp_directory_path() /
          ("reelside-app-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    app = std::make_unique<AppServices>(dir.string() + "/");
    app->setLogEcho(false);
  }
  ~AppServicesTest() override {
    std::error_code ec;
    fs::permissions(dir, fs::perms::owner_all, ec);
    fs::remove_all(dir, ec);
  }
  static std::vector<unsigned char> bytes(const std::string& s) { return {s.begin(), s.end()}; }
  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  fs::path dir;
  std::unique_ptr<AppServices> app;
};

TEST_F(AppServicesTest, DataDirectoryIsCreatedWithoutATrailingSlash) {
  EXPECT_EQ(app->persistentDataPath(), dir.string());
  EXPECT_TRUE(fs::is_directory(dir));
}

TEST_F(AppServicesTest, WriteFileAtomicReplacesTheWholeFile) {
  std::string path = app->persistentDataPath() + "/PlayerData.brn";
  EXPECT_FALSE(app->fileExists(path));
  EXPECT_EQ(app->writeFileAtomic(path, bytes(std::string(5000, 'x'))), "");
  EXPECT_TRUE(app->fileExists(path));
  EXPECT_EQ(app->writeFileAtomic(path, bytes("short")), "");
  EXPECT_EQ(read(path), "short");  // nothing of the longer old file is left
  EXPECT_FALSE(fs::exists(path + ".tmp"));
  EXPECT_EQ(app->writeFileAtomic(path, {}), "");
  EXPECT_EQ(fs::file_size(path), 0u);
}

TEST_F(AppServicesTest, AFailedWriteKeepsTheOldFileAndSaysWhy) {
  std::string path = app->persistentDataPath() + "/PlayerData.brn";
  ASSERT_EQ(app->writeFileAtomic(path, bytes("old save")), "");
  fs::create_directory(path + ".tmp");  // something in the way of the temporary file
  std::string why = app->writeFileAtomic(path, bytes("new save"));
  EXPECT_NE(why, "");
  EXPECT_NE(why.find("PlayerData.brn"), std::string::npos) << why;
  EXPECT_EQ(read(path), "old save");
}

TEST_F(AppServicesTest, AWriteIntoAnUnwritableDirectoryKeepsTheOldFile) {
  std::string path = app->persistentDataPath() + "/PlayerData.brn";
  ASSERT_EQ(app->writeFileAtomic(path, bytes("old save")), "");
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  if (::access(dir.c_str(), W_OK) == 0) GTEST_SKIP() << "this user writes anywhere (root)";
  std::string why = app->writeFileAtomic(path, bytes("new save"));
  EXPECT_NE(why, "");
  EXPECT_EQ(read(path), "old save");
}

TEST_F(AppServicesTest, AMissingDirectoryIsAReasonNotACrash) {
  std::string why = app->writeFileAtomic(dir.string() + "/no/such/dir/file", bytes("x"));
  EXPECT_NE(why.find("no/such/dir"), std::string::npos) << why;
}

TEST_F(AppServicesTest, CreateTruncatesAndOpenReads) {
  std::string path = app->persistentDataPath() + "/f.bin";
  EXPECT_EQ(app->openFile(path), nullptr);
  {
    auto f = app->createFile(path);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->write("hello world", 11));
    EXPECT_TRUE(f->sync());
  }
  {
    auto f = app->createFile(path);  // emptied
    ASSERT_NE(f, nullptr);
  }
  EXPECT_EQ(fs::file_size(path), 0u);
  ASSERT_TRUE(app->createFile(path)->write("abc", 3));
  auto f = app->openFile(path);
  ASSERT_NE(f, nullptr);
  auto all = f->readAll();
  EXPECT_EQ(std::string(all.begin(), all.end()), "abc");
}

TEST_F(AppServicesTest, LogKeepsLinesAndQuitIsRequestedNotImmediate) {
  app->log("Nie znaleziono pliku do wczytania!");
  ASSERT_EQ(app->logLines().size(), 1u);
  EXPECT_EQ(app->logLines()[0], "Nie znaleziono pliku do wczytania!");
  EXPECT_FALSE(app->quitRequested());
  app->quit();
  EXPECT_TRUE(app->quitRequested());
}

}  // namespace
