// reelside_soak: plays a million spins headless over the three machines,
// restarting the game from its saved file every 10000 spins, and checks at
// every restart that the saved cash equals an independent ledger kept from
// the spin log alone (starting cash, minus the stakes of paid spins, plus
// wins, level rewards and claimed quest rewards), and that memory and live
// sequences stay flat.
// Prints one line per restart and a verdict; exits 0 only on "PASS".
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game/autoplay.h"
#include "app/game/game_data.h"
#include "app/game/game_scene.h"
#include "app/game/game_record.h"
#include "machine/machine_script.h"
#include "platform/nrbf.h"
#include "platform/scene.h"
#include "player/player_save_data.h"
#include "player/player_script.h"

namespace {

namespace fs = std::filesystem;

// Resident and peak resident memory of this process, in KiB.
long procStatus(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
  return -1;
}

std::optional<PlayerSaveData> readSave(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
  auto read = platform::nrbf::read(bytes);
  std::optional<PlayerSaveData> data;
  std::string why;
  if (read.ok()) PlayerSaveData::decode(read.record, data, why);
  return data;
}

// Applies one segment's spin log to the ledger; false (with the reason) on a line it cannot read.
bool applyLog(const std::string& log, uint64_t& ledger, uint64_t& spins, std::string& why) {
  std::istringstream in(log);
  std::string line;
  while (std::getline(in, line)) {
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded()) {
      why = "unreadable spin log line: " + line;
      return false;
    }
    // Credits saturate at the largest cash, as the wallet's do.
    if (j.contains("spin")) {
      if (!j["free"].get<bool>()) ledger -= j["stake"].get<uint64_t>();
      ledger = PlayerScript::saturatingAdd(ledger, j["win"].get<uint64_t>());
      ++spins;
    } else if (j.contains("level_up")) {
      ledger = PlayerScript::saturatingAdd(ledger, j["level_up"]["reward"].get<uint64_t>());
    } else if (j.contains("quest") && j["quest"] == "claimed") {
      ledger = PlayerScript::saturatingAdd(ledger, j["paid"].get<uint64_t>());
    }
  }
  return true;
}

bool readCount(const char* v, uint64_t& out) {
  char* end = nullptr;
  errno = 0;
  unsigned long long n = std::strtoull(v, &end, 10);
  if (!*v || *end || errno || *v == '-') return false;
  out = n;
  return true;
}

constexpr const char* kUsage =
    "usage: reelside_soak [--spins N] [--restart-every N] [--seed N] [--cash N] [--data-dir DIR]\n"
    "  --spins N          spins to play in all, 1 or more (default 1000000)\n"
    "  --restart-every N  spins between restarts from the save file, 1 or more (default 10000)\n"
    "  --seed N           the first run's seed; each restart takes the next (default 1)\n"
    "  --cash N           the cash the first run starts with (default 1000000000000)\n"
    "  --data-dir DIR     where the save goes (default: a fresh directory on tmpfs, removed after)\n"
    "Prints a line per restart and a verdict; exits 0 on PASS, 1 on FAIL, 2 on a bad argument.\n";

}  // namespace

