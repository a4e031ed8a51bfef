// Quest: one quest slot of the quest panel. It holds one timed quest of the
// catalogue, counts the machines' events of its key, runs its timer down on
// every frame tick and writes its five labels. A slot whose time runs out
// unfinished asks its manager for a new quest; a finished slot shows its
// claim button and waits, its time still counting but never running out.
//
// Depends on the engine layer (labels, sequences) and on its QuestManager
// for the catalogue, the wallet's level, the hand-out pass and the
// quest-finished notification.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/component.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

class QuestManager;
struct QuestType;

class Quest : public platform::ComponentOf<Quest> {
 public:
  // ---- fields, in declaration order ----
  QuestManager* questmanager = nullptr;
  platform::SceneObject* claim_button = nullptr;  // active exactly while finished and unclaimed
  bool questfinished = false;                     // from the completing event until the claim
  std::string current_quest;                      // the quest key held
  std::string quest_title;                        // always the quest key; set by NewQuest
  int32_t needed = 0;
  int32_t current = 0;  // 0 up to needed
  uint64_t reward = 0;  // fixed when the quest is handed out
  std::string describtion;  // set by NewQuest
  float timer = 0;                   // seconds since the quest was handed out
  float minutes_for_this_quest = 0;  // the time limit
  float minutes_left = 0;            // whole minutes left as shown; below 0 past the limit
  float seconds_left = 0;            // 59 down to 0 within the minute
  platform::UIText* quest_name_UI = nullptr;
  platform::UIText* quest_progress_UI = nullptr;
  platform::UIText* quest_time_UI = nullptr;
  platform::UIText* quest_descr_UI = nullptr;
  platform::UIText* quest_reward_UI = nullptr;
  // The title and description as the player reads them (the game data's
  // English in the language spoken); as they stand when unset.
  std::function<const std::string&(const std::string&)> wording;

  // Loads a quest type: resets the progress and the timer and, for a key of
  // the catalogue, takes its title, description, count, limit and reward
  // (base reward x the wallet's level, fixed now). An unknown key keeps the
  // previous quest's numbers. Called by the quest manager only.
  void NewQuest(const std::string& quest_type);
  // Counts one event of `quest_type`. Only a running slot holding that key
  // counts it; the count that reaches `needed` finishes the quest.
  void QuestUpdate(const std::string& quest_type);

  // Advances the timer, replaces a quest that ran out unfinished (through
  // the manager's hand-out pass) and rewrites the labels.
  void frameTick() override;

  // The time label for minutes `m` and seconds `s`: "04:37" while running,
  // "4:37" (no leading zeros, negative past the limit) once finished.
  static std::string TimeText(float m, float s, bool finished);

 private:
  // Whether every label reads what UpdateVisual would write now.
  bool labelsCurrent() const;
  // Whether this frame's tick can be skipped past the timer: the timer is
  // still inside the stretch over which both figures were seen to hold, and
  // no field the labels show and no label moved since the last full tick
  // (a new quest empties the stretch).
  bool quiet() const;
  // The frame tick past the timer: the figures taken afresh, the hand-out
  // pass, the labels; then the quiet stretch that follows.
  [[gnu::noinline]] void tickFully();
  // The timer values [from, until) over which minutes_left and seconds_left,
  // just taken from the timer, hold what they hold now, with the limit they
  // were taken under; left as it is (empty) when a label is missing or the
  // slot is due for replacement.
  void findQuietStretch();
  [[gnu::noinline]] void UpdateVisual();
  // The texts of the three numeric labels as last built, with what they were
  // built from: they are built again only when what they show moved.
  struct Shown {
    bool valid = false;
    uint64_t reward = 0;
    int32_t current = 0, needed = 0;
    float minutes = 0, seconds = 0;
    bool finished = false;
    std::string rewardText, progressText, timeText;
  };
  Shown shown_;
  // What this slot last left in one of its labels: the label and its text
  // version right after the write. The frame tick writes a label again only
  // when its own text moved or the label was written since (or replaced), so
  // a label overwritten elsewhere still reads right from the next frame on,
  // without the five texts being compared every frame.
  struct Written {
    const platform::UIText* label = nullptr;
    uint64_t version = 0;
  };
  static bool stillShows(const platform::UIText* label, const Written& written) {
    return !label || (written.label == label && written.version == label->textVersion());
  }
  static void show(platform::UIText* label, Written& written, bool moved, const std::string& text) {
    if (moved || !stillShows(label, written)) write(label, written, text);
  }
  [[gnu::noinline]] static void write(platform::UIText* label, Written& written, const std::string& text);
  Written rewardShown_, nameShown_, progressShown_, descrShown_, timeShown_;
  // Moves on with every NewQuest that takes a catalogue entry (the title and
  // the description are written there only); the name and description labels
  // are written again when it differs from textsShown_.
  uint64_t texts_ = 0, textsShown_ = 0;
  // The quiet stretch (empty at first: from above until), the bits of
  // minutes_for_this_quest it was found under and the two figures over it.
  float quietFrom_ = 1, quietUntil_ = 0;
  uint32_t quietLimit_ = 0;
  float quietMinutes_ = 0, quietSeconds_ = 0;
  uint64_t quietVersions_ = 0;  // the five labels' text versions added up
};
