// QuestManager: the start-up hand-out, the hand-out pass, claims, the two
// notifications and the panel's showing and hiding.
#include "quests/quest_manager.h"

#include <algorithm>

#include "audio/audio_manager.h"
#include "effects/pop_up_script.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "player/player_script.h"

namespace {

constexpr double kNotificationSeconds = 3.5;

// Gives a label room for `size` characters, so that copying any shorter text
// into it later does not go to the heap.
void makeRoom(platform::UIText* label, std::size_t size) {
  if (label) label->reserveText(size);
}

}  // namespace

QuestManager::QuestManager() : quest(kSlots, nullptr), current_quest_types(kSlots) {}

void QuestManager::onFirstEnable() {
  quest_types.clear();
  for (const QuestType& t : catalogue) quest_types.push_back(t.key);
  // A slot's quest is replaced every few minutes, even with nobody playing:
  // the texts it copies get room for the catalogue's longest at once.
  std::size_t key = 0, description = 0;
  for (const QuestType& t : catalogue) {
    key = std::max(key, t.key.size());
    description = std::max(description, t.description.size());
  }
  next_quest_type.reserve(key);
  for (std::string& held : current_quest_types) held.reserve(key);
  for (int i = 0; i < kSlots; ++i)
    if (Quest* slot = slotAt(i)) {
      slot->current_quest.reserve(key);
      slot->quest_title.reserve(key);
      slot->describtion.reserve(description);
      makeRoom(slot->quest_name_UI, key);
      makeRoom(slot->quest_descr_UI, description);
    }
  for (int i = 0; i < kSlots; ++i) {
    if (Quest* slot = slotAt(i); slot && n < int32_t(quest_types.size())) {
      slot->NewQuest(quest_types[n]);
      current_quest_types[i] = slot->current_quest;
      report(QuestEvent::Kind::HandedOut, *slot);
    }
    ++n;
  }
  object().startSequence(ShowNotification());
}

void QuestManager::NewQuestType() {
  if (quest_types.empty()) return;
  auto held = [this](const std::string& key) {
    return std::find(current_quest_types.begin(), current_quest_types.end(), key) !=
           current_quest_types.end();
  };
  // Quests the player can play: of a machine that is open to them.
  auto playable = [this](const std::string& key) {
    if (!machineOpen) return true;
    const QuestType* t = find(key);
    return !t || t->machine.empty() || machineOpen(t->machine);
  };
  for (int i = 0; i < kSlots; ++i) {
    // A catalogue no bigger than the slots could leave nothing to draw; the
    // shipped one has nineteen keys for three slots.
    if (std::all_of(quest_types.begin(), quest_types.end(), held)) return;
    // Only when every free quest is of a locked machine is one of them drawn.
    const bool anyPlayable = std::any_of(quest_types.begin(), quest_types.end(),
                                         [&](const std::string& k) { return !held(k) && playable(k); });
    // Drawn by reference: the keys are longer than a string holds without
    // the heap, and a copy per draw would allocate.
    const std::string* drawn;
    do {
      drawn = &quest_types[std::size_t(scene().random().range(0, int32_t(quest_types.size())))];
    } while (held(*drawn) || (anyPlayable && !playable(*drawn)));
    const std::string& candidate = *drawn;
    next_quest_type = candidate;
    current_quest_types[i] = candidate;
    Quest* slot = slotAt(i);
    if (!slot) continue;
    if (!slot->questfinished && slot->minutes_left < 0) {
      report(QuestEvent::Kind::RanOut, *slot);
      slot->NewQuest(candidate);
      play("Blob");
      object().startSequence(ShowNotification());
      report(QuestEvent::Kind::HandedOut, *slot);
    }
    current_quest_types[i] = slot->current_quest;
  }
}

