// The shop screen: offers of tickets and chests for diamonds, diamonds for cash.
#pragma once

#include "app/game/game_data.h"
#include "platform/scene_object.h"

struct GameScene;

// Fills `screen`, a child of the navigation object, with the SHOP screen.
void buildShopScreen(platform::SceneObject& screen, const GameData& data, GameScene& game);
