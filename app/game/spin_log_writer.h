// SpinLogWriter: the spin log of one machine (--spin-log FILE), one JSON
// object per line: a line that describes the machine and the run, then one
// line per evaluated spin and one per level reward claimed, each handed to
// the game's log (app/game/game_log.h) as it is written. It watches the
// machine as its spin observer. SpinLogWriters: one for every machine of a
// game a player (or a replay) plays.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "machine/machine_script.h"

struct GameScene;
struct GameData;
struct MachineData;
class GameLog;

class SpinLogWriter : public SpinObserver {
 public:
  // `log` may be null: the writer then only counts. Does not attach itself.
  SpinLogWriter(GameScene& game, MachineScript& machine, GameLog* log);

  // Writes the line that describes the run.
  void writeHeader(uint64_t seed, const MachineData& data);
  // Writes that line just before the machine's first accepted spin instead.
  void writeHeaderAtFirstSpin(uint64_t seed, const MachineData& data);
  // Writes a level-up claimed after `afterSpin` spins.
  void writeLevelUp(uint32_t level, uint64_t reward, int afterSpin);
  // Spins evaluated so far.
  int evaluated() const { return evaluated_; }

  // SpinObserver
  void spinAccepted(uint64_t stake, bool free, uint64_t cashBefore) override;
  void reelStopped(int reel, int index) override;
  void spinEvaluated(uint64_t win, std::span<const int> factors) override;

 private:
  void writeHeader(uint64_t seed, const MachineData& data, uint64_t cash);

  GameScene& game_;
  MachineScript& machine_;
  GameLog* log_;
  const MachineData* pendingHeader_ = nullptr;
  uint64_t pendingSeed_ = 0;
  int evaluated_ = 0;
  // The spin under way.
  uint64_t stake_ = 0, cashBefore_ = 0;
  bool free_ = false;
  int stops_[5] = {0, 0, 0, 0, 0};
};

// The spin log of a game a player or a replay plays: each machine writes its
// line before its first spin, then its spins; a level reward claimed is
// written by the machine on screen (else the first one that has spun),
// after its spins so far. Attaches itself to the machines and the wallet.
class SpinLogWriters {
 public:
  SpinLogWriters(GameScene& game, const GameData& data, uint64_t seed, GameLog* log);
  ~SpinLogWriters();
  SpinLogWriters(const SpinLogWriters&) = delete;
  SpinLogWriters& operator=(const SpinLogWriters&) = delete;

 private:
  GameScene& game_;
  std::vector<std::unique_ptr<SpinLogWriter>> writers_;
};
