// The save file on disk: its exact bytes, loading it back, a missing file, a
// damaged file (cut short, garbage, a flipped byte in each part, wrong member
// types) that is reported and kept aside, a file of another class, and saves
// that fail part-way without costing the previous save.
#include "player/save_system.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <sys/stat.h>
#include <cstring>
#include <memory>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "player_fixture.h"
#include "player/game_settings.h"
#include "platform/file_writer.h"
#include "platform/log_file.h"
#include "support/held_disk.h"

namespace player_test {
namespace {

using Bytes = std::vector<unsigned char>;

void lps(Bytes& b, const std::string& s) {  // names here are all shorter than 128 bytes
  b.push_back(static_cast<unsigned char>(s.size()));
  b.insert(b.end(), s.begin(), s.end());
}

Bytes slice(const Bytes& b, std::size_t from, std::size_t n) {
  return Bytes(b.begin() + std::ptrdiff_t(from), b.begin() + std::ptrdiff_t(from + n));
}

// The wallet's saved values and its chests (which are not saved).
struct Values {
  uint64_t cash, diamonds, tickets;
  uint32_t level;
  float bar;
  int32_t boxes = 5;
};
// The example: cash 3500, diamonds 7, tickets 2, level 4, a half-full bar.
constexpr Values kExample{3500, 7, 2, 4, 0.5f};
// Starting values of the scene, different from the example in every field.
constexpr Values kStarting{1000, 1, 0, 1, 0.125f};

class SaveFile : public PlayerFixture {
 public:
  void set(const Values& v) {
    player.cash = v.cash;
    player.diamonds = v.diamonds;
    player.loteryTickets = v.tickets;
    player.level = v.level;
    player.setBarFill(v.bar);
    player.boxes = v.boxes;
  }
  void expect(const Values& v) {
    EXPECT_EQ(player.cash, v.cash);
    EXPECT_EQ(player.diamonds, v.diamonds);
    EXPECT_EQ(player.loteryTickets, v.tickets);
    EXPECT_EQ(player.level, v.level);
    EXPECT_EQ(player.exp_bar->size(), v.bar);
    EXPECT_EQ(player.boxes, v.boxes);
  }
  void setExampleWallet() { set(kExample); }
  void setStartingWallet() { set(kStarting); }
  void expectStartingWallet() { expect(kStarting); }
  Bytes exampleFile() {
    setExampleWallet();
    EXPECT_TRUE(SaveSystem::SavePlayer(player));
    return readBytes(savePath());
  }
  std::string path() const { return savePath().string(); }
  std::unique_ptr<platform::FileSystemCalls> calls;  // a failing file system, when a test sets one
  std::size_t L = libraryShortNameLength();
  std::string settingsFailure;  // the settings' failure logged last, as GameSettings keeps it
};

TEST_F(SaveFile, ExampleWalletGivesTheDocumentedBytes) {
  Bytes file = exampleFile();
  ASSERT_EQ(file.size(), 194 + L);

  const Bytes header = {0x00, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(slice(file, 0, 17), header);

  Bytes library = {0x0C, 2, 0, 0, 0};
  lps(library,
      std::string(REELSIDE_LIBRARY_NAME) + ", Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
  ASSERT_EQ(library.size(), 61 + L);
  EXPECT_EQ(slice(file, 17, 61 + L), library);

  Bytes cls = {0x05, 1, 0, 0, 0};
  lps(cls, "PlayerSaveData");
  for (unsigned char b : {5, 0, 0, 0}) cls.push_back(b);
  for (const char* name : {"cash", "diamonds", "loteryTickets", "level", "expBarSize"}) lps(cls, name);
  for (unsigned char b : {0, 0, 0, 0, 0, 16, 16, 16, 15, 11, 2, 0, 0, 0}) cls.push_back(b);
  ASSERT_EQ(cls.size(), 83u);
  EXPECT_EQ(slice(file, 78 + L, 83), cls);

  const Bytes tail = {0xAC, 0x0D, 0, 0,    0, 0, 0, 0,  // cash 3500
                      7,    0,    0, 0,    0, 0, 0, 0,  // diamonds
                      2,    0,    0, 0,    0, 0, 0, 0,  // lottery tickets
                      4,    0,    0, 0,                 // level
                      0,    0,    0, 0x3F,              // 0.5f
                      0x0B};                            // MessageEnd
  EXPECT_EQ(slice(file, file.size() - 33, 33), tail);
}

TEST_F(SaveFile, PathIsTheDataDirectoryPlusPlayerDataBrn) {
  EXPECT_EQ(SaveSystem::SavePath(*app), dir.path().string() + "/PlayerData.brn");
}

TEST_F(SaveFile, LoadingRestoresTheFiveValuesAndLeavesTheRestAlone) {
  for (Values v :
       {kExample, Values{UINT64_MAX, 0, UINT64_MAX - 1, UINT32_MAX, 0.3f}, Values{0, 0, 0, 1, 1.0f}}) {
    v.boxes = 9;  // saved with other chests than the wallet has when loading
    set(v);
    ASSERT_TRUE(SaveSystem::SavePlayer(player));
    setStartingWallet();
    player.turnOff = true;
    player.Load();
    v.boxes = kStarting.boxes;  // chests are not saved
    expect(v);
    EXPECT_TRUE(player.turnOff);
  }
}

TEST_F(SaveFile, FirstEnableLoadsTheFileAndShowsIt) {
  writeBytes(savePath(), exampleFile());
  setStartingWallet();
  start();
  EXPECT_EQ(player.cash, 3500u);
  EXPECT_EQ(player.exp_bar->size(), 0.5f);
  EXPECT_EQ(player.cash_text->text(), "3,500");
  EXPECT_EQ(player.diamonds_text->text(), "7");
  EXPECT_EQ(player.level_text->text(), "4");
  EXPECT_EQ(player.boxes, 5);
  EXPECT_EQ(app->logLines(), std::vector<std::string>{path()});
}

TEST_F(SaveFile, MissingFileLogsThePathThenSaysSoAndKeepsTheWallet) {
  setStartingWallet();
  start();
  EXPECT_EQ(app->logLines(), (std::vector<std::string>{path(), "Nie znaleziono pliku do wczytania!"}));
  expectStartingWallet();
  EXPECT_EQ(player.cash_text->text(), "1,000");
}

TEST_F(SaveFile, SecondSaveReplacesTheFileAtTheSameSize) {
  Bytes first = exampleFile();
  player.cash = 99;
  player.level = 12;
  ASSERT_TRUE(SaveSystem::SavePlayer(player));
  Bytes second = readBytes(savePath());
  EXPECT_EQ(second.size(), 194 + L);
  EXPECT_NE(second, first);
  EXPECT_EQ(savedRecord()->cash, 99u);
  EXPECT_EQ(savedRecord()->level, 12u);
  EXPECT_FALSE(std::filesystem::exists(path() + ".tmp"));
}

TEST_F(SaveFile, LeftoverTemporaryOfAnInterruptedSaveIsRemovedAtStart) {
  Bytes good = exampleFile();
  // Saves killed half-written, by this version and by an older one; a file
  // of the player's own that only looks alike is not touched.
  writeBytes(path() + ".tmp-4242-7", Bytes(40, 0x55));
  writeBytes(path() + ".tmp", Bytes(3, 0x55));
  writeBytes(dir.path() / "Notes.tmp-1-1", Bytes(3, 0x55));
  setStartingWallet();
  start();
  EXPECT_EQ(player.cash, 3500u);
  EXPECT_FALSE(std::filesystem::exists(path() + ".tmp-4242-7"));
  EXPECT_FALSE(std::filesystem::exists(path() + ".tmp"));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "Notes.tmp-1-1"));
  player.CashUpdate();
  EXPECT_EQ(readBytes(savePath()), good);
}

// ---- damaged files ----

struct Damage {
  const char* name;
  std::function<void(Bytes&, std::size_t L)> apply;
  const char* reason;  // part of the log line that names the fault
};

class DamagedFile : public SaveFile, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedFile, IsReportedKeptAsideAndTheWalletKeepsItsValues) {
  Bytes bytes = exampleFile();
  GetParam().apply(bytes, L);
  writeBytes(savePath(), bytes);
  setStartingWallet();
  start();

