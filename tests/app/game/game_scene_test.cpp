// The whole game's buttons that cannot be used now: each looks unavailable,
// runs nothing when tapped, and says why in the one bubble the scene keeps
// over every screen.
#include "app/game/game_scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "bonus/product.h"
#include "effects/reason_bubble.h"
#include "platform/scene_driver.h"
#include "support/game_fixture.h"
#include "support/layout.h"

using testing_support::GameFixture;

namespace {

ReasonBubble& bubbleOf(GameFixture& g) {
  platform::SceneObject* o = g.scene->find("Reason Bubble");
  if (!o) throw std::logic_error("no reason bubble");
  return *o->getComponent<ReasonBubble>();
}

platform::UIButton& buttonNamed(GameFixture& g, const std::string& name) {
  platform::SceneObject* o = g.scene->find(name);
  if (!o) throw std::logic_error("no " + name);
  return *o->getComponent<platform::UIButton>();
}

// A tap in the middle of the button, through the event system.
void tap(GameFixture& g, const platform::UIButton& b) {
  platform::Rect r = b.object().getComponent<platform::UIRect>()->scaledCanvasRect();
  platform::SceneDriver(*g.scene).click({r.x + r.w / 2, r.y + r.h / 2});
}

struct Case {
  const char* what;
  const char* screen;
  std::function<void(GameFixture&)> setUp;
  std::function<platform::UIButton&(GameFixture&)> button;
  std::function<std::string(GameFixture&)> state;  // what a press that ran would change
  std::string reason;
};

}  // namespace

TEST(UnavailableButtons, ATapSaysWhyAndChangesNothing) {
  const GameData data = testing_support::shippedGameData();
  const std::string unlock = std::to_string(data.menu.unlockLevels[0]);
  const Case cases[] = {
      {"BUY without the diamonds", "shop", [](GameFixture& g) { g.player().diamonds = 4; },
       [](GameFixture& g) -> platform::UIButton& { return buttonNamed(g, "Shop Buy 0"); },
       [](GameFixture& g) { return std::to_string(g.player().diamonds) + "/" + std::to_string(g.player().loteryTickets); },
       "Not enough diamonds"},
      {"BUY without the cash", "shop", [](GameFixture& g) { g.player().cash = 4999; },
       [](GameFixture& g) -> platform::UIButton& { return buttonNamed(g, "Shop Buy 4"); },
       [](GameFixture& g) { return std::to_string(g.player().cash) + "/" + std::to_string(g.player().diamonds); },
       "Not enough cash"},
      {"the wheel's SPIN without a ticket", "wheel", [](GameFixture& g) { g.player().loteryTickets = 0; },
       [](GameFixture& g) -> platform::UIButton& { return buttonNamed(g, "Wheel Spin"); },
       [](GameFixture& g) { return std::to_string(g.countPlayed("Spinning")); }, "Get a ticket"},
      {"+ at the largest stake", "classic", [](GameFixture& g) { g.machine().setStakeForTest(500); },
       [](GameFixture& g) -> platform::UIButton& { return *g.machine().stakeUp; },
       [](GameFixture& g) { return std::to_string(g.machine().getStake()) + "/" + std::to_string(g.countPlayed("Click")); },
       "Highest stake"},
      {"− at the smallest stake", "classic", [](GameFixture& g) { g.machine().setStakeForTest(100); },
       [](GameFixture& g) -> platform::UIButton& { return *g.machine().stakeDown; },
       [](GameFixture& g) { return std::to_string(g.machine().getStake()) + "/" + std::to_string(g.countPlayed("Click")); },
       "Lowest stake"},
      {"a locked machine", "menu", [](GameFixture& g) { g.player().level = 1; },
       [&data](GameFixture& g) -> platform::UIButton& { return buttonNamed(g, "Icon " + data.machines[1].machine_name); },
       [](GameFixture& g) { return std::to_string(g.countPlayed("Click")); }, "Reach level " + unlock},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameFixture g(data, c.screen);
    c.setUp(g);
    g.frames(3);
    platform::UIButton& b = c.button(g);
    EXPECT_FALSE(b.usable()) << "drawn bright";
    EXPECT_EQ(b.unavailable(), c.reason);
    const std::string before = c.state(g);
    EXPECT_EQ(bubbleOf(g).showing(), "");
    tap(g, b);
    g.frames(1);
    EXPECT_EQ(bubbleOf(g).showing(), c.reason);
    EXPECT_EQ(c.state(g), before) << "the press ran";
    // It hides no other button on the screen (the wheel's GET MORE sits
    // right over its SPIN).
    const platform::Rect shown = g.scene->find("Reason Bubble")->getComponent<platform::UIRect>()->scaledCanvasRect();
    platform::Scene::visit(g.scene->root(), [&](platform::SceneObject& o) {
      const auto* other = o.getComponent<platform::UIButton>();
      const auto* r = o.getComponent<platform::UIRect>();
      if (other && r && other != &b && o.activeInHierarchy()) {
        const platform::Rect q = r->scaledCanvasRect();
        EXPECT_FALSE(shown.x < q.x + q.w && q.x < shown.x + shown.w && shown.y < q.y + q.h && q.y < shown.y + shown.h)
            << "the bubble covers " << o.name();
      }
      return true;
    });
    // The bubble goes after its time, and the button keeps its reason.
    g.frames(int(data.options.reasonBubbleSeconds * 60) + 2);
    EXPECT_EQ(bubbleOf(g).showing(), "");
    EXPECT_EQ(b.unavailable(), c.reason);
  }
}

