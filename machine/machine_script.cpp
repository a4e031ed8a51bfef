// The machine controller's creation, first-enabled step and spin cycle: the
// request check called after every fixed tick, the wind-up, the stop timers,
// the reels' scrolling and stopping, and the idle block that frees the
// buttons and opens the big-win and new-level windows.
#include "machine/machine_script.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "audio/audio_manager.h"
#include "machine/maths/fast_simulator.h"
#include "machine/slot_script.h"
#include "machine/slot_step.h"
#include "platform/scene.h"
#include "player/player_script.h"

using platform::SceneObject;
using platform::Sequence;
using platform::WaitSeconds;

namespace {

const std::string kEmpty;

}  // namespace

MachineScript::MachineScript() {
  tint = {{{1, 1, 0.2f, 0}, {1, 0.4f, 0.7f, 0}, {0.8f, 1, 0, 0}, {0.7f, 0, 1, 0}, {0.3f, 0.1f, 1, 0},
           {1, 0.2f, 0.3f, 0}}};
  for (int p = 0; p < kLines; ++p)
    for (int r = 0; r < kReels; ++r) line[p][r] = slotmaths::kPaylines[p][r];
}

const std::string& MachineScript::cell(int reel, int row) const {
  const std::string* s = result[reel][row];
  return s ? *s : kEmpty;
}

void MachineScript::onFirstEnable() {
  scene().loop().setTargetFrameRate(60);
  audiomanager = scene().findObjectOfType<AudioManager>();
  if (stake_text) stake_text->setAmount(stake);
  if (SceneObject* pd = scene().find("Player Data")) playerscript = pd->getComponent<PlayerScript>();
  if (FreeSpinMask) FreeSpinMaskMoveDestination = FreeSpinMask->position().y;
}

void MachineScript::play(const char* name) {
  if (audiomanager) audiomanager->Play(name);
}

void MachineScript::lockButtons(bool spin, bool navigation, bool stakes, bool interactable) {
  auto set = [interactable](platform::UIButton* b) {
    if (b) b->interactable = interactable;
  };
  if (spin) set(spin_button);
  if (navigation)
    for (auto* b : {backToMenu, goToLootBoxes, goToLottery, goToRevardAd, openQuestWindow, goToStore, goToOptions})
      set(b);
  if (stakes) {
    set(stakeUp);
    set(stakeDown);
  }
}

namespace {

// Out of line, so that the lookup that nearly always hits stays small enough
// to be inlined into the reels' step.
[[gnu::noinline]] SlotScript* findSlot(const SceneObject& strip) { return strip.getComponent<SlotScript>(); }

}  // namespace

SlotScript* MachineScript::slot(int childNumber) {
  // A copied machine starts with the original's pointers: look again. Found
  // for this machine, they stay right (objects never change parents).
  if (slotsOf_ != &object()) [[unlikely]] {
    slots_.fill(nullptr);
    slotsOf_ = &object();
    slotsAll_ = false;
  }
  SlotScript*& s = slots_.at(std::size_t(childNumber));
  if (!s) [[unlikely]]
    s = findSlot(strip(childNumber));
  return s;
}

void MachineScript::Spinning(int32_t r) {
  assert(r >= 0 && r < kReels);
  const std::size_t lead = std::size_t(2 * r + 1);
  SlotScript* a = slots_[lead];
  SlotScript* b = slots_[lead + 1];
  if (slotsOf_ != &object() || !a || !b) [[unlikely]] {
    a = slot(int(lead));
    b = slot(int(lead) + 1);
    slotsAll_ = true;
    for (std::size_t c = 1; c < slots_.size(); ++c) slotsAll_ = slotsAll_ && slots_[c];
  }
  assert(a && b && "a reel needs its lead and companion strips");
  // The lead's step moves the lead alone and leaves the stop test as it was.
  if (roller_checking[r] && (r == 0 || !roller_spinning[r - 1])) [[unlikely]]
    return StopReel(r, *a, *b);
  a->MoveReel(*b);
}