  expectStartingWallet();
  EXPECT_EQ(player.cash_text->text(), "1,000");
  ASSERT_EQ(app->logLines().size(), 2u);
  EXPECT_EQ(app->logLines()[0], path());
  const std::string& line = app->logLines()[1];
  EXPECT_NE(line.find("cannot be read"), std::string::npos) << line;
  EXPECT_NE(line.find(GetParam().reason), std::string::npos) << line;
  EXPECT_NE(line.find("moved to " + path() + ".damaged-1"), std::string::npos) << line;
  EXPECT_FALSE(std::filesystem::exists(savePath()));
  EXPECT_EQ(readBytes(path() + ".damaged-1"), bytes) << "kept as it was";

  player.CashUpdate();  // the next save starts a fresh file
  EXPECT_EQ(savedRecord()->cash, 1000u);
}

// Offsets in the example file (L = length of the library's short name).
constexpr std::size_t kLibrary = 17;
std::size_t cls(std::size_t L) { return 78 + L; }
std::size_t values(std::size_t L) { return 161 + L; }

// The level and the bar, written over the example file's values (little-endian).
void setLevel(Bytes& b, std::size_t L, uint32_t level) { std::memcpy(&b[values(L) + 24], &level, 4); }
void setBar(Bytes& b, std::size_t L, float bar) { std::memcpy(&b[values(L) + 28], &bar, 4); }

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedFile,
    ::testing::Values(
        Damage{"empty", [](Bytes& b, std::size_t) { b.clear(); },
               "stream ends inside SerializationHeaderRecord"},
        Damage{"cut_in_the_values", [](Bytes& b, std::size_t L) { b.resize(values(L) + 10); },
               "stream ends inside value of member 'diamonds'"},
        Damage{"cut_before_the_end_record", [](Bytes& b, std::size_t) { b.pop_back(); },
               "stream ends inside MessageEnd"},
        Damage{"garbage",
               [](Bytes& b, std::size_t) {
                 const char* text = "not a save file at all";
                 b.assign(text, text + std::strlen(text));
               },
               "expected SerializationHeaderRecord"},
        Damage{"header_record_type", [](Bytes& b, std::size_t) { b[0] ^= 0xFF; }, "found record type 255"},
        Damage{"major_version", [](Bytes& b, std::size_t) { b[9] ^= 0xFF; }, "format version"},
        Damage{"library_record_type", [](Bytes& b, std::size_t) { b[kLibrary] ^= 0xFF; },
               "expected BinaryLibrary"},
        Damage{"library_length_prefix", [](Bytes& b, std::size_t) { b[kLibrary + 5] ^= 0xFF; },
               "LibraryName"},
        Damage{"class_record_type", [](Bytes& b, std::size_t L) { b[cls(L)] ^= 0xFF; },
               "expected ClassWithMembersAndTypes"},
        Damage{"object_id", [](Bytes& b, std::size_t L) { b[cls(L) + 1] ^= 0xFF; }, "is not the root id"},
        Damage{"member_count", [](Bytes& b, std::size_t L) { b[cls(L) + 20] = 4; }, "not Primitive"},
        Damage{"binary_type", [](Bytes& b, std::size_t L) { b[cls(L) + 69] = 1; },
               "member 'cash' has binary type 1"},
        Damage{"unknown_primitive_type", [](Bytes& b, std::size_t L) { b[cls(L) + 74] ^= 0xFF; },
               "unsupported primitive type 239"},
        // Well-formed, but the level is signed: not the record's layout.
        Damage{"wrong_member_type", [](Bytes& b, std::size_t L) { b[cls(L) + 77] = 8; },
               "'level' of type Int32, expected 'level' of type UInt32"},
        Damage{"renamed_member", [](Bytes& b, std::size_t L) { b[cls(L) + 25] = 'k'; }, "is 'kash'"},
        Damage{"class_library_id", [](Bytes& b, std::size_t L) { b[cls(L) + 79] ^= 0xFF; },
               "class names library"},
        Damage{"end_record", [](Bytes& b, std::size_t) { b.back() ^= 0xFF; }, "expected MessageEnd"},
        Damage{"trailing_junk", [](Bytes& b, std::size_t) { b.push_back(0); }, "1 bytes follow MessageEnd"},
        Damage{"far_too_large", [](Bytes& b, std::size_t) { b.resize(100 * 1024); },
               "far more than a save file"},
        // Well-formed, but holding values the game never writes.
        Damage{"level_0", [](Bytes& b, std::size_t L) { setLevel(b, L, 0); }, "level is 0"},
        Damage{"bar_not_a_number", [](Bytes& b, std::size_t L) { setBar(b, L, std::nanf("")); },
               "expBarSize is not a number"},
        Damage{"bar_infinite", [](Bytes& b, std::size_t L) { setBar(b, L, INFINITY); }, "expBarSize is infinite"},
        Damage{"bar_minus_infinite", [](Bytes& b, std::size_t L) { setBar(b, L, -INFINITY); },
               "expBarSize is infinite"}),
    [](const auto& info) { return std::string(info.param.name); });

