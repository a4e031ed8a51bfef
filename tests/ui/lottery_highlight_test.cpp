// LotteryHighlight on the real lottery screen: the frame sits centred on the
// card at the pointer before any spin and on the winning card after each,
// wherever in the landing band that card came to rest; and the spin
// button's label stays clear of its picture, "Buy more!" included.
#include "ui/lottery_highlight.h"

#include <gtest/gtest.h>

#include <cmath>

#include "bonus/lottery_machine.h"
#include "support/game_fixture.h"
#include "support/layout.h"

using testing_support::GameFixture;

namespace {

struct LotteryScreen : GameFixture {
  LotteryScreen() : GameFixture("lottery") { frames(2); }
  LotteryMachine& lottery() { return *scene->findObjectOfType<LotteryMachine>(); }
  LotteryHighlight& highlight() { return *scene->findObjectOfType<LotteryHighlight>(); }
  // The frame and the card it should stand on share their middles.
  void expectCentredOn(const platform::SceneObject& card) {
    const platform::Vec3 frame = highlight().highlight->position();
    const platform::Vec3 back = card.child(1).position();
    EXPECT_NEAR(frame.x, back.x, 1e-4f);
    EXPECT_NEAR(frame.y, card.position().y, 1e-4f);
  }
};

}  // namespace

TEST(LotteryHighlight, TheFrameSitsOnTheCardAtThePointerBeforeAndAfterEverySpin) {
  LotteryScreen f;
  f.player().loteryTickets = 4;
  const platform::SceneObject* first = f.highlight().cardAtPointer();
  ASSERT_NE(first, nullptr);
  f.expectCentredOn(*first);
  for (int spin = 0; spin < 4; ++spin) {
    SCOPED_TRACE(spin);
    f.lottery().StartSpinning();
    ASSERT_TRUE(f.lottery().isSpining);
    ASSERT_TRUE(f.runUntil([&] { return !f.lottery().isSpining; }, 60 * 120));
    f.frame();
    const platform::SceneObject& winner = *f.lottery().elements.at(std::size_t(f.lottery().winner));
    EXPECT_EQ(f.highlight().cardAtPointer(), &winner);
    f.expectCentredOn(winner);
  }
}

TEST(LotterySpinButton, ItsLabelFitsBesideItsPictureWithAndWithoutTickets) {
  testing_support::TextMeter meter;
  ASSERT_TRUE(meter.ready());
  LotteryScreen f;
  const platform::SceneObject& screen = *f.game.scene->find("Lottery Spin");
  const platform::Rect picture = testing_support::uiRect(screen, "Lottery Spin Picture");
  const platform::Rect label = testing_support::uiRect(screen, "Lottery Spin Label");
  EXPECT_GE(label.x, picture.x + picture.w + 10) << "a gap between the picture and the text";
  const platform::Rect button = f.game.scene->find("Lottery Spin")->getComponent<platform::UIRect>()->canvasRect();
  EXPECT_LE(label.x + label.w, button.x + button.w);
  for (uint64_t tickets : {uint64_t(0), uint64_t(7), uint64_t(99999)}) {
    f.player().loteryTickets = tickets;
    f.lottery().UpdateButtonText();
    const auto& text = *screen.find("Lottery Spin Label")->getComponent<platform::UIText>();
    SCOPED_TRACE(text.text());
    EXPECT_LE(meter.size(text).x, label.w) << "fits at full size";
  }
}