void MachineScript::fixedTick() {
  // The request check, 0.03 s from now. While the reels run it is refused
  // with nothing to do (reel 4 still spins), and the last reel stops only in
  // a fixed tick after its stop timer, so a check due before that timer
  // wakes would find it spinning: those are not made. A refused check
  // changes nothing that the others see, and leaving it out moves no other
  // sequence in the resume order. (It would clear a request made meanwhile
  // by a player short of cash; while the reels run no request is made: the
  // spin button is locked and the autoplays wait for the reels, and the
  // next tick clears one all the same.)
  constexpr double kCheckDelay = 0.03;
  const double now = scene().loop().time();
  const bool refusedAnyway = !checkEveryTick_ && roller_spinning[4] && !roller_checking[4] &&
                             lastStopWake_ > now + kCheckDelay + kStopMargin;
  if (!refusedAnyway)
    object().callAfter(
        kCheckDelay, [](void* self) { static_cast<MachineScript*>(self)->Check_Button_Click(); }, this);

  auto windowUp = [this] {
    return (big_win_window && big_win_window->activeInHierarchy()) ||
           (playerscript && playerscript->new_level_window && playerscript->new_level_window->activeInHierarchy());
  };
  // Every button is locked at most once a tick while nothing frees one: a
  // spinning reel locks them all, and a reel's step (its stop, the
  // evaluation, what they start) never frees a button, so locking again for
  // the next reel would write the values they hold. Only the idle block
  // below frees buttons; after it the next reel locks afresh.
  bool locked = false;
  auto lockAll = [&] {
    if (locked) return;
    lockButtons(true, true, true, false);
    locked = true;
  };
  if (windowUp()) lockAll();

  // The free-spin meter's mask slides towards its destination, 0.05 a tick
  // (read and written as the scene would: +0 plus its local position while
  // every level above it is neutral).
  if (FreeSpinMask) {
    const bool neutralUp = FreeSpinMask->parentsNeutral();
    platform::Vec3 p = neutralUp ? platform::Vec3{} + FreeSpinMask->localPosition() : FreeSpinMask->position();
    if (p.y != FreeSpinMaskMoveDestination) {
      float d = FreeSpinMaskMoveDestination - p.y;
      if (d > 0.05f) d = 0.05f;
      if (d < -0.05f) d = -0.05f;
      if (neutralUp)
        FreeSpinMask->setLocalPosition({p.x, p.y + d, p.z});
      else
        FreeSpinMask->setPosition({p.x, p.y + d, p.z});
    }
  }

  if (roller_spinning[0]) slots_go_up = false;

  // While the last reel runs and no running reel is due to stop, every step
  // of the reel loop below only scrolls: the steps change no flag (a scroll
  // writes the strips' positions alone), so isSpinning stays clear, no reel
  // stops, and the idle blocks wait for reel 4. The same writes in the same
  // order, without asking again for every reel.
  if (!isSpinning && roller_spinning[4] && !reelsOneByOne_ && slotsOf_ == &object() && slotsAll_ &&
      !stopDue()) [[likely]] {
    lockAll();
    for (int r = 0; r < kReels; ++r)
      if (roller_spinning[r]) {
        buttonClicked = false;
        slots_[std::size_t(2 * r + 1)]->MoveReel(*slots_[std::size_t(2 * r + 2)]);
      }
    return;
  }

  // Each reel's step, then the idle block for it. While a settle holds
  // isSpinning neither runs, and nothing here clears it: the rest of the
  // tick is left out once it is set.
  for (int r = 0; r < kReels && !isSpinning; ++r) {
    if (roller_spinning[r]) {
      lockAll();
      buttonClicked = false;
      Spinning(r);
      if (isSpinning) break;
    }
    if (!roller_spinning[4] && !windowUp()) {
      locked = false;
      if (!IdleStep(r) || idleEveryReel_) continue;
      // Nothing opened, showed or switched off: unless a later reel still
      // spins (its step would come first), the blocks for the reels after
      // this one would find the same state and write the same values to the
      // same buttons and flags; only each reel's own stop flag is left to
      // clear (its spinning flag is clear already).
      bool laterSpinning = false;
      for (int k = r + 1; k < kReels; ++k) laterSpinning |= roller_spinning[k];
      if (laterSpinning) continue;
      for (int k = r + 1; k < kReels; ++k) roller_checking[k] = false;
      break;
    }
  }
}

bool MachineScript::inPlay() const {
  if (freeSpins > 0 || slots_go_up || isSpinning || newBigWinToShow || countRunning_) return true;
  for (bool r : roller_spinning)
    if (r) return true;
  return big_win_window && big_win_window->activeInHierarchy();
}

bool MachineScript::stopDue() const {
  // Reel r stops on its step when its stop flag is set, it spins and the
  // reel before it (if any) does not.
  for (int r = 0; r < kReels; ++r)
    if (roller_checking[r] && roller_spinning[r] && (r == 0 || !roller_spinning[r - 1])) return true;
  return false;
}

