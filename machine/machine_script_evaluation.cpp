// The win evaluation, run on the fixed tick of the last reel's stop: the bonus
// scan (multiplier symbols, bonus symbols, free spins), the twenty paylines
// paid as multiples of the stake, pending multipliers, the payout, the
// big-win flag, the advert counter, quest keys and the start of the line
// highlights.
#include <string>

#include "bonus/video_ad.h"
#include "machine/machine_script.h"
#include "platform/scene.h"
#include "player/player_script.h"
#include "quests/quest_manager.h"
#include "ui/audio_manager.h"

namespace {

bool is(const std::string* s, const char* name) { return s && *s == name; }
bool same(const std::string* a, const std::string* b) { return a == b || (a && b && *a == *b); }

// Line pay: the stake goes through a 64-bit and a 32-bit float, is multiplied
// in single precision and truncated, so large stakes carry float precision.
uint64_t linePay(uint64_t stake, float factor) {
  float s = static_cast<float>(static_cast<double>(stake));
  return static_cast<uint64_t>(static_cast<int64_t>(s * factor));
}

// The quest key a winning payline of `count` equal `symbol`s sends, or null.
// The "at least three" quests count runs of three, four and five alike; the
// five-in-a-line quests only whole lines. Keys do not depend on the machine.
const char* lineQuestKey(const std::string* symbol, int count) {
  static constexpr std::pair<const char*, const char*> kThreeOrMore[] = {{"lemon", "Lemon tree!"},
                                                                         {"grapes", "Get the grapes!"},
                                                                         {"seven", "Seven sevens!"},
                                                                         {"kostka", "Cubism!"},
                                                                         {"soccer_number_one", "Number one!"},
                                                                         {"soccer_green_wings", "Hat-trick!"},
                                                                         {"triple_bar", "Bar challenge!"}};
  static constexpr std::pair<const char*, const char*> kFive[] = {
      {"flaming", "Pink power!"}, {"bell", "Hear the bells!"}, {"star", "Football star!"}};
  for (auto [name, key] : kThreeOrMore)
    if (count >= 3 && is(symbol, name)) return key;
  for (auto [name, key] : kFive)
    if (count == 5 && is(symbol, name)) return key;
  return nullptr;
}

}  // namespace

void MachineScript::sendQuestKey(const char* key) {
  if (questManager) questManager->Send(key);
}

void MachineScript::collectMultiplier(int m, int factor) {
  if (badgeMult && miamiMults[m]) badgeMult->picture = miamiMults[m]->picture;
  object().startSequence(ShowBonusBadge());
  if (miamiMults[m]) miamiMults[m]->color = {1, 1, 1, 1};
  winmultiplicator[m] *= factor;
  play("Bar Up");
  multi[m] = true;
  if (m == 0) sendQuestKey("Double the fun!");
  if (m == 1) sendQuestKey("Triple the fun!");
}

void MachineScript::BonusScan() {
  for (int r = 0; r < kReels; ++r) {
    for (int row = 0; row < kRows; ++row) {
      const std::string* s = result[r][row];
      if (is(s, "miami_x2") && !multi[0]) collectMultiplier(0, 2);
      if (is(s, "miami_x3") && !multi[1]) collectMultiplier(1, 3);
      if (is(s, "miami_x5") && !multi[2]) collectMultiplier(2, 5);
      if (is(s, "lucky") || is(s, "ball")) {
        if (freeSpins != 0) continue;
        ++bonus_count;
        FreeSpinsBarUpdate(bonus_count);
        play("Bar Up");
        if (bonus_count == 5) {
          object().startSequence(ShowBonusBadge());
          if (machine_name == "classic") sendQuestKey("Free play!");
          if (machine_name == "soccer") sendQuestKey("Free kick!");
          freeSpins = 5;
          if (bonus)
            for (std::size_t k = 0; k < 5 && k < bonus->childCount(); ++k)
              if (auto* pic = bonus->child(k).getComponent<platform::SpriteRenderer>()) pic->color = {1, 1, 1, 1};
          bonus_count = 0;
        }
      }
      if (freeSpins == 0) FreeSpinsBarUpdate(bonus_count);
    }
  }
}

void MachineScript::FindLineWins(const Grid& grid, const int32_t (&lines)[kLines][kReels], std::vector<Win>& out) {
  for (int p = 0; p < kLines; ++p) {
    const std::string* s0 = grid[0][lines[p][0]];
    if (!same(grid[1][lines[p][1]], s0) || !same(grid[2][lines[p][2]], s0)) continue;
    int n = !same(grid[3][lines[p][3]], s0) ? 3 : !same(grid[4][lines[p][4]], s0) ? 4 : 5;
    out.push_back({p, 0, n});
  }
}

void MachineScript::EvaluateAndPay() {
  // B. Paylines.
  win = 0;
  std::size_t first = wins_in_this_spin.size();
  FindLineWins(result, line, wins_in_this_spin);
  for (std::size_t k = first; k < wins_in_this_spin.size(); ++k) {
    const int p = wins_in_this_spin[k].line, n = wins_in_this_spin[k].count;
    if (p < int(visual_lines.size()) && visual_lines[p]) visual_lines[p]->setActive(true);
    if (const char* key = lineQuestKey(result[0][line[p][0]], n)) sendQuestKey(key);
    exp_win += n == 3 ? 100.0f : n == 4 ? 150.0f : 300.0f;
    play("Win Coins");
    win += linePay(stake, n == 3 ? trojka : n == 4 ? czworka : piatka);
  }

  // C. Multipliers: collected in one spin, applied at the end of the next.
  std::vector<int> applied;
  for (int m = 0; m < 3; ++m) {
    if (multi[m]) ++wincounter[m];
    if (wincounter[m] >= 2) {
      win *= uint64_t(int64_t(winmultiplicator[m]));
      applied.push_back(winmultiplicator[m]);
      if (miamiMults[m]) miamiMults[m]->color = {1, 1, 1, 0.39215687f};
      multi[m] = false;
      winmultiplicator[m] = 1;
      wincounter[m] = 0;
    }
  }

  // D. Payout.
  uint64_t paid = win;
  if (win != 0) {
    if (playerscript) {
      object().startSequence(playerscript->BalanceUpdate(win));
      object().startSequence(playerscript->ExpUpdate(exp_win));
    }
    if (last_win_text) last_win_text->text = std::to_string(win);
    if (win >= 8 * stake) {
      winToShow = win;
      stakeToShow = stake;
      newBigWinToShow = true;
    }
    win = 0;
    exp_win = 0;
    adCounter += scene().random().range(13, 25);
    if (adCounter >= 100) {
      adCounter = 0;
      if (admanager) admanager->videoAd();
    }
  }
  if (observer_) observer_->spinEvaluated(paid, applied);

  // E. Highlights.
  if (!wins_in_this_spin.empty()) object().startSequence(Backlight_Manager());
}
