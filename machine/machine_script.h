// MachineScript: the controller of one slot machine of the game data. It
// owns the machine's reels (children 1 to 10 of its object: child 2r+1 the
// lead strip of reel r, child 2r+2 its companion), the payline
// table, the result grid, the stake and machine level, the free-spin and
// multiplier bookkeeping and the win presentation, and reaches the wallet,
// the sound player, the quest slots and the adverts. The social panel beside
// it (in ui/, a layer above) hears of spins and stake steps through `onSpinOrStake`.
//
// The spin cycle lives in machine_script.cpp, the win evaluation in
// machine_script_evaluation.cpp, the stake ladder in machine_script_stake.cpp
// and the win presentation in machine_script_presentation.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "machine/maths/spin_rules.h"
#include "machine/maths/stake_tiers.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/picture.h"
#include "platform/random.h"
#include "platform/scene_object.h"
#include "platform/sequence.h"
#include "platform/ui.h"
#include "quests/quest_type.h"

class VideoAd;
class QuestManager;
class AudioManager;
class PlayerScript;
class PopUp_Script;
class SlotScript;
class MachineScript;

// Observes the machine's evaluations (the headless spin log). Not part of the
// game's rules; null in the window. Told after the machine's keeper (below),
// so that the wallet stands as its save will hold it.
class SpinObserver {
 public:
  virtual ~SpinObserver() = default;
  // A spin was accepted; `cashBefore` is the cash before the stake was taken.
  virtual void spinAccepted(uint64_t stake, bool free, uint64_t cashBefore) = 0;
  // Reel `reel` stopped on strip index `index`.
  virtual void reelStopped(int reel, int index) = 0;
  // The evaluation of the spin has run; `win` is what was paid, `factors` the
  // multipliers applied to it.
  virtual void spinEvaluated(uint64_t win, std::span<const int> factors) = 0;
};

// A spin as it is fixed at its press: the stake taken (0 for a free spin)
// and the five stop indices drawn from the machine's reel stream. The reels
// only show it; a game cut short finishes it from these alone.
struct DrawnSpin {
  uint64_t stake = 0;
  bool free = false;
  std::array<int32_t, 5> stops{};
  bool operator==(const DrawnSpin&) const = default;
};

// Keeps a machine's spins safe across a crash: told when a spin has been
// drawn and its stake (or its free spin) taken, and when it has been
// evaluated and paid. Null unless the game keeps a record.
class SpinKeeper {
 public:
  virtual ~SpinKeeper() = default;
  // Called once the stake is taken and the stops drawn; the machine's
  // carried state (free spins, bonus meter, multipliers) is still as it was
  // before the spin.
  virtual void spinTaken(MachineScript& machine, const DrawnSpin& spin) = 0;
  // Called once the win has been credited to the wallet.
  virtual void spinPaid(MachineScript& machine) = 0;
};

// What a machine carries from one spin to the next, as plain values: free
// spins left, the bonus meter and the multipliers waiting for the next spin.
struct CarriedState {
  int32_t freeSpins = 0;
  int32_t bonusCount = 0;
  // The factors of the multipliers collected, applied at the end of the next
  // spin, in the machine's order; 0 past the last.
  std::array<int32_t, 3> pendingFactors{};
  bool operator==(const CarriedState&) const = default;
};

class MachineScript : public platform::ComponentOf<MachineScript> {
 public:
  static constexpr int kReels = 5;
  static constexpr int kRows = 3;
  static constexpr int kLines = 20;

  struct Win {
    int32_t line, first, count;
    bool operator==(const Win&) const = default;
  };

  MachineScript();

  // ---- fields, in declaration order ----
 private:
  int32_t adCounter = 0;

 public:
  VideoAd* admanager = nullptr;
  std::string machine_name;
  float trojka = 0, czworka = 0, piatka = 0;
  // The machine's bonus and multiplier symbols, and its stake ladder (both
  // from the game data).
  slotmaths::SymbolRoles roles;
  slotmaths::StakeLadder stakes{};
  platform::UIButton* spin_button = nullptr;
  bool buttonClicked = false;
  QuestManager* questManager = nullptr;
  std::array<bool, kReels> roller_spinning{};

