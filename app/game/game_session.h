// GameSession: what the game keeps between runs beyond the save file, in
// "session.json" beside it (JSON, replaced atomically like the settings):
// each machine's free spins still to play, bonus meter, waiting multipliers
// and chosen stake, the screen last shown, and the spin under way. The save
// file PlayerData.brn keeps its own format; this file holds the rest.
//
// The spin under way is what makes a crash cost no stake: while a spin runs,
// the file names it (machine, stake, free or paid, and the cash the save
// file holds meanwhile, which still counts the stake as the player's), and
// the machine's entry still holds its state from before the spin. Once the
// spin is paid, the wallet's next save holds the paid cash, and only after
// that save is this file written without the spin. A start that finds a spin named here therefore has the
// stake (or the free spin) back already, or, when the save file shows the paid spin, a spin whose free spin
// is counted off; either way it logs one line, writes one spin-log line and rewrites the file without the
// spin, so starting again after a crash in the middle of that changes nothing.
//
// A damaged file is logged, moved aside ("session.json.damaged-<n>") and the
// game starts afresh. Entries of machines the game data no longer has are
// kept as they are.
// Depends on the machines, the wallet, the quests (for the way out) and the navigation.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "machine/machine_script.h"
#include "platform/component.h"

struct GameScene;
struct GameData;
class GameLog;
class PlayerScript;
class QuestManager;
class SceneScript;
namespace platform {
class AppServices;
}

// One machine's entry.
struct MachineSession {
  CarriedState carried;
  int32_t level = 1;   // the machine level (1 to 3) whose stake ladder is in use
  uint64_t stake = 0;  // the stake chosen on it
  bool operator==(const MachineSession&) const = default;
};

// A spin that took its stake and was not yet known to be paid.
struct SpinUnderWay {
  std::string machine;
  uint64_t stake = 0;  // 0 for a free spin
  bool free = false;
  uint64_t cash = 0;  // the cash the save file holds while the spin runs
  bool operator==(const SpinUnderWay&) const = default;
};

struct SessionValues {
  std::map<std::string, MachineSession> machines;  // by machine name
  std::string screen;                              // the screen last shown by its --screen name; "" for none
  std::optional<SpinUnderWay> spin;
  bool operator==(const SessionValues&) const = default;
};

// The file's text (a JSON object).
std::string sessionToJson(const SessionValues& v);
// Reads the file's text; a field of the wrong type or out of range fails with
// its name in `error` (one line).
std::optional<SessionValues> sessionFromJson(const std::string& text, std::string& error);

class GameSession : public platform::ComponentOf<GameSession>, public SpinKeeper {
 public:
  static constexpr const char* kFileName = "/session.json";
  // A session file is a few hundred bytes; anything much larger is not one.
  static constexpr std::size_t kMaxFileBytes = 64 * 1024;
  // Writes waiting for the disk beyond which a spin is not recorded.
  static constexpr std::size_t kDiskBehind = 4;

  // Set with the scene.
  std::vector<MachineScript*> machines;
  PlayerScript* player = nullptr;
  SceneScript* navigation = nullptr;
  GameLog* log = nullptr;

  // Reads the file and puts every machine's state back; a spin left under way
  // is settled as the banner says. Runs after the wallet has read its save.
  void onFirstEnable() override;

  // The screen a start without --screen opens: the file's last screen when it
  // is the menu or a machine of `data`, else "". Reads only; no log.
  static std::string lastScreen(platform::AppServices& app, const GameData& data);

  // Writes the file with the machines and the screen as they stand; false
  // (one log line) when it could not be replaced.
  bool Save();
  const SessionValues& values() const { return values_; }

  // SpinKeeper
  void spinTaken(MachineScript& machine, uint64_t stake, bool free) override;
  void spinPaid(MachineScript& machine) override;

 private:
  void settleSpinLeft(const SpinUnderWay& spin);
  // The wallet handed a save over: a paid spin may now leave the file.
  void walletSaved();
  // The entries of the machines as they stand (a spinning machine's as it
  // was before its spin).
  void takeMachines();
  std::string currentScreen() const;
  bool write();
  SessionValues values_;
  std::string written_;  // the text last written or read
  std::string failure_;  // the write failure logged last
  // The spin named in the file is paid; the wallet's next save holds its cash.
  bool paidAwaitingSave_ = false;
  // The machine whose spin is under way, and its state from before the spin.
  const MachineScript* spinning_ = nullptr;
  CarriedState beforeSpin_;
};

// Every way out of the game passes here before the end: a spin under way is
// finished and paid, a level reward waiting in its window and every finished,
// unclaimed quest's reward are credited, then the wallet and the session file
// are written.
void finishBeforeQuit(GameScene& game);
