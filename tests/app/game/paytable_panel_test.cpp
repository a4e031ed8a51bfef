// The paytable: opened by "?", it shows each machine's pays as round
// multiples and as cash at the stake of the moment (paid as a line pays),
// the rule they pay by, the lines, and the return.
#include "app/game/screens/paytable_panel.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/ui.h"
#include "platform/ui_event_system.h"
#include "support/game_fixture.h"

using testing_support::GameFixture;

TEST(Paytable, OpensWithTheCashAtTheCurrentStake) {
  // The multiples as a designer writes them (0.2, never 0.200000003).
  const std::map<std::string, std::vector<std::string>> multiples = {
      {"classic", {"2x", "5x", "10x"}}, {"miami", {"0.2x", "2x", "20x"}}, {"soccer", {"1x", "5x", "50x"}}};
  for (const char* name : {"classic", "miami", "soccer"}) {
    SCOPED_TRACE(name);
    GameFixture f(name);
    f.frames(2);
    MachineScript& m = f.machine();
    m.StakeUp();
    platform::SceneObject& canvas = m.object().parent()->child(m.object().parent()->childCount() - 1);
    platform::SceneObject* panel = canvas.find("Paytable");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->activeSelf());
    canvas.find("Paytable Button")->getComponent<platform::UIButton>()->press();
    EXPECT_TRUE(panel->activeSelf());
    const float pays[3] = {m.trojka, m.czworka, m.piatka};
    for (int k = 0; k < 3; ++k) {
      const std::string run = std::to_string(k + 3);
      auto text = [&](const std::string& cell) {
        platform::SceneObject* o = panel->find(cell + " " + run);
        return o ? o->getComponent<platform::UIText>()->text() : "(no " + cell + " " + run + ")";
      };
      EXPECT_EQ(text("Pays"), run + " OF A KIND");
      EXPECT_EQ(text("Multiple"), multiples.at(name)[k]);
      auto expected = uint64_t(int64_t(float(double(m.getStake())) * pays[k]));
      EXPECT_EQ(text("Cash"), platform::amountText(expected));
    }
    EXPECT_EQ(panel->find("Pays Caption")->getComponent<platform::UIText>()->text(), "EVERY SYMBOL PAYS ALIKE");
    EXPECT_NE(panel->find("Pays Rule"), nullptr);
    // Twenty diagrams of fifteen cells each.
    for (int p = 1; p <= 20; ++p) ASSERT_NE(panel->find("Payline " + std::to_string(p)), nullptr);
    EXPECT_EQ(panel->find("Payline 20")->childCount(), 16u);
    EXPECT_NE(panel->find("Return"), nullptr);
    EXPECT_EQ(panel->find("Multiplier Text") != nullptr, std::string(name) == "miami");
    panel->find("Paytable Close")->getComponent<platform::UIButton>()->press();
    EXPECT_FALSE(panel->activeSelf());
  }
}

// The social panel's avatars sit where the paytable's title and close button
// are: the open paytable stands over them and takes the pointer.
TEST(Paytable, StandsOverTheSocialPanel) {
  for (const char* name : {"classic", "miami", "soccer"}) {
    SCOPED_TRACE(name);
    GameFixture f(name);
    f.frames(2);
    MachineScript& m = f.machine();
    platform::SceneObject& canvas = m.object().parent()->child(m.object().parent()->childCount() - 1);
    canvas.find("Paytable Button")->getComponent<platform::UIButton>()->press();
    platform::SceneObject* panel = canvas.find("Paytable");
    platform::SceneObject* social = f.scene->find(std::string("Social Panel ") + name);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(social, nullptr);
    EXPECT_GT(platform::uiLayerOf(*panel), platform::uiLayerOf(*social));
    platform::SceneObject* close = panel->find("Paytable Close");
    const platform::Rect r = close->getComponent<platform::UIRect>()->scaledCanvasRect();
    EXPECT_EQ(f.scene->ui().hit({r.x + r.w / 2, r.y + r.h / 2}), close);
  }
}
