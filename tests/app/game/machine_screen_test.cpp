// The machine screens' layout: what pops up over the reels ("x3 BONUS!",
// the free spins' total) stays clear of the machine's title and subtitle;
// and the reels at rest on entering a machine, a losing picture that pays
// nothing, from which the first spin plays as any other.
#include "app/game/machine_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "app/game/autoplay.h"
#include "support/game_fixture.h"
#include "support/layout.h"
#include "support/reels.h"
#include "support/source_paths.h"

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

namespace {

std::vector<MachineScript::Win> lineWins(const MachineScript& m, const MachineScript::Grid& grid) {
  int32_t lines[MachineScript::kLines][MachineScript::kReels];
  for (int p = 0; p < MachineScript::kLines; ++p)
    for (int r = 0; r < MachineScript::kReels; ++r) lines[p][r] = m.lineRow(p, r);
  std::vector<MachineScript::Win> wins;
  MachineScript::FindLineWins(grid, lines, wins);
  return wins;
}

}  // namespace

TEST(MachineScreen, ReelsRestOnALosingPictureAndTheFirstSpinPlaysFromIt) {
  std::string error;
  const auto four = loadGameData(testing_support::sourceDir() + "/tests/data/four_machines.json", error);
  ASSERT_TRUE(four) << error;
  const GameData shipped = testing_support::shippedGameData();
  struct Case {
    const GameData* data;
    std::string machine;
  };
  std::vector<Case> cases;
  for (const GameData* d : {&shipped, &*four})
    for (const MachineData& m : d->machines) cases.push_back({d, m.machine_name});
  ASSERT_EQ(cases.size(), 7u);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.machine);
    GameFixture f(*c.data, c.machine);
    f.frames(2);
    MachineScript& m = f.machine();
    ASSERT_EQ(m.machine_name, c.machine);
    testing_support::ShownNames names;
    const MachineScript::Grid shown = testing_support::shownGrid(m, names);

    // What is drawn is the result grid, one symbol a cell; it pays on no
    // line and shows no bonus or multiplier symbol (every strip has room).
    for (int r = 0; r < MachineScript::kReels; ++r)
      for (int row = 0; row < MachineScript::kRows; ++row) {
        SCOPED_TRACE(testing::Message() << "reel " << r << ", row " << row);
        EXPECT_EQ(*shown[r][row], m.cell(r, row));
        EXPECT_NE(*shown[r][row], "");
        EXPECT_NE(*shown[r][row], m.roles.bonus);
        for (const auto& mult : m.roles.multipliers) EXPECT_NE(*shown[r][row], mult.symbol);
      }
    EXPECT_TRUE(lineWins(m, shown).empty());
    // The columns differ: no reel repeats the one before it.
    for (int r = 1; r < MachineScript::kReels; ++r)
      EXPECT_FALSE(m.cell(r, 0) == m.cell(r - 1, 0) && m.cell(r, 1) == m.cell(r - 1, 1) &&
                   m.cell(r, 2) == m.cell(r - 1, 2))
          << "reel " << r;
    // Quietly: no stop sound, nothing moving, nothing paid.
    EXPECT_EQ(f.countPlayed("Blob"), 0);
    EXPECT_FALSE(m.isSpinning);
    EXPECT_EQ(m.lastPaid(), 0u);

    // The first spin winds up, scrolls, stops each reel with its sound and
    // lands on its drawn stops.
    f.player().cash = 100000000;
    Autoplay play(f.game, m, nullptr);
    play.setTarget(1);
    for (int frames = 0; !play.beforeFrame() && frames < 20000; ++frames) f.frame();
    EXPECT_EQ(play.evaluated(), 1);
    // Each stop plays its sound (the panel beside the reels may chime too).
    EXPECT_GE(f.countPlayed("Blob"), MachineScript::kReels);
    f.frames(120);  // the settles end
    const MachineScript::Grid after = testing_support::shownGrid(m, names);
    const auto& strip = m.sprite_element;
    const int n = int(strip.size());
    for (int r = 0; r < MachineScript::kReels; ++r) {
      const int stop = m.drawnSpin().stops[std::size_t(r)];
      for (int row = 0; row < MachineScript::kRows; ++row) {
        SCOPED_TRACE(testing::Message() << "after the spin, reel " << r << ", row " << row);
        EXPECT_EQ(*after[r][row], strip[std::size_t((stop + row - 1 + n) % n)].name());
        EXPECT_EQ(*after[r][row], m.cell(r, row));
      }
    }
  }
}
