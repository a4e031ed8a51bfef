// AdService: the stand-in advert service's timings on a clock we move by hand.
#include "platform/ad_service.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace platform;

namespace {

// Each test gets a fresh service whose clock callback returns the fixture's own number, so setting
// it moves time at once and nothing has to sleep.
class AdServiceTest : public ::testing::Test {
 protected:
  // Declared before the service, so it is initialised before the service's constructor could read
  // the clock.
  double now = 0;
  AdService ads{[this] { return now; }};  // default timings: load 2 s, closable 1.5 s, card 4 s, reload 20 s
};

// Initialising at 10 rather than 0 shows that the 2 s load counts from initialize(): not ready at
// 11.99, ready at exactly 12.
TEST_F(AdServiceTest, ReadyAfterTheFirstLoadDelay) {
  EXPECT_FALSE(ads.isReady("video"));  // not initialised
  now = 10;
  ads.initialize("1234567", false);
  EXPECT_EQ(ads.gameId(), "1234567");
  EXPECT_FALSE(ads.testMode());
  now = 11.99;
  EXPECT_FALSE(ads.isReady("rewardedVideo"));
  EXPECT_FALSE(ads.content("rewardedVideo").has_value());
  now = 12;
  EXPECT_TRUE(ads.isReady("rewardedVideo"));
  EXPECT_TRUE(ads.isReady("video"));
  EXPECT_FALSE(ads.isReady(""));
  auto c = ads.content("rewardedVideo");
  ASSERT_TRUE(c.has_value());
  EXPECT_EQ(c->kind, AdContent::Kind::ShowAdvert);
  EXPECT_EQ(c->placement, "rewardedVideo");
}

// Shown at 5, the card can be closed from 5 + 1.5 = 6.5 on. The close() at 6.4 does nothing, and 4
// - 1.4 = 2.6 s are left.
TEST_F(AdServiceTest, ShowPutsACardUpThatClosesOnlyAfterClosableAfter) {
  ads.initialize("1234567", false);
  now = 5;
  ads.show(*ads.content("video"));
  EXPECT_TRUE(ads.showing());
  EXPECT_EQ(ads.showingPlacement(), "video");
  EXPECT_EQ(ads.shownCount(), 1);
  EXPECT_FALSE(ads.isReady("rewardedVideo"));  // nothing else while a card is up
  now = 6.4;
  EXPECT_FALSE(ads.closable());
  ads.close();
  EXPECT_TRUE(ads.showing());
  EXPECT_NEAR(ads.secondsLeft(), 2.6, 1e-9);
  now = 6.5;
  EXPECT_TRUE(ads.closable());
  ads.close();
  EXPECT_FALSE(ads.showing());
  EXPECT_TRUE(ads.isReady("rewardedVideo"));
}

// No update() or close() is called here: the card is gone at 5 + 4 = 9 by the clock alone. The
// reload counts from the show, not from the card's end, so the placement is ready at 5 + 20 = 25,
// not 29.
TEST_F(AdServiceTest, ACardLeftAloneGoesAfterItsTimeAndThePlacementReloads) {
  ads.initialize("1234567", false);
  now = 5;
  ads.show(*ads.content("video"));
  now = 8.99;
  EXPECT_TRUE(ads.showing());
  now = 9;
  EXPECT_FALSE(ads.showing());
  EXPECT_EQ(ads.secondsLeft(), 0);
  EXPECT_FALSE(ads.isReady("video"));  // reloading
  EXPECT_TRUE(ads.isReady("rewardedVideo"));
  now = 24.99;
  EXPECT_FALSE(ads.isReady("video"));
  // Built by hand, since content() gives no value for a placement that isn't ready.
  ads.show(AdContent{AdContent::Kind::ShowAdvert, "video"});  // not ready: ignored
  EXPECT_EQ(ads.shownCount(), 1);
  now = 25;
  EXPECT_TRUE(ads.isReady("video"));
}

TEST_F(AdServiceTest, TheEndHandlerHearsOnceWhetherTheCardWasWatchedOrClosed) {
  ads.initialize("1234567", false);
  std::vector<std::pair<std::string, AdEnd>> ends;
  // The label is captured by value because the handler runs after this outer lambda has returned.
  auto listen = [&](const char* which) { return [&ends, which](AdEnd how) { ends.push_back({which, how}); }; };
  now = 5;
  ads.show(*ads.content("video"), listen("first"));
  now = 8.99;
  ads.update();
  EXPECT_TRUE(ends.empty());
  now = 9;  // its time is up: the next update ends it as watched
  ads.update();
  ads.update();
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0], std::make_pair(std::string("first"), AdEnd::Watched));

  // Shown at 9, so closable from 10.5; close() calls the handler itself, without an update().
  ads.show(*ads.content("rewardedVideo"), listen("second"));
  now = 10.6;
  ads.close();  // closed early
  ASSERT_EQ(ends.size(), 2u);
  EXPECT_EQ(ends[1], std::make_pair(std::string("second"), AdEnd::Closed));

  // A card whose time ran out with no update since ends before the next one shows.
  now = 40;
  ads.show(*ads.content("video"), listen("third"));
  now = 44;
  // The third card ran out at 40 + 4 = 44, so this show() first reports it as watched and then
  // puts up its own.
  ads.show(*ads.content("rewardedVideo"), listen("fourth"));
  ASSERT_EQ(ends.size(), 3u);
  EXPECT_EQ(ends[2], std::make_pair(std::string("third"), AdEnd::Watched));
  EXPECT_EQ(ads.showingPlacement(), "rewardedVideo");
}

// At 3 the load is over, so only the content's kind can be what stops the show.
TEST_F(AdServiceTest, ShowIgnoresContentThatIsNotAnAdvert) {
  ads.initialize("1234567", true);
  now = 3;
  ads.show(AdContent{AdContent::Kind::Other, "video"});
  EXPECT_FALSE(ads.showing());
  EXPECT_EQ(ads.shownCount(), 0);
}

TEST_F(AdServiceTest, HouseCardsTakeTurnsAndOnlyTheRewardedPlacementPromises) {
  AdSettings s = ads.settings();
  // With the default 20 s reload, the second "video" step, 10 s after the first, would find no
  // content.
  s.reloadSeconds = 0;
  s.cards = {{"CLASSIC FRUITS", "", Picture(), {}, {}}, {"MIAMI NIGHTS", "", Picture(), {}, {}}};
  s.rewardedPlacement = "rewardedVideo";
  s.rewardedCaption = "Watch and win up to 9 diamonds";
  ads.setSettings(s);
  ads.initialize("1234567", false);
  EXPECT_EQ(ads.card(), nullptr);  // nothing showing
  EXPECT_EQ(ads.caption(), "");
  struct Step {
    const char* placement;
    const char* title;
    const char* caption;
  };
  // Cards rotate by show, not by placement: the third show wraps round to the first of the two
  // cards.
  const Step steps[] = {{"rewardedVideo", "CLASSIC FRUITS", "Watch and win up to 9 diamonds"},
                        {"video", "MIAMI NIGHTS", ""},
                        {"video", "CLASSIC FRUITS", ""}};
  for (const Step& st : steps) {
    SCOPED_TRACE(st.title);
    now += 10;  // past the first load and the card of the step before
    ads.show(*ads.content(st.placement));
    ASSERT_NE(ads.card(), nullptr);
    EXPECT_EQ(ads.card()->title, st.title);
    EXPECT_EQ(ads.caption(), st.caption);
  }
}

}  // namespace
