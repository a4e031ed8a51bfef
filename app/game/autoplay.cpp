#include "app/game/autoplay.h"

#include "app/game/game_scene.h"
#include "platform/scene.h"
#include "player/player_script.h"
#include "quests/quest_manager.h"

Autoplay::Autoplay(GameScene& game, MachineScript& machine, GameLog* log)
    : game_(game), machine_(machine), writer_(game, machine, log) {
  machine_.setObserver(this);
  if (game_.player)
    game_.player->onLevelRewardClaimed = [this](uint32_t level, uint64_t reward) {
      writer_.writeLevelUp(level, reward, writer_.evaluated());
    };
}

// The machine's observer and the player's callback both point at this object, so they are cleared
// before it goes. The hold is lifted too, as a finished run leaves it on.
Autoplay::~Autoplay() {
  machine_.setObserver(nullptr);
  machine_.setHeld(false);
  if (game_.player) game_.player->onLevelRewardClaimed = nullptr;
}

// The target is a total, not an addition: after 10 evaluated spins, setTarget(15) plays 5 more. A
// target already reached holds the machine at once.
void Autoplay::setTarget(int spins) {
  target_ = spins;
  machine_.setHeld(writer_.evaluated() >= target_);
}

void Autoplay::writeHeader(uint64_t seed, const MachineData& data) { writer_.writeHeader(seed, data); }

void Autoplay::spinAccepted(uint64_t stake, bool free, uint64_t cashBefore) {
  if (writer_.evaluated() >= target_) acceptedAfterTarget_ = true;  // a free spin starting after the last one asked for
  writer_.spinAccepted(stake, free, cashBefore);
}

void Autoplay::reelStopped(int reel, int index) { writer_.reelStopped(reel, index); }

void Autoplay::spinEvaluated(uint64_t win, std::span<const int> factors) {
  // Must come before the comparison below, which relies on the count including this spin.
  writer_.spinEvaluated(win, factors);
  // The last spin asked for: free spins it leaves wait for a later game.
  if (writer_.evaluated() >= target_) machine_.setHeld(true);
}

bool Autoplay::settled() const {
  const PlayerScript& ps = *game_.player;
  bool windowUp = (machine_.big_win_window && machine_.big_win_window->activeInHierarchy()) ||
                  (ps.new_level_window && ps.new_level_window->activeInHierarchy());
  return !machine_.slots_go_up && !machine_.roller_spinning[4] && !machine_.isSpinning && !windowUp &&
         !machine_.newBigWinToShow && ps.gotAllExp;
}

bool Autoplay::idle() const { return settled() && !game_.player->newLevelToShow && !machine_.buttonClicked; }

bool Autoplay::over() const {
  // A new level reached during free spins waits for the series to end, and
  // the held machine plays none of it: the way out pays the reward and the
  // session keeps the free spins for the next game. A press made while held
  // (a player's click in the window) starts nothing, so it holds nothing up.
  return acceptedAfterTarget_ ||
         (settled() && (!game_.player->newLevelToShow || machine_.getFreeSpins() > 0));
}

bool Autoplay::canAfford() const { return machine_.getFreeSpins() > 0 || game_.player->cash >= machine_.getStake(); }

void Autoplay::step(bool maySpin) {
  PlayerScript& ps = *game_.player;
  // Claimed first, because idle() stays false while this window is up and would block both quests
  // and spins.
  if (ps.new_level_window && ps.new_level_window->activeInHierarchy()) ps.ClaimLevelReward();
  if (claimQuests_ && idle()) claimQuests();
  // With free spins left nothing is pressed; beforeFrame just lets frames pass.
  if (maySpin && machine_.spin_button && machine_.spin_button->interactable && canAfford() && machine_.getFreeSpins() == 0 &&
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
  // What the presses save goes as one save, with their lines.
  PlayerScript::SaveHold hold(game_.player);
  if (writer_.evaluated() < target_) {
    if (idle() && machine_.getFreeSpins() == 0 && !canAfford()) {
      outOfCash_ = true;
      return true;
    }
    step(true);
    return false;
  }
  if (over()) return true;
  step(false);  // claims a level-up window that opens while the last spin settles, and spins no more
  return false;
}

int Autoplay::run(int spins, uint64_t maxFrames) {
  platform::Scene& scene = *game_.scene;
  setTarget(spins);
  // Running out of maxFrames or a quit request also ends the loop, so the result can be below
  // spins.
  for (uint64_t frames = 0; frames < maxFrames && !scene.app().quitRequested(); ++frames) {
    if (beforeFrame()) break;
    scene.loop().runSimulatedFrame();
  }
  return writer_.evaluated();
}
