#include "ui/options_panel.h"

#include <cmath>
#include <string>

#include "player/game_settings.h"

namespace {

platform::Picture toggleLook(bool on) {
  platform::PictureLook l;
  l.kind = platform::PictureLook::Kind::Badge;
  l.text = on ? "ON" : "OFF";
  l.fill = on ? platform::Color{0.12f, 0.73f, 0.33f, 1} : platform::Color{0.35f, 0.3f, 0.45f, 1};
  l.ink = {1, 1, 1, 1};
  l.corner = 0.45f;
  return platform::Picture(on ? "toggle on" : "toggle off", l);
}

}  // namespace

bool OptionsPanel::isOn(Choice c) const {
  if (!settings) return false;
  const SettingsValues& v = settings->values();
  switch (c) {
    case Sound: return v.sound;
    case Fullscreen: return v.fullscreen;
    case SkipAnimations: return v.skipAnimations;
    case QuickSpin: return v.quickSpin;
    case ReducedMotion: return v.reducedMotion;
    case LineNumbers: return v.lineNumbers;
    default: return false;
  }
}

void OptionsPanel::frameTick() {
  if (!settings) return;
  for (int c = 0; c < kChoices; ++c) {
    int on = isOn(Choice(c)) ? 1 : 0;
    if (toggles[c] && shown_[c] != on) toggles[c]->picture = toggleLook(on);
    shown_[c] = on;
  }
  volume.show(settings->values().volume);
  music.show(settings->values().musicVolume);
}

void OptionsPanel::VolumeRow::show(float v) const {
  if (bar) bar->setSize(v);
  if (text) text->setText(std::to_string(int(std::lround(v * 100))) + " %");
}
