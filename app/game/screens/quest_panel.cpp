#include "app/game/screens/quest_panel.h"

#include "app/game/game_scene.h"

void buildQuestPanel(platform::Scene& scene, const GameData& data, GameScene& game) {
  (void)scene;
  (void)data;
  (void)game;
}
