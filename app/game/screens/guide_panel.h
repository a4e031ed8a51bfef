// The first visit's guide: a panel over every screen that shows the game's
// few things to know, one step at a time, and can be skipped.
#pragma once

#include "platform/scene.h"

struct GameScene;
class FirstVisitGuide;

// Builds the guide as a top-level object of `scene` (drawn over the screens
// and panels built before it), closed. The caller decides whether it opens.
FirstVisitGuide& buildGuidePanel(platform::Scene& scene, GameScene& game);
