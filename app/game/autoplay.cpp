#include "app/game/autoplay.h"

#include <charconv>
#include <string_view>


#include "app/game/game_scene.h"
#include "app/game/json_line.h"
#include "platform/scene.h"
#include "player/player_script.h"
#include "quests/quest_manager.h"

namespace {

using Json = JsonLine;

// The shortest text that reads back as the same float: 0.16 stays "0.16",
// not the double 0.1599999964237213 the float widens to, and 6 stays "6".
Json shortestFloat(float f) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, f);
  std::string_view text(buf, std::size_t(r.ptr - buf));
  if (text.find_first_not_of("-0123456789") == std::string_view::npos) {
    int64_t whole = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), whole).ec == std::errc()) return whole;
  }
  double d = 0;
  std::from_chars(text.data(), text.data() + text.size(), d);
  return d;
}

void writeLine(std::ostream& out, const Json& j) { out << jsonLineText(j) << '\n'; }

}  // namespace

Autoplay::Autoplay(GameScene& game, MachineScript& machine, std::ostream* log)
    : game_(game), machine_(machine), log_(log) {
  machine_.setObserver(this);
}

Autoplay::~Autoplay() { machine_.setObserver(nullptr); }

void Autoplay::writeHeader(uint64_t seed, const MachineData& data) {
  if (!log_) return;
  Json j;
  j["seed"] = seed;
  j["machine"] = data.machine_name;
  j["strip"] = data.strip;
  j["trojka"] = shortestFloat(data.trojka);
  j["czworka"] = shortestFloat(data.czworka);
  j["piatka"] = shortestFloat(data.piatka);
  j["cash"] = game_.player->cash;
  j["stake"] = machine_.getStake();
  writeLine(*log_, j);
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
  Json j;
  j["spin"] = evaluated_;
  j["stake"] = stake_;
  j["free"] = free_;
  j["stops"] = stops_;
  Json grid = Json::array();
  for (int r = 0; r < 5; ++r) {
    Json column = Json::array();
    for (int row = 0; row < 3; ++row) column.push_back(machine_.cell(r, row));
    grid.push_back(std::move(column));
  }
  j["grid"] = std::move(grid);
  Json lines = Json::array();
  for (const MachineScript::Win& w : machine_.wins_in_this_spin) lines.push_back({w.line, w.first, w.count});
  j["lines"] = std::move(lines);
  j["win"] = win;
  j["multipliers"] = factors;
  j["bonus_count"] = machine_.bonus_count;
  j["freeSpins"] = machine_.getFreeSpins();
  j["cash_before"] = cashBefore_;
  j["cash_after"] = game_.player->cash;
  j["big_win"] = machine_.newBigWinToShow;
  writeLine(*log_, j);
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
      Json j;
      j["level_up"] = {{"level", level}, {"reward", reward}};
      j["after_spin"] = evaluated_;
      writeLine(*log_, j);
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
