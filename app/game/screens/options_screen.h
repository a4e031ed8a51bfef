// The options screen (screen 5 with three machines): its panel pops up when the navigation opens it.
#pragma once

#include "app/game/game_data.h"
#include "platform/scene_object.h"

struct GameScene;

// Fills `screen`, a child of the navigation object, with the OPTIONS screen
// and gives the navigation its pop-up effect and a back button.
void buildOptionsScreen(platform::SceneObject& screen, const GameData& data, GameScene& game);
