// The prize wheel screen: eight sectors, the pointer and the spin button.
#pragma once

#include "app/game/game_data.h"
#include "platform/scene_object.h"

struct GameScene;

// Fills `screen`, a child of the navigation object, with the WHEEL screen.
void buildWheelScreen(platform::SceneObject& screen, const GameData& data, GameScene& game);