void QuestManager::ClaimReward(int32_t i) {
  Quest* claimed = slotAt(i);
  if (!claimed) return;  // the three claim buttons pass 0, 1 and 2
  Quest& slot = *claimed;
  if (slot.claim_button) slot.claim_button->setActive(false);
  slot.questfinished = false;
  play("Blob");
  if (playerscript) {
    playerscript->Pay(object(), slot.reward);
    playerscript->CashUpdate();
  }
  report(QuestEvent::Kind::Claimed, slot, slot.reward);
  NewQuestType();
  // Entry i of current_quest_types keeps the claimed key until the next
  // pass reaches slot i.
  slot.NewQuest(next_quest_type);
  report(QuestEvent::Kind::HandedOut, slot);
}

uint64_t QuestManager::PayFinishedRewards() {
  uint64_t paid = 0;
  for (int32_t i = 0; i < kSlots; ++i) {
    Quest* slot = slotAt(i);
    if (!slot || !slot->questfinished) continue;
    slot->questfinished = false;
    if (slot->claim_button) slot->claim_button->setActive(false);
    if (playerscript) {
      const uint64_t before = playerscript->cash;
      playerscript->cash = PlayerScript::saturatingAdd(before, slot->reward);
      paid += playerscript->cash - before;
      if (playerscript->cash_text) playerscript->cash_text->setAmount(playerscript->cash);
    }
    report(QuestEvent::Kind::Claimed, *slot, slot->reward);
  }
  return paid;
}

void QuestManager::ShowQuests() {
  play("Blob");
  if (popup) object().startSequence(popup->UIPopUp());
  setDrawn(true);
}

void QuestManager::HideQuests() { setDrawn(false); }

platform::Sequence QuestManager::ShowNotification() {
  if (new_quest_notification) new_quest_notification->setActive(true);
  co_await platform::WaitSeconds(kNotificationSeconds);
  if (new_quest_notification) new_quest_notification->setActive(false);
  co_await platform::NextFrame();
}

platform::Sequence QuestManager::ShowWinNotification() {
  if (win_quest_notification) win_quest_notification->setActive(true);
  co_await platform::WaitSeconds(kNotificationSeconds);
  if (win_quest_notification) win_quest_notification->setActive(false);
  co_await platform::NextFrame();
}

bool QuestManager::shown() const {
  const auto* canvas = object().getComponent<platform::Canvas>();
  return canvas && canvas->enabled();
}

void QuestManager::setDrawn(bool on) {
  if (auto* canvas = object().getComponent<platform::Canvas>()) canvas->setEnabled(on);
}

const QuestType* QuestManager::find(const std::string& key) const {
  for (const QuestType& t : catalogue)
    if (t.key == key) return &t;
  return nullptr;
}

void QuestManager::Send(const std::string& key) {
  for (Quest* q : quest)
    if (q) q->QuestUpdate(key);
}

void QuestManager::Notify(const PlayEvent& event) {
  int32_t streak = 0;
  if (event.kind == PlayEvent::Kind::SpinEvaluated) {
    auto it = streaks_.find(event.machine);
    if (it == streaks_.end()) it = streaks_.emplace(std::string(event.machine), 0).first;
    it->second = event.won ? it->second + 1 : 0;
    streak = it->second;
  }
  for (Quest* q : quest) {
    if (!q) continue;
    // Looked up per slot: counting may finish a quest, never hand one out.
    const QuestType* type = find(q->current_quest);
    if (type && type->counts(event, streak)) q->QuestUpdate(q->current_quest);
  }
}

Quest* QuestManager::slotAt(int32_t i) const {
  return i >= 0 && i < kSlots && std::size_t(i) < quest.size() ? quest[std::size_t(i)] : nullptr;
}

int32_t QuestManager::slotIndex(const Quest& q) const {
  for (std::size_t i = 0; i < quest.size(); ++i)
    if (quest[i] == &q) return int32_t(i);
  return -1;
}

void QuestManager::report(QuestEvent::Kind kind, const Quest& q, uint64_t paid) const {
  if (observer) observer(QuestEvent{kind, slotIndex(q), q, paid});
}

void QuestManager::play(const char* name) {
  if (audioManager) audioManager->Play(name);
}
