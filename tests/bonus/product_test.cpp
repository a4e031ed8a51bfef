/*
 * Checks buying from an offer. Kup takes diamonds and gives tickets or chests, KupDiamenty takes
 * cash and gives diamonds; a purchase that the wallet can pay for plays its sounds, saves through
 * the wallet and reports to onBought. The tests fill the wallet, set the offer, buy, and then
 * compare balances, labels, sounds and the save file on disk. One of them also makes the disk
 * refuse a rename while the wallet loads.
 */
#include "bonus/product.h"

#include <cerrno>
#include <fstream>
#include <iterator>

#include "bonus_fixture.h"
#include "platform/app_services.h"

namespace {

class ProductTest : public bonus_test::BonusFixture {
 public:
  ProductTest() {
    product = &scene.createObject("Offer").addComponent<Product>();
    product->player = &player;
    product->audiomanager = audio;
    // The flag is true for a purchase made with KupDiamenty and false for one made with Kup.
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
    // A save or a sound left from the case before would otherwise count as this one's.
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
      // One of the two balances starts at 0, so a sum still equal to held shows that nothing was
      // taken.
      EXPECT_EQ(player.cash + player.diamonds, c.held);
      continue;
    }
    // The order counts too: the cheer is recorded before the click.
    EXPECT_EQ(soundsPlayed(), (std::vector<std::string>{"Piano Cheer 1", "Click"}));
    EXPECT_EQ(player.cash, 0u);
    EXPECT_EQ(c.diamondsForCash ? player.diamonds : player.loteryTickets, 5u);
    if (c.diamondsForCash) {
      EXPECT_EQ(player.diamonds_text->text(), "5");
      // The offer names tickets in this case as well, so a count of 0 shows that none were handed
      // out beside the diamonds.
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
  // Tickets in the record mean that they were added before the save was written, together with the
  // payment of 100 - 20 = 80.
  EXPECT_EQ(record->loteryTickets, 5u);
  EXPECT_EQ(record->diamonds, 80u);
  EXPECT_EQ(player.diamonds_text->text(), "80");  // the labels follow the payment

  offer(RodzajProduktu::Chest, 3, 30);
  product->Kup();
  EXPECT_EQ(player.boxes, 3);
  EXPECT_EQ(counter->NumberOfBoxesDisplayer->text(), "3");
  record = savedRecord();
  ASSERT_TRUE(record);
  // The payment of 30 for the chests reaches the disk, 80 - 30 = 50, and the tickets saved earlier
  // are kept.
  EXPECT_EQ(record->diamonds, 50u);
  EXPECT_EQ(record->loteryTickets, 5u);
}

TEST_F(ProductTest, DiamondsForCashIgnoreWhatTheOfferSells) {
  player.cash = 1000;
  offer(RodzajProduktu::Chest, 7, 600);
  product->KupDiamenty();
  EXPECT_EQ(player.diamonds, 7u);
  EXPECT_EQ(player.boxes, 0);
  // The price counts in cash here, 1000 - 600 = 400, while Kup takes the same field in diamonds.
  EXPECT_EQ(player.cash, 400u);
  EXPECT_EQ(savedRecord()->diamonds, 7u);
}

// The disk takes everything but a rename: a damaged save cannot be moved aside.
class RenameRefused final : public platform::FileSystemCalls {
 public:
  int createNew(const std::string& p) override { return sys().createNew(p); }
  ssize_t write(int fd, const void* d, std::size_t n) override { return sys().write(fd, d, n); }
  int fsync(int fd) override { return sys().fsync(fd); }
  int close(int fd) override { return sys().close(fd); }
  // Fails the way the system call does, with -1 and a reason in errno. The other calls are passed
  // on to the real file system, so the refused rename is the one difference.
  int rename(const std::string&, const std::string&) override {
    errno = EPERM;
    return -1;
  }
  int unlink(const std::string& p) override { return sys().unlink(p); }
  int openDirectory(const std::string& p) override { return sys().openDirectory(p); }

 private:
  static platform::FileSystemCalls& sys() { return platform::systemFileSystem(); }
};

// A damaged save the wallet could not move aside is never saved over, and
// a purchase is no way round that: every offer goes through the wallet's save.
TEST_F(ProductTest, APurchaseDoesNotSaveOverADamagedFileKeptInPlace) {
  const std::vector<char> damaged(60, 0x55);
  const auto file = dir.path() / "PlayerData.brn";
  struct Case {
    const char* what;
    RodzajProduktu kind;
    bool diamondsForCash;
  };
  const Case cases[] = {{"tickets for diamonds", RodzajProduktu::LottertTicket, false},
                        {"chests for diamonds", RodzajProduktu::Chest, false},
                        {"diamonds for cash", RodzajProduktu::LottertTicket, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Writes the damaged bytes afresh for each case, so the comparison at the end starts from
    // known content.
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(damaged.data(), std::streamsize(damaged.size()));
    RenameRefused calls;
    // The refusing calls are in place for Load alone. During the purchase it is what the wallet
    // remembers from that load that has to hold the save back.
    app->setFileSystem(&calls);
    player.Load();
    app->setFileSystem(nullptr);
    // Makes sure that Load took the path meant here; otherwise an untouched file would prove
    // nothing.
    ASSERT_NE(app->logLines().back().find("will not save over it"), std::string::npos) << app->logLines().back();
    // The balances are set after Load so that loading cannot change them.
    player.diamonds = 100;
    player.cash = 1000;
    offer(c.kind, 5, 20);
    c.diamondsForCash ? product->KupDiamenty() : product->Kup();
    frame();
    // The purchase itself still goes through in memory; just the writing is held back.
    ASSERT_EQ(bought.size(), 1u);
    bought.clear();
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::vector<char>(std::istreambuf_iterator<char>(in), {}), damaged);
  }
}

TEST_F(ProductTest, AFreeOfferAlwaysGoesThrough) {
  // A price of 0 is met even by a wallet that the test has put nothing into.
  offer(RodzajProduktu::LottertTicket, 1, 0);
  product->Kup();
  EXPECT_EQ(player.loteryTickets, 1u);
  EXPECT_EQ(bought.size(), 1u);
}

}  // namespace
