// AppServices: files in the persistent data directory, written so that a
// failed save never costs the old one.
#include "platform/app_services.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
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
  for (const auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().filename(), "PlayerData.brn");
  EXPECT_EQ(app->writeFileAtomic(path, {}), "");
  EXPECT_EQ(fs::file_size(path), 0u);
}

TEST_F(AppServicesTest, AFailedReplaceSaysWhyAndLeavesNoTemporary) {
  std::string path = app->persistentDataPath() + "/PlayerData.brn";
  fs::create_directories(path + "/inside");  // a directory in the way of the rename
  std::string why = app->writeFileAtomic(path, bytes("new save"));
  EXPECT_NE(why, "");
  EXPECT_NE(why.find("PlayerData.brn"), std::string::npos) << why;
  for (const auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().filename(), "PlayerData.brn");
}

// Two writers of one file (two copies of the game) must never share a
// temporary: each one's is its own, created exclusively.
TEST_F(AppServicesTest, TemporaryNamesAreUniqueAndNeverReused) {
  std::string path = app->persistentDataPath() + "/PlayerData.brn";
  struct Names final : FileSystemCalls {
    std::vector<std::string> created;
    std::string squat;  // a name taken by someone else before this writer gets to it
    int createNew(const std::string& p) override {
      created.push_back(p);
      if (created.size() == 1) {
        std::ofstream(p) << "another writer's";
        squat = p;
      }
      return systemFileSystem().createNew(p);
    }
    ssize_t write(int fd, const void* d, std::size_t n) override { return systemFileSystem().write(fd, d, n); }
    int fsync(int fd) override { return systemFileSystem().fsync(fd); }
    int close(int fd) override { return systemFileSystem().close(fd); }
    int rename(const std::string& a, const std::string& b) override { return systemFileSystem().rename(a, b); }
    int unlink(const std::string& p) override { return systemFileSystem().unlink(p); }
    int openDirectory(const std::string& p) override { return systemFileSystem().openDirectory(p); }
  } names;
  ASSERT_EQ(replaceFileAtomically(path, bytes("mine"), names), "");
  ASSERT_EQ(names.created.size(), 2u);
  EXPECT_NE(names.created[0], names.created[1]);
  EXPECT_EQ(read(names.squat), "another writer's") << "someone else's temporary is never opened";
  EXPECT_EQ(read(path), "mine");
  ASSERT_EQ(replaceFileAtomically(path, bytes("again"), names), "");
  EXPECT_NE(names.created[2], names.created[1]);
  EXPECT_EQ(names.created[2].rfind(path + ".tmp-" + std::to_string(::getpid()) + "-", 0), 0u) << names.created[2];
}

// A save reached through a symbolic link stays a link: the file it points
// to is replaced, in its own directory.
TEST_F(AppServicesTest, ASymbolicLinkStaysALink) {
  fs::create_directories(dir / "elsewhere");
  std::string path = app->persistentDataPath() + "/PlayerData.brn";
  ASSERT_EQ(app->writeFileAtomic((dir / "elsewhere" / "real.brn").string(), bytes("old")), "");
  fs::create_symlink("elsewhere/real.brn", path);
  ASSERT_EQ(app->writeFileAtomic(path, bytes("new")), "");
  EXPECT_TRUE(fs::is_symlink(path));
  EXPECT_EQ(read(dir / "elsewhere" / "real.brn"), "new");
}

