// The chest counter (LootBoxes) on a button that leads to the chest screen:
// the rocking chest icon, the number of chests and its background. Shared by
// the machine screens, the lottery and the wheel.
#pragma once

#include "platform/ui.h"

struct GameScene;
class LootBoxes;

// Dresses `button` with the counter. The first counter built becomes the
// wallet's, which the shop delivers chests through.
LootBoxes& buildChestCounter(platform::UIButton& button, GameScene& game);
