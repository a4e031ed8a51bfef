// The keys: each drives the button a click would press, a locked button
// ignores its key, and the sound and fullscreen keys go through the settings.
#include "ui/keyboard_shortcuts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "audio/audio_manager.h"
#include "machine/auto_spin.h"
#include "platform/input_recording.h"
#include "platform/modal_panels.h"
#include "player/game_settings.h"
#include "quests/quest_manager.h"
#include "support/game_fixture.h"

using platform::InputEvent;
using platform::Key;
using testing_support::GameFixture;

namespace {

struct Keys : GameFixture {
  explicit Keys(const std::string& screen = "classic") : GameFixture(screen) {
    frames(2);
    player().cash = 1000000;
  }
  void press(Key k) {
    scene->input().push(InputEvent::keyDown(k));
    frame();
  }
  void escape() {
    scene->input().push({InputEvent::Kind::Escape, {}, {}});
    frame();
  }
  // A tap on the first shown object of that name.
  void click(const std::string& name) {
    platform::InputPlayer::pressByName(*scene, name);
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

namespace {

// Every panel or window that opens over a screen, opened as a click would.
struct Panel {
  const char* name;
  const char* screen;  // where it opens
  std::function<void(Keys&)> open;
  std::function<bool(Keys&)> isOpen;
  // Opens it and lets it settle; whether it is open then.
  bool openIn(Keys& f) const {
    open(f);
    f.frames(2);
    return isOpen(f);
  }
};

bool shown(Keys& f, const char* name) { return platform::ModalPanels::shown(*f.scene->find(name)); }

const std::vector<Panel>& panels() {
  static const std::vector<Panel> all = {
      {"paytable", "classic", [](Keys& f) { f.click("Paytable Button"); },
       [](Keys& f) { return f.game.paytables[0]->activeSelf(); }},
      {"quests", "classic", [](Keys& f) { f.click("Quests"); }, [](Keys& f) { return shown(f, "Quest Window"); }},
      {"options", "classic", [](Keys& f) { f.show("options"); }, [](Keys& f) { return shown(f, "Screen options"); }},
      {"level-up reward", "classic",
       [](Keys& f) {
         f.player().NewLevelWindow(4);  // the machine shows it at its next idle tick
         f.runUntil([&] { return f.player().new_level_window->activeSelf(); }, 60);
       },
       [](Keys& f) { return f.player().new_level_window->activeSelf(); }},
      {"machine level", "menu", [](Keys& f) { f.click("Icon classic"); },
       [](Keys& f) { return shown(f, "Level Window classic"); }},
  };
  return all;
}

}  // namespace

// With a panel open only what a click could press is pressed: nothing of the
// machine behind it (Space used to spin the machine behind the quests).
// A panel takes the machine's keys; M and F11 answer on every screen (the
// options, a panel, hold the fullscreen switch).
TEST(Keyboard, KeysActOnlyOnTheOpenPanelButTheSoundAndFullscreen) {
  for (const Panel& p : panels()) {
    SCOPED_TRACE(p.name);
    Keys f(p.screen);
    ASSERT_TRUE(p.openIn(f));
    MachineScript& m = *f.game.machines[0];
    m.StakeUp();
    const uint64_t stake = m.getStake(), cash = f.player().cash;
    const bool sound = f.game.settings->values().sound;
    for (Key k : {Key::Space, Key::Up, Key::Down, Key::Plus, Key::Minus}) {
      f.press(k);
      EXPECT_TRUE(p.isOpen(f)) << int(k);
    }
    f.frames(30);
    EXPECT_FALSE(m.buttonClicked || m.slots_go_up);
    EXPECT_EQ(m.getStake(), stake);
    EXPECT_EQ(f.player().cash, cash);
    f.press(Key::M);
    f.press(Key::F11);
    EXPECT_TRUE(p.isOpen(f));
    EXPECT_EQ(f.game.settings->values().sound, !sound);
    EXPECT_TRUE(f.scene->app().fullscreen());
  }
}

// Escape closes the open panel, as its close button would (the level-up
// window's pays its reward); only with none open does it end the game.
TEST(Keyboard, EscapeClosesTheOpenPanelBeforeItEndsTheGame) {
  for (const Panel& p : panels()) {
    SCOPED_TRACE(p.name);
    Keys f(p.screen);
    ASSERT_TRUE(p.openIn(f));
    const uint64_t cash = f.player().cash;
    f.escape();
    f.frames(3);
    EXPECT_FALSE(p.isOpen(f));
    EXPECT_FALSE(f.scene->app().quitRequested());
    if (std::string(p.name) == "level-up reward") {
      EXPECT_EQ(f.player().cash, cash + 4000);
    }
    f.escape();
    EXPECT_TRUE(f.scene->app().quitRequested());
  }
}

TEST(Keyboard, EscapeClosesTheTopmostOfTwoPanels) {
  Keys f;
  f.click("Paytable Button");
  f.game.quests->ShowQuests();  // drawn over everything, though a click could not reach it here
  f.frames(2);
  ASSERT_TRUE(shown(f, "Quest Window"));
  f.escape();
  f.frames(2);
  EXPECT_FALSE(shown(f, "Quest Window"));
  EXPECT_TRUE(f.game.paytables[0]->activeSelf());
  f.escape();
  EXPECT_FALSE(f.game.paytables[0]->activeSelf());
  EXPECT_FALSE(f.scene->app().quitRequested());
}

// Enter presses a panel's main button: the reward window's claim, the
// paytable's close; the quests have none, so Enter leaves them open.
TEST(Keyboard, EnterPressesTheOpenPanelsMainButton) {
  struct Case {
    const char* panel;
    bool closes;
  };
  for (const Case& c : {Case{"paytable", true}, Case{"level-up reward", true}, Case{"quests", false}}) {
    SCOPED_TRACE(c.panel);
    const Panel& p = *std::find_if(panels().begin(), panels().end(),
                                   [&](const Panel& q) { return std::string(q.name) == c.panel; });
    Keys f(p.screen);
    ASSERT_TRUE(p.openIn(f));
    const uint64_t cash = f.player().cash;
    f.press(Key::Enter);
    f.frames(3);
    EXPECT_EQ(!p.isOpen(f), c.closes);
    EXPECT_FALSE(f.machine().buttonClicked || f.machine().slots_go_up);
    if (std::string(c.panel) == "level-up reward") {
      EXPECT_EQ(f.player().cash, cash + 4000);
    }
  }
}

TEST(Keyboard, MuteAndFullscreenKeysGoThroughTheSettings) {
  Keys f;
  GameSettings& s = *f.game.settings;
  platform::SceneObject* on = f.scene->find("Sound On Sign");
  platform::SceneObject* off = f.scene->find("Sound Off Sign");
  ASSERT_TRUE(on && off);
  EXPECT_FALSE(on->activeSelf() || off->activeSelf());
  f.press(Key::M);
  EXPECT_FALSE(s.values().sound);
  EXPECT_EQ(f.game.audio->master(), 0.0f);
  EXPECT_TRUE(off->activeSelf()) << "M shows what it did";
  EXPECT_FALSE(on->activeSelf());
  f.frames(int(KeyboardShortcuts::kSignSeconds * 60) + 2);
  EXPECT_FALSE(off->activeSelf()) << "for a moment";
  f.press(Key::M);
  EXPECT_TRUE(s.values().sound);
  EXPECT_TRUE(on->activeSelf());
  f.press(Key::F11);
  EXPECT_TRUE(f.scene->app().fullscreen());
  EXPECT_TRUE(s.values().fullscreen);
  f.press(Key::F11);
  EXPECT_FALSE(f.scene->app().fullscreen());
}

namespace {

// What AUTO's menu left behind: whether it is open, what runs, the stop
// conditions, and what was spent.
struct AutoState {
  bool open = false, running = false;
  int left = 0;
  bool stopOnFreeSpins = false;
  int winAbove = 0, cashBelow = 0;
  AutoSpin::Stop lastStop = AutoSpin::Stop::None;
  bool operator==(const AutoState&) const = default;
};

AutoSpin& autoSpinOf(Keys& f) { return *f.machine().object().parent()->getComponent<AutoSpin>(); }

AutoState autoState(Keys& f) {
  AutoSpin& a = autoSpinOf(f);
  return {shown(f, "Autoplay Choices"), a.running(), a.spinsLeft(), a.stopOnFreeSpins,
          a.winAboveStakes, a.cashBelowStakes, a.lastStop()};
}

std::string focusedName(Keys& f) {
  const platform::UIButton* b = f.scene->modals().focused();
  return b ? b->object().name() : "";
}

}  // namespace

// AUTO's menu with the keys alone: A opens it, the arrows and Tab move a
// focus over the spin counts and the stop conditions, Enter or Space press
// the focused one as its click would, Escape closes it as AUTO's click does.
// Space never spins the machine under the open menu.
TEST(Keyboard, AutoMenuAnswersTheKeysAsItsClicks) {
  using K = Key;
  struct Case {
    const char* what;
    std::vector<K> keys;  // after A opened the menu; Key::Count stands for Escape
    std::string focus;    // the focused choice afterwards ("" for none)
    const char* click;    // the click that does the same, after a click on AUTO opened it ("": none)
  };
  const K Esc = K::Count;
  const Case cases[] = {
      {"A opens it, with no focus yet", {}, "", ""},
      {"Down shows the focus on the first count", {K::Down}, "Autoplay 10", ""},
      {"Tab does as Down", {K::Tab}, "Autoplay 10", ""},
      {"Up shows it on the last stop", {K::Up}, "Autoplay Stop Cash", ""},
      {"Shift+Tab does as Up", {K::BackTab}, "Autoplay Stop Cash", ""},
      {"Right steps on over the counts", {K::Right, K::Right, K::Tab}, "Autoplay 50", ""},
      {"from the counts on to the stops", {K::Up, K::Up, K::Up, K::Left}, "Autoplay 100", ""},
      {"round from the last to the first", {K::Up, K::Down}, "Autoplay 10", ""},
      {"Enter on a count starts AUTO", {K::Down, K::Down, K::Enter}, "", "Autoplay 25"},
      {"Space on a count starts AUTO", {K::Down, K::Space}, "", "Autoplay 10"},
      {"Enter toggles the free-spins stop", {K::Up, K::Up, K::Up, K::Enter}, "Autoplay Stop Free Spins",
       "Autoplay Stop Free Spins"},
      {"Enter steps the win stop", {K::Up, K::Up, K::Enter}, "Autoplay Stop Win", "Autoplay Stop Win"},
      {"Space steps the cash stop", {K::Up, K::Space}, "Autoplay Stop Cash", "Autoplay Stop Cash"},
      {"Escape closes it, nothing started", {K::Down, Esc}, "", "Autoplay"},
      {"Space with no focus presses nothing", {K::Space}, "", ""},
      {"Enter with no focus presses nothing", {K::Enter}, "", ""},
      {"the stake keys are the menu's", {K::Plus, K::Minus}, "", ""},
      {"reopened, the focus is gone", {K::Down, K::Down, Esc, K::A}, "", ""},
  };
  auto play = [](Keys& f, K k) {
    if (k == K::Count)
      f.escape();
    else
      f.press(k);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Keys f;
    const uint64_t cash = f.player().cash, stake = f.machine().getStake();
    f.press(K::A);
    ASSERT_TRUE(shown(f, "Autoplay Choices"));
    for (K k : c.keys) play(f, k);
    EXPECT_EQ(focusedName(f), c.focus);
    f.frames(2);
    const AutoState keyed = autoState(f);
    EXPECT_EQ(f.machine().getStake(), stake);
    if (!keyed.running) {
      // Nothing under the menu moved: no spin, no stake taken.
      EXPECT_FALSE(f.machine().buttonClicked || f.machine().slots_go_up);
      EXPECT_EQ(f.player().cash, cash);
    }
    {
      Keys g;
      g.click("Autoplay");
      if (*c.click) g.click(c.click);
      g.frames(2);
      EXPECT_EQ(keyed, autoState(g)) << "the keys did what " << (*c.click ? c.click : "AUTO's click") << " does";
    }
  }
}

// A while AUTO runs stops it, as a click would, and opens no menu.
TEST(Keyboard, TheAutoKeyStopsARun) {
  using K = Key;
  Keys f;
  f.press(K::A);
  f.press(K::Down);
  f.press(K::Enter);
  ASSERT_TRUE(autoSpinOf(f).running());
  f.press(K::A);
  f.frames(2);
  EXPECT_FALSE(autoSpinOf(f).running());
  EXPECT_EQ(autoSpinOf(f).lastStop(), AutoSpin::Stop::Button);
  EXPECT_FALSE(shown(f, "Autoplay Choices"));
  f.press(K::A);
  EXPECT_TRUE(shown(f, "Autoplay Choices")) << "the next A opens the menu again";
}
