// The shop's offers: every price and quantity reads with its thousands
// parted, fits its place at full size, and stays clear of its icon and of
// the buy button beside it.
#include "app/game/screens/shop_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "support/game_fixture.h"
#include "support/layout.h"

using testing_support::GameFixture;

TEST(ShopScreen, EveryPriceReadsAsAnAmountAndFitsBesideItsButton) {
  testing_support::TextMeter meter;
  ASSERT_TRUE(meter.ready());
  const GameData data = testing_support::shippedGameData();
  GameFixture f(data, "shop");
  f.frames(2);
  for (std::size_t i = 0; i < data.shopOffers.size(); ++i) {
    const std::string offer = "Shop Offer " + std::to_string(i);
    SCOPED_TRACE(offer);
    const platform::SceneObject& panel = *f.game.scene->find(offer);
    const auto& price = *panel.find(offer + " Price")->getComponent<platform::UIText>();
    const auto& quantity = *panel.find(offer + " Quantity")->getComponent<platform::UIText>();
    EXPECT_EQ(price.text(), platform::amountText(uint64_t(data.shopOffers[i].price)));
    EXPECT_EQ(quantity.text(), "x" + platform::amountText(uint64_t(data.shopOffers[i].quantity)));
    const platform::Rect box = testing_support::uiRect(panel, offer + " Price");
    EXPECT_LE(meter.size(price).x, box.w) << price.text();
    EXPECT_LE(meter.size(quantity).x, testing_support::uiRect(panel, offer + " Quantity").w) << quantity.text();
    for (const std::string& other : {offer + " Price Icon", "Shop Buy " + std::to_string(i)})
      EXPECT_FALSE(testing_support::overlap(box, testing_support::uiRect(panel, other))) << other;
  }
}
