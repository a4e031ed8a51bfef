// Every input the fuzzers ever found a fault with (tests/fuzz_regressions/)
// and every seed of their corpora (fuzz/corpus/) passes the fuzzers' own
// checks in the normal and the sanitizer builds, so a mended fault stays mended.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/game_data_check.h"
#include "fuzz/save_reader_check.h"
#include "fuzz/replay_reader_check.h"
#include "fuzz/record_reader_check.h"
#include "fuzz/settings_check.h"
#include "support/source_paths.h"

namespace {

namespace fs = std::filesystem;

void runAll(const std::string& name, int (*check)(const uint8_t*, std::size_t)) {
  int inputs = 0;
  for (const char* root : {"/tests/fuzz_regressions/", "/fuzz/corpus/"}) {
    fs::path dir = fs::path(testing_support::sourceDir() + std::string(root) + name);
    if (!fs::is_directory(dir)) continue;
    for (const auto& e : fs::directory_iterator(dir)) {
      if (!e.is_regular_file() || e.path().filename().string()[0] == '.') continue;
      SCOPED_TRACE(e.path().string());
      std::ifstream in(e.path(), std::ios::binary);
      std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
      check(bytes.data(), bytes.size());  // aborts on a failed check
      ++inputs;
    }
  }
  EXPECT_GT(inputs, 0) << "no seed corpus for " << name;
}

}  // namespace

TEST(FuzzRegressions, SaveReader) { runAll("save_reader", checkSaveReader); }
TEST(FuzzRegressions, GameData) { runAll("game_data", checkGameData); }
TEST(FuzzRegressions, Settings) { runAll("settings", checkSettings); }
TEST(FuzzRegressions, ReplayReader) { runAll("replay_reader", checkReplayReader); }
TEST(FuzzRegressions, RecordReader) { runAll("record_reader", checkRecordReader); }
