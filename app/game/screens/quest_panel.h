// The quest panel: three quest slots over the machine screens, opened by each
// machine's quest button, and the quest notifications.
#pragma once

#include "app/game/game_data.h"
#include "platform/scene.h"

struct GameScene;

// Builds the panel as a top-level object of `scene` (drawn over the screens)
// and binds the machines' quest buttons to it.
void buildQuestPanel(platform::Scene& scene, const GameData& data, GameScene& game);
