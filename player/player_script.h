// PlayerScript: the player's wallet on the object named "Player Data": cash,
// diamonds, lottery tickets, chests, the experience bar and the player level,
// with the labels that show them. Credits count the cash label up; the wallet
// is saved after every change that matters and read back when first enabled.
// Escape ends the app, after saving the wallet if it changed since the last
// save; while a panel or window is open the scene's modal panels take Escape
// first and close that instead (platform/modal_panels.h).
//
// Depends on the engine layer (labels, scroll bar, sequences), the sound
// player and the coin's rotate-and-pulse effect; hands chests to a
// ChestCounter (player/chest_counter.h) without knowing the bonus games.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/component.h"
#include "platform/file_writer.h"
#include "platform/scene_object.h"
#include "platform/sequence.h"
#include "platform/ui.h"

class AudioManager;
class RotatePulseUI;
class ChestCounter;

class PlayerScript : public platform::ComponentOf<PlayerScript> {
 public:
  // Where the wallet's saves go when the game keeps a record of everything
  // the player owns or is owed (the app's GameRecord): one write holds the
  // wallet with the rest, and the save file is made from it. Without one the
  // wallet writes the save file alone.
  class SaveTarget {
   public:
    virtual ~SaveTarget() = default;
    // Whether the record as it stands now differs from the last one written.
    virtual bool changedSinceWrite() const = 0;
    // Writes the record as it stands now, with `after` appended once it is
    // on the disk; `finished` is told whether it was.
    virtual void write(platform::AppendedText after, std::function<void(bool saved)> finished) = 0;
    // Text that follows the last write handed over (nothing new to write).
    virtual void appendBehindLastWrite(platform::AppendedText text) = 0;
  };
  SaveTarget* saveTarget = nullptr;

  // ---- the wallet (set up with the scene; cash, diamonds, tickets, level and the bar are saved) ----
  uint64_t cash = 0;
  uint64_t visualCash = 0;  // what the cash label shows while a credit counts up
  uint64_t diamonds = 0;
  uint64_t loteryTickets = 0;
  uint32_t level = 0;
  int32_t boxes = 0;                   // chests; kept by the chest counter, not saved
  uint64_t reward_for_new_level = 0;  // cash reward of the level most recently reached
  // The experience bar's fill at `level`, 0 to 1: the truth, which the bar
  // on screen counts up to.
  float expBarSize = 0;
  // The stake of a spin drawn and not yet settled: already taken from
  // `cash` (and from the record), so that a line the spin log writes
  // meanwhile (an advert over the reels) can say the cash it names is short
  // of it until the spin's own line.
  uint64_t stakeInFlight = 0;
  // A level reached whose reward (reward_for_new_level) is not paid yet:
  // from the level-up until the claim, kept in the game's record.
  bool levelRewardWaiting = false;

  // ---- progression flags ----
  bool turnOff = false;         // screen navigation asks the machine to switch its lights off
  bool gotAllExp = true;        // false while an experience count runs
  bool newLevelToShow = false;  // a new-level window waits to be shown
  bool expBarMoving = false;    // the bar filled up; cleared while the new-level window is up

  // ---- scene references ----
  AudioManager* audiomanager = nullptr;
  platform::UIText* cash_text = nullptr;
  platform::UIText* diamonds_text = nullptr;
  platform::UIText* level_text = nullptr;
  platform::UIScrollBar* exp_bar = nullptr;
  platform::SceneObject* new_level_window = nullptr;  // has a claim button bound to ClaimLevelReward
  platform::UIText* new_level_text = nullptr;
  // The new level window's title for a level ("LEVEL 5").
  std::function<std::string(uint32_t level)> levelTitle;
  platform::UIText* new_level_reward = nullptr;
  ChestCounter* lootBoxes = nullptr;  // the chest counter that GetLootBoxes hands chests to
  RotatePulseUI* coin_pulse = nullptr;

  // ---- lifecycle ----
  // Loads the save record (if any) and fills the labels.
  void onFirstEnable() override;
  // Clears expBarMoving while the new-level window is up; Escape saves (when
  // the wallet changed) and ends the app.
  void frameTick() override;

  // ---- wallet operations ----
  // Sequence: credits `win` at once, counts the cash label up in 25 steps
  // 0.04 s apart, then stops the coin pulse and saves. Start it on the
  // caller's own object.
  platform::Sequence BalanceUpdate(uint64_t win);
  // Adds x (widened with its sign) to the diamonds, refreshes the label, saves.
  void DiamondsWon(int32_t x);
  // Rewrites the cash and diamond labels from the fields, stops the pulse, saves.
  void CashUpdate();
  // Credits `win` at once and saves, then counts the cash label up on `on`
  // (BalanceUpdate) when that object can run a sequence; else the label
  // shows the new cash at once. Either way the credit is never lost.
  void Pay(platform::SceneObject& on, uint64_t win);
  // The same for experience (ExpUpdate, or the points added at once).
  void Gain(platform::SceneObject& on, float exp);
  // Adds lottery tickets and saves.
  void GetLotteryTickets(int32_t howMany);
  // Hands chests to the chest counter (saved with the game's record).
  void GetLootBoxes(int32_t howMany);
  // Applies the save record whole, if there is one.
  void Load();

