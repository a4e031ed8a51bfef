// The win evaluation, run on the fixed tick of the last reel's stop: the bonus
// scan (multiplier symbols, bonus symbols, free spins), the twenty paylines
// paid as multiples of the stake, pending multipliers, the payout, the
// big-win flag, the advert counter, quest keys and the start of the line
// highlights.
#include <string>

#include "audio/audio_manager.h"
#include "bonus/video_ad.h"
#include "machine/machine_script.h"
#include "machine/maths/spin_rules.h"
#include "platform/scene.h"
#include "player/player_script.h"
#include "quests/quest_manager.h"

namespace {

bool is(const std::string* s, const char* name) { return s && *s == name; }

slotmaths::SymbolInfo infoOf(const std::string* s) { return s ? slotmaths::classifySymbol(*s) : slotmaths::SymbolInfo{}; }

// The grid as symbol ids: cells with equal names get equal ids (empty cells
// are equal to each other, as null names are).
slotmaths::Grid idsOf(const MachineScript::Grid& grid) {
  const std::string* seen[MachineScript::kReels * MachineScript::kRows];
  int distinct = 0;
  slotmaths::Grid ids{};
  for (int r = 0; r < MachineScript::kReels; ++r)
    for (int row = 0; row < MachineScript::kRows; ++row) {
      const std::string* s = grid[r][row];
      int id = 0;
      while (id < distinct && !(seen[id] == s || (seen[id] && s && *seen[id] == *s))) ++id;
      if (id == distinct) seen[distinct++] = s;
      ids[r][row] = uint8_t(id);
    }
  return ids;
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

slotmaths::Carried MachineScript::carried() { return {bonus_count, freeSpins, multi, winmultiplicator, wincounter}; }

void MachineScript::sendQuestKey(const char* key) {
  if (questManager) questManager->Send(key);
}

void MachineScript::collectMultiplier(int m) {
  if (badgeMult && miamiMults[m]) badgeMult->picture = miamiMults[m]->picture;
  object().startSequence(ShowBonusBadge());
  if (miamiMults[m]) miamiMults[m]->color = {1, 1, 1, 1};
  play("Bar Up");
  if (m == 0) sendQuestKey("Double the fun!");
  if (m == 1) sendQuestKey("Triple the fun!");
}

void MachineScript::BonusScan() {
  for (int r = 0; r < kReels; ++r) {
    for (int row = 0; row < kRows; ++row) {
      const slotmaths::ScanStep step = slotmaths::scanCell(carried(), infoOf(result[r][row]));
      if (step.collected >= 0) collectMultiplier(step.collected);
      if (step.counted) {
        FreeSpinsBarUpdate(step.countedTo);
        play("Bar Up");
      }
      if (step.awarded) {
        object().startSequence(ShowBonusBadge());
        if (machine_name == "classic") sendQuestKey("Free play!");
        if (machine_name == "soccer") sendQuestKey("Free kick!");
        if (bonus)
          for (std::size_t k = 0; k < 5 && k < bonus->childCount(); ++k)
            if (auto* pic = bonus->child(k).getComponent<platform::SpriteRenderer>()) pic->color = {1, 1, 1, 1};
      }
      if (freeSpins == 0) FreeSpinsBarUpdate(bonus_count);
    }
  }
}

void MachineScript::FindLineWins(const Grid& grid, const int32_t (&lines)[kLines][kReels], std::vector<Win>& out) {
  slotmaths::LineWin wins[kLines];
  const int n = slotmaths::findLineWins(idsOf(grid), lines, wins);
  for (int i = 0; i < n; ++i) out.push_back({wins[i].line, wins[i].first, wins[i].count});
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
    win += slotmaths::linePay(stake, slotmaths::Pays{trojka, czworka, piatka}.forCount(n));
  }

  // C. Multipliers: collected in one spin, applied at the end of the next.
  std::array<bool, 3> wasPending = multi;
  int32_t factors[3];
  const int appliedCount = slotmaths::applyMultipliers(carried(), win, factors);
  const std::span<const int> applied(factors, std::size_t(appliedCount));
  for (int m = 0; m < 3; ++m)
    if (wasPending[m] && !multi[m] && miamiMults[m]) miamiMults[m]->color = {1, 1, 1, 0.39215687f};

  // D. Payout.
  uint64_t paid = win;
  if (win != 0) {
    if (playerscript) {
      playerscript->Pay(object(), win);
      playerscript->Gain(object(), exp_win);
    }
    if (last_win_text) last_win_text->setAmount(win);
    if (slotmaths::isBigWin(win, stake)) {
      winToShow = win;
      stakeToShow = stake;
      newBigWinToShow = true;
    }
    win = 0;
    exp_win = 0;
    adCounter += reelRandom().range(13, 25);
    if (adCounter >= 100) {
      adCounter = 0;
      if (admanager) admanager->videoAd();
    }
  }
  if (keeper_) keeper_->spinPaid(*this);
  if (observer_) observer_->spinEvaluated(paid, applied);

  // E. Highlights.
  if (!wins_in_this_spin.empty()) object().startSequence(Backlight_Manager());
}
