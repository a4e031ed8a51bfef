// The options screen, opened over the machines with the pop-up effect.
#pragma once

#include "app/game/game_data.h"
#include "platform/scene_object.h"

struct GameScene;

// Fills `screen`, a child of the navigation object, with the OPTIONS screen.
void buildOptionsScreen(platform::SceneObject& screen, const GameData& data, GameScene& game);
