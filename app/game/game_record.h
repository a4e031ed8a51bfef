// GameRecord: everything the player owns or is owed, kept in one file,
// "progress.rec" beside the save, replaced whole by every change that
// matters, so that a crash, a kill or a full disk leaves the record before
// the change or after it and never half of it:
//
//   - the wallet: cash, diamonds, lottery tickets, chests, the player level
//     and the experience bar, and a level reward reached and not yet paid;
//   - each machine's carried state (free spins, bonus meter, waiting
//     multipliers), machine level and stake;
//   - the spin drawn and not settled: a spin's outcome is fixed at its
//     press (its five stops drawn, its stake taken) and written before the
//     reels move; a start that finds one finishes it on those stops and
//     pays it as play would have, never gives it back;
//   - when the free gift was last collected;
//   - the screen last shown, and a sequence number;
//   - the spin-log lines the write tells, with the log's length before
//     them, so that a start can add them to a log that a kill left behind.
//
// The save file PlayerData.brn keeps its own format and is written from the
// record in the same write, right after it; a start that finds the two
// disagreeing trusts the record and writes the save again. A player without
// a record (a save from before it) starts from the save, and the machines
// and the gift from the files that kept them then (session.json, gift.json),
// which are read once and then left alone.
//
// A damaged record is logged and moved aside ("progress.rec.damaged-<n>"),
// and the game starts from the save file.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "machine/machine_script.h"
#include "platform/component.h"
#include "player/player_script.h"

struct GameScene;
struct GameData;
class GameLog;
class FreeGift;
class QuestManager;
class SceneScript;
namespace platform {
class AppServices;
}

// One machine's entry.
struct MachineRecord {
  CarriedState carried;
  int32_t level = 1;   // the machine level (1 to 3) whose stake ladder is in use
  uint64_t stake = 0;  // the stake chosen on it
  bool operator==(const MachineRecord&) const = default;
};

// The spin drawn and not settled.
struct SpinRecord {
  std::string machine;
  DrawnSpin drawn;
  uint64_t cashBefore = 0;  // the cash before its stake was taken
  bool operator==(const SpinRecord&) const = default;
};

// Spin-log text that follows a write: the log's file, its length before the text, and the text.
struct LogRecord {
  std::string path;
  uint64_t sizeBefore = 0;
  std::string text;
  bool operator==(const LogRecord&) const = default;
};

struct RecordValues {
  uint64_t sequence = 0;
  uint64_t cash = 0, diamonds = 0, tickets = 0;
  uint32_t level = 1;
  float bar = 0;
  int32_t chests = 0;
  uint64_t levelReward = 0;  // the reward of a level reached and not yet paid; 0 for none
  std::optional<int64_t> giftCollected;  // wall-clock seconds
  std::string screen;                    // by its --screen name; "" for none
  std::map<std::string, MachineRecord> machines;
  std::optional<SpinRecord> spin;
  std::optional<LogRecord> log;
  bool operator==(const RecordValues&) const = default;
};

// The file's text, and back; a line or field that is wrong fails with its
// line number and name in `error` (one line).
std::string recordText(const RecordValues& v);
std::optional<RecordValues> recordFromText(const std::string& text, std::string& error);

class GameRecord : public platform::ComponentOf<GameRecord>, public SpinKeeper, public PlayerScript::SaveTarget {
 public:
  static constexpr const char* kFileName = "/progress.rec";
  // A record is a few hundred bytes and the log text of a few spins; much
  // more is not one.
  static constexpr std::size_t kMaxFileBytes = 1024 * 1024;

  // Set with the scene.
  std::vector<MachineScript*> machines;
  PlayerScript* player = nullptr;
  SceneScript* navigation = nullptr;
  FreeGift* gift = nullptr;
  GameLog* log = nullptr;

  // Reads the record (or what came before it) and puts the wallet, the
  // machines and the gift back; mends a spin log that a kill left behind.
  // Runs after the wallet has read its save.
  void onFirstEnable() override;
  // On the first frame after the start (once the logs are listening): a
  // spin left drawn is finished and paid.
  void frameTick() override;
  // The same at once (a way out that comes before that frame). The spin is
  // finished on its machine's screen, which is opened for it first.
  void completeLeftovers();
  // Whether what the start found is settled.
  bool startSettled() const { return leftoversDone_; }

  // The screen a start without --screen opens: the record's last screen when
  // it is the menu or a machine of `data`, else "". Reads only; no log.
  static std::string lastScreen(platform::AppServices& app, const GameData& data);

  // The values as they stand now.
  RecordValues current() const;

  // SpinKeeper
  void spinTaken(MachineScript& machine, const DrawnSpin& spin) override;
  void spinPaid(MachineScript& machine) override;
  // PlayerScript::SaveTarget
  bool changedSinceWrite() const override;
  void write(platform::AppendedText after, std::function<void(bool saved)> finished) override;
  void appendBehindLastWrite(platform::AppendedText text) override;

 private:
  std::optional<RecordValues> read();
  std::optional<RecordValues> fromOlderFiles();
  void apply(const RecordValues& v);
  void mendLog(const LogRecord& log);
  std::string path() const;
  MachineScript* machine(const std::string& name) const;
  std::string currentScreen() const;
  void reportWrite(const std::string& why);

  RecordValues written_;
  std::map<std::string, MachineRecord> kept_;  // machines the game data no longer has
  bool forceWrite_ = false;
  int ticks_ = 0;
  bool askedForScreen_ = false;
  bool started_ = false;
  bool leftoversDone_ = false;
  std::optional<SpinRecord> leftover_;  // the spin a start found drawn
  // The spin under way, and its machine's state from before it.
  std::optional<SpinRecord> spin_;
  const MachineScript* spinning_ = nullptr;
  CarriedState beforeSpin_;
  // Bytes of log text handed to each appended file, so that a write knows
  // the length its text follows.
  std::map<const platform::AppendedFile*, uint64_t> logBytes_;
  std::string failure_;  // the write failure logged last
};

// Every way out of the game passes here before the end: a spin under way is
// finished and paid, a level reward waiting in its window and every
// finished, unclaimed quest's reward are credited, then the record is written.
void finishBeforeQuit(GameScene& game);
