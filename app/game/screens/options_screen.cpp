#include "app/game/screens/options_screen.h"

#include "app/game/game_scene.h"
#include "app/game/scene_kit.h"
#include "ui/pop_up_script.h"
#include "ui/scene_script.h"

using namespace kit;

void buildOptionsScreen(platform::SceneObject& screen, const GameData& data, GameScene& game) {
  (void)data;
  screen.addComponent<platform::Canvas>();
  image(screen, "Options Backdrop", kCentre, {0, 0}, {1920, 1080}, box("options backdrop", rgb(0x120722), 0))
      .raycastTarget = false;
  // The panel pops each time the navigation opens this screen.
  platform::SceneObject& panel = rect(screen, "Options Panel", kCentre, {0, -40}, {1200, 760});
  auto& back = panel.addComponent<platform::UIImage>();
  back.picture = box("options panel", rgb(0x2a1144, 0.97f), 0.08f);
  back.raycastTarget = false;
  label(panel, "Title", kTop, {0, -80}, {1000, 90}, "OPTIONS", 64, rgb(0xffffff), true);
  if (SceneScript* nav = game.sceneScript) {
    nav->popup = &panel.addComponent<PopUp_Script>();
    button(panel, "Options Back", kTopLeft, {80, -80}, {110, 110},
           glyph("nav back", "⬅️", rgb(0x3d2f5c, 0.9f)), [nav] { nav->BackToLastScene(); });
  }
}
