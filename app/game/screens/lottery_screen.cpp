#include "app/game/screens/lottery_screen.h"

#include "app/game/game_scene.h"
#include "app/game/scene_kit.h"

using namespace kit;

void buildLotteryScreen(platform::SceneObject& screen, const GameData& data, GameScene& game) {
  (void)data;
  (void)game;
  screen.addComponent<platform::Canvas>();
  label(screen, "Title", kTop, {0, -175}, {1000, 90}, "LOTTERY", 64, rgb(0xffffff), true);
}