 private:
  std::array<bool, kReels> roller_checking{};
  float time_stamp = 0;
  uint64_t stake = 0;
  uint64_t win = 0;
  uint64_t winToShow = 0;
  uint64_t stakeToShow = 0;
  float exp_win = 0;
  AudioManager* audiomanager = nullptr;
  std::array<platform::Color, 6> tint{};
  int32_t line[kLines][kReels]{};

 public:
  std::vector<platform::SceneObject*> visual_lines;  // 20 line pictures (SpriteRenderer)
  float top_edge = 0, mid_edge = 0, bottom_edge = 0;
  bool isSpinning = false;
  platform::UIText* stake_text = nullptr;
  float spin_speed = 0;
  std::vector<platform::Picture> sprite_element;
  platform::SceneObject* element = nullptr;  // template of a strip's symbol object
  PlayerScript* playerscript = nullptr;
  // Called as a spin begins and on each stake step (the scene has the social
  // panel close its message options); unset: nothing.
  std::function<void()> onSpinOrStake;
  std::array<std::array<const std::string*, kRows>, kReels> result{};  // null: empty cell; a Grid
  std::vector<platform::SceneObject*> backlight;  // 15 cell highlights, index reel*3+row
  platform::SceneObject* bonus = nullptr;          // its first five children: the bonus meter
  platform::UIText* big_win_factors = nullptr;  // the multipliers under the big-win count, hidden without any
  // Its text for the multipliers applied ("×2 ×3 = ×6"); the scene words it.
  std::function<std::string(std::span<const int> factors)> factorsText;
  platform::Color cloverDim{0.55f, 0.55f, 0.6f, 0.85f};  // an unlit clover of the meter
  platform::UIText* last_win_text = nullptr;
  platform::UIButton *backToMenu = nullptr, *goToLootBoxes = nullptr, *goToLottery = nullptr,
                     *goToRevardAd = nullptr, *openQuestWindow = nullptr, *goToStore = nullptr,
                     *goToOptions = nullptr;
  platform::UIButton *stakeUp = nullptr, *stakeDown = nullptr;
  bool newBigWinToShow = false;
  int32_t bonus_count = 0;
  std::vector<Win> wins_in_this_spin;
  bool slots_go_up = false;

 private:
  int32_t freeSpins = 0;

 public:
  platform::SceneObject* FreeSpinMask = nullptr;
  float FreeSpinMaskMoveDestination = 0;
  platform::SceneObject* big_win_window = nullptr;
  platform::UIText* big_win_text = nullptr;
  std::vector<platform::UIText*> big_win_counter;
  std::array<platform::SceneObject*, 3> big_win_object{};
  PopUp_Script* new_level_popup = nullptr;
  PopUp_Script* big_win_popup = nullptr;

 private:
  int32_t poziomMaszyny = 1;

 public:
  std::array<bool, 3> multi{};
  std::array<platform::UIImage*, 3> multiplierBadges{};
  platform::UIImage* badgeMult = nullptr;

 private:
  std::array<int32_t, 3> winmultiplicator{1, 1, 1};
  std::array<int32_t, 3> wincounter{0, 0, 0};
  std::array<SlotScript*, 2 * kReels + 1> slots_{};
  const platform::SceneObject* slotsOf_ = nullptr;  // the machine slots_ were found for
  bool slotsAll_ = false;  // every strip's script found for slotsOf_
  // An accepted request's work: the stake, the wind-up and what they show
  // (out of line: nearly every check is refused).
  [[gnu::noinline]] void BeginSpin();
  // Reel r's step with its stop: the lead's scroll, the draw, the strip's
  // stop, the evaluation after the last reel, the companion's scroll (out
  // of line: nearly every step only scrolls).
  [[gnu::noinline]] void StopReel(int32_t r, SlotScript& lead, SlotScript& companion);