// The wallet keeps the bar within 0 to 1, so a save beyond it loads as the
// nearest end of the bar; the rest of the record is taken as it is.
TEST_F(SaveFile, BarBeyondItsEndsLoadsClamped) {
  const struct {
    float saved, loaded;
  } cases[] = {{-1.0f, 0.0f}, {2.0f, 1.0f}, {1e30f, 1.0f}, {-1e-30f, 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.saved);
    Bytes bytes = exampleFile();
    setBar(bytes, L, c.saved);
    writeBytes(savePath(), bytes);
    setStartingWallet();
    player.Load();
    Values v = kExample;
    v.bar = c.loaded;
    v.boxes = kStarting.boxes;
    expect(v);
    EXPECT_TRUE(std::filesystem::exists(savePath())) << "not damage: the file stays";
  }
}

TEST_F(SaveFile, DamagedFileNeverOverwritesOneKeptEarlier) {
  writeBytes(path() + ".damaged-1", Bytes{'o', 'l', 'd'});
  writeBytes(savePath(), Bytes{'n', 'e', 'w'});
  EXPECT_FALSE(SaveSystem::LoadPlayer(*app));
  EXPECT_EQ(readBytes(path() + ".damaged-1"), (Bytes{'o', 'l', 'd'}));
  EXPECT_EQ(readBytes(path() + ".damaged-2"), (Bytes{'n', 'e', 'w'}));
}