bool MachineScript::IdleStep(int r) {
  roller_spinning[r] = false;
  roller_checking[r] = false;
  bool plain = true;
  if (newBigWinToShow) {
    ShowBigWin();
    plain = false;
  } else if (!playerscript || !playerscript->expBarMoving || freeSpins >= 1) {
    lockButtons(true, false, true, true);
  }
  if (freeSpins == 0 && !slots_go_up && playerscript && playerscript->gotAllExp) {
    if (playerscript->newLevelToShow) {
      ShowNewLevel();
      plain = false;
    }
    lockButtons(false, true, true, true);
  }
  if (playerscript) {
    if (playerscript->turnOff) {
      BacklightOff();
      plain = false;
    }
    playerscript->turnOff = false;
  }
  return plain;
}

void MachineScript::Check_Button_Click() {
  // Called for every fixed tick and almost always refused, so it is a timed
  // call rather than a sequence. The wait that follows an accepted request
  // is begun here, at the point of the frame pass where the request check's
  // own sequence would have begun it, so the resume order is the same.
  if (AcceptSpinRequest()) startReels_ = object().startSequence(StartReelsAfterWindUp());
}

Sequence MachineScript::StartReelsAfterWindUp() {
  co_await WaitSeconds(0.55);
  StartReels();
}

bool MachineScript::AcceptSpinRequest() {
  if (!playerscript || held_) return false;
  // A free spin takes no stake, so it may start whatever the cash; without
  // this a player short of cash would sit with free spins pending and the
  // navigation locked for good.
  if (playerscript->cash < stake && freeSpins < 1) {
    // Said once per press (the flag is cleared here), and not for the
    // press of a spin already under way, whose stake left the cash short.
    if (buttonClicked && !slots_go_up && !roller_spinning[4] && onRefusedForCash) onRefusedForCash();
    buttonClicked = false;
    return false;
  }
  if (!(buttonClicked || (freeSpins >= 1 && spin_button && spin_button->interactable))) return false;
  if (slots_go_up || roller_spinning[4]) return false;
  if (playerscript->new_level_window && playerscript->new_level_window->activeInHierarchy()) return false;
  BeginSpin();
  return true;
}

void MachineScript::BeginSpin() {
  lockButtons(false, true, true, false);
  // A spin starts with no reel due to stop: flags left set by the spin before
  // (the big-win window opens before every reel's flags are cleared) would
  // stop this spin's reels on reel 0's tick. Timers of earlier spins still
  // pending are told apart by the spin number.
  roller_checking.fill(false);
  ++spinNumber_;
  play("Click");
  BacklightOff();
  if (onSpinOrStake) onSpinOrStake();
  object().startSequence(playerscript->ExpUpdate(250));
  uint64_t cashBefore = playerscript->cash;
  bool free = freeSpins != 0;
  if (!free) {
    playerscript->cash -= stake;
    if (playerscript->cash_text) playerscript->cash_text->setAmount(playerscript->cash);
  }
  // The outcome is fixed here: the five stops are drawn now, in reel order,
  // from the machine's reel stream, and the reels only show them.
  drawn_ = DrawnSpin{free ? 0 : stake, free, {}};
  for (int r = 0; r < kReels; ++r) drawn_.stops[std::size_t(r)] = OtherRollers();
  completingAtStart_ = false;
  // The keeper first: an observer that logs the spin sees the wallet as the
  // record will hold it.
  if (keeper_) keeper_->spinTaken(*this, drawn_);
  if (observer_) observer_->spinAccepted(stake, free, cashBefore);
  if (!free) tellQuests({.kind = PlayEvent::Kind::PaidSpin, .machine = machine_name});
  WindUp();
}

void MachineScript::WindUp() {
  for (auto& reel : result) reel.fill(nullptr);
  for (SceneObject* o : visual_lines)
    if (o) o->setActive(false);
  for (SceneObject* o : backlight)
    if (o) o->setActive(false);
  slots_go_up = true;
  for (int r = 0; r < kReels; ++r) {
    SceneObject& lead = strip(2 * r + 1);
    if (SlotScript* s = slot(2 * r + 1)) windUps_[std::size_t(r)] = lead.startSequence(s->Dopasowanie(lead.position(), r, false));
  }
  play("Woosh1");
}

void MachineScript::StartReels() {
  play("Woosh2");
  play("Spinning");
  wins_in_this_spin.clear();
  const double now = scene().loop().time();
  for (int r = 0; r < kReels; ++r) {
    roller_spinning[r] = true;
    const float stopTime = float(r) * stopStepSeconds + firstStopSeconds;
    // The clock the timer is measured on: it wakes at now + stopTime.
    if (r == kReels - 1) lastStopWake_ = now + double(stopTime);
    object().startSequence(Delay(stopTime, r));
  }
  if (freeSpins >= 1) --freeSpins;
}