 public:
  platform::SceneObject* BonusBadge = nullptr;
  PopUp_Script* bonus_popup = nullptr;

 private:
  float alpha = 0;
  int32_t color_number = 0;

 public:
  // ---- lifecycle ----
  void onFirstEnable() override;
  void fixedTick() override;

  // ---- spin cycle ----
  // The spin button calls this with true.
  void clickButton(bool on_off) { buttonClicked = on_off; }
  // The request check, called 0.03 s after every fixed tick (a timed call
  // on the machine, resumed where a sequence waiting as long would be):
  // for an accepted request it starts the sequence that sets the reels
  // spinning 0.55 s later.
  void Check_Button_Click();
  // Its steps: the check and, for an accepted request, the stake and the
  // wind-up (true); then the reels set spinning with their stop timers.
  bool AcceptSpinRequest();
  void StartReels();
  // Sequence: StartReels after 0.55 s.
  platform::Sequence StartReelsAfterWindUp();
  // Sequence: marks reel i due to stop after stop_time seconds, unless
  // another spin has been accepted meanwhile.
  platform::Sequence Delay(float stop_time, int32_t i);
  // One running reel's work on one fixed tick: its scroll, or its stop.
  void Spinning(int32_t i);
  // The idle block of the fixed tick for reel r: clears its flags, frees the
  // buttons or opens the big-win and new-level windows. False when it opened
  // or showed anything or switched the backlight off.
  bool IdleStep(int r);
  // Whether a running reel's step this tick would be its stop.
  bool stopDue() const;
  // The uniform draw of a reel's stop index, 0 to N-1 (every reel alike).
  int32_t OtherRollers();
  // The spin under way as drawn at its press (stake, free, stops).
  const DrawnSpin& drawnSpin() const { return drawn_; }
  // Whether the spin under way was drawn by an earlier run and is being
  // finished now (the spin log says so).
  bool completingAtStart() const { return completingAtStart_; }

  // ---- stake ladder ----
  void StakeUp();
  void StakeDown();
  // Whether StakeUp or StakeDown would move the stake now (the same tests).
  bool stakeCanGoUp() const;
  bool stakeCanGoDown() const;
  void ustawPoziomMaszyny(int32_t poziom);
  // The largest stake below the current one, on this machine level's
  // ladder, that `cash` covers; 0 when there is none.
  uint64_t StakeCovering(uint64_t cash) const;
  // The lowest rung of this machine level's ladder (0 without a ladder).
  uint64_t lowestStake() const;
  // Puts the stake on StakeCovering(cash), if there is one ("Click" plays).
  bool LowerStakeToCover(uint64_t cash);

  // ---- what the rest of the game asks of a machine ----
  // Told when the player's press is refused for lack of cash while no free
  // spin is pending (the out-of-cash panel opens).
  std::function<void()> onRefusedForCash;
  // Whether the machine is in play: a spin, pending free spins, a pending
  // or running big-win count. An advert waits until it is not.
  bool inPlay() const;

  // ---- win presentation ----
  void ShowNewLevel();
  platform::Sequence ShowBonusBadge();
  void ShowBigWin();
  platform::Sequence BigWinAnimation(uint64_t win, uint64_t stake);
  platform::Sequence Backlight_Manager();
  platform::Sequence Backlight(int32_t l, int32_t x, int32_t n);
  platform::Sequence BacklightOff_Soft(int32_t x);
  void BacklightOff();
  void FreeSpinsBarUpdate(int32_t bonus_count);

