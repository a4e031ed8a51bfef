// Quest: a slot's quest, its count, its timer and its labels.
#include "quests/quest.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/scene.h"
#include "player/player_script.h"
#include "quests/quest_manager.h"

namespace {

// Writes the plain text of a whole-numbered float (4, 12, -1) at `at`;
// returns the end.
char* whole(char* at, float f) { return std::to_chars(at, at + 20, static_cast<long long>(f)).ptr; }

// The time label's text for minutes `m` and seconds `s` (see TimeText),
// written into `out`; returns its length.
std::size_t timeText(char (&out)[48], float m, float s, bool finished) {
  char* at = out;
  if (finished) {
    at = whole(at, m);
    *at++ = ':';
    return std::size_t(whole(at, s) - out);
  }
  // A running quest is past its limit only on the tick that replaces it;
  // it reads 00:00 then rather than a negative time.
  if (m < 0) {
    std::memcpy(out, "00:00", 5);
    return 5;
  }
  if (m < 10) *at++ = '0';
  at = whole(at, m);
  *at++ = ':';
  if (s < 10) *at++ = '0';
  return std::size_t(whole(at, s) - out);
}

// The float next below and next above a positive finite float.
float below(float x) { return std::bit_cast<float>(std::bit_cast<uint32_t>(x) - 1); }
float above(float x) { return std::bit_cast<float>(std::bit_cast<uint32_t>(x) + 1); }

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
  quietUntil_ = 0;  // the texts below are not watched frame by frame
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

bool Quest::quiet() const {
  if (!(timer >= quietFrom_ && timer < quietUntil_)) return false;
  const Shown& v = shown_;
  if (std::bit_cast<uint32_t>(minutes_for_this_quest) != quietLimit_ || v.reward != reward || v.current != current ||
      v.needed != needed || v.finished != questfinished)
    return false;
  const platform::UIText *reward = quest_reward_UI, *name = quest_name_UI, *progress = quest_progress_UI,
                         *descr = quest_descr_UI, *time = quest_time_UI;
  if (reward != rewardShown_.label || name != nameShown_.label || progress != progressShown_.label ||
      descr != descrShown_.label || time != timeShown_.label)
    return false;
  // A label's version only ever moves forward, so the five add up to what
  // they did only while none of them moved.
  return reward->textVersion() + name->textVersion() + progress->textVersion() + descr->textVersion() +
             time->textVersion() ==
         quietVersions_;
}

void Quest::frameTick() {
  timer += scene().loop().deltaTime();
  // Most frames the timer stays inside the second and the minute it was in
  // and nothing shown moved: both figures are what they were, and the labels
  // read what they read.
  if (quiet()) {
    minutes_left = quietMinutes_;
    seconds_left = quietSeconds_;
    return;
  }
  tickFully();
}

void Quest::tickFully() {
  const float t = timer, m = minutes_for_this_quest;
  minutes_left = std::floor(m - t / 60.0f);
  seconds_left = 59.0f - std::floor(std::fmod(t, 60.0f));
  if (minutes_left < 0 && !questfinished && questmanager) questmanager->NewQuestType();
  // A full tick may still find every label as it should be (a timer set
  // from outside within its second, say): then none is touched.
  if (!labelsCurrent()) UpdateVisual();
  // Every label now reads what it should and was last written by this slot.
  // The hand-out pass may have given this slot a new quest since the figures
  // were taken: they are then not the timer's, and the next tick is full.
  quietFrom_ = 1;
  quietUntil_ = 0;
  if (std::bit_cast<uint32_t>(timer) == std::bit_cast<uint32_t>(t) &&
      std::bit_cast<uint32_t>(minutes_for_this_quest) == std::bit_cast<uint32_t>(m))
    findQuietStretch();
}

void Quest::findQuietStretch() {
  // Called right after the figures were taken from the timer and the limit
  // as they still are.
  const float m = minutes_for_this_quest, t = timer, floorNow = minutes_left;
  if (!quest_reward_UI || !quest_name_UI || !quest_progress_UI || !quest_descr_UI || !quest_time_UI) return;
  // Past the limit, unfinished: the next tick replaces the quest (or, with no
  // manager, takes the figures every frame as it always has).
  if (minutes_left < 0 && !questfinished) return;
  // A timer above 0 only (a -0 set from outside would compare equal to 0).
  if (!(t > 0)) return;
  // The seconds: for a timer above 0 the remainder's whole part moves only
  // with the timer's own whole seconds (fmod is exact). Past 2^24 (or at
  // infinity) the next whole second is not above the timer and the stretch
  // stays empty.
  float until = std::floor(t) + 1.0f;
  if (!(until > t)) return;
  // The minutes: m - x / 60 never rises as x grows (each step rounds in
  // order), so its floor holds from t up to the last x at which it is still
  // at least floorNow. Mostly that is past the whole second; otherwise the
  // last such x is looked for near the crossing worked out in double, moved
  // by single steps and checked in float, never below t (where it holds).
  auto minutesAt = [m](float x) { return m - x / 60.0f; };
  const float lastOfSecond = below(until);
  if (!(minutesAt(lastOfSecond) >= floorNow)) {
    const double crossing = (double(m) - double(floorNow)) * 60.0;
    float x = crossing > double(t) && crossing < double(lastOfSecond) ? float(crossing) : t;
    if (x < t) x = t;
    for (int i = 0; i < 8 && x > t && !(minutesAt(x) >= floorNow); ++i) x = below(x);
    if (!(minutesAt(x) >= floorNow)) x = t;
    for (int i = 0; i < 4; ++i) {
      const float up = above(x);
      if (!(up < lastOfSecond) || !(minutesAt(up) >= floorNow)) break;
      x = up;
    }
    until = above(x);
  }
  quietFrom_ = t;
  quietUntil_ = until;
  quietLimit_ = std::bit_cast<uint32_t>(m);
  quietMinutes_ = minutes_left;
  quietSeconds_ = seconds_left;
  quietVersions_ = quest_reward_UI->textVersion() + quest_name_UI->textVersion() + quest_progress_UI->textVersion() +
                   quest_descr_UI->textVersion() + quest_time_UI->textVersion();
}

std::string Quest::TimeText(float m, float s, bool finished) {
  char text[48];
  return std::string(text, timeText(text, m, s, finished));
}

void Quest::write(platform::UIText* label, Written& written, const std::string& text) {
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
  if (rewardMoved) v.rewardText = platform::amountText(reward);
  if (progressMoved) v.progressText = platform::countText(current) + "/" + platform::countText(needed);
  if (timeMoved) {
    char text[48];
    v.timeText.assign(text, timeText(text, minutes_left, seconds_left, questfinished));
  }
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
  show(quest_name_UI, nameShown_, textsMoved, wording ? wording(quest_title) : quest_title);
  show(quest_progress_UI, progressShown_, progressMoved, v.progressText);
  show(quest_descr_UI, descrShown_, textsMoved, wording ? wording(describtion) : describtion);
  show(quest_time_UI, timeShown_, timeMoved, v.timeText);
}