  // ---- experience and levels ----
  // Sequence: adds `gathered_exp` points at once (levelling up each time the
  // bar is full, the excess of a level dropped) and saves; then the bar on
  // screen counts up to them in 50 steps 0.04 s apart, through each level
  // reached; sets gotAllExp at the end.
  platform::Sequence ExpUpdate(float gathered_exp);
  // The points alone, at once, in the count's 50 steps.
  void AddExperience(float gathered_exp);
  // Raises the level (it stops at its largest value) and prepares the
  // new-level window.
  void LevelUp();
  // Sequence: a level-up shown at once, saved, then a wait of one frame.
  platform::Sequence LevelUpdate();
  // Sets the reward to level x 1000 and the window's texts; sets newLevelToShow.
  void NewLevelWindow(uint32_t level);
  // The claim button: pays the level reward, plays "Blob", hides the window,
  // then tells onLevelRewardClaimed.
  void ClaimLevelReward();
  // Told of every level reward claimed, with the level and the reward (the
  // spin log writes a line for it).
  std::function<void(uint32_t level, uint64_t reward)> onLevelRewardClaimed;
  // For a game that is ending: a level reached whose reward waits in the
  // new-level window (open or still to be shown) is paid. Returns the reward
  // paid, 0 when none waited.
  uint64_t PayWaitingLevelReward();

  // Points that fill the bar at `level`: 1000 x level^0.8 in single precision.
  static float ExpForLevel(uint32_t level);

  // The save failure logged last, so that a failing disk is reported once.
  std::string saveFailure;
  // Whether the latest save whose end is known failed (its reason is
  // saveFailure). A way out waits for the writes first, so that it is the last.
  bool lastSaveFailed() const { return lastSaveFailed_; }
  // The save file could not be read nor moved aside: it must not be written over.
  bool saveBlocked() const { return saveBlocked_; }

  // Writes the save record (the wallet's moments to save call this): hands
  // it to the file writer now outside a frame, at the end of the frame
  // inside one, so that several moments in one frame write the file once,
  // with the values of the end of that frame.
  void Save();
  // Writes the save record if the wallet differs from the last one saved or
  // loaded: every way out of the app calls it, so a credit still counting up,
  // or a stake not yet followed by a save, is never lost.
  void SaveIfChanged();
  // For a log that must keep step with the save file (the spin log): `text`
  // (whole lines) goes to the file writer with a save that holds the wallet
  // as it stands now, and reaches `log` as that save is put in place
  // (FileWriter's appended text). While the wallet is as last saved that is
  // the last save; otherwise this frame's save (asked for here), or one at
  // once outside a frame. Texts keep their order. A wallet that does not
  // save (its file kept unread) has the text appended at once, in order with
  // the other writes. Write the text after the change it tells of.
  void AppendAfterSave(platform::AppendedFile& log, std::string text);
  // Holds the saves asked for outside a frame until the last hold ends,
  // then hands them over as one save, with the log text written meanwhile:
  // a driver that presses buttons between frames (autoplay, the way out)
  // holds them around its presses, as a frame holds the saves asked for
  // within it, so that a press's save never reaches the disk before the
  // line that tells of it. Holds nest; null holds nothing.
  class SaveHold {
   public:
    explicit SaveHold(PlayerScript* wallet);
    ~SaveHold();
    SaveHold(const SaveHold&) = delete;
    SaveHold& operator=(const SaveHold&) = delete;

   private:
    PlayerScript* wallet_;
  };
  // Adds to a counter, stopping at the largest value instead of wrapping.
  static uint64_t saturatingAdd(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

 private:
  // Escape: the wallet saved if it changed, then the game told to quit.
  [[gnu::noinline]] void quitSaved();
  platform::Sequence SaveAtEndOfFrame();
  void SaveNow();
  platform::SequenceHandle pendingSave_;  // running while a save waits for the end of the frame
  void setCoinPulse(bool on);
  uint32_t levelsToShow_ = 0;  // levels reached that the bar on screen has not counted to yet
  platform::Sequence OneFrame();
 public:
  // The experience bar's fill (the truth, expBarSize).
  float barFill() const;
  // Sets the fill, kept within 0 to 1, and shows it at once.
  void setBarFill(float fill);

 private:
  // The five saved values as they stand, to tell whether a save is due.
  struct Saved {
    uint64_t cash, diamonds, loteryTickets;
    uint32_t level;
    float expBarSize;
    bool operator==(const Saved&) const = default;
  };
  Saved savedValues() const;
  bool changedSinceSave() const {
    if (saveTarget) return saveTarget->changedSinceWrite();
    return !lastSaved_ || *lastSaved_ != savedValues();
  }
  // Hands text waiting for a save over behind the last save instead.
  void appendBehindLastSave();
  void appendBehind(platform::AppendedText text);
  std::optional<Saved> lastSaved_;
  // Log text waiting for the wallet's next save (AppendAfterSave).
  platform::AppendedText following_;
  int holds_ = 0;          // SaveHolds alive
  bool saveHeld_ = false;  // a save was asked for while held
  // The save file could not be read and could not be moved aside: saving
  // would destroy it, so the wallet does not save this run.
  bool saveBlocked_ = false;
  bool lastSaveFailed_ = false;
  bool loadedFromFile_ = false;

 public:
  // The level the player sees: the bar's count reaches a level some steps
  // after the points are the player's.
  uint32_t shownLevel() const { return level - std::min(level, levelsToShow_); }
  // Whether the save file was read at start (a record made from it stands
  // for a player who has played before).
  bool loadedFromFile() const { return loadedFromFile_; }
};
