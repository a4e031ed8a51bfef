// The machine screens' layout: what pops up over the reels ("x3 BONUS!",
// the free spins' total) stays clear of the machine's title and subtitle.
#include "app/game/machine_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "support/game_fixture.h"
#include "support/layout.h"

using testing_support::GameFixture;

TEST(MachineScreen, PopUpsOverTheReelsLeaveTheTitleAndSubtitleClear) {
  GameFixture f("classic");
  f.frames(2);
  for (const char* machine : {"classic", "miami", "soccer"}) {
    for (const char* popUp : {"Bonus Badge", "Free Spins Total"}) {
      for (const char* heading : {"Title", "Subtitle"}) {
        SCOPED_TRACE(std::string(machine) + ": " + popUp + " and " + heading);
        const platform::SceneObject& canvas = *f.game.scene->find(std::string("Canvas ") + machine);
        const platform::Rect a = testing_support::uiRect(canvas, popUp);
        const platform::Rect b = testing_support::uiRect(canvas, heading);
        EXPECT_FALSE(testing_support::overlap(a, b))
            << testing_support::describe(a) << " over " << testing_support::describe(b);
      }
    }
  }
}
