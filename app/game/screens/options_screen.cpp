#include "app/game/screens/options_screen.h"

#include <string>

#include "app/game/game_scene.h"
#include "app/game/scene_kit.h"
#include "effects/pop_up_script.h"
#include "platform/modal_panels.h"
#include "player/game_settings.h"
#include "ui/first_visit_guide.h"
#include "ui/options_panel.h"
#include "ui/scene_script.h"
#include "ui/words.h"

using namespace kit;
using platform::SceneObject;

namespace {

// The volume buttons move it in tenths.
constexpr float kVolumeStep = 0.1f;
// The choices stand in two columns of rows, so that each row is as tall as
// a thumb needs on a phone (kThumbSize, the hit areas): the rows of a column
// this far apart, the switches shorter, so that rows never touch. The first
// column is the wider, for the longest captions.
constexpr float kRowPitch = 130;
constexpr float kFirstRow = -80;
constexpr float kFirstColumn = 1000, kPanelWidth = 1760;
constexpr platform::Vec2 kToggleSize{200, 70}, kStepSize{70, 70};

// A volume row in the first column: its caption, a minus, a bar that a
// click sets, a plus and the value in percent under the bar. `name` starts
// its objects' names.
void volumeRow(SceneObject& panel, const char* caption, const std::string& name, float y,
               float SettingsValues::*value, void (GameSettings::*set)(float), OptionsPanel::VolumeRow& shown) {
  GameSettings* settings = shown.settings;
  label(panel, "Caption " + name, kTopLeft, {180, y}, {260, 64}, words::text(caption), 40, rgb(0xffffff), true,
        platform::TextAlign::Left);
  button(panel, name + " Down", kTopLeft, {400, y}, kStepSize, badge("minus", "−", rgb(0x3d2f5c), rgb(0xffffff), 0.5f),
         [=] { (settings->*set)(settings->values().*value - kVolumeStep); });
  SceneObject& bar = rect(panel, name + " Bar", kTopLeft, {600, y}, {240, 30});
  shown.bar = &bar.addComponent<platform::UIScrollBar>();
  // A press on the bar sets the volume where it lands, and a drag moves it.
  bar.addComponent<platform::UIButton>().onClick = [settings, set, &bar] {
    platform::Rect r = bar.getComponent<platform::UIRect>()->scaledCanvasRect();
    if (r.w > 0) (settings->*set)((bar.scene().input().pointer().x - r.x) / r.w);
  };
  bar.addComponent<DragBar>().set = [settings, set](float v) { (settings->*set)(v); };
  button(panel, name + " Up", kTopLeft, {800, y}, kStepSize, badge("plus", "+", rgb(0x3d2f5c), rgb(0xffffff), 0.5f),
         [=] { (settings->*set)(settings->values().*value + kVolumeStep); });
  shown.text = &label(panel, name + " Value", kTopLeft, {600, y - 38}, {240, 36}, "", 28, rgb(0xc9c3d9));
}

// The player's choices, one row each: sound, volume, music, fullscreen and
// skipping animations on a click in the first column; quick spin, reduced
// motion, the paylines' numbers and the language in the second.
void buildOptionsControls(SceneObject& screen, GameScene& game) {
  GameSettings* settings = game.settings;
  if (!settings) return;
  SceneObject& panel = rect(screen, "Options Panel", kCentre, {0, -40}, {kPanelWidth, 700});
  panel.addComponent<platform::UIImage>().picture = box("options panel", rgb(0x1c0d2e), 0.06f);
  auto& view = panel.addComponent<OptionsPanel>();
  view.settings = settings;
  view.volume.settings = view.music.settings = settings;

  struct Row {
    const char* name;
    const char* caption;
    OptionsPanel::Choice choice;
    void (GameSettings::*set)(bool);
  };
  // `name` names the row's objects; the caption is the catalogue's.
  const Row rows[] = {{"Sound", "options.sound", OptionsPanel::Sound, &GameSettings::setSound},
                      {"Fullscreen", "options.fullscreen", OptionsPanel::Fullscreen, &GameSettings::setFullscreen},
                      {"Skip Animations On Click", "options.skip", OptionsPanel::SkipAnimations, &GameSettings::setSkipAnimations},
                      {"Quick Spin", "options.quick_spin", OptionsPanel::QuickSpin, &GameSettings::setQuickSpin},
                      {"Reduced Motion", "options.reduced_motion", OptionsPanel::ReducedMotion, &GameSettings::setReducedMotion},
                      {"Payline Numbers", "options.line_numbers", OptionsPanel::LineNumbers, &GameSettings::setLineNumbers}};
  // Where a row's caption and switch stand in each column.
  struct Column {
    Vec2 caption, captionSize;
    float toggle;
  };
  const Column columns[] = {{{390, 0}, {680, 64}, 840}, {{kFirstColumn + 260, 0}, {440, 64}, kFirstColumn + 590}};
  float y = kFirstRow;
  const Column* column = &columns[0];
  auto caption = [&](const std::string& name, const char* text) {
    label(panel, "Caption " + name, kTopLeft, {column->caption.x, y}, column->captionSize, words::text(text), 40,
          rgb(0xffffff), true, platform::TextAlign::Left);
  };
  for (const Row& r : rows) {
    if (r.choice == OptionsPanel::QuickSpin) {
      column = &columns[1];
      y = kFirstRow;
    }
    caption(r.name, r.caption);
    auto& b = button(panel, std::string("Toggle ") + r.name, kTopLeft, {column->toggle, y}, kToggleSize,
                     badge("toggle off", words::text("toggle.off"), rgb(0x594d73), rgb(0xffffff), 0.45f),
                     [settings, &view, r] { (settings->*r.set)(!view.isOn(r.choice)); });
    view.toggles[r.choice] = b.object().getComponent<platform::UIImage>();
    y -= kRowPitch;
    if (r.choice == OptionsPanel::Sound) {
      // The volume rows sit under the sound switch: the sounds', then the music's.
      volumeRow(panel, "options.volume", "Volume", y, &SettingsValues::volume, &GameSettings::setVolume, view.volume);
      y -= kRowPitch;
      volumeRow(panel, "options.music", "Music", y, &SettingsValues::musicVolume, &GameSettings::setMusicVolume, view.music);
      y -= kRowPitch;
    }
  }
  // The language: each press chooses the next shipped one, spoken from the next start.
  caption("Language", "options.language");
  view.languageToggle = button(panel, "Toggle Language", kTopLeft, {column->toggle, y}, kToggleSize, {},
                               [&view] { view.nextLanguage(); })
                            .object()
                            .getComponent<platform::UIImage>();
  view.languageNote = &label(panel, "Language Note", kTopRight, {-345, y - 44}, {560, 30}, "", 24, rgb(0xc9c3d9), true,
                             platform::TextAlign::Right);
  view.languageNote->shrinkToFit = true;
  // The first visit's guide again, from its first step.
  button(panel, "Show Guide", kBottom, {-200, -70}, {300, 90}, badge("show guide", words::text("button.guide"), rgb(0x2a5db0), rgb(0xffffff), 0.45f),
         [&screen] {
           if (auto* guide = screen.scene().findObjectOfType<FirstVisitGuide>()) guide->Show();
         });
  if (game.sceneScript) {
    platform::UIButton& back =
        button(panel, "Options Back", kBottom, {200, -70}, {260, 90},
               badge("options back", words::text("button.back"), rgb(0x3d2f5c), rgb(0xffffff), 0.45f),
               [nav = game.sceneScript] { nav->BackToLastScene(); });
    // Over the screen it came from: Escape goes back, as BACK does.
    screen.scene().modals().add({&screen, &back, nullptr});
  }
}

}  // namespace

void buildOptionsScreen(platform::SceneObject& screen, const GameData& data, GameScene& game) {
  (void)data;
  screen.addComponent<platform::Canvas>();
  label(screen, "Title", kTop, {0, -175}, {1000, 90}, words::text("options.title"), 64, rgb(0xffffff), true);
  buildOptionsControls(screen, game);
  // The panel pops each time the navigation opens this screen.
  if (SceneScript* nav = game.sceneScript)
    if (SceneObject* panel = screen.find("Options Panel")) nav->popup = &panel->addComponent<PopUp_Script>();
}
