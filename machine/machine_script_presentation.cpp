// The win presentation: winning paylines lit one after another in turning
// tints, the three-tier big-win count with its cheers, the bonus badge, the
// free-spin meter's destination and the new-level window. A player's click
// may skip the count or the line display; with no click every step keeps its
// time.
#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "audio/audio_manager.h"
#include "effects/pop_up_script.h"
#include "machine/machine_script.h"
#include "platform/scene.h"
#include "player/player_script.h"
#include "quests/quest_manager.h"

using platform::NextFixedTick;
using platform::Sequence;
using platform::SpriteRenderer;
using platform::WaitSeconds;

// The picture of objs[i], found once per object: a component stays with its
// object for good, and the line fade asks for all fifteen cells on every
// fixed tick. A miss is looked for again (one may be added later).
SpriteRenderer* MachineScript::RendererCache::lookUp(const std::vector<platform::SceneObject*>& objs, int i) {
  if (i < 0 || i >= int(objs.size()) || !objs[i]) return nullptr;
  if (found.size() != objs.size()) found.assign(objs.size(), {});
  Found& f = found[std::size_t(i)];
  if (f.object != objs[i] || !f.renderer) f = {objs[i], objs[i]->getComponent<SpriteRenderer>()};
  return f.renderer;
}

SpriteRenderer* MachineScript::lineRenderer(int p) const { return lineRenderers_.of(visual_lines, p); }

SpriteRenderer* MachineScript::cellRenderer(int i) const { return cellRenderers_.of(backlight, i); }

void MachineScript::addCellAlpha(float add) {
  // The hits as the cache answers them, up to the first miss; from there on
  // each cell the careful way (a miss may refill the cache).
  const std::size_t n = backlight.size();
  std::size_t i = 0;
  if (cellRenderers_.found.size() == n) {
    const RendererCache::Found* f = cellRenderers_.found.data();
    platform::SceneObject* const* cells = backlight.data();
    for (; i < n && f[i].renderer && f[i].object == cells[i]; ++i) f[i].renderer->color.a += add;
  }
  for (; i < n; ++i)
    if (SpriteRenderer* c = cellRenderer(int(i))) c->color.a += add;
}

void MachineScript::ShowNewLevel() {
  if (!playerscript) return;
  if (playerscript->new_level_window) playerscript->new_level_window->setActive(true);
  if (new_level_popup) object().startSequence(new_level_popup->UIPopUp());
  playerscript->newLevelToShow = false;
}

Sequence MachineScript::ShowBonusBadge() {
  if (BonusBadge) BonusBadge->setActive(true);
  if (bonus_popup) object().startSequence(bonus_popup->UIPopUp());
  co_await WaitSeconds(2.8);
  if (BonusBadge) BonusBadge->setActive(false);
}

void MachineScript::ShowBigWin() {
  if (big_win_window) big_win_window->setActive(true);
  if (spin_button) spin_button->interactable = false;
  newBigWinToShow = false;
  if (big_win_popup) object().startSequence(big_win_popup->UIPopUp());
  if (big_win_factors) {
    const bool any = !factorsToShow_.empty() && factorsText;
    if (any) big_win_factors->setText(factorsText(factorsToShow_));
    big_win_factors->object().setActive(any);
  }
  object().startSequence(BigWinAnimation(winToShow, stakeToShow));
}

Sequence MachineScript::BigWinAnimation(uint64_t win, uint64_t stake) {
  uint64_t count = 0;
  auto show = [&](std::size_t tier, bool on) {
    if (big_win_object[tier]) big_win_object[tier]->setActive(on);
  };
  // Each step adds a tenth of the stake, but the last one stops on the win
  // itself: the count never shows more than was paid. Every tier counts
  // only while the count is below the win.
  auto step = [&] {
    count += std::min(stake / 10, win - count);
    for (platform::UIText* t : big_win_counter)
      if (t) t->setAmount(count);
  };
  // A count that never grows (a stake below 10) must not hold the window forever.
  const bool counts = stake / 10 > 0;

  show(0, true);
  if (big_win_popup) {
    big_win_popup->single = true;
    big_win_popup->halt = false;
  }
  tellQuests({.kind = PlayEvent::Kind::BigWin, .machine = machine_name});
  play("Piano Cheer 1");
  skipCount_ = false;
  countRunning_ = true;
  // A skipped count still takes every step (the same tiers, quest events and
  // final amount), only without the waits between them.
  auto pace = [this] { return !skipCount_; };

  while (counts && count < 8 * stake && count < win) {
    step();
    if (pace()) co_await WaitSeconds(0.02);
  }
  while (counts && count < 15 * stake && count < win) {
    show(0, false);
    show(1, true);
    if (big_win_popup && !big_win_popup->halt) {
      object().startSequence(big_win_popup->UIPopUp());
      play("Piano Cheer 2");
    }
    step();
    if (pace()) co_await WaitSeconds(0.02);
  }
  if (big_win_popup) big_win_popup->halt = false;
  while (counts && count >= 15 * stake && count < win) {
    show(1, false);
    show(2, true);
    // Told on every step of the top tier, as the quests have always counted it.
    tellQuests({.kind = PlayEvent::Kind::EpicWin, .machine = machine_name});
    if (big_win_popup && !big_win_popup->halt) {
      object().startSequence(big_win_popup->UIPopUp());
      play("Piano Cheer 3");
    }
    step();
    if (pace()) co_await WaitSeconds(0.02);
  }
  countRunning_ = false;
  skipCount_ = false;
  co_await WaitSeconds(2.5);
  if (big_win_popup) big_win_popup->halt = false;
  winToShow = 0;
  stakeToShow = 0;
  for (std::size_t t = 0; t < 3; ++t) show(t, false);
  if (spin_button) spin_button->interactable = true;
  if (big_win_window) big_win_window->setActive(false);
}

