// SocialScript: the win bubbles' timing and sums, the message bubbles' draws
// and texts, the message options and the "sent" confirmation. The timings
// and draws run on a bare panel (cheap frames, many events); the buttons and
// the machine's calls on the panel of a real machine screen.
#include "ui/social_script.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "platform/scene.h"
#include "platform/scene_driver.h"
#include "platform/ui.h"
#include "support/game_fixture.h"
#include "ui/social_message_trigger.h"

using platform::SceneObject;

namespace {

// A panel with the children SocialScript relies on and nothing else.
struct BarePanel {
  // Declared before panel and social, because members are initialised in this order and both
  // references are taken from the scene.
  platform::Scene scene{11};
  SceneObject& panel = scene.createObject("Panel");
  SocialScript& social = panel.addComponent<SocialScript>();

  // SocialScript finds its children by position, so the number and order built here matter. In
  // each entry, children 4 and 6 get a label as their first child, which text() reads, and
  // children 4 to 6 start hidden.
  BarePanel() {
    // The last text marks the edge of the draw: a test below expects "never" not to come up.
    social.messages = {"a", "b", "c", "never"};
    for (int i = 0; i < 3; ++i) {
      SceneObject& e = panel.addChild("Entry " + std::to_string(i));
      for (int k = 0; k < 7; ++k) {
        SceneObject& c = e.addChild("child " + std::to_string(k));
        if (k == 4 || k == 6) c.addChild("label").addComponent<platform::UIText>().setText("old");
        if (k >= 4) c.setActive(false);
      }
    }
    // Comes after the three entries, so that these keep positions 0 to 2, which part() counts on.
    panel.addChild("Sent").setActive(false);
  }
  SceneObject& part(int entry, std::size_t child) { return panel.child(std::size_t(entry)).child(child); }
  // Works only for a child built with a label; the others have no child 0 to read.
  std::string text(int entry, std::size_t child) {
    return part(entry, child).child(0).getComponent<platform::UIText>()->text();
  }
  double now() const { return scene.loop().frameTime(); }
  // Simulated time moves only through this call, so the loops on now() below must call it to end.
  void frame() { scene.loop().runSimulatedFrame(); }
};

}  // namespace

// Steps through 900 simulated seconds, notes when a bubble appears and goes, then checks the
// lengths, gaps and sums noted.
TEST(SocialWin, BubblesComeEvery25To60SecondsStayFourAndShowASum) {
  BarePanel p;
  struct Showing {
    // -1 means not seen yet; `to` keeps it when the bubble is still up as the loop ends.
    double from = -1, to = -1;
    int entry = -1;
    std::string sum;
  };
  std::vector<Showing> shows;
  bool up = false;
  const double frame = 1.0 / 60;
  while (p.now() < 900) {
    p.frame();
    int on = -1, count = 0;
    for (int i = 0; i < 3; ++i)
      if (p.part(i, SocialScript::kWinBubble).activeSelf()) on = i, ++count;
    ASSERT_LE(count, 1) << "one bubble at a time";
    // Only the change from none to one starts a showing, and the change back ends it, so a bubble
    // up for 240 frames is noted once.
    if (count && !up) shows.push_back({p.now(), -1, on, p.text(on, SocialScript::kWinBubble)});
    if (!count && up) shows.back().to = p.now();
    up = count;
  }
  // With a middling wait of 42.5 seconds and 4 seconds of showing, a round takes 46.5 seconds, so
  // about 19 fit into 900.
  ASSERT_GE(shows.size(), 15u);
  EXPECT_GE(shows[0].from, 25.0);
  // A bubble is seen only at a frame, so a time may read up to one frame late.
  EXPECT_LE(shows[0].from, 60.0 + frame);
  std::set<int> entries;
  for (std::size_t k = 0; k < shows.size(); ++k) {
    const Showing& s = shows[k];
    SCOPED_TRACE(k);
    entries.insert(s.entry);
    // An amount as amounts show: "3,400".
    ASSERT_EQ(s.sum.size(), 5u) << s.sum;
    // Both leading digits run from 1 to 8, so the sums lie between 1,100 and 8,800.
    EXPECT_GE(s.sum[0], '1');
    EXPECT_LE(s.sum[0], '8');
    EXPECT_EQ(s.sum[1], ',');
    EXPECT_GE(s.sum[2], '1');
    EXPECT_LE(s.sum[2], '8');
    EXPECT_EQ(s.sum.substr(3), "00");
    // A bubble still up at the end has no length or following gap to check.
    if (s.to < 0) continue;
    EXPECT_NEAR(s.to - s.from, 4.0, frame + 1e-9);
    if (k + 1 < shows.size()) {
      EXPECT_GE(shows[k + 1].from - s.to, 25.0 - frame);
      EXPECT_LE(shows[k + 1].from - s.to, 60.0 + frame);
    }
  }
  EXPECT_EQ(entries.size(), 3u);
}

