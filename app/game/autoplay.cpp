#include "app/game/autoplay.h"

#include <charconv>

#include "app/game/game_scene.h"
#include "platform/scene.h"
#include "player/player_script.h"
#include "quests/quest_manager.h"

namespace {

void appendString(std::string& out, const std::string& s) {
  out += '"';
  for (char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += c;
    }
  }
  out += '"';
}

// The shortest text that reads back as the same float: 0.16 stays "0.16".
void appendFloat(std::string& out, float f) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, f);
  out.append(buf, r.ptr);
}

template <class T>
void appendInt(std::string& out, T v) {
  out += std::to_string(v);
}

// A JSON list of n items, each written by item(i).
template <class Fn>
void appendList(std::string& out, std::size_t n, Fn&& item) {
  out += '[';
  for (std::size_t i = 0; i < n; ++i) {
    if (i) out += ',';
    item(i);
  }
  out += ']';
}

}  // namespace

Autoplay::Autoplay(GameScene& game, MachineScript& machine, std::ostream* log)
    : game_(game), machine_(machine), log_(log) {
  machine_.setObserver(this);
}

Autoplay::~Autoplay() { machine_.setObserver(nullptr); }

void Autoplay::writeHeader(uint64_t seed, const MachineData& data) {
  if (!log_) return;
  std::string s = "{\"seed\":";
  appendInt(s, seed);
  s += ",\"machine\":";
  appendString(s, data.machine_name);
  s += ",\"strip\":";
  appendList(s, data.strip.size(), [&](std::size_t i) { appendString(s, data.strip[i]); });
  s += ",\"trojka\":";
  appendFloat(s, data.trojka);
  s += ",\"czworka\":";
  appendFloat(s, data.czworka);
  s += ",\"piatka\":";
  appendFloat(s, data.piatka);
  s += ",\"cash\":";
  appendInt(s, game_.player->cash);
  s += ",\"stake\":";
  appendInt(s, machine_.getStake());
  s += "}\n";
  *log_ << s;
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
  std::string& s = line_;
  s.clear();
  s += "{\"spin\":";
  appendInt(s, evaluated_);
  s += ",\"stake\":";
  appendInt(s, stake_);
  s += free_ ? ",\"free\":true" : ",\"free\":false";
  s += ",\"stops\":";
  appendList(s, 5, [&](std::size_t r) { appendInt(s, stops_[r]); });
  s += ",\"grid\":";
  appendList(s, 5, [&](std::size_t r) {
    appendList(s, 3, [&](std::size_t row) { appendString(s, machine_.cell(int(r), int(row))); });
  });
  s += ",\"lines\":";
  const auto& wins = machine_.wins_in_this_spin;
  appendList(s, wins.size(), [&](std::size_t i) {
    const int32_t triple[3] = {wins[i].line, wins[i].first, wins[i].count};
    appendList(s, 3, [&](std::size_t k) { appendInt(s, triple[k]); });
  });
  s += ",\"win\":";
  appendInt(s, win);
  s += ",\"multipliers\":";
  appendList(s, factors.size(), [&](std::size_t i) { appendInt(s, factors[i]); });
  s += ",\"bonus_count\":";
  appendInt(s, machine_.bonus_count);
  s += ",\"freeSpins\":";
  appendInt(s, machine_.getFreeSpins());
  s += ",\"cash_before\":";
  appendInt(s, cashBefore_);
  s += ",\"cash_after\":";
  appendInt(s, game_.player->cash);
  s += ",\"big_win\":";
  s += machine_.newBigWinToShow ? "true" : "false";
  s += "}\n";
  *log_ << s;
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
      std::string s = "{\"level_up\":{\"level\":";
      appendInt(s, level);
      s += ",\"reward\":";
      appendInt(s, reward);
      s += "},\"after_spin\":";
      appendInt(s, evaluated_);
      s += "}\n";
      *log_ << s;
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
