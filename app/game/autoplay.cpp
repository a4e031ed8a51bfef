#include "app/game/autoplay.h"

#include "app/game/game_data.h"
#include "app/game/game_scene.h"
#include "app/game/json_line.h"
#include "machine/maths/spin_log.h"
#include "platform/scene.h"
#include "player/player_script.h"
#include "quests/quest_manager.h"

Autoplay::Autoplay(GameScene& game, MachineScript& machine, std::ostream* log)
    : game_(game), machine_(machine), log_(log) {
  machine_.setObserver(this);
}

Autoplay::~Autoplay() { machine_.setObserver(nullptr); }

void Autoplay::writeHeader(uint64_t seed, const MachineData& data) {
  if (!log_) return;
  *log_ << slotmaths::spinLogHeader(seed, machineSpecOf(data, machine_.getStake()), game_.player->cash);
}

void Autoplay::spinAccepted(uint64_t stake, bool free, uint64_t cashBefore) {
  if (evaluated_ >= target_) acceptedAfterTarget_ = true;  // a free spin starting after the last one asked for
  stake_ = stake;
  free_ = free;
  cashBefore_ = cashBefore;
}

void Autoplay::reelStopped(int reel, int index) {
  if (reel >= 0 && reel < 5) stops_[reel] = index;
}

void Autoplay::spinEvaluated(uint64_t win, const std::vector<int>& factors) {
  ++evaluated_;
  if (!log_) return;
  slotmaths::SpinRecord r;
  r.stake = stake_;
  r.free = free_;
  for (int k = 0; k < 5; ++k) r.stops[k] = stops_[k];
  const auto& wins = machine_.wins_in_this_spin;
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
  *log_ << slotmaths::spinLogLine(uint64_t(evaluated_), r, grid, slotmaths::WalletCash{cashBefore_, game_.player->cash});
}

bool Autoplay::idle() const {
  const PlayerScript& ps = *game_.player;
  bool windowUp = (machine_.big_win_window && machine_.big_win_window->activeInHierarchy()) ||
                  (ps.new_level_window && ps.new_level_window->activeInHierarchy());
  return !machine_.slots_go_up && !machine_.roller_spinning[4] && !machine_.isSpinning && !windowUp &&
         !machine_.newBigWinToShow && !ps.newLevelToShow && ps.gotAllExp && !machine_.buttonClicked;
}

bool Autoplay::canAfford() const { return machine_.getFreeSpins() > 0 || game_.player->cash >= machine_.getStake(); }

void Autoplay::step() {
  PlayerScript& ps = *game_.player;
  if (ps.new_level_window && ps.new_level_window->activeInHierarchy()) {
    uint32_t level = ps.level;
    uint64_t reward = ps.reward_for_new_level;
    ps.ClaimLevelReward();
    if (log_) {
      JsonLine j;
      j["level_up"] = {{"level", level}, {"reward", reward}};
      j["after_spin"] = evaluated_;
      *log_ << jsonLineText(j) << '\n';
    }
  }
  if (claimQuests_ && idle()) claimQuests();
  if (machine_.spin_button && machine_.spin_button->interactable && canAfford() && machine_.getFreeSpins() == 0 &&
      !machine_.buttonClicked && idle())
    machine_.spin_button->press();
}

// Claims between spins only, so every spin line's cash still adds up.
void Autoplay::claimQuests() {
  if (!game_.quests) return;
  for (int i = 0; i < QuestManager::kSlots; ++i) {
    Quest* q = game_.quests->slotAt(i);
    if (!q || !q->claim_button || !q->claim_button->activeInHierarchy()) continue;
    if (auto* b = q->claim_button->getComponent<platform::UIButton>()) b->press();
  }
}

bool Autoplay::beforeFrame() {
  game_.scene->audioRecord().clear();  // a long run keeps no record of its sounds
  if (evaluated_ < target_) {
    if (idle() && machine_.getFreeSpins() == 0 && !canAfford()) {
      outOfCash_ = true;
      return true;
    }
    step();
    return false;
  }
  if (idle() || acceptedAfterTarget_) return true;
  step();  // claims a level-up window that opens while the last spin settles
  return false;
}

int Autoplay::run(int spins, uint64_t maxFrames) {
  platform::Scene& scene = *game_.scene;
  target_ = spins;
  for (uint64_t frames = 0; frames < maxFrames && !scene.app().quitRequested(); ++frames) {
    if (beforeFrame()) break;
    scene.loop().runSimulatedFrame();
  }
  return evaluated_;
}
