// OptionsPanel: keeps the options screen's controls showing the settings as
// they are (a key may change the sound or fullscreen while the screen is up).
// The controls themselves call GameSettings; this only draws their state.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "platform/component.h"
#include "platform/ui.h"

class GameSettings;

// A fill bar the player sets by pressing on it and dragging: while the
// press that began on the bar is held, the fill follows the pointer and is
// handed to `set` (0 to 1).
class DragBar : public platform::ComponentOf<DragBar> {
 public:
  std::function<void(float)> set;
  void frameTick() override;

 private:
  bool dragging_ = false;
};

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
  // The language switch: its picture names the language chosen, in that
  // language ("POLSKI"); the note says it speaks from the next start while
  // the choice differs from the language spoken now.
  platform::UIImage* languageToggle = nullptr;
  platform::UIText* languageNote = nullptr;

  // The language the switch shows: the one chosen, else the one spoken.
  const std::string& languageShown() const;
  // Chooses the next shipped language after the one shown.
  void nextLanguage();

  void frameTick() override;
  // Whether a choice is on in the settings.
  bool isOn(Choice c) const;

 private:
  std::array<int, kChoices> shown_{-1, -1, -1, -1, -1, -1};
  std::string languageShown_;
};
