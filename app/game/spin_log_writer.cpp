/*
 * Turns what a machine reports during a spin into lines of the game log. For each spin,
 * spinAccepted and reelStopped store the stake, the cash before it and the stops, and
 * spinEvaluated joins them with the machine's state into one record, so the calls must come in
 * that order. SpinLogWriters makes a writer for each machine, registers it as the observer and
 * sends claimed level rewards to one of them.
 */
#include "app/game/spin_log_writer.h"

#include <algorithm>

#include "app/game/game_data.h"
#include "app/game/game_log.h"
#include "app/game/game_scene.h"
#include "app/game/json_line.h"
#include "machine/maths/spin_log.h"
#include "player/player_script.h"

SpinLogWriter::SpinLogWriter(GameScene& game, MachineScript& machine, GameLog* log)
    : game_(game), machine_(machine), log_(log) {}

// Takes the player's cash as it is now, so it fits only while no stake has been taken.
void SpinLogWriter::writeHeader(uint64_t seed, const MachineData& data) {
  writeHeader(seed, data, game_.player->cash);
}

void SpinLogWriter::writeHeader(uint64_t seed, const MachineData& data, uint64_t cash) {
  if (!log_) return;
  log_->writeLines(slotmaths::spinLogHeader(seed, machineRulesOf(data, machine_.getStake()), cash));
}

void SpinLogWriter::writeHeaderAtFirstSpin(uint64_t seed, const MachineData& data) {
  // Only the address is kept, so `data` must live until the first spin is accepted.
  pendingHeader_ = &data;
  pendingSeed_ = seed;
}

void SpinLogWriter::writeLevelUp(uint32_t level, uint64_t reward, int afterSpin) {
  if (!log_) return;
  JsonLine j;
  j["level_up"] = {{"level", level}, {"reward", reward}};
  j["after_spin"] = afterSpin;
  log_->write(jsonLineText(j));
}

void SpinLogWriter::spinAccepted(uint64_t stake, bool free, uint64_t cashBefore) {
  if (pendingHeader_) {
    // The machine's line shows the cash before this first stake was taken.
    writeHeader(pendingSeed_, *pendingHeader_, cashBefore);
    // Cleared so that the header is written once, ahead of the first spin's line.
    pendingHeader_ = nullptr;
  }
  stake_ = stake;
  free_ = free;
  cashBefore_ = cashBefore;
}

void SpinLogWriter::reelStopped(int reel, int index) {
  if (reel >= 0 && reel < 5) stops_[reel] = index;
}

void SpinLogWriter::spinEvaluated(uint64_t win, std::span<const int> factors) {
  // Counted even without a log, because evaluated() also helps choose the writer for a level-up.
  ++evaluated_;
  if (!log_) return;
  slotmaths::SpinRecord r;
  r.stake = stake_;
  r.free = free_;
  for (int k = 0; k < 5; ++k) r.stops[k] = stops_[k];
  const auto& wins = machine_.wins_in_this_spin;
  // The record holds a fixed number of lines. Wins beyond it are left out of the list, but r.win
  // still carries the whole sum passed in.
  r.lineCount = int(std::min<std::size_t>(wins.size(), slotmaths::kLines));
  for (int i = 0; i < r.lineCount; ++i) r.lines[i] = {wins[i].line, wins[i].first, wins[i].count};
  r.win = win;
  r.appliedCount = int(std::min<std::size_t>(factors.size(), slotmaths::kMultipliers));
  for (int i = 0; i < r.appliedCount; ++i) r.applied[i] = factors[i];
  r.bonus_count = machine_.bonus_count;
  r.freeSpins = machine_.getFreeSpins();
  r.bigWin = machine_.newBigWinToShow;
  slotmaths::GridNames grid;
  for (int reel = 0; reel < 5; ++reel)
    for (int row = 0; row < 3; ++row) grid[reel][row] = machine_.cell(reel, row);
  // The line reaches the file once the record that holds its cash is on the
  // disk. A spin an earlier run drew and this start finished says so.
  std::string line = slotmaths::spinLogLine(uint64_t(evaluated_), r, grid,
                                            slotmaths::WalletCash{cashBefore_, game_.player->cash});
  // The line ends in a brace and one more character, so the field goes in before the brace:
  // {"a":1} becomes {"a":1,"completed_at_start":true}.
  if (machine_.completingAtStart() && line.size() >= 2 && line[line.size() - 2] == '}')
    line.insert(line.size() - 2, ",\"completed_at_start\":true");
  log_->writeLines(std::move(line));
}

SpinLogWriters::SpinLogWriters(GameScene& game, const GameData& data, uint64_t seed, GameLog* log) : game_(game) {
  // Writer i belongs to machine i, which the level-up lookup below relies on. Each machine must
  // have an entry in `data`, as the result is dereferenced unchecked.
  for (MachineScript* m : game.machines) {
    writers_.push_back(std::make_unique<SpinLogWriter>(game, *m, log));
    writers_.back()->writeHeaderAtFirstSpin(seed, *data.machine(m->machine_name));
    m->setObserver(writers_.back().get());
  }
  if (!game.player || writers_.empty()) return;
  // The reward goes to the writer of the machine on screen, else to the first one that has
  // evaluated a spin, else to the first of all. The spin number logged is that writer's own count.
  game.player->onLevelRewardClaimed = [this](uint32_t level, uint64_t reward) {
    SpinLogWriter* by = nullptr;
    const MachineScript* shown = game_.current();
    for (std::size_t i = 0; i < writers_.size() && !by; ++i)
      if (game_.machines[i] == shown) by = writers_[i].get();
    for (std::size_t i = 0; i < writers_.size() && !by; ++i)
      if (writers_[i]->evaluated() > 0) by = writers_[i].get();
    if (!by) by = writers_.front().get();
    by->writeLevelUp(level, reward, by->evaluated());
  };
}

// The machines and the player hold plain pointers into this object, so they are detached before
// the writers go. Both must therefore still exist at this point.
SpinLogWriters::~SpinLogWriters() {
  for (MachineScript* m : game_.machines) m->setObserver(nullptr);
  if (game_.player) game_.player->onLevelRewardClaimed = nullptr;
}
