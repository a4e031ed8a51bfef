/*
 * Draws the current settings onto the options controls and turns drags on a bar into values.
 * OptionsPanel polls the settings each frame, so a change made elsewhere shows up without a
 * notification. Toggle and language pictures are rebuilt only when their value differs from the
 * one remembered, while the volume rows are written every tick. DragBar works by itself and
 * reports through its callback.
 */
#include "ui/options_panel.h"

#include <algorithm>

#include <cmath>
#include <string>

#include "platform/scene.h"
#include "player/game_settings.h"
#include "ui/words.h"

namespace {

platform::Picture toggleLook(bool on) {
  platform::PictureLook l;
  l.kind = platform::PictureLook::Kind::Badge;
  l.text = words::text(on ? "toggle.on" : "toggle.off");
  l.fill = on ? platform::Color{0.12f, 0.73f, 0.33f, 1} : platform::Color{0.35f, 0.3f, 0.45f, 1};
  l.ink = {1, 1, 1, 1};
  l.corner = 0.45f;
  return platform::Picture(on ? "toggle on" : "toggle off", l);
}

platform::Picture languageLook(const std::string& code) {
  platform::PictureLook l;
  l.kind = platform::PictureLook::Kind::Badge;
  l.text = words::catalogue(code).text("language.name");
  l.fill = {0.16f, 0.36f, 0.69f, 1};
  l.ink = {1, 1, 1, 1};
  l.corner = 0.45f;
  return platform::Picture("language " + code, l);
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

// The chosen language counts only if the words can speak it; otherwise the one in use is shown.
const std::string& OptionsPanel::languageShown() const {
  // Looked at every frame: no copies.
  if (settings && words::speaks(settings->values().language)) return settings->values().language;
  return words::language();
}

void OptionsPanel::nextLanguage() {
  if (!settings) return;
  const std::vector<std::string> all = words::languages();
  const std::string now = languageShown();
  std::size_t at = 0;
  while (at < all.size() && all[at] != now) ++at;
  // The remainder wraps the last language to the first: with three, index 2 gives 3 % 3 = 0.
  settings->setLanguage(all[(at + 1) % all.size()]);
}

void DragBar::frameTick() {
  const platform::Input& in = scene().input();
  const platform::UIRect* rect = object().getComponent<platform::UIRect>();
  if (!rect || !set) return;
  const platform::Rect r = rect->scaledCanvasRect();
  const platform::Vec2 p = in.pointer();
  // Decided only at the press, so a press begun elsewhere and dragged across the bar changes
  // nothing.
  if (in.pointerPressed()) dragging_ = r.contains(p);
  // The release frame still counts, so the final position is handed over. A bar at x 100, 200
  // wide, gives 0.25 for a pointer at 150; beyond either end the value is clamped.
  if (dragging_ && (in.pointerHeld() || in.pointerReleased()) && r.w > 0)
    set(std::clamp((p.x - r.x) / r.w, 0.0f, 1.0f));
  if (in.pointerReleased() || !in.pointerHeld()) dragging_ = false;
}

void OptionsPanel::frameTick() {
  if (!settings) return;
  if (const std::string& code = languageShown(); code != languageShown_) {
    languageShown_ = code;
    if (languageToggle) languageToggle->picture = languageLook(code);
    // Told in the language chosen, which the player reads.
    if (languageNote)
      languageNote->setText(code == words::language() ? std::string() : words::catalogue(code).text("options.next_start"));
  }
  for (int c = 0; c < kChoices; ++c) {
    int on = isOn(Choice(c)) ? 1 : 0;
    // shown_ starts at -1, which matches neither 0 nor 1, so the first tick draws every toggle
    // present.
    if (toggles[c] && shown_[c] != on) toggles[c]->picture = toggleLook(on);
    shown_[c] = on;
  }
  volume.show(settings->values().volume);
  music.show(settings->values().musicVolume);
}

void OptionsPanel::VolumeRow::show(float v) const {
  if (bar) bar->setSize(v);
  // Rounded to the nearest percent: 0.796 reads as 80, where a plain cast would give 79.
  if (text) text->setText(words::text("options.volume_value", {{"percent", std::to_string(int(std::lround(v * 100)))}}));
}