// The panel goes off and on after 20 seconds, before the first bubble can come. Had the old wait
// run on, a bubble could appear 5 seconds later; a fresh wait allows none for 25, and the loop
// stops just short of that.
TEST(SocialWin, EachActivationStartsAFreshWait) {
  BarePanel p;
  while (p.now() < 20) p.frame();
  p.panel.setActive(false);
  p.panel.setActive(true);
  const double activated = p.now();
  while (p.now() < activated + 24.9) {
    p.frame();
    for (int i = 0; i < 3; ++i) ASSERT_FALSE(p.part(i, SocialScript::kWinBubble).activeSelf()) << p.now();
  }
}

// Plays 300 win events one after another and counts, for each entry, the events in which its
// bubble showed, not the frames.
TEST(SocialMessage, AWinEventShowsEachEntryWithFourteenChancesInAHundred) {
  BarePanel p;
  p.frame();
  const int events = 300;
  int shown[3] = {0, 0, 0};
  std::set<std::string> texts;
  for (int ev = 0; ev < events; ++ev) {
    platform::SequenceHandle h = p.social.object().startSequence(p.social.SocialMessage("win"));
    bool seen[3] = {false, false, false};
    const double started = p.now();
    // The event's own draws are over after 4 + 3 x 0.6 seconds; its last bubble is gone 2 seconds later.
    while (p.now() < started + 8.0) {
      p.frame();
      for (int i = 0; i < 3; ++i)
        if (p.part(i, SocialScript::kMessageBubble).activeSelf()) {
          seen[i] = true;
          texts.insert(p.text(i, SocialScript::kMessageBubble));
        }
    }
    // Each event must be over and its bubbles gone before the next starts, or a leftover bubble
    // would count for two events.
    ASSERT_FALSE(h.running());
    for (int i = 0; i < 3; ++i) {
      shown[i] += seen[i];
      ASSERT_FALSE(p.part(i, SocialScript::kMessageBubble).activeSelf());
    }
  }
  for (int i = 0; i < 3; ++i) {
    // 14 in 100 of 300 is 42; the seeded draws stay well within +-20.
    EXPECT_GT(shown[i], 22) << i;
    // The standard deviation is sqrt(300 x 0.14 x 0.86), about 6, so 20 either way is more than
    // three of them.
    EXPECT_LT(shown[i], 62) << i;
  }
  EXPECT_EQ(texts.count("never"), 0u) << "the last text is never drawn";
  EXPECT_EQ(texts, (std::set<std::string>{"a", "b", "c"}));
}

