// The win evaluation, run on the fixed tick of the last reel's stop: the bonus
// scan (multiplier symbols, bonus symbols, free spins), the twenty paylines
// paid as multiples of the stake, pending multipliers, the payout, the
// big-win flag, the advert counter, the events the quests count and the
// start of the line highlights.
#include <string>

#include "audio/audio_manager.h"
#include "bonus/video_ad.h"
#include "machine/machine_script.h"
#include "machine/maths/spin_rules.h"
#include "platform/scene.h"
#include "player/player_script.h"
#include "quests/quest_manager.h"

namespace {

slotmaths::SymbolInfo infoOf(const std::string* s, const slotmaths::SymbolRoles& roles) {
  return s ? slotmaths::classifySymbol(*s, roles) : slotmaths::SymbolInfo{};
}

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

}  // namespace

slotmaths::Carried MachineScript::carried() { return {bonus_count, freeSpins, multi, winmultiplicator, wincounter}; }

void MachineScript::tellQuests(PlayEvent event) {
  if (questManager) questManager->Notify(event);
}

void MachineScript::collectMultiplier(int m) {
  if (badgeMult && multiplierBadges[m]) badgeMult->picture = multiplierBadges[m]->picture;
  object().startSequence(ShowBonusBadge());
  if (multiplierBadges[m]) multiplierBadges[m]->color = {1, 1, 1, 1};
  play("Bar Up");
  tellQuests({.kind = PlayEvent::Kind::MultiplierCollected, .machine = machine_name, .factor = roles.factor(m)});
}

void MachineScript::BonusScan() {
  for (int r = 0; r < kReels; ++r) {
    for (int row = 0; row < kRows; ++row) {
      const slotmaths::ScanStep step = slotmaths::scanCell(carried(), infoOf(result[r][row], roles));
      if (step.collected >= 0) collectMultiplier(step.collected);
      if (step.counted) {
        FreeSpinsBarUpdate(step.countedTo);
        play("Bar Up");
      }
      if (step.awarded) {
        object().startSequence(ShowBonusBadge());
        tellQuests({.kind = PlayEvent::Kind::FreeSpinsAwarded, .machine = machine_name});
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
    if (const std::string* symbol = result[0][line[p][0]])
      tellQuests({.kind = PlayEvent::Kind::LineWin, .machine = machine_name, .symbol = *symbol, .count = n});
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
    if (wasPending[m] && !multi[m] && multiplierBadges[m]) multiplierBadges[m]->color = {1, 1, 1, 0.39215687f};

  // D. Payout.
  uint64_t paid = win;
  lastPaid_ = paid;
  if (win != 0) {
    if (playerscript) {
      playerscript->Pay(object(), win);
      playerscript->Gain(object(), exp_win);
    }
    if (last_win_text) last_win_text->setAmount(win);
    if (slotmaths::isBigWin(win, stake)) {
      winToShow = win;
      stakeToShow = stake;
      factorsToShow_.assign(applied.begin(), applied.end());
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
  tellQuests({.kind = PlayEvent::Kind::SpinEvaluated, .machine = machine_name, .won = paid != 0});

  // E. Highlights.
  if (!wins_in_this_spin.empty()) object().startSequence(Backlight_Manager());
}
