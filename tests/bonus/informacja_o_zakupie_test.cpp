/*
 * Checks the bubble that announces a purchase: aktywuj fills in amount, price and picture, places
 * the bubble and switches its object on, and the frames that follow lift it until it hides itself.
 * The fixture builds it hidden, so a test has to call aktywuj before stepping frames.
 */
#include "bonus/informacja_o_zakupie.h"

#include "bonus_fixture.h"

namespace {

class BubbleTest : public bonus_test::BonusFixture {
 public:
  BubbleTest() {
    platform::SceneObject& canvas = scene.createObject("Canvas");
    canvas.addComponent<platform::Canvas>();
    platform::SceneObject& o = canvas.addChild("Bubble");
    auto& r = o.addComponent<platform::UIRect>();
    r.anchor = {0, 0};
    bubble = &o.addComponent<InformacjaOZakupie>();
    bubble->rt = &r;
    bubble->co = &o.addChild("What").addComponent<platform::UIImage>();
    bubble->ile = &label(o, "Quantity");
    bubble->zaile = &label(o, "Price");
    bubble->chest = platform::Picture("chest", {});
    bubble->lotteryTicket = platform::Picture("ticket", {});
    // Starting hidden makes the later activeSelf check prove that aktywuj itself shows the bubble.
    o.setActive(false);
    frame();
  }
  platform::Vec2 at() const { return bubble->rt->anchoredPosition; }

  InformacjaOZakupie* bubble = nullptr;
};

TEST_F(BubbleTest, ShowsWhatWasBoughtAndRisesTenUnitsInFortyFrames) {
  bubble->aktywuj({500, 300}, RodzajProduktu::Chest, "5", "20");
  EXPECT_EQ(bubble->ile->text(), "+ 5");
  EXPECT_EQ(bubble->zaile->text(), "- 20");
  EXPECT_EQ(bubble->co->picture.name(), "chest");
  EXPECT_TRUE(bubble->object().activeSelf());
  EXPECT_FLOAT_EQ(at().x, 425);
  EXPECT_FLOAT_EQ(at().y, 300);
  EXPECT_EQ(bubble->cel, (platform::Vec3{425, 310, 0}));
  // Frames 1 to 39 climb 0.25 each, so y is 309.75 after the last of them; the fortieth reaches
  // 310 and hides the bubble.
  for (int k = 1; k < 40; ++k) {
    frame();
    ASSERT_NEAR(at().y, 300 + 0.25f * float(k), 1e-3) << "frame " << k;
    ASSERT_TRUE(bubble->object().activeSelf());
  }
  frame();
  EXPECT_FLOAT_EQ(at().y, 310);
  EXPECT_FALSE(bubble->wlaczony);
  EXPECT_FALSE(bubble->object().activeSelf());
}

TEST_F(BubbleTest, ANewPurchaseRestartsItFromTheNewPlace) {
  bubble->aktywuj({500, 300}, RodzajProduktu::Chest, "1", "10");
  frames(20);
  bubble->aktywuj({900, 100}, RodzajProduktu::LottertTicket, "5", "20");
  EXPECT_EQ(bubble->co->picture.name(), "ticket");
  EXPECT_FLOAT_EQ(at().x, 825);
  EXPECT_FLOAT_EQ(at().y, 100);
  // Twenty frames of the first run have passed; if they still counted, the bubble would vanish
  // within these 39.
  frames(39);
  EXPECT_TRUE(bubble->object().activeSelf());
  frame();
  EXPECT_FALSE(bubble->object().activeSelf());
}

}  // namespace
