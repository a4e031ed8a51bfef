// QuestManager: the quest panel's script. It owns the three quest slots,
// hands out the first three quests of the catalogue when the game starts,
// gives every slot whose quest ran out unfinished a new quest drawn at random
// (the hand-out pass), pays a finished quest's reward into the wallet when
// the player claims it, shows the new-quest and quest-finished notifications
// for 3.5 seconds, and shows and hides the panel. Hiding only stops the
// panel's drawing: its object stays active, so the slots keep counting and
// their timers keep running behind it. Nothing of the quests is saved.
//
// Depends on the engine layer, the wallet (PlayerScript: level, BalanceUpdate,
// CashUpdate), the sound player and the pop-up effect.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/scene_object.h"
#include "platform/sequence.h"
#include "quests/quest.h"
#include "quests/quest_type.h"

class PlayerScript;
class AudioManager;
class PopUp_Script;

// What happened to a slot, for the run's log. `paid` is set for claims.
struct QuestEvent {
  enum class Kind { HandedOut, Counted, Finished, Claimed, RanOut };
  Kind kind;
  int32_t slot;
  const Quest& quest;
  uint64_t paid = 0;
};

class QuestManager : public platform::ComponentOf<QuestManager> {
 public:
  static constexpr int kSlots = 3;

  QuestManager();

  // ---- fields, in declaration order ----
  std::vector<Quest*> quest;  // the slots 0, 1, 2; set with the scene (three empty entries at first)
  PlayerScript* playerscript = nullptr;
  AudioManager* audioManager = nullptr;
  std::vector<std::string> current_quest_types;  // the key each slot holds, as the hand-out pass knows it
  std::vector<std::string> quest_types;          // the quest keys in catalogue order
  // Whether the player can open the named machine now; unset: every one.
  // A quest of a machine the player cannot open is not handed out (while
  // some quest of an open machine is free to hand out).
  std::function<bool(const std::string& machine)> machineOpen;
  int32_t n = 0;                                 // next catalogue entry of the start-up hand-out
  std::string next_quest_type;                   // the last key drawn by the hand-out pass
  platform::SceneObject* new_quest_notification = nullptr;
  platform::SceneObject* win_quest_notification = nullptr;
  PopUp_Script* popup = nullptr;  // popped when the panel is shown

  // The catalogue, in order, set with the scene from the game data.
  std::vector<QuestType> catalogue;
  // Told of every quest handed out, counted, finished, claimed or run out;
  // the game writes these to its log. Optional.
  std::function<void(const QuestEvent&)> observer;

  // Start-up hand-out: the first three catalogue entries into slots 0 to 2,
  // then the new-quest notification, without a sound.
  void onFirstEnable() override;

  // The hand-out pass: draws a candidate for every slot in turn, one that
  // no slot holds, and loads it into each slot that ran out unfinished
  // ("Blob" and the new-quest notification for each).
  void NewQuestType();
  // Slot i's claim button: pays its reward through the wallet, runs the
  // hand-out pass and loads the key drawn last into slot i.
  void ClaimReward(int32_t i);
  // For a game that is ending: every finished, unclaimed quest's reward is
  // credited to the wallet at once (no count-up, no new quest). Returns the
  // cash paid.
  uint64_t PayFinishedRewards();
  // The panel's open button: "Blob", the pop-up, the panel drawn.
  void ShowQuests();
  // The panel's close button: the panel is no longer drawn; nothing stops.
  void HideQuests();
  // Sequences: a notification shown for 3.5 seconds. Start the new-quest one
  // on the manager, the quest-finished one on the finishing slot's object.
  platform::Sequence ShowNotification();
  platform::Sequence ShowWinNotification();

  // Whether the panel is drawn.
  bool shown() const;
  // The catalogue entry of a key, or null.
  const QuestType* find(const std::string& key) const;
  // Counts quest `key` in every slot that holds it, in array order.
  void Send(const std::string& key);
  // Tells every slot, in array order, of what happened on a machine: a slot
  // whose quest's kind takes the event counts it.
  void Notify(const PlayEvent& event);
  // Slot i (0 to 2), or null.
  Quest* slotAt(int32_t i) const;
  // The index of a slot in `quest`, or -1.
  int32_t slotIndex(const Quest& q) const;
  // Hands an event to the observer, if there is one.
  void report(QuestEvent::Kind kind, const Quest& q, uint64_t paid = 0) const;

 private:
  void play(const char* name);
  void setDrawn(bool on);
  // Each machine's paying spins in a row, for the "wins in a row" quests.
  std::map<std::string, int32_t, std::less<>> streaks_;
};
