// The video adverts: the service is initialised with the identifier, a
// rewarded video pays 1 to 9 diamonds when it starts, a plain one pays nothing,
// and nothing happens while no advert is ready.
#include "bonus/video_ad.h"

#include <gtest/gtest.h>

#include "support/game_fixture.h"

using testing_support::GameFixture;

TEST(VideoAd, InitialisedWithTheIdentifierAndTestFlagOff) {
  GameFixture f;
  f.frame();
  EXPECT_TRUE(f.scene->ads().initialized());
  EXPECT_EQ(f.scene->ads().gameId(), testing_support::shippedGameData().store_id);
  EXPECT_FALSE(f.scene->ads().testMode());
}

TEST(VideoAd, RewardedVideoPaysOnlyWhenOneIsReady) {
  GameFixture f;
  f.frame();
  VideoAd& ads = *f.game.adverts;
  uint64_t before = f.player().diamonds;
  ads.RewardedAd();  // still loading
  EXPECT_EQ(f.player().diamonds, before);
  EXPECT_EQ(f.scene->ads().shownCount(), 0);

  f.runUntil([&] { return f.scene->ads().isReady("rewardedVideo"); });
  ads.RewardedAd();
  uint64_t paid = f.player().diamonds - before;
  EXPECT_GE(paid, 1u);
  EXPECT_LE(paid, 9u);
  EXPECT_EQ(f.scene->ads().showingPlacement(), "rewardedVideo");
  EXPECT_EQ(f.player().diamonds_text->text(), std::to_string(f.player().diamonds));
  EXPECT_TRUE(std::filesystem::exists(f.dir.path() / "PlayerData.brn"));  // saved

  ads.RewardedAd();  // the card is up: no second advert, no second pay
  EXPECT_EQ(f.player().diamonds - before, paid);
}

TEST(VideoAd, PlainVideoPaysNothing) {
  GameFixture f;
  f.frame();
  f.runUntil([&] { return f.scene->ads().isReady("video"); });
  uint64_t before = f.player().diamonds;
  f.game.adverts->videoAd();
  EXPECT_EQ(f.scene->ads().shownCount(), 1);
  EXPECT_EQ(f.scene->ads().showingPlacement(), "video");
  EXPECT_EQ(f.player().diamonds, before);
}