  // ---- read access for the rest of the game, tests and the spin log ----
  uint64_t getStake() const { return stake; }
  int32_t getFreeSpins() const { return freeSpins; }
  // Which reels' stop timers have run (a reel due to stop on its next step).
  const std::array<bool, kReels>& rollerChecking() const { return roller_checking; }
  int32_t getPoziomMaszyny() const { return poziomMaszyny; }
  int32_t getAdCounter() const { return adCounter; }
  const std::array<int32_t, 3>& getWinmultiplicator() const { return winmultiplicator; }
  const std::array<int32_t, 3>& getWincounter() const { return wincounter; }
  int32_t lineRow(int p, int r) const { return line[p][r]; }
  const platform::Color& getTint(int i) const { return tint[i]; }
  float getAlpha() const { return alpha; }
  uint64_t getWinToShow() const { return winToShow; }
  // The multipliers applied to the big win waiting to be shown (or shown now).
  std::span<const int> factorsToShow() const { return factorsToShow_; }
  // What the last evaluated spin paid.
  uint64_t lastPaid() const { return lastPaid_; }
  float getExpWin() const { return exp_win; }
  // The symbol name in a cell, "" for an empty cell.
  const std::string& cell(int reel, int row) const;
  platform::SceneObject& strip(int childNumber) const { return object().child(childNumber); }
  // The script of reel strip `childNumber` (1 to 10), or null; found once and
  // kept, since every fixed tick of a spin moves the strips.
  SlotScript* slot(int childNumber);
  // Writes one cell of the result grid (the strips do, when they stop); the
  // name must outlive the spin (the pictures' names do).
  void setCell(int reel, int row, const std::string* name) { result[reel][row] = name; }

  // ---- the player's presentation choices (no rule of play depends on them) ----
  // The reels' stop timers: reel r stops firstStopSeconds + r * stopStepSeconds
  // after the wind-up ("quick spin" shortens them).
  float firstStopSeconds = 1.0f, stopStepSeconds = 0.7f;
  // A click that skips: during the big-win count it jumps the count to its
  // final amount (the window then closes as after a count); during the line
  // display it ends the display. Ignored at other times. Returns whether it skipped.
  bool SkipOnClick();
  // Whether the winning lines are being shown one after another.
  bool showingLines() const { return linesShowing_; }
  // Whether the big-win window is up: its count running, or held on the
  // amount paid while the cheers ring out (the music goes under it).
  bool bigWinShowing() const { return countRunning_ || (big_win_window && big_win_window->activeInHierarchy()); }

  // Test and automation hooks: set state that the game reaches only by play.
  void setFreeSpinsForTest(int32_t n) { freeSpins = n; }
  void setAdCounterForTest(int32_t n) { adCounter = n; }
  void setStakeForTest(uint64_t s) { stake = s; }
  void setObserver(SpinObserver* o) { observer_ = o; }
  void setKeeper(SpinKeeper* k) { keeper_ = k; }
  // While held, no spin request is accepted (a run that has played all it
  // was asked to leaves pending free spins for later).
  void setHeld(bool held) { held_ = held; }

  // ---- a spin cut short ----
  // Whether a spin has been accepted and not yet evaluated.
  bool spinInFlight() const { return slots_go_up || roller_spinning[4]; }
  // Finishes the spin under way at once, for a game that is ending: the
  // reels still running stop in order on indices drawn from the machine's
  // reel stream, exactly the draws they would have made, and the spin is
  // evaluated and paid. Returns whether there was a spin to finish.
  bool FinishSpinNow();
  // For a start that finds a spin drawn and not settled: plays it from its
  // press on its drawn stops (its stake already taken, its press's
  // experience already counted) and pays it at once, exactly as play
  // would have. The carried state must be the one from before the spin.
  void CompleteDrawnSpin(const DrawnSpin& spin, uint64_t cashBefore);
  // The carried state, and putting it back (the session file): values out
  // of range are clamped to what a spin can leave, and the meter and the
  // multiplier badges are shown as they stand.
  CarriedState carriedState() const;
  void restoreCarried(const CarriedState& state);
  // Sets the machine level and a stake on its ladder; false (and nothing
  // changed) for a level or stake the stake buttons cannot reach.
  bool restoreStake(int32_t level, uint64_t stake);
  // Makes the request check after every fixed tick, the ones known to be
  // refused included (a reference for tests that nothing hangs on them).
  void setCheckEveryTickForTest(bool on) { checkEveryTick_ = on; }
  // Runs the idle block for every reel of a tick, the ones known to repeat
  // the first one's writes included (a reference for tests).
  void setIdleEveryReelForTest(bool on) { idleEveryReel_ = on; }
  // Runs the reel loop reel by reel on every tick, the ticks that only
  // scroll included (a reference for tests).
  void setReelsOneByOneForTest(bool on) { reelsOneByOne_ = on; }
  void setRollerCheckingForTest(int r, bool on) { roller_checking.at(std::size_t(r)) = on; }