// Only a plain file is replaced (or created where there is nothing): a
// device, FIFO, socket, directory, a link to one of them or to nothing, and a
// loop of links are named in the reason and left exactly as they were.
TEST_F(AppServicesTest, OnlyAPlainFileIsReplaced) {
  const std::string path = app->persistentDataPath() + "/PlayerData.brn";
  const std::string node = (dir / "node").string();
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* reason;
    bool needsRoot;
  };
  const Case cases[] = {
      {"a device", [&] { ASSERT_EQ(::mknod(path.c_str(), S_IFCHR | 0600, ::makedev(1, 3)), 0); }, "is a device", true},
      {"a link to a device",
       [&] {
         ASSERT_EQ(::mknod(node.c_str(), S_IFCHR | 0600, ::makedev(1, 3)), 0);
         fs::create_symlink(node, path);
       },
       "leads to a device", true},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, "is a FIFO", false},
      {"a link to a FIFO",
       [&] {
         ASSERT_EQ(::mkfifo(node.c_str(), 0600), 0);
         fs::create_symlink("node", path);
       },
       "leads to a FIFO", false},
      {"a socket",
       [&] {
         int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un addr{};
         addr.sun_family = AF_UNIX;
         ASSERT_LT(path.size(), sizeof addr.sun_path);
         std::strcpy(addr.sun_path, path.c_str());
         ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
         ::close(fd);
       },
       "is a socket", false},
      {"a directory", [&] { fs::create_directory(path); }, "is a directory", false},
      {"a link to a directory",
       [&] {
         fs::create_directory(node);
         fs::create_symlink("node", path);
       },
       "leads to a directory", false},
      {"a loop of links",
       [&] {
         fs::create_symlink("loop-b", path);
         fs::create_symlink("PlayerData.brn", dir / "loop-b");
       },
       "a loop of symbolic links", false},
      {"a link to nothing", [&] { fs::create_symlink("gone/nothing.brn", path); }, "a symbolic link to nothing", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsRoot && ::geteuid() != 0) continue;  // only root makes device nodes
    for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    c.make();
    auto kinds = [&] {
      std::string out;
      for (const auto& e : fs::directory_iterator(dir)) {
        struct stat st {};
        ::lstat(e.path().c_str(), &st);
        out += e.path().filename().string() + ":" + std::to_string(st.st_mode) + " ";
      }
      return out;
    };
    const std::string before = kinds();
    const std::string why = app->writeFileAtomic(path, bytes("a new save"));
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    EXPECT_NE(why.find("not a plain file"), std::string::npos) << why;
    EXPECT_EQ(whyNotAPlainFile(path), why);
    EXPECT_EQ(kinds(), before) << "left as it was, and no temporary beside it";
  }
}

// One copy of the game per data directory: the second is told so.
TEST_F(AppServicesTest, TheDataDirectoryLockKeepsOutASecondCopy) {
  ASSERT_EQ(app->lockDataDir(), "");
  {
    AppServices second(dir.string());
    std::string why = second.lockDataDir();
    EXPECT_NE(why.find("in use by another copy of the game"), std::string::npos) << why;
  }
  app.reset();  // the first copy ends
  AppServices third(dir.string());
  EXPECT_EQ(third.lockDataDir(), "");
}

// A writer that holds every write handed over until the test lets them
// through, as a slow disk holds the background writer's; `beforeRename`
// runs in the first of them, between its temporary and its rename.
class HeldWriter final : public FileWriter {
 public:
  void writeFiles(std::vector<FileContents> files, FileSystemCalls& calls, WriteDone done, AppendedText) override {
    for (FileContents& f : files) held_.push_back({std::move(f.path), std::move(f.bytes), &calls, std::exchange(done, {})});
  }
  void append(const std::string&, AppendedText) override {}
  void deliverFinished() override {}
  void waitUntilWritten() override {
    for (Held& h : held_) {
      // The calls of the write, with the test's step just before the rename.
      struct Hooked final : FileSystemCalls {
        FileSystemCalls& inner;
        std::function<void()> hook;
        Hooked(FileSystemCalls& c, std::function<void()> h) : inner(c), hook(std::move(h)) {}
        int createNew(const std::string& p) override { return inner.createNew(p); }
        ssize_t write(int fd, const void* d, std::size_t n) override { return inner.write(fd, d, n); }
        int fsync(int fd) override { return inner.fsync(fd); }
        int close(int fd) override { return inner.close(fd); }
        int rename(const std::string& a, const std::string& b) override {
          if (hook) std::exchange(hook, {})();
          return inner.rename(a, b);
        }
        int unlink(const std::string& p) override { return inner.unlink(p); }
        int openDirectory(const std::string& p) override { return inner.openDirectory(p); }
        std::string refusal() const override { return inner.refusal(); }
      } hooked(*h.calls, std::exchange(beforeRename, {}));
      const std::string error = replaceFileAtomically(h.path, h.bytes, hooked);
      if (h.done) h.done(error);
    }
    held_.clear();
  }
  std::size_t pending() const override { return held_.size(); }
  std::function<void()> beforeRename;

 private:
  struct Held {
    std::string path;
    std::vector<unsigned char> bytes;
    FileSystemCalls* calls;
    WriteDone done;
  };
  std::vector<Held> held_;
};

