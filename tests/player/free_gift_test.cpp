// The free gift on its timer: ready at once for a new player, paid at the
// player's level with the cash counted up and the cheer, then ready again
// one interval later on the steady clock, whatever the wall clock does
// meanwhile; the time of the collection is kept in the game's record, and a
// gift that cannot be kept is not paid.
#include "player/free_gift.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/game/game_record.h"
#include "support/game_fixture.h"

using testing_support::GameFixture;

namespace {

constexpr int64_t kStart = 1800000000;  // the wall clock's time at the start of each test

// A game on the menu whose wall clock and steady clock the test sets by hand.
struct GiftFixture : GameFixture {
  int64_t now = kStart;
  double steady = 1000;
  GiftFixture() : GameFixture("menu") {
    scene->app().setWallClock([this] { return now; });
    scene->app().setSteadyClock([this] { return steady; });
  }
  FreeGift& gift() { return *game.gift; }
  std::filesystem::path file(const char* name) const { return dir.path() / name; }
  void writeFile(const char* name, const std::string& text) const {
    std::ofstream(file(name), std::ios::binary) << text;
  }
  // The gift's time as the record on the disk holds it.
  std::optional<int64_t> kept() {
    scene->app().waitUntilWritten();
    std::ifstream in(file("progress.rec"), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string error;
    std::optional<RecordValues> v = recordFromText(ss.str(), error);
    EXPECT_TRUE(v) << error;
    return v ? v->giftCollected : std::nullopt;
  }
  // A record holding only a gift collected at `when`.
  void recordCollectedAt(int64_t when) {
    RecordValues v;
    v.cash = 5000;
    v.giftCollected = when;
    writeFile("progress.rec", recordText(v));
  }
};

}  // namespace

TEST(FreeGift, ANewPlayersFirstGiftIsReadyAndPaysAtTheLevelWithTheCheer) {
  GiftFixture f;
  f.frame();
  f.player().level = 3;
  const GiftData data = testing_support::shippedGameData().gift;
  EXPECT_TRUE(f.gift().ready());
  const uint64_t before = f.player().cash;

  // Collected through its button, as a replay presses it.
  platform::UIButton* button = f.scene->find("Collect Gift")->getComponent<platform::UIButton>();
  ASSERT_TRUE(button->press());
  EXPECT_EQ(f.player().cash, before + 3 * data.amount);  // credited at once
  EXPECT_EQ(f.countPlayed("Piano Cheer 1"), 1);
  f.frame();
  EXPECT_NE(f.player().cash_text->text(), std::to_string(f.player().cash));  // the label counts up
  f.frames(90);
  EXPECT_EQ(f.player().cash_text->text(), platform::amountText(f.player().cash));

  // The time is kept in the record, with the cash it paid.
  EXPECT_EQ(f.kept(), std::optional<int64_t>(kStart));

  // Not again until one interval has passed on the steady clock.
  EXPECT_EQ(f.gift().secondsLeft(), data.intervalSeconds);
  EXPECT_EQ(f.gift().Collect(), 0u);
  f.steady += double(data.intervalSeconds - 1);
  EXPECT_EQ(f.gift().secondsLeft(), 1);
  f.frames(30);  // the label looks four times a second
  EXPECT_EQ(f.scene->find("Collect Gift Time")->getComponent<platform::UIText>()->text(), "0:01");
  f.steady += 1;
  EXPECT_TRUE(f.gift().ready());
  EXPECT_EQ(f.gift().Collect(), 3 * data.amount);
}

// While the game runs the wait is the steady clock's: a wall clock set back
// a day (and put right again), or a year ahead, neither pays early nor
// makes the wait longer.
TEST(FreeGift, AWallClockMovedWhileTheGameRunsChangesNothing) {
  GiftFixture f;
  f.frame();
  const int64_t interval = f.gift().intervalSeconds;
  ASSERT_GT(f.gift().Collect(), 0u);
  for (int64_t shift : {int64_t(-86400), int64_t(86400), int64_t(365) * 86400, int64_t(-1)}) {
    SCOPED_TRACE(shift);
    f.now = kStart + shift;
    EXPECT_EQ(f.gift().secondsLeft(), interval);
    EXPECT_EQ(f.gift().Collect(), 0u);
  }
  f.now = kStart;
  f.steady += double(interval - 71);
  EXPECT_EQ(f.gift().Collect(), 0u) << "71 s before its time";
  f.steady += 71;
  EXPECT_GT(f.gift().Collect(), 0u);
}

// Across starts the wall clock is all there is: the wait left is counted
// from the last collection, and a clock earlier than it (a gift collected
// with the clock a year ahead) waits one interval from now, never longer.
TEST(FreeGift, AStartWaitsWhatIsLeftAndNeverMoreThanOneInterval) {
  struct Case {
    const char* what;
    int64_t collected;
    int64_t left;  // 0: ready
  };
  const int64_t interval = testing_support::shippedGameData().gift.intervalSeconds;
  const Case cases[] = {
      {"a minute ago", kStart - 60, interval - 60},
      {"an interval ago", kStart - interval, 0},
      {"a year ahead", kStart + 365 * 86400, interval},
      {"a second ahead", kStart + 1, interval},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GiftFixture f;
    f.recordCollectedAt(c.collected);
    f.frame();
    ASSERT_TRUE(f.gift().lastCollected());
    EXPECT_EQ(*f.gift().lastCollected(), c.collected);
    EXPECT_EQ(f.gift().secondsLeft(), c.left);
    EXPECT_EQ(f.gift().ready(), c.left == 0);
  }
}

// A player from before the record: gift.json is read once.
TEST(FreeGift, TheGiftFileOfAnOlderGameIsReadWhenThereIsNoRecord) {
  GiftFixture f;
  f.writeFile("gift.json", giftToJson(kStart - 60));
  f.frame();
  ASSERT_TRUE(f.gift().lastCollected());
  EXPECT_EQ(*f.gift().lastCollected(), kStart - 60);
  EXPECT_EQ(f.gift().Collect(), 0u);
  EXPECT_EQ(f.kept(), std::optional<int64_t>(kStart - 60)) << "the record takes it over";
}

// A gift whose collection cannot be written is not paid: it would be paid
// again at every start. The gift says why.
TEST(FreeGift, NothingIsPaidWhileTheGameCannotSave) {
  GiftFixture f;
  std::filesystem::create_directory(f.file("progress.rec"));
  f.frame();
  f.frame();
  const uint64_t before = f.player().cash;
  EXPECT_TRUE(f.gift().ready());
  EXPECT_EQ(f.gift().Collect(), 0u);
  EXPECT_EQ(f.player().cash, before);
  EXPECT_NE(f.gift().refusal().find("cannot save"), std::string::npos) << f.gift().refusal();
}

TEST(FreeGift, EachCollectionIsALogLineWithTheWalletAfterIt) {
  std::ostringstream out;
  GameLog log;
  log.setStream(&out);
  GameFixture f(testing_support::shippedGameData(), "menu", 7, &log);
  f.frame();
  const uint64_t paid = f.game.gift->Collect();
  ASSERT_GT(paid, 0u);
  EXPECT_NE(out.str().find("{\"gift\":{\"paid\":" + std::to_string(paid) + ",\"level\":1},\"wallet\":{\"cash\":" +
                           std::to_string(f.player().cash)),
            std::string::npos)
      << out.str();
}
