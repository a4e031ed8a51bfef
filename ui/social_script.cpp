// SocialScript: the made-up social activity beside the machines.
#include "ui/social_script.h"

#include "audio/audio_manager.h"
#include "platform/scene.h"
#include "platform/ui.h"

using platform::SceneObject;

namespace {

void show(SceneObject* o, bool on) {
  if (o) o->setActive(on);
}

}  // namespace

void SocialScript::onFirstEnable() {
  // A missing child leaves a null entry, which part() then reports as null.
  for (std::size_t k = 0; k < 3; ++k) social[k] = k < object().childCount() ? &object().child(k) : nullptr;
}

void SocialScript::onActivate() { startSequence(SocialWin()); }

// Gives null for an entry outside 0 to 2 or a missing child; callers pass that on unchecked, since
// show() and setLabel() ignore null.
SceneObject* SocialScript::part(int32_t entry, std::size_t child) const {
  if (entry < 0 || entry > 2 || !social[std::size_t(entry)]) return nullptr;
  SceneObject& e = *social[std::size_t(entry)];
  return child < e.childCount() ? &e.child(child) : nullptr;
}

void SocialScript::play(const char* name) {
  if (audioManager) audioManager->Play(name);
}

void SocialScript::setLabel(SceneObject* bubble, const std::string& text) {
  if (!bubble || bubble->childCount() == 0) return;
  if (auto* t = bubble->child(0).getComponent<platform::UIText>()) t->setText(text);
}

platform::Sequence SocialScript::SocialWin() {
  platform::Random& random = scene().random();
  for (;;) {
    co_await platform::WaitSeconds(random.range(25.0f, 60.0f));
    const int32_t i = random.range(0, 3);
    const int32_t t = random.range(1, 9);
    const int32_t h = random.range(1, 9);
    SceneObject* bubble = part(i, kWinBubble);
    // The upper bound of an integer range is not drawn, so both digits are 1 to 8: 3 and 7 give
    // "3700", and the limits are 1100 and 8800.
    setLabel(bubble, std::to_string(t * 1000 + h * 100));
    show(bubble, true);
    play("Blob");
    // These 4 seconds add to the next wait, so bubbles start 29 to 64 seconds apart.
    co_await platform::WaitSeconds(4);
    for (int32_t k = 0; k < 3; ++k) show(part(k, kWinBubble), false);
  }
}

// The type is taken by value because the sequence outlives the call, and startMessage() may have
// been given a temporary string.
platform::Sequence SocialScript::SocialMessage(std::string message_type) {
  platform::Random& random = scene().random();
  co_await platform::WaitSeconds(random.range(2.5f, 4.0f));
  for (int32_t i = 0; i < 3; ++i) {
    // Draws 0 to 99, so 86 to 99 pass: a 14 in 100 chance for each entry separately.
    if (random.range(0, 100) > 85) {
      SceneObject* bubble = part(i, kMessageBubble);
      if (message_type == "win" && !messages.empty()) {
        // The last text is never drawn (with one text, that one is).
        setLabel(bubble, messages[std::size_t(random.range(0, int32_t(messages.size()) - 1))]);
      }
      show(bubble, true);
      play("Blob");
    }
    co_await platform::WaitSeconds(random.range(0.1f, 0.6f));
    // Runs as its own sequence so that its 2 seconds don't delay the next entry. It starts even
    // when no bubble was shown, and hides whatever bubble the entry then has.
    startSequence(SocialMessageOff(i));
  }
  co_await platform::NextFrame();
}

platform::Sequence SocialScript::SocialMessageOff(int32_t i) {
  co_await platform::WaitSeconds(2);
  show(part(i, kMessageBubble), false);
  co_await platform::NextFrame();
}

void SocialScript::MessageOptionsShow(int32_t i) {
  // Closing first keeps at most one entry open; an invalid index just closes them all.
  MessageOptionsHide();
  show(part(i, kOptions), true);
}

void SocialScript::MessageOptionsHide() {
  for (int32_t k = 0; k < 3; ++k) show(part(k, kOptions), false);
}

void SocialScript::OnMessageClick() {
  play("Blob");
  startSequence(MessageSent());
}

platform::Sequence SocialScript::MessageSent() {
  play("Blob");
  MessageOptionsHide();
  SceneObject* sent =
      object().childCount() > kSentConfirmation ? &object().child(kSentConfirmation) : nullptr;
  show(sent, true);
  co_await platform::WaitSeconds(1.5);
  show(sent, false);
}

void SocialScript::startMessage(const std::string& message_type) {
  // A message for a hidden panel is dropped, not kept for later.
  if (object().activeInHierarchy()) startSequence(SocialMessage(message_type));
}
