// Quest: a slot's quest, its count, its timer and its labels.
#include "quests/quest.h"

#include <cmath>
#include <limits>

#include "platform/scene.h"
#include "player/player_script.h"
#include "quests/quest_manager.h"

namespace {

// The plain text of a whole-numbered float: 4, 12, -1.
std::string whole(float f) { return std::to_string(static_cast<long long>(f)); }

// The reward is fixed from the level as it is at hand-out: the level goes
// through a float and is floored to a signed 32-bit integer (levels beyond
// its range count as its largest value), then multiplied in 64 bits.
uint64_t rewardAt(uint32_t level, int64_t base) {
  const float f = std::floor(static_cast<float>(level));
  const int32_t l = f >= 2147483648.0f ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(f);
  return static_cast<uint64_t>(static_cast<int64_t>(l) * base);
}

}  // namespace

void Quest::NewQuest(const std::string& quest_type) {
  current_quest = quest_type;
  current = 0;
  timer = 0;
  const QuestType* type = questmanager ? questmanager->find(quest_type) : nullptr;
  if (!type) return;  // the previous quest's numbers stay
  quest_title = quest_type;
  describtion = type->description;
  ++texts_;
  minutes_for_this_quest = type->minutes;
  needed = type->needed;
  const uint32_t level = questmanager->playerscript ? questmanager->playerscript->level : 0;
  reward = rewardAt(level, type->reward);
}

void Quest::QuestUpdate(const std::string& quest_type) {
  if (quest_type != current_quest || questfinished) return;
  if (current < needed) ++current;
  if (questmanager) questmanager->report(QuestEvent::Kind::Counted, *this);
  if (current != needed) return;
  questfinished = true;
  if (questmanager) {
    object().startSequence(questmanager->ShowWinNotification());
    questmanager->report(QuestEvent::Kind::Finished, *this);
  }
  if (claim_button) claim_button->setActive(true);
}

void Quest::frameTick() {
  timer += scene().loop().deltaTime();
  // Both figures change once a second or once a minute: the whole number f
  // taken last is still the floor of x while f <= x < f + 1 (with x's sign,
  // so that a -0 keeps its own floor).
  const float minutes = minutes_for_this_quest - timer / 60.0f;
  if (!(minutes >= minutesFloor_ && minutes < minutesFloor_ + 1 &&
        std::signbit(minutes) == std::signbit(minutesFloor_)))
    minutesFloor_ = std::floor(minutes);
  minutes_left = minutesFloor_;
  // For a timer of 0 or more the remainder's whole part moves only with the
  // timer's own whole seconds (fmod is exact), so it is taken once a second.
  if (!(timer >= 0 && timer >= secondsFrom_ && timer < secondsFrom_ + 1)) {
    secondsFrom_ = timer >= 0 ? std::floor(timer) : -1;
    seconds_left = 59.0f - std::floor(std::fmod(timer, 60.0f));
  }
  if (minutes_left < 0 && !questfinished && questmanager) questmanager->NewQuestType();
  // Most frames nothing a label shows moved and no label was written elsewhere.
  if (!labelsCurrent()) UpdateVisual();
}

std::string Quest::TimeText(float m, float s, bool finished) {
  if (finished) return whole(m) + ":" + whole(s);
  // A running quest is past its limit only on the tick that replaces it;
  // it reads 00:00 then rather than a negative time.
  if (m < 0) return "00:00";
  std::string t = m < 10 ? "0" : "";
  t += whole(m);
  t += s < 10 ? ":0" : ":";
  t += whole(s);
  return t;
}

void Quest::show(platform::UIText* label, Written& written, bool moved, const std::string& text) {
  if (!moved && stillShows(label, written)) return;
  if (!label) return;
  label->setText(text);
  written = {label, label->textVersion()};
}

bool Quest::labelsCurrent() const {
  const Shown& v = shown_;
  return v.valid && v.reward == reward && v.current == current && v.needed == needed && v.minutes == minutes_left &&
         v.seconds == seconds_left && v.finished == questfinished && textsShown_ == texts_ &&
         stillShows(quest_reward_UI, rewardShown_) && stillShows(quest_name_UI, nameShown_) &&
         stillShows(quest_progress_UI, progressShown_) && stillShows(quest_descr_UI, descrShown_) &&
         stillShows(quest_time_UI, timeShown_);
}

void Quest::UpdateVisual() {
  Shown& v = shown_;
  // The same texts as built afresh, built again only when what they show moved.
  const bool first = !v.valid;
  const bool rewardMoved = first || v.reward != reward;
  const bool progressMoved = first || v.current != current || v.needed != needed;
  const bool timeMoved =
      first || v.minutes != minutes_left || v.seconds != seconds_left || v.finished != questfinished;
  if (rewardMoved) v.rewardText = std::to_string(reward);
  if (progressMoved) v.progressText = std::to_string(current) + "/" + std::to_string(needed);
  if (timeMoved) v.timeText = TimeText(minutes_left, seconds_left, questfinished);
  v.valid = true;
  v.reward = reward;
  v.current = current;
  v.needed = needed;
  v.minutes = minutes_left;
  v.seconds = seconds_left;
  v.finished = questfinished;
  const bool textsMoved = first || textsShown_ != texts_;
  textsShown_ = texts_;
  show(quest_reward_UI, rewardShown_, rewardMoved, v.rewardText);
  show(quest_name_UI, nameShown_, textsMoved, quest_title);
  show(quest_progress_UI, progressShown_, progressMoved, v.progressText);
  show(quest_descr_UI, descrShown_, textsMoved, describtion);
  show(quest_time_UI, timeShown_, timeMoved, v.timeText);
}
