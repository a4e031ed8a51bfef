// The video adverts: the service is initialised with the identifier; a
// rewarded video pays 1 to 9 diamonds only when watched to its end, nothing
// when closed early, and cannot start again until its cooldown is over; a
// plain video pays nothing and never covers free spins, autoplay or a
// big-win count: it waits for the next idle moment.
#include "bonus/video_ad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>

#include "machine/auto_spin.h"
#include "ui/countdown_text.h"
#include "support/game_fixture.h"

using testing_support::GameFixture;

namespace {

// The spin log, made before the game that writes to it.
struct KeptLog {
  std::ostringstream out;
  GameLog log;
  KeptLog() { log.setStream(&out); }
};

// A game whose adverts are loaded, with its spin log kept.
struct AdvertFixture : KeptLog, GameFixture {
  explicit AdvertFixture(const std::string& screen = "classic")
      : GameFixture(testing_support::shippedGameData(), screen, 7, &log) {
    frame();
    runUntil([&] { return scene->ads().isReady("rewardedVideo") && scene->ads().isReady("video"); });
  }
  VideoAd& ads() { return *game.adverts; }
  platform::AdService& service() { return scene->ads(); }
  bool logHas(const std::string& text) const { return out.str().find(text) != std::string::npos; }
};

}  // namespace

TEST(VideoAd, InitialisedWithTheIdentifierAndTestFlagOff) {
  GameFixture f;
  f.frame();
  EXPECT_TRUE(f.scene->ads().initialized());
  EXPECT_EQ(f.scene->ads().gameId(), testing_support::shippedGameData().store_id);
  EXPECT_FALSE(f.scene->ads().testMode());
}

TEST(VideoAd, NothingShowsOrPaysWhileNoAdvertIsReady) {
  GameFixture f;
  f.frame();
  uint64_t before = f.player().diamonds;
  f.game.adverts->RewardedAd();  // still loading
  f.frames(600);
  EXPECT_EQ(f.player().diamonds, before);
  EXPECT_EQ(f.scene->ads().shownCount(), 0);
}

TEST(VideoAd, RewardedVideoPaysWhenWatchedToItsEnd) {
  AdvertFixture f;
  uint64_t before = f.player().diamonds;
  f.ads().RewardedAd();
  EXPECT_EQ(f.service().showingPlacement(), "rewardedVideo");
  EXPECT_EQ(f.player().diamonds, before);  // not while it plays
  f.ads().RewardedAd();                    // the card is up: no second advert
  EXPECT_EQ(f.service().shownCount(), 1);
  ASSERT_TRUE(f.runUntil([&] { return !f.service().showing(); }));
  f.frame();
  uint64_t paid = f.player().diamonds - before;
  EXPECT_GE(paid, 1u);
  EXPECT_LE(paid, 9u);
  EXPECT_EQ(f.player().diamonds_text->text(), std::to_string(f.player().diamonds));
  EXPECT_TRUE(std::filesystem::exists(f.dir.path() / "PlayerData.brn"));  // saved
  EXPECT_TRUE(f.logHas("{\"advert\":{\"kind\":\"rewarded\",\"placement\":\"rewardedVideo\",\"watched\":true,"
                       "\"paid\":{\"kind\":\"diamonds\",\"amount\":" + std::to_string(paid) + "}}"));
}

TEST(VideoAd, RewardedVideoClosedEarlyPaysNothingAndSaysWhy) {
  AdvertFixture f;
  uint64_t before = f.player().diamonds;
  f.ads().RewardedAd();
  ASSERT_TRUE(f.runUntil([&] { return f.service().closable(); }));
  ASSERT_GT(f.service().secondsLeft(), 0.5);
  f.service().close();
  f.frames(600);
  EXPECT_EQ(f.player().diamonds, before);
  EXPECT_TRUE(f.logHas("\"watched\":false,\"paid\":{\"kind\":\"diamonds\",\"amount\":0}"));
  EXPECT_EQ(f.scene->find("Reward Caption")->getComponent<platform::UIText>()->text(), "Watch to the end to win");
}

TEST(VideoAd, ACooldownFromTheGameDataPartsTwoRewardedVideosAndShowsOnTheButton) {
  AdvertFixture f;
  const double cooldown = testing_support::shippedGameData().rewardedCooldownSeconds;
  ASSERT_GT(cooldown, f.service().settings().reloadSeconds + f.service().settings().cardSeconds);
  platform::UIText* time = f.scene->find("Video Cooldown Time")->getComponent<platform::UIText>();
  EXPECT_FALSE(time->object().parent()->activeSelf());  // nothing to wait for yet
  f.ads().RewardedAd();
  const double shownAt = f.scene->loop().time();
  f.frames(16);  // the label looks four times a second
  EXPECT_TRUE(time->object().parent()->activeInHierarchy());
  // The service has a video again long before the cooldown is over.
  ASSERT_TRUE(f.runUntil([&] { return f.service().isReady("rewardedVideo"); }));
  f.frames(30);  // the label looks four times a second
  const int64_t left = int64_t(std::ceil(f.ads().rewardedCooldownLeft()));
  EXPECT_TRUE(time->text() == countdownText(left) || time->text() == countdownText(left + 1)) << time->text();
  f.ads().RewardedAd();
  EXPECT_EQ(f.service().shownCount(), 1);
  ASSERT_TRUE(f.runUntil([&] { return f.ads().rewardedCooldownLeft() == 0; }));
  EXPECT_NEAR(f.scene->loop().time() - shownAt, cooldown, 0.05);
  f.frames(30);
  EXPECT_FALSE(time->object().parent()->activeSelf());
  f.ads().RewardedAd();
  EXPECT_EQ(f.service().shownCount(), 2);
}

