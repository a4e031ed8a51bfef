// The out-of-cash panel: opened over a machine when a spin is refused for
// lack of cash, with the ways on (a smaller stake, the rewarded video, the
// shop, the lottery, the free gift). A top-level object over every screen.
#pragma once

#include "app/game/game_data.h"
#include "platform/scene.h"

struct GameScene;

// Builds the panel, sets `game.outOfCash` and tells every machine to open it.
void buildOutOfCashPanel(platform::Scene& scene, const GameData& data, GameScene& game);
