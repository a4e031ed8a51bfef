// The social panel of a machine screen: three made-up players with their
// bubbles, message options and the "sent" confirmation.
#pragma once

#include "app/game/game_data.h"
#include "platform/scene_object.h"

struct GameScene;
class MachineScript;
class SocialScript;

// Builds the panel on the canvas of `screen`, the screen of `machine`.
SocialScript& buildSocialPanel(platform::SceneObject& screen, const GameData& data, GameScene& game,
                               MachineScript& machine);
