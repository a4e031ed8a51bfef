// One machine's screen: the reels behind their mask, line pictures and cell
// highlights, the free-spin meter, and the screen's canvas with the stake,
// spin and navigation buttons, the big-win window and the bonus badge.
#pragma once

#include "app/game/game_data.h"
#include "platform/scene_object.h"

class MachineScript;
struct GameScene;

MachineScript& buildMachineScreen(platform::SceneObject& navigation, const GameData& data, const MachineData& m,
                                  GameScene& game);