// The running copy's directory renamed and a fresh one made at its path (where
// a second copy may start): nothing of the first copy lands in the new one. A
// write under way reaches the directory the game locked, through its
// descriptor; every later one is refused with the reason (also one a link
// at the old path would lead elsewhere), said once, and the game is asked
// to end.
TEST_F(AppServicesTest, ADataDirectoryMovedWhileTheGameRunsIsNeverWrittenAtItsOldPath) {
  ASSERT_EQ(app->lockDataDir(), "");
  const std::string path = app->persistentDataPath() + "/PlayerData.brn";
  ASSERT_EQ(app->writeFileAtomic(path, bytes("before the move")), "");
  auto held = std::make_unique<HeldWriter>();
  HeldWriter& writer = *held;
  app->setFileWriter(std::move(held));
  std::vector<std::string> results;
  auto note = [&](const std::string& why) { results.push_back(why); };
  app->writeFileAtomic(path, bytes("under way"), note);
  app->writeFileAtomic(path + "-other", bytes("not started"), note);
  const fs::path gone = dir.string() + ".gone", theirs = dir.string() + ".theirs";
  fs::remove_all(gone);
  { std::ofstream(theirs) << "another copy's"; }
  writer.beforeRename = [&] {
    EXPECT_EQ(app->dataDirMoved(), "");
    fs::rename(dir, gone);
    fs::create_directory(dir);
    // Where the write not started yet is headed, a link out to another copy's file.
    fs::create_symlink(theirs, dir / "PlayerData.brn-other");
  };
  app->waitUntilWritten();
  const std::string reason =
      "the data directory " + dir.string() + " was moved or replaced while the game ran";
  EXPECT_EQ(results, (std::vector<std::string>{"", reason}));
  EXPECT_EQ(app->dataDirMoved(), reason);
  EXPECT_TRUE(app->logLines().empty()) << "said by the frame loop's thread, at the next hand-over";
  app->writeFileAtomic(path, bytes("after the move"), note);
  app->writeFileAtomic(path, bytes("and again"), note);
  app->waitUntilWritten();
  EXPECT_EQ(results, (std::vector<std::string>{"", reason, reason, reason}));
  std::vector<fs::path> left;
  for (const auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename());
  EXPECT_EQ(left, std::vector<fs::path>{"PlayerData.brn-other"}) << "the new directory is another copy's";
  EXPECT_EQ(read(theirs), "another copy's");
  EXPECT_EQ(read(gone / "PlayerData.brn"), "under way");
  EXPECT_FALSE(fs::exists(gone / "PlayerData.brn-other"));
  EXPECT_EQ(app->logLines(),
            (std::vector<std::string>{reason + "; nothing more is saved, and the game ends"}));
  EXPECT_TRUE(app->quitRequested());
  app.reset();
  fs::remove_all(gone);
  fs::remove(theirs);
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

// A log entry quoting a damaged file's text stays one line without control codes.
TEST_F(AppServicesTest, LogEntriesStayOneLine) {
  app->log("member 'ca\nsh' \x1b[2J is odd");
  ASSERT_EQ(app->logLines().size(), 1u);
  EXPECT_EQ(app->logLines()[0], "member 'ca\\nsh' \\x1b[2J is odd");
}

namespace {

// Sets an environment variable for one scope (unset for null), then puts it back.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  ~EnvVar() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// The data directory follows the XDG rules: a relative XDG_DATA_HOME is
// ignored, and with HOME unset the home comes from the system's user list,
// never from the working directory.
TEST(DataDirectory, FollowsTheXdgRulesAndNeverTheWorkingDirectory) {
  const passwd* pw = ::getpwuid(::getuid());
  ASSERT_TRUE(pw && pw->pw_dir);
  const std::string listed = std::string(pw->pw_dir) + "/.local/share/reelside";
  struct Case {
    const char* what;
    const char* xdg;
    const char* home;
    std::string expected;
  };
  const Case cases[] = {
      {"absolute XDG_DATA_HOME", "/data/xdg", "/home/p", "/data/xdg/reelside"},
      {"relative XDG_DATA_HOME", "xdg", "/home/p", "/home/p/.local/share/reelside"},
      {"empty XDG_DATA_HOME", "", "/home/p", "/home/p/.local/share/reelside"},
      {"HOME unset", nullptr, nullptr, listed},
      {"HOME empty, XDG relative", "xdg", "", listed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EnvVar xdg("XDG_DATA_HOME", c.xdg), home("HOME", c.home);
    std::string why;
    EXPECT_EQ(AppServices::defaultDataDir(&why), c.expected);
    EXPECT_EQ(why, "");
  }
}

// A data directory whose name is longer than the system takes is reported as
// such, at the load and at the save, never as something that is not a file.
TEST(DataDirectory, ANameTooLongIsCalledSo) {
  const std::string dir = fs::temp_directory_path().string() + "/" + std::string(5000, 'd');
  AppServices app(dir);
  app.setLogEcho(false);
  EXPECT_NE(app.dataDirError().find("too long"), std::string::npos) << app.dataDirError();
  EXPECT_NE(app.writeFileAtomic(app.persistentDataPath() + "/x", {1}).find("name too long"), std::string::npos);
}

}  // namespace
