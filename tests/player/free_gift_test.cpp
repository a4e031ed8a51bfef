// The free gift on its timer of real time: ready at once for a new player,
// paid at the player's level with the cash counted up and the cheer, then
// ready again one interval later; a clock set back never pays twice; the
// time of the collection is kept in gift.json, and a damaged file is logged,
// kept aside and replaced by a fresh start.
#include "player/free_gift.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/game_fixture.h"

using testing_support::GameFixture;

namespace {

constexpr int64_t kStart = 1800000000;  // the wall clock's time at the start of each test

// A game on the menu whose wall clock the test sets by hand.
struct GiftFixture : GameFixture {
  int64_t now = kStart;
  GiftFixture() : GameFixture("menu") {
    scene->app().setWallClock([this] { return now; });
  }
  FreeGift& gift() { return *game.gift; }
  std::filesystem::path file() const { return dir.path() / "gift.json"; }
  void writeFile(const std::string& text) const { std::ofstream(file(), std::ios::binary) << text; }
  std::string readFile() const {
    std::ifstream in(file(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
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
  EXPECT_EQ(f.player().cash_text->text(), std::to_string(f.player().cash));

  // The time is kept in its own file.
  int64_t kept = 0;
  std::string why;
  ASSERT_TRUE(giftFromJson(f.readFile(), kept, why)) << why;
  EXPECT_EQ(kept, kStart);

  // Not again until one interval has passed.
  EXPECT_EQ(f.gift().secondsLeft(), data.intervalSeconds);
  EXPECT_EQ(f.gift().Collect(), 0u);
  f.now = kStart + data.intervalSeconds - 1;
  EXPECT_EQ(f.gift().secondsLeft(), 1);
  f.frames(30);  // the label looks four times a second
  EXPECT_EQ(f.scene->find("Collect Gift Time")->getComponent<platform::UIText>()->text(), "0:01");
  f.now += 1;
  EXPECT_TRUE(f.gift().ready());
  EXPECT_EQ(f.gift().Collect(), 3 * data.amount);
}

TEST(FreeGift, AClockSetBackNeverPaysTwice) {
  GiftFixture f;
  f.frame();
  const int64_t interval = f.gift().intervalSeconds;
  ASSERT_GT(f.gift().Collect(), 0u);
  // Back by a day, by the interval, by a second: the wait is a whole
  // interval from the time the clock shows, never more, and nothing is paid
  // until it is over.
  for (int64_t back : {int64_t(86400), interval, int64_t(1)}) {
    SCOPED_TRACE(back);
    const int64_t collectedAt = f.now;
    f.now = collectedAt - back;
    EXPECT_EQ(f.gift().secondsLeft(), interval);
    EXPECT_EQ(f.gift().Collect(), 0u);
    f.now += interval - 1;
    EXPECT_EQ(f.gift().Collect(), 0u);
    f.now += 1;
    EXPECT_GT(f.gift().Collect(), 0u);
  }
}

TEST(FreeGift, TheLastCollectionIsReadBackAtTheStart) {
  GiftFixture f;
  f.writeFile(giftToJson(kStart - 60));
  f.frame();
  ASSERT_TRUE(f.gift().lastCollected());
  EXPECT_EQ(*f.gift().lastCollected(), kStart - 60);
  EXPECT_EQ(f.gift().secondsLeft(), f.gift().intervalSeconds - 60);
  EXPECT_EQ(f.gift().Collect(), 0u);
}

TEST(FreeGift, ADamagedFileIsLoggedKeptAsideAndTheGiftStartsAfresh) {
  struct Case {
    const char* text;
    const char* why;
  };
  const Case cases[] = {
      {"{\"lastCollected\": 17", "not valid JSON"},
      {"[1, 2]", "must be a JSON object"},
      {"{}", "lastCollected: is missing"},
      {"{\"lastCollected\": -5}", "lastCollected: must be a whole number"},
      {"{\"lastCollected\": \"yesterday\"}", "lastCollected: must be a whole number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    GiftFixture f;
    f.writeFile(c.text);
    f.frame();
    EXPECT_TRUE(f.gift().ready());
    const auto& lines = f.scene->app().logLines();
    int mentions = 0;
    for (const std::string& l : lines)
      if (l.find("gift: ") == 0 && l.find(c.why) != std::string::npos) ++mentions;
    EXPECT_EQ(mentions, 1);
    // Nothing lost: the damaged text is kept beside.
    std::ifstream aside(f.file().string() + ".damaged-1", std::ios::binary);
    std::stringstream kept;
    kept << aside.rdbuf();
    EXPECT_EQ(kept.str(), c.text);
  }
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
