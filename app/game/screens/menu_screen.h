// The machine menu (screen 0): the strip of machine icons and, over it, the
// level window of each machine.
#pragma once

#include "app/game/game_data.h"
#include "platform/scene_object.h"

struct GameScene;

// Fills `screen`, child 0 of the navigation object, with the menu. The
// machines must be built already (the level windows show their stakes); sets
// the navigation's icon strip and level windows.
void buildMenuScreen(platform::SceneObject& screen, const GameData& data, GameScene& game);
