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

using namespace kit;
using platform::SceneObject;

namespace {

// The volume buttons move it in tenths.
constexpr float kVolumeStep = 0.1f;
// The choices stand in two columns of rows, so that each row is as tall as
// a thumb needs on a phone (kThumbSize, the switches' hit areas): the rows
// of a column are this far apart, the switches shorter, so that rows never touch.
constexpr float kRowPitch = 130;
constexpr float kFirstRow = -90;
constexpr float kColumnWidth = 880;
constexpr platform::Vec2 kToggleSize{200, 70}, kStepSize{70, 70};

// The player's choices, one row each: sound, volume, fullscreen, skipping
// animations on a click (the first column); quick spin, reduced motion, the
// paylines' numbers (the second).
void buildOptionsControls(SceneObject& screen, GameScene& game) {
  GameSettings* settings = game.settings;
  if (!settings) return;
  SceneObject& panel = rect(screen, "Options Panel", kCentre, {0, -40}, {2 * kColumnWidth, 640});
  panel.addComponent<platform::UIImage>().picture = box("options panel", rgb(0x1c0d2e), 0.06f);
  auto& view = panel.addComponent<OptionsPanel>();
  view.settings = settings;

  struct Row {
    const char* caption;
    OptionsPanel::Choice choice;
    void (GameSettings::*set)(bool);
  };
  const Row rows[] = {{"SOUND", OptionsPanel::Sound, &GameSettings::setSound},
                      {"FULLSCREEN", OptionsPanel::Fullscreen, &GameSettings::setFullscreen},
                      {"SKIP ANIMATIONS ON CLICK", OptionsPanel::SkipAnimations, &GameSettings::setSkipAnimations},
                      {"QUICK SPIN", OptionsPanel::QuickSpin, &GameSettings::setQuickSpin},
                      {"REDUCED MOTION", OptionsPanel::ReducedMotion, &GameSettings::setReducedMotion},
                      {"PAYLINE NUMBERS", OptionsPanel::LineNumbers, &GameSettings::setLineNumbers}};
  float y = kFirstRow, left = 0;
  for (const Row& r : rows) {
    if (r.choice == OptionsPanel::QuickSpin) {
      // The second column.
      y = kFirstRow;
      left = kColumnWidth;
    }
    label(panel, std::string("Caption ") + r.caption, kTopLeft, {left + 345, y}, {570, 64}, r.caption, 40,
          rgb(0xffffff), true, platform::TextAlign::Left);
    auto& b = button(panel, std::string("Toggle ") + r.caption, kTopLeft, {left + 740, y}, kToggleSize,
                     badge("toggle off", "OFF", rgb(0x594d73), rgb(0xffffff), 0.45f),
                     [settings, &view, r] { (settings->*r.set)(!view.isOn(r.choice)); });
    view.toggles[r.choice] = b.object().getComponent<platform::UIImage>();
    y -= kRowPitch;
    if (r.choice == OptionsPanel::Sound) {
      // The volume row sits under the sound switch.
      label(panel, "Caption VOLUME", kTopLeft, {left + 190, y}, {260, 64}, "VOLUME", 40, rgb(0xffffff), true,
            platform::TextAlign::Left);
      button(panel, "Volume Down", kTopLeft, {left + 390, y}, kStepSize,
             badge("minus", "−", rgb(0x3d2f5c), rgb(0xffffff), 0.5f),
             [settings] { settings->setVolume(settings->values().volume - kVolumeStep); });
      SceneObject& bar = rect(panel, "Volume Bar", kTopLeft, {left + 590, y}, {240, 30});
      view.volumeBar = &bar.addComponent<platform::UIScrollBar>();
      // A click on the bar sets the volume where it lands.
      bar.addComponent<platform::UIButton>().onClick = [settings, &bar] {
        platform::Rect r = bar.getComponent<platform::UIRect>()->scaledCanvasRect();
        if (r.w > 0) settings->setVolume((bar.scene().input().pointer().x - r.x) / r.w);
      };
      button(panel, "Volume Up", kTopLeft, {left + 790, y}, kStepSize, badge("plus", "+", rgb(0x3d2f5c), rgb(0xffffff), 0.5f),
             [settings] { settings->setVolume(settings->values().volume + kVolumeStep); });
      view.volumeText = &label(panel, "Volume Value", kTopLeft, {left + 590, y - 38}, {240, 36}, "", 28, rgb(0xc9c3d9));
      y -= kRowPitch;
    }
  }
  // The first visit's guide again, from its first step.
  button(panel, "Show Guide", kBottom, {-200, -70}, {300, 90}, badge("show guide", "GUIDE", rgb(0x2a5db0), rgb(0xffffff), 0.45f),
         [&screen] {
           if (auto* guide = screen.scene().findObjectOfType<FirstVisitGuide>()) guide->Show();
         });
  if (game.sceneScript) {
    platform::UIButton& back =
        button(panel, "Options Back", kBottom, {200, -70}, {260, 90},
               badge("options back", "BACK", rgb(0x3d2f5c), rgb(0xffffff), 0.45f),
               [nav = game.sceneScript] { nav->BackToLastScene(); });
    // Over the screen it came from: Escape goes back, as BACK does.
    screen.scene().modals().add({&screen, &back, nullptr});
  }
}

}  // namespace

void buildOptionsScreen(platform::SceneObject& screen, const GameData& data, GameScene& game) {
  (void)data;
  screen.addComponent<platform::Canvas>();
  label(screen, "Title", kTop, {0, -175}, {1000, 90}, "OPTIONS", 64, rgb(0xffffff), true);
  buildOptionsControls(screen, game);
  // The panel pops each time the navigation opens this screen.
  if (SceneScript* nav = game.sceneScript)
    if (SceneObject* panel = screen.find("Options Panel")) nav->popup = &panel->addComponent<PopUp_Script>();
}