TEST(VideoAd, PlainVideoPaysNothing) {
  AdvertFixture f("menu");
  uint64_t before = f.player().diamonds;
  f.ads().videoAd();
  EXPECT_EQ(f.service().shownCount(), 1);
  EXPECT_EQ(f.service().showingPlacement(), "video");
  f.runUntil([&] { return !f.service().showing(); });
  f.frame();
  EXPECT_EQ(f.player().diamonds, before);
  EXPECT_TRUE(f.logHas("{\"advert\":{\"kind\":\"interstitial\",\"placement\":\"video\",\"watched\":true,"));
}

TEST(VideoAd, PlainVideoWaitsForTheNextIdleMoment) {
  // Asked for while the machine is busy, the video shows on the first frame
  // on which it is not, and never before.
  struct Case {
    const char* name;
    std::function<void(GameFixture&)> busy;
  };
  const Case cases[] = {
      {"free spins", [](GameFixture& f) { f.machine().setFreeSpinsForTest(3); }},
      {"autoplay", [](GameFixture& f) { f.machine().object().parent()->getComponent<AutoSpin>()->Start(3); }},
      {"a spin", [](GameFixture& f) { f.machine().clickButton(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdvertFixture f;
    f.player().cash = 1000000;
    c.busy(f);
    ASSERT_TRUE(f.runUntil([&] { return f.machine().inPlay(); }, 120));
    f.ads().videoAd();
    EXPECT_TRUE(f.ads().interstitialDue());
    AutoSpin* autoplay = f.machine().object().parent()->getComponent<AutoSpin>();
    // The frame's tick of the adverts may come before a sequence frees the
    // machine in the same frame: it shows on the next one.
    int frames = 0, idleFrames = 0;
    while (!f.service().showing() && frames++ < 60 * 120) {
      if (!f.machine().inPlay() && !autoplay->running()) ++idleFrames;
      EXPECT_LE(idleFrames, 1);
      f.frame();
    }
    ASSERT_TRUE(f.service().showing());
    EXPECT_FALSE(f.machine().inPlay());
    EXPECT_FALSE(autoplay->running());
    EXPECT_EQ(f.machine().getFreeSpins(), 0);
  }
}

TEST(VideoAd, TheMachinesAdvertCounterAsksForAVideoThatWaitsForTheFreeSpinsEnd) {
  // Free spins with the counter one win short: whichever spin wins asks for
  // the video, and it shows only once the last free spin has ended.
  AdvertFixture f;
  f.player().cash = 1000000;
  f.machine().setAdCounterForTest(99);
  f.machine().setFreeSpinsForTest(5);
  bool asked = false;
  for (int i = 0; i < 60 * 60; ++i) {
    f.frame();
    asked = asked || f.ads().interstitialDue();
    if (f.service().showing()) {
      EXPECT_FALSE(f.machine().inPlay());
      EXPECT_EQ(f.machine().getFreeSpins(), 0);
      break;
    }
    if (f.machine().getFreeSpins() == 0 && !f.machine().inPlay() && !f.ads().interstitialDue()) break;
  }
  EXPECT_EQ(f.machine().getFreeSpins(), 0);
  EXPECT_EQ(f.service().showing(), asked);
}

// A tap on the video button during the wait says when the next one is ready,
// and starts nothing; after the wait the same tap shows the video.
TEST(VideoAd, ATapDuringTheCooldownSaysWhenTheNextVideoIsReady) {
  AdvertFixture f;
  f.ads().RewardedAd();
  ASSERT_TRUE(f.runUntil([&] { return !f.service().showing(); }));
  ASSERT_GT(f.ads().rewardedCooldownLeft(), 0);
  platform::UIButton& video = *f.machine().goToRevardAd;
  const int64_t left = int64_t(std::ceil(f.ads().rewardedCooldownLeft()));
  ASSERT_TRUE(video.press());
  const platform::UIText& caption = *f.scene->find("Reward Caption")->getComponent<platform::UIText>();
  // After the diamonds the video paid, shown first.
  const std::string said = "The next video is ready in " + countdownText(left);
  EXPECT_TRUE(f.runUntil([&] { return caption.object().activeInHierarchy() && caption.text() == said; }, 900))
      << caption.text();
  EXPECT_EQ(f.service().shownCount(), 1);
  ASSERT_TRUE(f.runUntil([&] { return f.ads().rewardedCooldownLeft() == 0 && f.service().isReady("rewardedVideo"); }));
  f.frames(400);  // the notice has gone
  ASSERT_TRUE(video.press());
  EXPECT_EQ(f.service().shownCount(), 2);
}
