// The keys: each drives the button a click would press, a locked button
// ignores its key, and the sound and fullscreen keys go through the settings.
#include "ui/keyboard_shortcuts.h"

#include <gtest/gtest.h>

#include "audio/audio_manager.h"
#include "player/game_settings.h"
#include "support/game_fixture.h"

using platform::InputEvent;
using platform::Key;
using testing_support::GameFixture;

namespace {

struct Keys : GameFixture {
  Keys() {
    frames(2);
    player().cash = 1000000;
  }
  void press(Key k) {
    scene->input().push(InputEvent::keyDown(k));
    frame();
  }
};

}  // namespace

TEST(Keyboard, EachKeyDrivesItsButton) {
  struct Case {
    Key key;
    bool spins;
    int stakeSteps;  // stake change in steps of 100 (classic's first level)
  };
  const Case cases[] = {{Key::Space, true, 0}, {Key::Enter, true, 0}, {Key::Up, false, 1},
                        {Key::Plus, false, 1}, {Key::Down, false, -1}, {Key::Minus, false, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.key));
    Keys f;
    MachineScript& m = f.machine();
    if (c.stakeSteps < 0) m.StakeUp();  // room to go down
    const uint64_t stake = m.getStake();
    f.press(c.key);
    EXPECT_EQ(m.buttonClicked || m.slots_go_up, c.spins);
    EXPECT_EQ(int64_t(m.getStake()) - int64_t(stake), 100 * c.stakeSteps);
  }
}

TEST(Keyboard, ALockedButtonIgnoresItsKey) {
  Keys f;
  MachineScript& m = f.machine();
  f.press(Key::Space);
  // Mid-spin the stake and spin buttons are locked.
  ASSERT_TRUE(f.runUntil([&] { return m.roller_spinning[0] && !m.stakeUp->interactable; }));
  ASSERT_FALSE(m.spin_button->interactable);
  const uint64_t stake = m.getStake(), cash = f.player().cash;
  f.press(Key::Up);
  f.press(Key::Space);
  EXPECT_EQ(m.getStake(), stake);
  EXPECT_FALSE(m.buttonClicked);
  // The spin still ends as it would have, and no second stake was taken.
  ASSERT_TRUE(f.runUntil([&] { return m.spin_button->interactable && !m.roller_spinning[4]; }));
  EXPECT_GE(f.player().cash, cash);
}

TEST(Keyboard, MachineKeysRestWhileThePaytableIsOpen) {
  Keys f;
  f.game.paytables[0]->setActive(true);
  f.press(Key::Space);
  EXPECT_FALSE(f.machine().buttonClicked);
}

TEST(Keyboard, MuteAndFullscreenKeysGoThroughTheSettings) {
  Keys f;
  GameSettings& s = *f.game.settings;
  f.press(Key::M);
  EXPECT_FALSE(s.values().sound);
  EXPECT_EQ(f.game.audio->master(), 0.0f);
  f.press(Key::M);
  EXPECT_TRUE(s.values().sound);
  f.press(Key::F11);
  EXPECT_TRUE(f.scene->app().fullscreen());
  EXPECT_TRUE(s.values().fullscreen);
  f.press(Key::F11);
  EXPECT_FALSE(f.scene->app().fullscreen());
}
