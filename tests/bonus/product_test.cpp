#include "bonus/product.h"

#include "bonus_fixture.h"

namespace {

class ProductTest : public bonus_test::BonusFixture {
 public:
  ProductTest() {
    product = &scene.createObject("Offer").addComponent<Product>();
    product->player = &player;
    product->audiomanager = audio;
    product->onBought = [this](const Product&, bool diamonds) { bought.push_back(diamonds); };
    frame();
  }
  void offer(RodzajProduktu what, int32_t ilosc, int32_t cena) { product->tenProdukt = {what, ilosc, cena}; }

  Product* product = nullptr;
  std::vector<bool> bought;
};

// A wallet holding exactly the price can buy and ends at 0; one short is
// refused without a sound, a save or a change.
TEST_F(ProductTest, ExactPriceBuysOneShortIsRefused) {
  struct Case {
    const char* what;
    bool diamondsForCash;
    uint64_t held;
    bool buys;
  };
  const Case cases[] = {{"tickets for diamonds", false, 20, true},
                        {"tickets for diamonds", false, 19, false},
                        {"diamonds for cash", true, 5000, true},
                        {"diamonds for cash", true, 4999, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " holding " + std::to_string(c.held));
    std::filesystem::remove(dir.path() / "PlayerData.brn");
    scene.audioRecord().clear();
    bought.clear();
    player.loteryTickets = 0;
    player.cash = c.diamondsForCash ? c.held : 0;
    player.diamonds = c.diamondsForCash ? 0 : c.held;
    offer(RodzajProduktu::LottertTicket, 5, c.diamondsForCash ? 5000 : 20);
    c.diamondsForCash ? product->KupDiamenty() : product->Kup();
    if (!c.buys) {
      EXPECT_TRUE(soundsPlayed().empty());
      EXPECT_FALSE(saved());
      EXPECT_TRUE(bought.empty());
      EXPECT_EQ(player.cash + player.diamonds, c.held);
      continue;
    }
    EXPECT_EQ(soundsPlayed(), (std::vector<std::string>{"Piano Cheer 1", "Click"}));
    EXPECT_EQ(player.cash, 0u);
    EXPECT_EQ(c.diamondsForCash ? player.diamonds : player.loteryTickets, 5u);
    if (c.diamondsForCash) {
      EXPECT_EQ(player.diamonds_text->text(), "5");
      EXPECT_EQ(player.loteryTickets, 0u);
    } else {
      EXPECT_EQ(player.diamonds, 0u);
    }
    EXPECT_EQ(player.cash_text->text(), "0");
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_EQ(bought[0], c.diamondsForCash);
  }
}

// Tickets reach the save file with the payment; chests do not (they are
// never saved), while the payment does.
TEST_F(ProductTest, TicketsAreSavedChestsAreNot) {
  player.diamonds = 100;
  offer(RodzajProduktu::LottertTicket, 5, 20);
  product->Kup();
  auto record = savedRecord();
  ASSERT_TRUE(record);
  EXPECT_EQ(record->loteryTickets, 5u);
  EXPECT_EQ(record->diamonds, 80u);
  EXPECT_EQ(player.diamonds_text->text(), "80");  // the labels follow the payment

  offer(RodzajProduktu::Chest, 3, 30);
  product->Kup();
  EXPECT_EQ(player.boxes, 3);
  EXPECT_EQ(counter->NumberOfBoxesDisplayer->text(), "3");
  record = savedRecord();
  ASSERT_TRUE(record);
  EXPECT_EQ(record->diamonds, 50u);
  EXPECT_EQ(record->loteryTickets, 5u);
}

TEST_F(ProductTest, DiamondsForCashIgnoreWhatTheOfferSells) {
  player.cash = 1000;
  offer(RodzajProduktu::Chest, 7, 600);
  product->KupDiamenty();
  EXPECT_EQ(player.diamonds, 7u);
  EXPECT_EQ(player.boxes, 0);
  EXPECT_EQ(player.cash, 400u);
  EXPECT_EQ(savedRecord()->diamonds, 7u);
}

TEST_F(ProductTest, AFreeOfferAlwaysGoesThrough) {
  offer(RodzajProduktu::LottertTicket, 1, 0);
  product->Kup();
  EXPECT_EQ(player.loteryTickets, 1u);
  EXPECT_EQ(bought.size(), 1u);
}

}  // namespace
