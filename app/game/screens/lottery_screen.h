// The ticket lottery screen: the reel of prize cards, its pointer and spin button.
#pragma once

#include "app/game/game_data.h"
#include "platform/scene_object.h"

struct GameScene;

// Fills `screen`, a child of the navigation object, with the LOTTERY screen.
void buildLotteryScreen(platform::SceneObject& screen, const GameData& data, GameScene& game);