TEST(UnavailableButtons, TheReasonGoesAsSoonAsThePressCanRun) {
  // Paid up, on a stake with room, at the unlock level: bright and working.
  const GameData data = testing_support::shippedGameData();
  GameFixture shop(data, "shop");
  shop.player().diamonds = 4;
  shop.frames(2);
  platform::UIButton& buy = buttonNamed(shop, "Shop Buy 0");
  ASSERT_FALSE(buy.usable());
  shop.player().diamonds = 5;  // exactly the price
  shop.frames(1);
  EXPECT_TRUE(buy.usable());
  EXPECT_TRUE(buy.press());
  EXPECT_EQ(shop.player().diamonds, 0u);
  shop.frames(1);
  EXPECT_EQ(buy.unavailable(), "Not enough diamonds");

  GameFixture classic(data, "classic");
  classic.machine().setStakeForTest(400);
  classic.frames(2);
  platform::UIButton& up = *classic.machine().stakeUp;
  EXPECT_TRUE(up.usable());
  EXPECT_TRUE(up.press());
  EXPECT_EQ(classic.machine().getStake(), 500u);
  classic.frames(1);
  EXPECT_EQ(up.unavailable(), "Highest stake");
  EXPECT_TRUE(classic.machine().stakeDown->usable());

  GameFixture menu(data, "menu");
  menu.player().level = data.menu.unlockLevels[0];
  menu.frames(2);
  EXPECT_TRUE(buttonNamed(menu, "Icon " + data.machines[1].machine_name).usable());
  EXPECT_FALSE(buttonNamed(menu, "Icon " + data.machines[2].machine_name).usable());
}

// The level in the top bar's star: read at full size up to two digits, and
// still large enough to read, inside the star, at three.
TEST(TopBar, TheLevelFitsItsStarAtOneTwoAndThreeDigits) {
  testing_support::TextMeter meter;
  ASSERT_TRUE(meter.ready());
  GameFixture f("classic");
  f.frames(2);
  const platform::SceneObject& hud = *f.game.scene->find("HUD");
  const platform::Rect star = testing_support::uiRect(hud, "Level Star");
  const platform::Rect box = testing_support::uiRect(hud, "Level");
  EXPECT_TRUE(testing_support::inside(box, star));
  platform::UIText& level = *f.player().level_text;
  ASSERT_TRUE(level.shrinkToFit);
  struct Case {
    uint32_t level;
    float smallest;  // the least size it may be drawn at
  };
  // Up to two digits as large as most of the cash beside it.
  const float full = 0.8f * f.player().cash_text->fontSize;
  for (const Case& c : {Case{1, full}, Case{42, full}, Case{100, 28}, Case{999, 28}}) {
    SCOPED_TRACE(c.level);
    level.setAmount(c.level);
    const platform::Vec2 size = meter.size(level);
    const float drawn = level.fontSize * std::min(1.0f, box.w / size.x);
    EXPECT_GE(drawn, c.smallest);
    EXPECT_GE(drawn, 28.0f) << "large enough to read";
  }
}

