#include "bonus/chest_to_open.h"

#include "bonus_fixture.h"

namespace {

using bonus_test::table;
constexpr auto kCash = RodzajNagrody::Kredyty;
constexpr auto kDiamonds = RodzajNagrody::Diamenty;

class ChestToOpenTest : public bonus_test::BonusFixture {
 public:
  ChestToOpenTest() {
    platform::SceneObject& screen = scene.createObject("Chest Screen");
    screen.addComponent<platform::Canvas>();
    platform::SceneObject& o = screen.addChild("Chest");
    auto& r = o.addComponent<platform::UIRect>();
    r.anchor = {0.5f, 0.5f};
    r.size = {400, 400};
    o.addComponent<platform::UIImage>();
    chest = &o.addComponent<ChestToOpen>();
    chest->ClosedChest = platform::Picture("closed", {});
    chest->OpenedChest = platform::Picture("open", {});
    o.getComponent<platform::UIImage>()->picture = chest->ClosedChest;
    chest->playerscript = &player;
    chest->lootboxes = counter;
    counter->chesttoopen = chest;
    for (int i = 0; i < 3; ++i) {
      platform::SceneObject& slot = screen.addChild("Slot " + std::to_string(i));
      auto& img = slot.addComponent<platform::UIImage>();
      label(slot, "Slot Amount");
      slot.setActive(false);
      chest->Prize.push_back(&img);
    }
    chest->NumberOfBoxes = &label(screen, "Chests Left");
    chest->Nagroda = table({{kCash, 100, 3}, {kDiamonds, 2, 3}, {kCash, 500, 2}});
    chest->onOpened = [this](const std::array<int32_t, 3>& s) { opened.push_back(s); };
  }

  void press() { driver.pointerDown(centre); }
  void release() { driver.pointerUp(centre); }
  // Presses, holds for `seconds` and lets go.
  void hold(double seconds) {
    press();
    frame();
    driver.runSeconds(seconds - 1.0 / 60);
    release();
    frame();
  }
  bool slotShown(int i) const { return chest->Prize[std::size_t(i)]->object().activeSelf(); }
  std::string slotText(int i) const {
    return chest->Prize[std::size_t(i)]->object().child(0).getComponent<platform::UIText>()->text();
  }
  float scale() const { return chest->object().localScale().x; }

