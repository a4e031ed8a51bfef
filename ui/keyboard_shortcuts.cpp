/*
 * Turns key presses into button presses and settings changes, once per frame. The tick first takes
 * down a sound sign whose time is up, then goes on to the keys only if one was pressed. M and F11
 * need just the settings; the other keys need a machine on screen.
 */
#include "ui/keyboard_shortcuts.h"

#include "machine/machine_script.h"
#include "platform/scene.h"
#include "player/game_settings.h"

using platform::Key;

uint32_t KeyboardShortcuts::everyScreenKeys() { return (1u << unsigned(Key::M)) | (1u << unsigned(Key::F11)); }

void KeyboardShortcuts::frameTick() {
  // A negative signUntil_ means no sign is up.
  if (signUntil_ >= 0 && scene().loop().time() >= signUntil_) {
    signUntil_ = -1;
    for (platform::SceneObject* s : {soundOnSign, soundOffSign})
      if (s) s->setActive(false);
  }
  if (!scene().input().anyKeyPressed()) return;  // most frames: nothing to look up
  keysPressed();
}

void KeyboardShortcuts::showSoundSign(bool on) {
  if (soundOnSign) soundOnSign->setActive(on);
  if (soundOffSign) soundOffSign->setActive(!on);
  signUntil_ = scene().loop().time() + kSignSeconds;
}

void KeyboardShortcuts::keysPressed() {
  const platform::Input& in = scene().input();
  if (settings) {
    if (in.keyPressed(Key::M)) {
      settings->setSound(!settings->values().sound);
      // Read back after the change, so the sign shows the setting as stored.
      showSoundSign(settings->values().sound);
    }
    if (in.keyPressed(Key::F11)) settings->setFullscreen(!settings->values().fullscreen);
  }
  MachineScript* m = currentMachine ? currentMachine() : nullptr;
  if (!m) return;
  auto press = [](platform::UIButton* b) {
    if (b) b->press();
  };
  if (in.keyPressed(Key::Space) || in.keyPressed(Key::Enter)) press(m->spin_button);
  if (in.keyPressed(Key::Up) || in.keyPressed(Key::Plus)) press(m->stakeUp);
  if (in.keyPressed(Key::Down) || in.keyPressed(Key::Minus)) press(m->stakeDown);
  if (in.keyPressed(Key::A) && autoButton) press(autoButton());
}