// A notification that comes by itself stands over the screens and the
// social panel and under every panel and pop-up, so it never covers one.
TEST(Layers, NotificationsStandBetweenThePlayAndEveryPanel) {
  GameFixture f("classic");
  f.frames(2);
  auto layer = [&](const std::string& name) {
    const platform::SceneObject* o = f.game.scene->find(name);
    EXPECT_NE(o, nullptr) << name;
    return o ? platform::uiLayerOf(*o) : 0;
  };
  for (const char* note : {"New Quest Notification", "Quest Finished Notification"}) {
    SCOPED_TRACE(note);
    for (const char* play : {"Social Panel classic", "Social Win classic 0", "Social Message classic 2", "Top Bar"})
      EXPECT_GT(layer(note), layer(play)) << play;
    for (const char* panel : {"Paytable", "Quest Window", "New Level Window", "Big Win Window", "Level Window classic",
                              "Rewards", "Machine Unlock", "Out Of Cash", "Reason Bubble"})
      EXPECT_LT(layer(note), layer(panel)) << panel;
  }
}

// Every label that shows an amount or a count keeps within its box at the
// longest figure its field allows: at full size, or drawn smaller.
TEST(AmountLabels, TheLongestFigureOfEachFieldStaysInItsBox) {
  testing_support::TextMeter meter;
  ASSERT_TRUE(meter.ready());
  GameFixture f("classic");
  f.frames(2);
  const std::string u64 = platform::amountText(UINT64_MAX), i32 = platform::countText(INT32_MAX);
  struct Case {
    const char* label;
    std::string longest;
  };
  const Case cases[] = {
      {"Cash", u64},
      {"Diamonds", u64},
      {"Level", platform::amountText(UINT32_MAX)},
      {"New Level Reward", platform::amountText(uint64_t(UINT32_MAX) * 1000)},
      {"Stake", u64},
      {"Last Win", u64},
      {"Big Win Count", u64},
      {"Chests Count", i32},
      {"Chests Left", i32},
      {"Chest Prize 0 Amount", i32},
      {"Wheel Tickets", u64},
      {"Lottery Spin Label", "x" + u64},
      {"Quest 0 Reward", u64},
      {"Quest 0 Progress", i32 + "/" + i32},
      {"Shop Offer 5 Price", i32},
      {"Shop Offer 5 Quantity", "x" + i32},
      {"Level Stakes soccer 3", u64 + " -\n" + u64},
      {"Social Win classic 0 Text", platform::amountText(8800)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    platform::SceneObject* o = f.game.scene->find(c.label);
    ASSERT_NE(o, nullptr);
    const auto& text = *o->getComponent<platform::UIText>();
    const platform::Rect box = o->getComponent<platform::UIRect>()->canvasRect();
    const bool fits = meter.size(c.longest, text.fontSize, text.bold).x <= box.w;
    EXPECT_TRUE(fits || text.shrinkToFit) << c.longest << " runs past its box";
  }
  // The amounts drawn in the world, on the lottery's cards and the wheel.
  for (const char* name : {"Lottery Card Amount", "Wheel Sector 0 Amount"}) {
    const platform::SceneObject* o = f.game.scene->find(name);
    ASSERT_NE(o, nullptr) << name;
    EXPECT_GT(o->getComponent<platform::WorldText>()->maxWidth, 0) << name;
  }
}