  const platform::Vec2 centre{960, 540};
  ChestToOpen* chest = nullptr;
  std::vector<std::array<int32_t, 3>> opened;
};

// Held at 0, 0.5 and 1.0 s: opens at 1.5 s; a release in the last half
// second does not stop it; an earlier release does, and the chest shrinks back.
TEST_F(ChestToOpenTest, HoldTimesThatOpenAndThatDoNot) {
  struct Case {
    double heldSeconds;
    bool opens;
  };
  const Case cases[] = {{0.3, false}, {0.9, false}, {1.2, true}, {2.0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heldSeconds);
    player.boxes = 1;
    chest->chestIsOpen = false;
    chest->object().setLocalScale({1, 1, 1});
    opened.clear();
    double start = now(), openedAt = -1;
    press();
    frame();
    bool swelled = false;
    auto step = [&] {
      frame();
      swelled = swelled || scale() > 1.0f;
      if (openedAt < 0 && chest->chestIsOpen) openedAt = now() - start;
    };
    while (now() - start < c.heldSeconds - 1e-9) step();
    release();
    while (now() - start < 2.5) step();
    EXPECT_TRUE(swelled);
    EXPECT_EQ(chest->chestIsOpen, c.opens);
    if (c.opens) {
      EXPECT_GE(openedAt, 1.5 - 1e-9);
      EXPECT_LE(openedAt, 1.5 + 1.0 / 60 + 1e-9);
    }
    EXPECT_EQ(opened.size(), c.opens ? 1u : 0u);
    if (!c.opens) {
      EXPECT_FLOAT_EQ(scale(), 1.0f);
      EXPECT_EQ(player.boxes, 1);
      EXPECT_EQ(chest->object().getComponent<platform::UIImage>()->picture.name(), "closed");
    } else {
      // Let go before the opening it shrinks back; held through it, it stays swollen until closed.
      if (c.heldSeconds > 1.5) {
        EXPECT_GT(scale(), 1.05f);
      } else {
        EXPECT_FLOAT_EQ(scale(), 1.0f);
      }
      EXPECT_EQ(player.boxes, 0);
      EXPECT_EQ(chest->object().getComponent<platform::UIImage>()->picture.name(), "open");
    }
  }
}

TEST_F(ChestToOpenTest, OpeningShowsThreePrizesAndPaysThem) {
  player.boxes = 2;
  frame();
  hold(1.6);
  ASSERT_TRUE(chest->chestIsOpen);
  ASSERT_EQ(opened.size(), 1u);
  uint64_t cash = 0, diamonds = 0;
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(slotShown(i));
    const Nagrody& n = chest->Nagroda[std::size_t(opened[0][std::size_t(i)])];
    EXPECT_EQ(slotText(i), std::to_string(n.Ilosc));
    EXPECT_EQ(chest->Prize[std::size_t(i)]->picture.name(), n.sprite.name());
    (n.Rodzaj == kCash ? cash : diamonds) += uint64_t(n.Ilosc);
  }
  frames(80);  // the cash count ends
  EXPECT_EQ(player.cash, cash);
  EXPECT_EQ(player.diamonds, diamonds);
  EXPECT_EQ(player.boxes, 1);
  EXPECT_EQ(chest->NumberOfBoxes->text(), "1");
  EXPECT_EQ(counter->NumberOfBoxesDisplayer->text(), "1");
  EXPECT_TRUE(saved());
}

// With two chests: open, close, open pays three new prizes each time; the
// closing press opens nothing and takes no chest.
TEST_F(ChestToOpenTest, CloseAndOpenAgain) {
  player.boxes = 2;
  frame();
  hold(1.6);
  ASSERT_TRUE(chest->chestIsOpen);
  driver.click(centre);
  frames(2);
  EXPECT_FALSE(chest->chestIsOpen);
  EXPECT_FLOAT_EQ(scale(), 1.0f);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(slotShown(i));
  driver.runSeconds(2);
  EXPECT_EQ(player.boxes, 1);
  EXPECT_EQ(opened.size(), 1u);
  hold(1.6);
  EXPECT_TRUE(chest->chestIsOpen);
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_EQ(player.boxes, 0);
}

// The last chest leaves the count at 0: the counter's background goes on
// the next frame and its icon is set level, to stay.
TEST_F(ChestToOpenTest, OpeningTheLastChest) {
  player.boxes = 1;
  frame();
  frames(5);  // the icon has started to rock
  ASSERT_NE(counter->ChestIcon->object().localRotation().z, 0.0f);
  ASSERT_TRUE(counter->BackgroundOfNumber->object().activeSelf());
  press();
  ASSERT_TRUE(runUntil([&] { return chest->chestIsOpen; }, 200));
  EXPECT_EQ(player.boxes, 0);
  EXPECT_EQ(counter->NumberOfBoxesDisplayer->text(), "0");
  EXPECT_EQ(chest->NumberOfBoxes->text(), "0");
  frame();
  EXPECT_FALSE(counter->BackgroundOfNumber->object().activeSelf());
  // At the latest once a 2 s pause at the top of a rock is over.
  EXPECT_TRUE(runUntil([&] { return counter->ChestIcon->object().localRotation().z == 0.0f; }, 125));
  frames(200);
  EXPECT_EQ(counter->ChestIcon->object().localRotation().z, 0.0f);
  release();
}

