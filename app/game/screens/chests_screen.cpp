/*
 * Builds the chest screen and wires its ChestToOpen to the player, the prize table, the log and
 * the reward display. The component gets its pictures by value and its hints, prize slots and
 * count label as pointers into the scene. The counters found under the scene root are then linked
 * to this chest, so the screens that carry them have to be built first. Opening a chest comes back
 * through onOpened, which logs the result before showing the prizes.
 */
#include "app/game/screens/chests_screen.h"

#include "app/game/bonus_log.h"
#include "app/game/game_scene.h"
#include "app/game/scene_kit.h"
#include "ui/words.h"
#include "app/game/screens/reward_overlay.h"
#include "bonus/chest_to_open.h"
#include "bonus/loot_boxes.h"
#include "platform/scene.h"
#include "player/player_script.h"
#include "ui/scene_script.h"

using namespace kit;
using platform::SceneObject;

void buildChestsScreen(SceneObject& screen, const GameData& data, GameScene& game) {
  screen.addComponent<platform::Canvas>();
  sprite(screen, "Chests Backdrop", {0, 0, 0}, {17.8f, 10}, box("chests backdrop", rgb(0x2a1026), 0), -10);
  label(screen, "Title", kTop, {0, -175}, {1000, 90}, words::text("chests.title"), 64, rgb(0xffffff), true);
  auto& hint = label(screen, "Chests Hint", kTop, {0, -260}, {1200, 60}, words::text("chests.hint"), 44, rgb(0xe8dcff), true);

  // The chest takes the pointer: its picture is a raycast target.
  auto& chestImage = image(screen, "Chest", kCentre, {0, 30}, {360, 360}, {});
  chestImage.raycastTarget = true;
  auto& chest = chestImage.object().addComponent<ChestToOpen>();
  chest.ClosedChest = glyph("chest closed", "🎁", rgb(0x5a2a7a, 0.9f));
  chest.OpenedChest = glyph("chest open", "🎊", rgb(0x7a2a5a, 0.9f));
  // The image was created with an empty picture because ClosedChest is only filled after the
  // component exists.
  chestImage.picture = chest.ClosedChest;
  chest.Nagroda = data.chestPrizes;
  chest.Diamonds = glyph("chest diamonds", "💎");
  chest.Cash = glyph("chest cash", "🪙");
  chest.playerscript = game.player;
  chest.hint = &hint.object();
  // In the hint's place: where to get a chest, after a press with none.
  auto& none = label(screen, "Chests None", kTop, {0, -260}, {1200, 60}, words::text("chests.none"), 44, rgb(0xffd23f), true);
  none.shrinkToFit = true;
  // Starts hidden because it shares the hint's position, where the two texts would overlap.
  none.object().setActive(false);
  chest.noChest = &none.object();
  for (int i = 0; i < 3; ++i) {
    const std::string name = "Chest Prize " + std::to_string(i);
    // The centres fall at x -360, 0 and 360, so slots 230 wide leave gaps of 130. They are pushed
    // from left to right, which makes Prize[0] the left one; the cash picture is only a starting
    // value.
    auto& slot = image(screen, name, kCentre, {-360 + 360 * float(i), -280}, {230, 230}, chest.Cash);
    label(slot.object(), name + " Amount", kBottom, {0, -30}, {300, 60}, "0", 52, rgb(0xffd23f), true).shrinkToFit = true;
    // Hiding the slot hides its amount label too, as that is its child.
    slot.object().setActive(false);
    chest.Prize.push_back(&slot);
  }
  label(screen, "Chests Left Caption", kTopRight, {-330, -170}, {300, 50}, words::text("chests.left"), 36, rgb(0xd6e8ff), true);
  chest.NumberOfBoxes = &label(screen, "Chests Left", kTopRight, {-330, -240}, {300, 90}, "0", 72, rgb(0xffd23f), true);
  chest.NumberOfBoxes->shrinkToFit = true;
  button(screen, "Chests Back", {0, 0}, {80, 800}, {120, 120}, glyph("nav Chests Back", "🔙", rgb(0x3d2f5c, 0.9f)),
         [nav = game.sceneScript] { nav->BackToLastScene(); });

  // The counters on the chest buttons were built with the screens before
  // this one (machines, lottery, wheel); each keeps this screen's count too.
  chest.lootboxes = game.chestCounter;
  platform::Scene::visit(game.scene->root(), [&chest](SceneObject& o) {
    if (auto* counter = o.getComponent<LootBoxes>()) counter->chesttoopen = &chest;
    return true;
  });
  // The callback is stored in the chest it refers to; the log, player and reward pointers are
  // copied, so it keeps no reference to game.
  chest.onOpened = [&chest, log = game.log, wallet = game.player, pop = game.rewards](const std::array<int32_t, 3>& slots) {
    log->write(chestLine(slots, chest.Nagroda, *wallet));
    // Each entry is an index into Nagroda, and one outside the table shows nothing: with six
    // prizes, slots 2, -1 and 9 show only prize 2. An index that occurs twice is shown twice.
    for (int32_t slot : slots)
      if (slot >= 0 && std::size_t(slot) < chest.Nagroda.size()) showPrize(pop, *wallet, chest.Nagroda[std::size_t(slot)]);
  };
}
