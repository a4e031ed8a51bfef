// OptionsPanel: keeps the options screen's controls showing the settings as
// they are (a key may change the sound or fullscreen while the screen is up).
// The controls themselves call GameSettings; this only draws their state.
#pragma once

#include <array>

#include "platform/component.h"
#include "platform/ui.h"

class GameSettings;

class OptionsPanel : public platform::ComponentOf<OptionsPanel> {
 public:
  enum Choice { Sound, Fullscreen, SkipAnimations, QuickSpin, ReducedMotion, LineNumbers, kChoices };

  GameSettings* settings = nullptr;
  std::array<platform::UIImage*, kChoices> toggles{};  // each shows "ON" or "OFF"
  // A volume's bar and its value ("80 %").
  struct VolumeRow {
    GameSettings* settings = nullptr;
    platform::UIScrollBar* bar = nullptr;
    platform::UIText* text = nullptr;
    void show(float v) const;
  };
  VolumeRow volume, music;  // the sounds' and the music's

  void frameTick() override;
  // Whether a choice is on in the settings.
  bool isOn(Choice c) const;

 private:
  std::array<int, kChoices> shown_{-1, -1, -1, -1, -1, -1};
};
