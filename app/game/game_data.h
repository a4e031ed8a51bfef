// GameData: the designer's file data/game.json: the wallet a new player
// starts with, sound volumes, advert settings, the symbols' looks, the quest
// catalogue and, per machine, everything the game knows of it: its titles,
// menu icon and colours, its strip (symbols in strip order; a symbol may
// stand more than once), pays per line, stake ladder, bonus and multiplier
// symbols, stated return and reel speed. Loading checks every field and
// fails with a message that names the bad one (or the missing one).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bonus/nagrody.h"
#include "machine/maths/reel_set.h"
#include "machine/maths/stake_tiers.h"
#include "platform/ad_service.h"
#include "platform/picture.h"
#include "quests/quest_type.h"

struct MachineData {
  std::string machine_name;
  std::string title;     // the machine's name, shown on its screen, its menu icon and in quests
  std::string subtitle;  // the machine's theme, shown smaller under the title; may be empty
  std::string icon;      // the emoji of its menu icon
  platform::Color background{0.1f, 0.05f, 0.2f, 1};
  platform::Color frame{0.95f, 0.7f, 0.2f, 1};
  float trojka = 0, czworka = 0, piatka = 0;
  float spin_speed = 0.45f;
  float bottom_edge = -3.7f, top_edge = 1.9f, mid_edge = -0.8f;
  std::vector<std::string> strip;  // symbol names in strip order
  float returnPercent = 0;         // the exact return of the machine, rounded (the paytable shows it)
  std::string poster;              // the symbol the house advert shows for this machine
  slotmaths::StakeLadder stakes{};  // one tier per machine level
  slotmaths::SymbolRoles roles;    // the bonus symbol and the multipliers with their factors
};

// The player-facing tunables: the default master volume, the stop timers of
// "quick spin", the autoplay choices, how long the free-spin total stays up
// and how long the bubble that says why a button cannot be used stays up.
struct OptionsData {
  float volume = 1.0f;
  float quickFirstStopSeconds = 0.5f, quickStopStepSeconds = 0.3f;
  std::vector<int> autoplaySpins{10, 25, 50, 100};
  float freeSpinsTotalSeconds = 2.0f;
  float reasonBubbleSeconds = 1.6f;
};

struct WalletData {
  uint64_t cash = 0, diamonds = 0, loteryTickets = 0;
  uint32_t level = 1;
  float expBarSize = 0;
};

// The machine menu: the player level that unlocks each icon after the first
// (one per machine but the first), and per machine the player level each
// machine level (stake tier) needs.
struct MenuData {
  std::vector<uint32_t> unlockLevels{3, 7};
  std::map<std::string, std::vector<int32_t>> requiredLv;  // machine name -> one per machine level
};

// The social panel: three entries (an emoji avatar and a name) and the texts
// a message bubble may show after a win.
struct SocialData {
  struct Entry {
    std::string name, avatar;
  };
  std::vector<Entry> entries;
  std::vector<std::string> messages;
};

// ---- bonus games and the shop ----
// One offer of the shop: "tickets" and "chests" are bought for diamonds,
// "diamonds" for cash.
struct ShopOfferData {
  std::string kind;
  int32_t quantity = 0;
  int32_t price = 0;
};

// The free gift: how often one waits, in seconds of real time, and the cash
// it pays per player level.
struct GiftData {
  int64_t intervalSeconds = 4 * 3600;
  uint64_t amount = 1000;
};

struct GameData {
  WalletData wallet;
  std::map<std::string, float> soundVolumes;
  std::string store_id;
  platform::AdSettings adverts;
  std::string rewardedCaption = "Watch and win up to 9 diamonds";  // the rewarded advert's promise
  float rewardedCooldownSeconds = 0;  // between the starts of two rewarded videos
  GiftData gift;
  OptionsData options;
  std::map<std::string, platform::Picture> symbols;
  std::vector<QuestType> quests;  // the quest catalogue, in order: the first three start a game
  std::vector<MachineData> machines;
  MenuData menu;
  SocialData social;
  // Prize tables in table order: card i of the lottery reel, sector i of the
  // wheel (at most eight), and a chest's draw (cash and diamonds only).
  std::vector<Nagrody> lotteryPrizes, wheelPrizes, chestPrizes;
  std::vector<ShopOfferData> shopOffers;

  const MachineData* machine(const std::string& name) const;
  // The strip of a machine as pictures, in strip order.
  std::vector<platform::Picture> stripPictures(const MachineData& m) const;
};

// A machine as the maths sees it, played at `stake`.
slotmaths::MachineRules machineRulesOf(const MachineData& m, uint64_t stake);

// Parses and checks the game data. On failure returns nothing and sets
// `error` to one line naming the field, e.g. "machines[1].strip[4]: unknown symbol \"lemn\"".
std::optional<GameData> parseGameData(const std::string& jsonText, std::string& error);
// Reads at most kMaxGameDataBytes and refuses a longer file, and refuses by
// what it is anything but a plain file (a directory, a FIFO, a device),
// without waiting on it.
std::optional<GameData> loadGameData(const std::string& path, std::string& error);
// The shipped file is a few kilobytes; anything past this is not game data.
constexpr std::size_t kMaxGameDataBytes = 4 * 1024 * 1024;
// The folder of the game's shipped data (game.json, the icon): an installed
// game's <prefix>/share/reelside, else the build's REELSIDE_DATA_DIR, else
// "data" under the working directory.
std::string gameDataDir();
// gameDataDir() + "/game.json".
std::string defaultGameDataPath();
// `s` as one plain line: line breaks, tabs and control codes written escaped,
// for messages that quote what a file holds.
std::string oneLine(const std::string& s);