Sequence MachineScript::Delay(float stop_time, int32_t i) {
  const uint64_t spin = spinNumber_;  // runs at once: the spin that started this timer
  co_await WaitSeconds(stop_time);
  if (spin == spinNumber_) roller_checking[i] = true;
}

platform::Random& MachineScript::reelRandom() {
  if (!reelRandom_) reelRandom_ = &scene().random(slotmaths::reelStreamName(machine_name));
  return *reelRandom_;
}

int32_t MachineScript::OtherRollers() {
  return reelRandom().range(0, int32_t(sprite_element.size()));
}

void MachineScript::StopReel(int32_t r, SlotScript& lead, SlotScript& companion) {
  lead.MoveSlot();
  const int32_t index = drawn_.stops[std::size_t(r)];
  lead.StopSlot(index, r);
  if (observer_) observer_->reelStopped(r, index);
  roller_spinning[r] = false;
  if (r > 0 && !roller_spinning[4]) {
    BonusScan();
    if (r == 4) EvaluateAndPay();
  }
  companion.MoveSlot();
}

bool MachineScript::FinishSpinNow() {
  if (!spinInFlight()) return false;
  // Still winding up: the reels are set spinning now rather than after the
  // wait (which also counts off a free spin).
  if (!roller_spinning[4]) {
    if (startReels_.running()) object().stopSequence(startReels_);
    // The strips' wind-up ends here too: left running, it would pull on the
    // strips under the stops' settle and hold the machine as spinning.
    for (int r = 0; r < kReels; ++r)
      if (windUps_[std::size_t(r)].running()) strip(2 * r + 1).stopSequence(windUps_[std::size_t(r)]);
    isSpinning = false;
    StartReels();
  }
  // Reels stop left to right, each drawing its index as it stops; the last
  // one's stop runs the bonus scan, the evaluation and the payout.
  for (int r = 0; r < kReels; ++r) {
    if (!roller_spinning[r]) continue;
    SlotScript* lead = slot(2 * r + 1);
    SlotScript* companion = slot(2 * r + 2);
    assert(lead && companion && "a reel needs its lead and companion strips");
    StopReel(r, *lead, *companion);
  }
  slots_go_up = false;
  return true;
}

void MachineScript::CompleteDrawnSpin(const DrawnSpin& spin, uint64_t cashBefore) {
  if (spinInFlight() || !playerscript) return;
  roller_checking.fill(false);
  ++spinNumber_;
  // A stake the press took counts as the stake of this spin: its wins are
  // multiples of it, whatever the ladder shows now.
  if (!spin.free) stake = spin.stake;
  drawn_ = spin;
  completingAtStart_ = true;
  if (observer_) observer_->spinAccepted(stake, spin.free, cashBefore);
  WindUp();
  FinishSpinNow();
  completingAtStart_ = false;
}

CarriedState MachineScript::carriedState() const {
  CarriedState s;
  s.freeSpins = freeSpins;
  s.bonusCount = bonus_count;
  std::size_t n = 0;
  for (std::size_t m = 0; m < multi.size(); ++m)
    if (multi[m] && wincounter[m] >= 1) s.pendingFactors[n++] = roles.factor(int(m));
  return s;
}

void MachineScript::restoreCarried(const CarriedState& state) {
  freeSpins = std::clamp(state.freeSpins, 0, slotmaths::kFreeSpinsAwarded);
  bonus_count = std::clamp(state.bonusCount, 0, slotmaths::kBonusSymbolsForFreeSpins - 1);
  for (std::size_t m = 0; m < multi.size(); ++m) {
    // A multiplier waiting at the end of a spin was collected and counted once.
    const int32_t f = roles.factor(int(m));
    multi[m] = m < roles.multipliers.size() &&
               std::find(state.pendingFactors.begin(), state.pendingFactors.end(), f) != state.pendingFactors.end();
    winmultiplicator[m] = multi[m] ? f : 1;
    wincounter[m] = multi[m] ? 1 : 0;
    if (multiplierBadges[m]) multiplierBadges[m]->color = {1, 1, 1, multi[m] ? 1.0f : 0.39215687f};
  }
  // During free spins the meter stays full, its symbols lit.
  FreeSpinsBarUpdate(freeSpins == 0 ? bonus_count : slotmaths::kBonusSymbolsForFreeSpins);
  if (FreeSpinMask) {
    platform::Vec3 p = FreeSpinMask->position();
    FreeSpinMask->setPosition({p.x, FreeSpinMaskMoveDestination, p.z});
  }
}