int main(int argc, char** argv) {
  uint64_t totalSpins = 1000000, every = 10000, seed = 1, cash = 1000000000000ULL;
  std::string dataDir;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](uint64_t& out) {
      if (i + 1 >= argc || !readCount(argv[i + 1], out)) {
        std::fprintf(stderr, "reelside_soak: %s needs a whole number\n", a.c_str());
        std::exit(2);
      }
      ++i;
    };
    // A count of none would play nothing and pass, or never restart.
    auto count = [&](uint64_t& out) {
      value(out);
      if (out == 0) {
        std::fprintf(stderr, "reelside_soak: %s must be at least 1\n", a.c_str());
        std::exit(2);
      }
    };
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (a == "--spins") count(totalSpins);
    else if (a == "--restart-every") count(every);
    else if (a == "--seed") value(seed);
    else if (a == "--cash") value(cash);
    else if (a == "--data-dir" && i + 1 < argc) dataDir = argv[++i];
    else {
      std::fprintf(stderr, "reelside_soak: unknown argument %s (try --help)\n", a.c_str());
      return 2;
    }
  }
  std::string error;
  std::optional<GameData> data = loadGameData(defaultGameDataPath(), error);
  if (!data) {
    std::fprintf(stderr, "reelside_soak: game data: %s\n", error.c_str());
    return 1;
  }
  bool ownDir = dataDir.empty();
  if (ownDir) {
    // tmpfs when there is one: millions of flushed saves would be the disk's test, not the game's.
    std::string base = fs::is_directory("/dev/shm") ? "/dev/shm" : fs::temp_directory_path().string();
    std::string templ = base + "/reelside-soak-XXXXXX";
    if (!::mkdtemp(templ.data())) {
      std::perror("reelside_soak: mkdtemp");
      return 1;
    }
    dataDir = templ;
  }
  // Each restart plays the next machine of the game data, round and round.
  std::vector<std::string> machines;
  for (const MachineData& m : data->machines) machines.push_back(m.machine_name);
  std::printf("soak: %llu spins, restart every %llu, seed %llu, cash %llu, data in %s\n",
              (unsigned long long)totalSpins, (unsigned long long)every, (unsigned long long)seed,
              (unsigned long long)cash, dataDir.c_str());

  // Stakes are taken only from cash that covers them, so a right ledger never
  // goes below zero; a wrong one shows as a difference all the same.
  uint64_t ledger = cash;
  uint64_t spinsDone = 0;
  int restart = 0;
  bool ok = true;
  std::vector<long> rss;
  std::size_t minLive = SIZE_MAX, maxLive = 0;
  while (spinsDone < totalSpins && ok) {
    const std::string& machine = machines[std::size_t(restart) % machines.size()];
    uint64_t segment = std::min(every, totalSpins - spinsDone);
    std::ostringstream log;
    std::size_t live = 0;
    {
      auto app = std::make_shared<platform::AppServices>(dataDir);
      app->setLogEcho(false);
      if (std::string why = app->lockDataDir(); !why.empty()) {
        std::fprintf(stderr, "reelside_soak: %s\n", why.c_str());
        return 2;
      }
      platform::Scene scene(seed + uint64_t(restart), app);
      GameLog gameLog;
      gameLog.setStream(&log);
      GameSceneOptions options;
      options.startScreen = machine;
      options.log = &gameLog;
      GameScene game = buildGameScene(scene, *data, options);
      scene.loop().runSimulatedFrame();  // loads the save
      if (restart == 0) {
        game.player->cash = cash;
        game.player->CashUpdate();
      } else if (game.player->cash != ledger) {
        std::printf("restart %d: the game loaded cash %llu, the ledger says %s\n", restart,
                    (unsigned long long)game.player->cash, std::to_string(ledger).c_str());
        ok = false;
        break;
      }
      Autoplay autoplay(game, *game.current(), &gameLog);
      autoplay.setClaimQuests(true);  // quest rewards are credits the ledger must see too
      autoplay.run(int(segment));
      live = scene.sequences().liveCount();
      finishBeforeQuit(game);  // the way out of the app
      if (autoplay.outOfCash()) {
        std::printf("restart %d: out of cash after %d spins\n", restart, autoplay.evaluated());
        ok = false;
      }
    }
    uint64_t before = spinsDone;
    std::string why;
    if (!applyLog(log.str(), ledger, spinsDone, why)) {
      std::printf("restart %d: %s\n", restart, why.c_str());
      ok = false;
      break;
    }
    std::optional<PlayerSaveData> saved = readSave(fs::path(dataDir) / "PlayerData.brn");
    long kb = procStatus("VmRSS:");
    rss.push_back(kb);
    minLive = std::min(minLive, live);
    maxLive = std::max(maxLive, live);
    bool match = saved && saved->cash == ledger;
    std::printf("restart %d: %-7s %6llu spins (total %llu), saved cash %s, ledger %s, %s, rss %ld KiB, live sequences %zu\n",
                restart, machine.c_str(), (unsigned long long)(spinsDone - before), (unsigned long long)spinsDone,
                saved ? std::to_string(saved->cash).c_str() : "none", std::to_string(ledger).c_str(), match ? "equal" : "DIFFERENT",
                kb, live);
    std::fflush(stdout);
    if (!match) ok = false;
    ++restart;
  }
  long peak = procStatus("VmHWM:");
  // Flat: after the first few restarts have warmed the allocator, memory
  // grows by no more than a tenth, and live sequences by no more than a few.
  bool flat = true;
  if (rss.size() >= 6) {
    long settled = rss[std::min<std::size_t>(3, rss.size() - 1)];
    flat = rss.back() <= settled + settled / 10;
  }
  bool liveFlat = maxLive <= minLive + 16;
  if (ownDir) {
    std::error_code ec;
    fs::remove_all(dataDir, ec);
  }
  bool pass = ok && flat && liveFlat && spinsDone == totalSpins;
  std::printf("verdict: %s: %llu spins, %d restarts, ledger %s the saved cash at every restart, memory %s (first %ld, last %ld KiB), peak %ld KiB, live sequences %zu to %zu at the restarts\n",
              pass ? "PASS" : "FAIL", (unsigned long long)spinsDone, restart, ok ? "equal to" : "NOT equal to",
              flat ? "flat" : "GROWING", rss.empty() ? 0 : rss.front(), rss.empty() ? 0 : rss.back(), peak, minLive,
              maxLive);
  return pass ? 0 : 1;
}
