// The social panel beside each machine: its bubbles open in the strip
// between the entries and the reel frame, the win bubble and the message
// bubble of an entry both fit at once, and no bubble reaches a neighbour's.
#include "app/game/screens/social_panel.h"

#include <gtest/gtest.h>

#include <string>

#include "support/game_fixture.h"
#include "support/layout.h"

using testing_support::GameFixture;
using testing_support::overlap;

TEST(SocialPanel, NoBubbleCoversTheReelsAnotherBubbleOrAName) {
  GameFixture f("classic");
  f.frames(2);
  for (const char* machine : {"classic", "miami", "soccer"}) {
    SCOPED_TRACE(machine);
    const platform::SceneObject& screen = *f.game.scene->find(std::string("Screen ") + machine);
    const platform::Rect frame = testing_support::spriteRect(screen, "Frame");
    // Every bubble of every entry, as the panel can show them together.
    struct Shown {
      std::string name;
      platform::Rect at;
    };
    std::vector<Shown> bubbles;
    const std::string sent = std::string("Social Sent ") + machine;
    EXPECT_FALSE(overlap(testing_support::uiRect(screen, sent), frame)) << sent;
    for (int i = 0; i < 3; ++i) {
      const std::string id = std::string(machine) + " " + std::to_string(i);
      for (const char* kind : {"Social Message ", "Social Win "})
        bubbles.push_back({kind + id, testing_support::uiRect(screen, kind + id)});
      for (const char* part : {"Social Name ", "Social Ring "})
        bubbles.push_back({part + id, testing_support::uiRect(screen, part + id)});
      // The sum beside its coin, inside the bubble.
      const platform::Rect win = testing_support::uiRect(screen, "Social Win " + id);
      const platform::Rect coin = testing_support::uiRect(screen, "Social Win Coin " + id);
      const platform::Rect sum = testing_support::uiRect(screen, "Social Win " + id + " Text");
      EXPECT_FALSE(overlap(coin, sum)) << id;
      EXPECT_TRUE(testing_support::inside(coin, win) && testing_support::inside(sum, win)) << id;
    }
    for (std::size_t a = 0; a < bubbles.size(); ++a) {
      EXPECT_FALSE(overlap(bubbles[a].at, frame))
          << bubbles[a].name << " " << testing_support::describe(bubbles[a].at) << " over the reel frame "
          << testing_support::describe(frame);
      for (std::size_t b = a + 1; b < bubbles.size(); ++b)
        EXPECT_FALSE(overlap(bubbles[a].at, bubbles[b].at)) << bubbles[a].name << " and " << bubbles[b].name;
    }
  }
}

// Nor does a bubble cover anything else of the machine's screen that the
// play shows (the multipliers of "miami", the buttons, the titles' texts).
TEST(SocialPanel, NoBubbleCoversAnythingElseOfTheScreen) {
  testing_support::TextMeter meter;
  ASSERT_TRUE(meter.ready());
  GameFixture f("classic");
  f.frames(2);
  for (const char* machine : {"classic", "miami", "soccer"}) {
    SCOPED_TRACE(machine);
    const platform::SceneObject& canvas = *f.game.scene->find(std::string("Canvas ") + machine);
    const platform::SceneObject& panel = *canvas.find(std::string("Social Panel ") + machine);
    std::vector<platform::Rect> bubbles;
    for (int i = 0; i < 3; ++i)
      for (const char* kind : {"Social Message ", "Social Win "})
        bubbles.push_back(testing_support::uiRect(panel, kind + std::string(machine) + " " + std::to_string(i)));
    auto check = [&](auto&& self, const platform::SceneObject& o) -> void {
      if (&o == &panel || platform::uiLayerOf(o) != 0) return;
      const auto* rect = o.getComponent<platform::UIRect>();
      const auto* text = o.getComponent<platform::UIText>();
      if (rect && (o.getComponent<platform::UIImage>() || (text && !text->text().empty()))) {
        platform::Rect r = rect->scaledCanvasRect();
        if (text && !o.getComponent<platform::UIImage>()) {
          // A label covers only where its text is drawn.
          const float w = std::min(meter.size(*text).x, r.w);
          if (text->align == platform::TextAlign::Center) r.x += (r.w - w) / 2;
          r.w = w;
        }
        for (const platform::Rect& b : bubbles)
          EXPECT_FALSE(overlap(b, r)) << o.name() << " " << testing_support::describe(r);
      }
      for (std::size_t k = 0; k < o.childCount(); ++k) self(self, o.child(k));
    };
    check(check, canvas);
  }
}

TEST(SocialPanel, TheLongestSumAndMessagesFitTheirBubbles) {
  testing_support::TextMeter meter;
  ASSERT_TRUE(meter.ready());
  GameFixture f("classic");
  f.frames(2);
  const platform::SceneObject& screen = *f.game.scene->find("Screen classic");
  struct Case {
    const char* bubble;
    std::string text;
  };
  std::vector<Case> cases = {{"Social Win classic 0", platform::amountText(8800)}};
  for (const std::string& m : testing_support::shippedGameData().social.messages)
    cases.push_back({"Social Message classic 0", m});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const platform::SceneObject& bubble = *screen.find(c.bubble);
    auto& label = *bubble.child(0).getComponent<platform::UIText>();
    const platform::Rect box = label.object().getComponent<platform::UIRect>()->canvasRect();
    const platform::Vec2 size = meter.size(c.text, label.fontSize, label.bold);
    // A message longer than its bubble is drawn smaller, never past its ends;
    // the win sums, drawn most often, fit at full size.
    if (std::string(c.bubble).find("Win") != std::string::npos) {
      EXPECT_LE(size.x, box.w);
    }
    EXPECT_GE(label.fontSize * box.w / std::max(size.x, box.w), 18.0f) << "still readable when shrunk";
    EXPECT_TRUE(label.shrinkToFit);
  }
}