  // The bonus scan and the payline evaluation with payout (run by Spinning
  // on the last reel's stop; public so tests can evaluate a prepared grid).
  void BonusScan();
  void EvaluateAndPay();

  using Grid = std::array<std::array<const std::string*, kRows>, kReels>;
  // The payline walk alone: appends (payline, 0, count) for every payline
  // whose symbols from reel 0 on are three, four or five equal. No side effects.
  static void FindLineWins(const Grid& grid, const int32_t (&lines)[kLines][kReels], std::vector<Win>& out);

 private:
  uint64_t lastPaid_ = 0;
  std::vector<int> factorsToShow_;  // the multipliers of the big win waiting to be shown
  void lockButtons(bool spin, bool navigation, bool stakes, bool interactable);
  void play(const char* name);
  void tellQuests(PlayEvent event);
  void collectMultiplier(int m);
  // The carried state (bonus count, free spins, multipliers) as the rules see it.
  slotmaths::Carried carried();
  // The random stream of this machine's reels (and its advert counter), its
  // own so that other draws of the game never shift the reels.
  platform::Random& reelRandom();
  platform::Random* reelRandom_ = nullptr;
  platform::SpriteRenderer* lineRenderer(int p) const;
  platform::SpriteRenderer* cellRenderer(int i) const;
  // Adds `add` to the alpha of every cell highlight's picture, in order (the
  // soft switch-off's step; a plain loop, out of the sequence's frame).
  void addCellAlpha(float add);
  struct RendererCache {
    struct Found {
      const platform::SceneObject* object = nullptr;
      platform::SpriteRenderer* renderer = nullptr;
    };
    std::vector<Found> found;
    // The line fade asks for every cell on every fixed tick: a hit (the
    // same object as when found, with a renderer) is answered here.
    platform::SpriteRenderer* of(const std::vector<platform::SceneObject*>& objs, int i) {
      if (found.size() == objs.size() && std::size_t(i) < found.size()) {
        const Found& f = found[std::size_t(i)];
        if (f.renderer && f.object == objs[std::size_t(i)]) return f.renderer;
      }
      return lookUp(objs, i);
    }
    platform::SpriteRenderer* lookUp(const std::vector<platform::SceneObject*>& objs, int i);
  };
  mutable RendererCache lineRenderers_, cellRenderers_;

  SpinObserver* observer_ = nullptr;
  SpinKeeper* keeper_ = nullptr;
  DrawnSpin drawn_;
  bool completingAtStart_ = false;
  // The part of a press that follows the acceptance's checks and its
  // stake: the grid cleared, the wind-up begun.
  void WindUp();
  bool held_ = false;
  // The wait that sets the reels spinning 0.55 s after an accepted request.
  platform::SequenceHandle startReels_;
  // Each lead strip's wind-up, stopped when a spin is finished at once.
  std::array<platform::SequenceHandle, kReels> windUps_{};
  bool skipCount_ = false;     // the big-win count runs to its end at once
  bool countRunning_ = false;  // the big-win count is still counting
  bool skipLines_ = false;     // the line display ends at once
  bool linesShowing_ = false;
  // Counts accepted spins, so a stop timer acts only on the spin that set it.
  uint64_t spinNumber_ = 0;
  // When the last reel's stop timer wakes (the scene clock), and the room
  // kept from it when telling whether a request check comes before it: far
  // above the timers' slack and the clock's rounding, below a fixed step.
  double lastStopWake_ = 0;
  static constexpr double kStopMargin = 0.005;
  bool checkEveryTick_ = false;
  bool idleEveryReel_ = false;
  bool reelsOneByOne_ = false;
};
