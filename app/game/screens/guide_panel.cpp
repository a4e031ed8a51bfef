/*
 * Builds the first visit's guide as a canvas layer holding a full-size dim window, with the panel,
 * its texts and two buttons inside. FirstVisitGuide holds pointers to the parts it updates, and
 * the buttons call its Skip and Next. The window is also registered with the scene's modal panels,
 * together with both buttons, so the keyboard can drive the same steps.
 */
#include "app/game/screens/guide_panel.h"

#include "app/game/game_scene.h"
#include "app/game/scene_kit.h"
#include "platform/modal_panels.h"
#include "ui/first_visit_guide.h"
#include "ui/words.h"

using namespace kit;
using platform::SceneObject;

FirstVisitGuide& buildGuidePanel(platform::Scene& scene, GameScene& game) {
  SceneObject& layer = onPanelLayer(scene.createObject("Guide Layer"));
  layer.addComponent<platform::Canvas>();
  // The dim takes the pointer, so nothing behind the guide answers while it is open.
  SceneObject& window = rect(layer, "Guide", kCentre, {0, 0}, {1920, 1080});
  window.addComponent<platform::UIImage>().picture = box("dim", rgb(0x000000, 0.6f), 0);
  SceneObject& panel = rect(window, "Guide Panel", kCentre, {0, 0}, {1000, 600});
  panel.addComponent<platform::UIImage>().picture = box("guide panel", rgb(0x123d6b), 0.1f);
  // Presses on the panel's own area pass through to the dim behind it, which still keeps them from
  // the game.
  panel.getComponent<platform::UIImage>()->raycastTarget = false;

  // The component sits on the layer, not on the window, so its own object stays active while the
  // window is hidden.
  auto& guide = layer.addComponent<FirstVisitGuide>();
  guide.settings = game.settings;
  guide.panel = &window;
  // The steps must be filled before the picture below is built, because that reads steps[0]. The
  // texts start empty there.
  guide.steps = {
      {glyph("guide spin", "🎰"), words::text("guide.spin.title"), words::text("guide.spin.text")},
      {glyph("guide free spins", "⭐"), words::text("guide.free_spins.title"), words::text("guide.free_spins.text")},
      {glyph("guide quests", "📜"), words::text("guide.quests.title"), words::text("guide.quests.text")},
      {glyph("guide bonus", "🎁"), words::text("guide.bonus.title"), words::text("guide.bonus.text")},
  };
  guide.picture = &image(panel, "Guide Picture", kTop, {0, -110}, {150, 150}, guide.steps[0].picture);
  guide.title = &label(panel, "Guide Title", kTop, {0, -235}, {900, 80}, "", 56, rgb(0xffd23f), true);
  guide.text = &label(panel, "Guide Text", kCentre, {0, -50}, {900, 110}, "", 34, rgb(0xffffff));
  guide.text->shrinkToFit = true;
  guide.counter = &label(panel, "Guide Step", platform::Vec2{0, 0}, {110, 75}, {160, 50}, "", 32, rgb(0xd6e8ff), true);
  // Skip and Next stand 240 apart and are 220 wide, which leaves a gap of 20. The width already
  // exceeds the minimum hit size of 126, so only their height of 90 is extended for the pointer
  // and the two hit areas do not overlap.
  auto& skip = button(panel, "Guide Skip", kBottom, {120, 75}, {220, 90}, box("guide skip", rgb(0x3d2f5c), 0.45f),
                      [&guide] { guide.Skip(); });
  label(skip.object(), "Guide Skip Label", kCentre, {0, 0}, {200, 70}, words::text("button.skip"), 40, rgb(0xffffff), true);
  auto& next = button(panel, "Guide Next", kBottom, {360, 75}, {220, 90}, box("guide next", rgb(0x1fb954), 0.45f),
                      [&guide] { guide.Next(); });
  // Unlike the Skip label, this one is handed to the guide, which can then change its wording.
  guide.nextLabel = &label(next.object(), "Guide Next Label", kCentre, {0, 0}, {200, 70}, words::text("button.next"), 40, rgb(0xffffff), true);
  window.setActive(false);
  // An open panel: Escape skips, Enter steps on, no other key reaches the game.
  scene.modals().add({&window, &skip, &next});
  return guide;
}
