/*
 * Turns a finished button into a chest counter: it repaints the button, adds a LootBoxes to its
 * object and hands that the icon, the badge and the number to work with. The game's player must be
 * set before this runs.
 */
#include "app/game/screens/chest_counter.h"

#include "app/game/game_scene.h"
#include "app/game/scene_kit.h"
#include "bonus/loot_boxes.h"
#include "player/player_script.h"

using namespace kit;

LootBoxes& buildChestCounter(platform::UIButton& button, GameScene& game) {
  platform::SceneObject& o = button.object();
  const std::string name = o.name();
  if (auto* img = o.getComponent<platform::UIImage>()) img->picture = box("chest button", rgb(0x3d2f5c, 0.9f), 0.2f);
  // Counts on the UIRect that kit::button gives its object; the icon takes 80% of it, 96 units on
  // a 120-unit button.
  const platform::Vec2 size = o.getComponent<platform::UIRect>()->size;
  auto& counter = o.addComponent<LootBoxes>();
  counter.playerscript = game.player;
  counter.ChestIcon = &image(o, name + " Icon", kCentre, {0, 0}, {size.x * 0.8f, size.y * 0.8f}, glyph("chest icon", "🎁"));
  counter.BackgroundOfNumber = &image(o, name + " Count Back", kTopRight, {-8, -8}, {56, 56}, box("chest count back", rgb(0xe0115f), 0.5f));
  counter.NumberOfBoxesDisplayer =
      &label(counter.BackgroundOfNumber->object(), name + " Count", kCentre, {0, 0}, {50, 56}, "0", 34, rgb(0xffffff), true);
  counter.NumberOfBoxesDisplayer->shrinkToFit = true;  // three digits and more shrink to the badge
  // The number is a child of the badge, so this hides both.
  counter.BackgroundOfNumber->object().setActive(false);
  if (!game.chestCounter) {
    game.chestCounter = &counter;
    if (game.player) game.player->lootBoxes = &counter;
  }
  return counter;
}