// Two edge cases: a "level" event leaves the label's text as it was, and a list of one text still
// shows that text although the last is otherwise left out.
TEST(SocialMessage, BubbleTexts) {
  struct Case {
    const char* type;
    std::vector<std::string> messages;
    std::string expected;  // the text of any bubble shown
  };
  const Case cases[] = {{"level", {"a", "b"}, "old"}, {"win", {"only"}, "only"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    BarePanel p;
    p.social.messages = c.messages;
    p.frame();
    bool any = false;
    // An event shows no bubble with a chance of about 0.86 cubed, or 0.64, so it is repeated until
    // one appears, at most 40 times.
    for (int ev = 0; ev < 40 && !any; ++ev) {
      p.social.object().startSequence(p.social.SocialMessage(c.type));
      const double started = p.now();
      while (p.now() < started + 8.0) {
        p.frame();
        for (int i = 0; i < 3; ++i)
          if (p.part(i, SocialScript::kMessageBubble).activeSelf()) {
            any = true;
            EXPECT_EQ(p.text(i, SocialScript::kMessageBubble), c.expected);
          }
      }
    }
    // Without this the case would pass even if no bubble had been compared.
    EXPECT_TRUE(any);
  }
}

// Times entry 0 alone, from the start of each event to its bubble's first frame, and from there to
// the first frame without it.
TEST(SocialMessage, ABubbleShowsNoSoonerThanTwoAndAHalfSecondsAndStaysTwoMore) {
  BarePanel p;
  p.frame();
  for (int ev = 0; ev < 30; ++ev) {
    p.social.object().startSequence(p.social.SocialMessage("win"));
    const double started = p.now();
    double from = -1, to = -1;
    while (p.now() < started + 8.0) {
      p.frame();
      bool on = p.part(0, SocialScript::kMessageBubble).activeSelf();
      if (on && from < 0) from = p.now();
      if (!on && from >= 0 && to < 0) to = p.now();
    }
    // Entry 0 was not drawn in this event, so there is nothing to time.
    if (from < 0) continue;
    EXPECT_GE(from - started, 2.5 - 1e-9);
    EXPECT_LE(from - started, 4.0 + 1.0 / 60);
    // 0.1 to 0.6 seconds of wait, then the 2 seconds of SocialMessageOff.
    EXPECT_GE(to - from, 2.1 - 1.0 / 60);
    // Both the appearing and the going may be seen a frame late, hence two frames of slack.
    EXPECT_LE(to - from, 2.6 + 2.0 / 60);
  }
}

TEST(SocialPanel, OpeningOneEntrysOptionsClosesTheOthers) {
  testing_support::GameFixture f("classic");
  f.frames(2);
  SocialScript& social = f.social();
  auto options = [&](int i) -> SceneObject& {
    return social.object().child(std::size_t(i)).child(SocialScript::kOptions);
  };
  platform::SceneDriver driver(*f.scene);
  ASSERT_TRUE(driver.clickObject("Social Avatar classic 0"));
  f.frame();
  EXPECT_TRUE(options(0).activeSelf());
  ASSERT_TRUE(driver.clickObject("Social Avatar classic 1"));
  f.frame();
  EXPECT_FALSE(options(0).activeSelf());
  EXPECT_TRUE(options(1).activeSelf());
  // Pressing spin closes them.
  ASSERT_TRUE(f.machine().spin_button->press());
  // Waits for the first reel to turn, so the options are checked once the spin is really under
  // way.
  ASSERT_TRUE(f.runUntil([&] { return f.machine().roller_spinning[0]; }, 200));
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(options(i).activeSelf()) << i;
}

// Opens entry 2's options directly, presses its send button, and follows the confirmation on the
// simulated clock.
TEST(SocialPanel, SendingAMessageShowsTheConfirmationForOneAndAHalfSeconds) {
  testing_support::GameFixture f("miami");
  f.frames(2);
  SocialScript& social = f.social();
  SceneObject& sent = social.object().child(SocialScript::kSentConfirmation);
  social.MessageOptionsShow(2);
  f.frame();
  // The record only grows, so this count is also the index of the first sound the press adds.
  const std::size_t before = f.scene->audioRecord().played().size();
  ASSERT_TRUE(f.scene->find("Social Send miami 2")->getComponent<platform::UIButton>()->press());
  const auto& played = f.scene->audioRecord().played();
  ASSERT_EQ(played.size(), before + 2);
  EXPECT_EQ(played[before].clip, "Blob");
  EXPECT_EQ(played[before + 1].clip, "Blob");
  // One press asks for the sound twice within the same frame, and both requests are recorded.
  EXPECT_EQ(played[before].frame, played[before + 1].frame);
  EXPECT_FALSE(social.object().child(2).child(SocialScript::kOptions).activeSelf());
  EXPECT_TRUE(sent.activeSelf());
  const double start = f.scene->loop().frameTime();
  while (f.scene->loop().frameTime() < start + 1.45) {
    f.frame();
    ASSERT_TRUE(sent.activeSelf());
  }
  // Runs one frame past 1.5 seconds, as the confirmation can only go at a frame.
  f.runUntil([&] { return f.scene->loop().frameTime() >= start + 1.5 + 1.0 / 60; }, 100);
  EXPECT_FALSE(sent.activeSelf());
}

TEST(SocialMessageTrigger, ABigWinStartsAWinEventAndALevelUpAnotherKind) {
  BarePanel p;
  // The machine and the wallet are only read: kept on an object that never runs.
  SceneObject& holder = p.scene.createObject("Holder");
  holder.setActive(false);
  MachineScript& machine = holder.addChild("Machine").addComponent<MachineScript>();
  PlayerScript& player = holder.addChild("Player").addComponent<PlayerScript>();
  player.level = 1;
  auto& trigger = p.panel.addComponent<SocialMessageTrigger>();
  trigger.machine = &machine;
  trigger.player = &player;
  trigger.social = &p.social;
  p.frame();

  // Runs `events` events, each started by `start`; returns the texts shown.
  auto run = [&](int events, const std::function<void()>& start) {
    std::set<std::string> texts;
    for (int ev = 0; ev < events; ++ev) {
      start();
      const double started = p.now();
      while (p.now() < started + 8.0) {
        p.frame();
        for (int i = 0; i < 3; ++i)
          if (p.part(i, SocialScript::kMessageBubble).activeSelf())
            texts.insert(p.text(i, SocialScript::kMessageBubble));
      }
      // Lowers the flag and lets a frame pass with it down, so that raising it again counts as a
      // new big win.
      machine.newBigWinToShow = false;
      p.frame();
    }
    return texts;
  };
  // A flag that stays up is one big win, not one per frame.
  std::set<std::string> wins = run(20, [&] { machine.newBigWinToShow = true; });
  EXPECT_FALSE(wins.empty());
  for (const std::string& t : wins) EXPECT_TRUE(t == "a" || t == "b" || t == "c") << t;

  // Overwrites what the win events wrote, so any text a level event sets would stand out from
  // "kept".
  for (int i = 0; i < 3; ++i)
    p.part(i, SocialScript::kMessageBubble).child(0).getComponent<platform::UIText>()->setText("kept");
  // The level the player sees (no count runs here: it shows at once).
  std::set<std::string> levels = run(20, [&] { player.LevelUp(); });
  // Equality also proves that at least one bubble was shown.
  EXPECT_EQ(levels, (std::set<std::string>{"kept"}));
}