// ---- other classes and other builds ----

TEST_F(SaveFile, ReadableObjectOfAnotherClassGivesNoRecordAndNoLogLine) {
  struct Case {
    const char* name;
    std::function<Bytes(Bytes)> make;
  };
  const Case cases[] = {
      {"other_class",
       [](Bytes) {
         return platform::nrbf::write({"Other", PlayerSaveData::libraryName(), {{"cash", uint64_t(3500)}}});
       }},
      // One flipped letter of the class name makes it another class.
      {"flipped_class_name",
       [this](Bytes b) {
         b[cls(L) + 6] ^= 0x20;
         return b;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = c.make(exampleFile());
    writeBytes(savePath(), bytes);
    setStartingWallet();
    std::size_t before = app->logLines().size();
    player.Load();
    expectStartingWallet();
    ASSERT_EQ(app->logLines().size(), before + 1);
    EXPECT_EQ(app->logLines().back(), path()) << "only the path";
    // Not ours to destroy: kept aside where the next save cannot replace it.
    EXPECT_FALSE(std::filesystem::exists(savePath()));
    std::filesystem::path kept;
    for (int n = 1; n < 10 && kept.empty(); ++n)
      if (readBytes(path() + ".other-" + std::to_string(n)) == bytes)
        kept = path() + ".other-" + std::to_string(n);
    EXPECT_FALSE(kept.empty());
  }
}

TEST_F(SaveFile, RecordWrittenUnderAnotherLibraryNameStillLoads) {
  setExampleWallet();
  platform::nrbf::ClassRecord rec = PlayerSaveData(player).toRecord();
  rec.libraryName = "Reelside-Renamed, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
  writeBytes(savePath(), platform::nrbf::write(rec));
  setStartingWallet();
  player.Load();
  EXPECT_EQ(player.cash, 3500u);
  EXPECT_EQ(player.level, 4u);
}

// ---- failed saves ----

struct SaveFailure {
  const char* name;
  std::function<void(SaveFile&)> arrange;
};

class FailedSave : public SaveFile, public ::testing::WithParamInterface<SaveFailure> {};

TEST_P(FailedSave, KeepsThePreviousFileWholeAndLogsOneLine) {
  Bytes previous = exampleFile();
  GetParam().arrange(*this);
  if (IsSkipped()) return;
  player.cash = 1;
  std::size_t before = app->logLines().size();
  EXPECT_FALSE(SaveSystem::SavePlayer(player));
  ASSERT_EQ(app->logLines().size(), before + 1);
  EXPECT_EQ(app->logLines().back().rfind("Could not save the game (", 0), 0u) << app->logLines().back();
  EXPECT_EQ(readBytes(savePath()), previous);

  // The game goes on; the same failure again is not logged again (a full
  // disk would otherwise fill the log with one line per spin), and no
  // temporary is left behind.
  player.DiamondsWon(1);
  player.CashUpdate();
  EXPECT_EQ(app->logLines().size(), before + 1);
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(e.path().filename(), "PlayerData.brn");
  // Once the disk takes the save again, that is said once too.
  app->setFileSystem(nullptr);
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
  player.CashUpdate();
  ASSERT_EQ(app->logLines().size(), before + 2);
  EXPECT_NE(app->logLines().back().find("saves again"), std::string::npos);
  EXPECT_EQ(savedRecord()->diamonds, player.diamonds);
}

// The machine's own calls, except that one kind of call fails.
class FailingCalls final : public platform::FileSystemCalls {
 public:
  FailingCalls(std::string which, int err) : which_(std::move(which)), err_(err) {}
  int createNew(const std::string& p) override { return failed("create") ? -1 : sys().createNew(p); }
  ssize_t write(int fd, const void* d, std::size_t n) override { return failed("write") ? -1 : sys().write(fd, d, n); }
  int fsync(int fd) override { return failed("fsync") ? -1 : sys().fsync(fd); }
  int close(int fd) override { return sys().close(fd); }
  int rename(const std::string& a, const std::string& b) override { return failed("rename") ? -1 : sys().rename(a, b); }
  int unlink(const std::string& p) override { return sys().unlink(p); }
  int openDirectory(const std::string& p) override { return sys().openDirectory(p); }
  bool on = true;

 private:
  static platform::FileSystemCalls& sys() { return platform::systemFileSystem(); }
  bool failed(const char* name) {
    if (!on || which_ != name) return false;
    errno = err_;
    return true;
  }
  std::string which_;
  int err_;
};

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedSave,
    ::testing::Values(
        SaveFailure{"disk_full",
                    [](SaveFile& f) {
                      f.calls = std::make_unique<FailingCalls>("write", ENOSPC);
                      f.app->setFileSystem(f.calls.get());
                    }},
        SaveFailure{"temporary_not_created",
                    [](SaveFile& f) {
                      f.calls = std::make_unique<FailingCalls>("create", EACCES);
                      f.app->setFileSystem(f.calls.get());
                    }},
        // The directory cannot take new files (not testable as root, who may write anywhere).
        SaveFailure{"read_only_directory",
                    [](SaveFile& f) {
                      if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
                      std::filesystem::permissions(f.dir.path(), std::filesystem::perms::owner_read |
                                                                     std::filesystem::perms::owner_exec);
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveFile, SaveIntoAMissingDataDirectoryFailsWithOneLine) {
  std::filesystem::remove_all(dir.path());
  EXPECT_FALSE(SaveSystem::SavePlayer(player));
  ASSERT_EQ(app->logLines().size(), 1u);
  EXPECT_NE(app->logLines()[0].find("No such file or directory"), std::string::npos) << app->logLines()[0];
  // There was no save before, so none is said to be kept.
  EXPECT_NE(app->logLines()[0].find("there is no earlier save file"), std::string::npos) << app->logLines()[0];
}

// The data directory cannot be made (a plain file stands where it should
// be): the save's line names that, not a missing file, and says it once.
TEST_F(SaveFile, DataDirectoryThatCannotBeMadeIsNamedOnce) {
  writeBytes(dir.path() / "blocker", Bytes{1});
  platform::AppServices blocked((dir.path() / "blocker" / "reelside").string());
  blocked.setLogEcho(false);
  ASSERT_NE(blocked.dataDirError(), "");
  std::string last;
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(SaveSystem::SavePlayer(blocked, PlayerSaveData(player), &last));
  ASSERT_EQ(blocked.logLines().size(), 1u);
  EXPECT_NE(blocked.logLines()[0].find("cannot create the data directory"), std::string::npos) << blocked.logLines()[0];
  EXPECT_NE(blocked.logLines()[0].find("blocker is a plain file, not a directory"), std::string::npos)
      << blocked.logLines()[0];
}

}  // namespace
}  // namespace player_test

namespace player_test {
namespace {

// Something at the save path that is not a file is named for what it is,
// not reported as a missing file; the wallet keeps its values.
TEST_F(SaveFile, NotAFileAtTheSavePathIsNamed) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
  };
  const Case cases[] = {
      {"a directory", [](const std::string& p) { std::filesystem::create_directory(p); }},
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"a symbolic link to nothing", [](const std::string& p) { std::filesystem::create_symlink("gone.brn", p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(path());
    c.make(path());
    std::size_t before = app->logLines().size();
    setStartingWallet();
    player.Load();
    EXPECT_EQ(player.cash, kStarting.cash);
    ASSERT_EQ(app->logLines().size(), before + 2);  // the path, then what is there
    EXPECT_NE(app->logLines().back().find(std::string("is ") + c.what), std::string::npos) << app->logLines().back();
    EXPECT_EQ(app->logLines().back().find("Nie znaleziono"), std::string::npos);
  }
}

// A damaged file that cannot be moved aside stays where it is, and the game
// does not save over it.
TEST_F(SaveFile, ADamagedFileThatCannotBeMovedAsideIsNotSavedOver) {
  const Bytes damaged(60, 0x55);
  writeBytes(savePath(), damaged);
  calls = std::make_unique<FailingCalls>("rename", EPERM);
  app->setFileSystem(calls.get());
  setStartingWallet();
  start();
  EXPECT_NE(app->logLines().back().find("so the game will not save over it"), std::string::npos)
      << app->logLines().back();
  static_cast<FailingCalls&>(*calls).on = false;  // the disk works for new files
  player.CashUpdate();
  player.DiamondsWon(3);
  // A log that follows the saves is not held up by the save that never comes.
  std::ostringstream out;
  platform::LogStream log(out);
  player.AppendAfterSave(log, "line\n");
  EXPECT_EQ(out.str(), "line\n");
  player.SaveIfChanged();
  EXPECT_EQ(readBytes(savePath()), damaged);
}

}  // namespace
}  // namespace player_test

namespace player_test {
namespace {

// A disk whose flush takes as long as it likes (held here until the test
// lets it through) stalls no frame: the save waits on the writer's thread
// while the frame loop runs a whole credit count, and the file gets the
// newest values once the disk is free. The run's way out waits for it.
TEST_F(SaveFile, FramesGoOnWhileASaveWaitsForTheDisk) {
  start();
  const Bytes before = exampleFile();  // the example wallet, saved
  app->setFileWriter(platform::makeBackgroundFileWriter());
  testing_support::HeldDisk disk;
  app->setFileSystem(&disk);
  player.DiamondsWon(1);  // handed over, then held in its fsync
  disk.waitForAHeldFsync();
  const uint64_t frames = scene.loop().frameCount();
  machine.startSequence(player.BalanceUpdate(2500));
  for (int i = 0; i < 120; ++i) frame();  // two seconds of the simulated clock
  EXPECT_EQ(scene.loop().frameCount(), frames + 120);
  EXPECT_EQ(player.cash_text->text(), platform::amountText(kExample.cash + 2500)) << "the count ran to its end";
  EXPECT_EQ(readBytes(savePath()), before) << "the disk has not finished the first save";
  EXPECT_FALSE(player.lastSaveFailed());

  disk.release();
  app->waitUntilWritten();
  app->setFileSystem(nullptr);
  auto record = savedRecord();
  ASSERT_TRUE(record);
  EXPECT_EQ(record->cash, kExample.cash + 2500);
  EXPECT_EQ(record->diamonds, kExample.diamonds + 1);
  EXPECT_FALSE(player.lastSaveFailed());
  // Nothing is written twice: the end of the count's save was the newest.
  EXPECT_LE(disk.renamed().size(), 2u);
}

// The wallet tells whether its last save failed, once the write has ended:
// a full disk fails it, a save that works again clears it, and a failed save
// is due again at the way out even though nothing changed since.
TEST_F(SaveFile, TheWalletKnowsWhetherItsLastSaveFailed) {
  app->setFileWriter(platform::makeBackgroundFileWriter());
  start();
  setExampleWallet();
  calls = std::make_unique<FailingCalls>("write", ENOSPC);
  app->setFileSystem(calls.get());
  player.CashUpdate();
  app->waitUntilWritten();
  EXPECT_TRUE(player.lastSaveFailed());
  EXPECT_NE(player.saveFailure.find(std::strerror(ENOSPC)), std::string::npos) << player.saveFailure;
  static_cast<FailingCalls&>(*calls).on = false;
  player.SaveIfChanged();
  app->waitUntilWritten();
  app->setFileSystem(nullptr);
  EXPECT_FALSE(player.lastSaveFailed());
  EXPECT_EQ(savedRecord()->cash, kExample.cash);
}

}  // namespace
}  // namespace player_test

namespace player_test {
namespace {

// A FIFO at the save path (or at settings.json) is never replaced: the
// first save says so in one line, the later ones add nothing, and the FIFO
// is still a FIFO at the end.
TEST_F(SaveFile, AFifoAtTheSavePathIsLoggedOnceAndLeftAsItIs) {
  ASSERT_EQ(::mkfifo(path().c_str(), 0600), 0);
  const std::string settings = (dir.path() / "settings.json").string();
  ASSERT_EQ(::mkfifo(settings.c_str(), 0600), 0);
  start();
  const std::size_t lines = app->logLines().size();
  for (int i = 0; i < 3; ++i) {
    player.DiamondsWon(1);
    GameSettings::Save(*app, SettingsValues{}, &settingsFailure);
  }
  ASSERT_EQ(app->logLines().size(), lines + 2) << app->logLines().back();
  EXPECT_NE(app->logLines()[lines].find("is a FIFO, not a plain file"), std::string::npos) << app->logLines()[lines];
  EXPECT_NE(app->logLines()[lines + 1].find("settings: not saved: " + settings + " is a FIFO"), std::string::npos)
      << app->logLines()[lines + 1];
  struct stat st {};
  ASSERT_EQ(::lstat(path().c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  ASSERT_EQ(::lstat(settings.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

}  // namespace
}  // namespace player_test

namespace player_test {
namespace {

// A save path longer than the system takes is said to be too long, not
// called something that is not a plain file.
TEST(SaveFileName, ANameTooLongIsCalledSo) {
  platform::AppServices app(fs::temp_directory_path().string() + "/" + std::string(5000, 'd'));
  app.setLogEcho(false);
  EXPECT_FALSE(SaveSystem::LoadPlayer(app));
  EXPECT_NE(app.logLines().back().find("name too long"), std::string::npos) << app.logLines().back();
  EXPECT_EQ(app.logLines().back().find("not a plain file"), std::string::npos) << app.logLines().back();
}

}  // namespace
}  // namespace player_test