TEST_F(ChestToOpenTest, WithoutAChestPressesDoNothing) {
  player.boxes = 0;
  frame();
  hold(2.0);
  EXPECT_FALSE(chest->chestIsOpen);
  EXPECT_FALSE(chest->buttonPushed);
  // An open chest stays open until a chest arrives.
  player.boxes = 1;
  hold(1.6);
  ASSERT_TRUE(chest->chestIsOpen);
  driver.click(centre);
  frames(2);
  EXPECT_TRUE(chest->chestIsOpen);
  counter->AddBoxes(1);
  driver.click(centre);
  frames(2);
  EXPECT_FALSE(chest->chestIsOpen);
}

// Weights 1 and 1: every draw is 1 (from 1 up to 1), so all three slots
// show the first prize.
TEST_F(ChestToOpenTest, WeightsOneAndOneAlwaysGiveTheFirstPrize) {
  chest->Nagroda = table({{kDiamonds, 4, 1}, {kCash, 900, 1}});
  player.boxes = 1;
  frame();
  hold(1.6);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], (std::array<int32_t, 3>{0, 0, 0}));
  EXPECT_EQ(player.diamonds, 12u);
  EXPECT_EQ(player.cash, 0u);
}

TEST_F(ChestToOpenTest, ActivationShowsTheCount) {
  player.boxes = 4;
  frame();
  EXPECT_EQ(chest->NumberOfBoxes->text(), "4");
  player.boxes = 6;
  chest->object().parent()->setActive(false);
  chest->object().parent()->setActive(true);
  EXPECT_EQ(chest->NumberOfBoxes->text(), "6");
}

// Over many openings the slots follow the weights, the last prize one chance short.
TEST_F(ChestToOpenTest, PrizesFollowTheWeights) {
  chest->Nagroda = table({{kCash, 1, 5}, {kCash, 10, 3}, {kCash, 100, 3}});
  frame();
  std::vector<int> counts(3, 0);
  for (int k = 0; k < 150; ++k) {
    player.boxes = 2;
    if (chest->chestIsOpen) {
      driver.click(centre);
      frames(2);
    }
    uint64_t before = player.cash;
    hold(1.55);
    ASSERT_TRUE(chest->chestIsOpen);
    uint64_t paid = 0;
    for (int i = 0; i < 3; ++i) {
      int idx = opened.back()[std::size_t(i)];
      ++counts[std::size_t(idx)];
      paid += uint64_t(chest->Nagroda[std::size_t(idx)].Ilosc);
    }
    EXPECT_EQ(player.cash - before, paid);
  }
  EXPECT_LT(bonus_test::chiSquare(counts, {5.0 / 10, 3.0 / 10, 2.0 / 10}), bonus_test::chiSquareBound(2));
}

}  // namespace

// A press with no chest says where to get one, in the hint's place; the hint
// comes back with a chest and hides while the chest stands open.
TEST_F(ChestToOpenTest, APressWithNoChestSaysWhereToGetOneAndTheOpenChestHidesTheHint) {
  platform::SceneObject& hint = chest->object().parent()->addChild("Hint");
  platform::SceneObject& none = chest->object().parent()->addChild("None");
  none.setActive(false);
  chest->hint = &hint;
  chest->noChest = &none;
  player.boxes = 0;
  frame();
  hold(0.5);
  EXPECT_TRUE(none.activeSelf());
  EXPECT_FALSE(hint.activeSelf());
  player.boxes = 1;
  hold(1.6);
  ASSERT_TRUE(chest->chestIsOpen);
  EXPECT_FALSE(none.activeSelf());
  EXPECT_FALSE(hint.activeSelf());  // the prizes stand in the open
  // The last chest opened: a press says so again and leaves the prizes shown.
  driver.click(centre);
  frames(2);
  EXPECT_TRUE(chest->chestIsOpen);
  EXPECT_TRUE(none.activeSelf());
  counter->AddBoxes(1);
  driver.click(centre);
  frames(2);
  EXPECT_FALSE(chest->chestIsOpen);
  EXPECT_FALSE(none.activeSelf());
  EXPECT_TRUE(hint.activeSelf());
}
