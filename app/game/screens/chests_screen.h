// The chest screen: the chest to press and hold, its three prizes.
#pragma once

#include "app/game/game_data.h"
#include "platform/scene_object.h"

struct GameScene;

// Fills `screen`, a child of the navigation object, with the CHESTS screen.
void buildChestsScreen(platform::SceneObject& screen, const GameData& data, GameScene& game);