bool MachineScript::SkipOnClick() {
  if (countRunning_ && big_win_window && big_win_window->activeInHierarchy()) return skipCount_ = true;
  if (linesShowing_ && !slots_go_up && !roller_spinning[0]) return skipLines_ = true;
  return false;
}

Sequence MachineScript::Backlight_Manager() {
  auto newSpin = [this] { return slots_go_up || roller_spinning[0] || wins_in_this_spin.empty(); };
  skipLines_ = false;
  linesShowing_ = true;
  while (!newSpin() && !skipLines_) {
    // Copy: the list is emptied by the next spin while a line is still lit.
    // One spin's wins (a line wins once at most) fit in the sequence's own
    // frame; only a longer list is copied to the heap.
    std::array<Win, kLines> spinWins;
    std::vector<Win> longerList;
    std::span<const Win> wins;
    if (wins_in_this_spin.size() <= spinWins.size()) {
      std::copy(wins_in_this_spin.begin(), wins_in_this_spin.end(), spinWins.begin());
      wins = std::span<const Win>(spinWins.data(), wins_in_this_spin.size());
    } else {
      longerList = wins_in_this_spin;
      wins = longerList;
    }
    bool ended = false;
    for (const Win& w : wins) {
      if (roller_spinning[0] || skipLines_) {
        ended = true;
        break;
      }
      co_await object().startSequence(Backlight(w.line, w.first, w.count));
      co_await object().startSequence(BacklightOff_Soft(w.line));
    }
    if (ended) break;
  }
  if (skipLines_) BacklightOff();
  linesShowing_ = false;
  co_await platform::WaitUntil([this] { return roller_spinning[0]; });
  skipLines_ = false;
  wins_in_this_spin.clear();
  BacklightOff();
}

Sequence MachineScript::Backlight(int32_t l, int32_t x, int32_t n) {
  SpriteRenderer* lineR = lineRenderer(l);
  if (lineR) lineR->color = tint[color_number];
  ++color_number;
  std::array<SpriteRenderer*, kReels> lit{};
  std::size_t litCount = 0;
  for (int i = 0; i < n; ++i) {
    int r = x + i;
    if (r >= kReels) break;
    int index = line[l][r] + r * 3;
    if (index < int(backlight.size()) && backlight[index]) backlight[index]->setActive(true);
    if (SpriteRenderer* c = cellRenderer(index); c && litCount < lit.size()) lit[litCount++] = c;
  }
  const std::span<SpriteRenderer* const> cells(lit.data(), litCount);
  if (color_number == int(tint.size())) color_number = 0;
  while (alpha < 0.04f) {
    if (!slots_go_up && !skipLines_) {
      if (lineR) lineR->color.a += alpha;
      alpha += 0.0008f;
      for (SpriteRenderer* c : cells) c->color.a += alpha;
      co_await NextFixedTick();
    } else {
      if (lineR) lineR->color.a -= alpha;
      for (SpriteRenderer* c : cells) c->color.a -= alpha;
      alpha = 1;
      break;
    }
  }
  if (lineR) lineR->color.a += 1 - alpha;
  alpha = 0;
}

Sequence MachineScript::BacklightOff_Soft(int32_t x) {
  alpha = 0;
  SpriteRenderer* lineR = lineRenderer(x);
  while (lineR && lineR->color.a > 0 && !skipLines_) {
    alpha -= 0.0008f;
    addCellAlpha(alpha * 0.7f);
    lineR->color.a += alpha;
    co_await NextFixedTick();
  }
  for (int i = 0; i < int(backlight.size()); ++i)
    if (SpriteRenderer* c = cellRenderer(i)) c->color.a = 0;
  alpha = 0;
}

void MachineScript::BacklightOff() {
  alpha = 0;
  for (int i = 0; i < int(backlight.size()); ++i)
    if (SpriteRenderer* c = cellRenderer(i)) c->color.a = 0;
  for (int p = 0; p < int(visual_lines.size()); ++p)
    if (SpriteRenderer* r = lineRenderer(p)) r->color.a = 0;
}

void MachineScript::FreeSpinsBarUpdate(int32_t count) {
  static constexpr float kDestination[6] = {-6.2f, -5.2f, -4.2f, -3.2f, -2.2f, -1.2f};
  if (count < 0 || count > 5) return;
  // Leaving the full mark sounds "Bar Down" (the meter's design skips it at 2).
  if (count != 2 && FreeSpinMaskMoveDestination == -1.2f) play("Bar Down");
  FreeSpinMaskMoveDestination = kDestination[count];
  // The clovers from the bottom: as many lit as the meter holds, the rest dim.
  if (bonus)
    for (std::size_t k = 0; k < 5 && k < bonus->childCount(); ++k)
      if (auto* pic = bonus->child(k).getComponent<platform::SpriteRenderer>())
        pic->color = int32_t(k) < count ? platform::Color{1, 1, 1, 1} : cloverDim;
}
