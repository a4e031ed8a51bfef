// The options screen: the gear opens it, each control changes its setting and
// shows it, and the back button returns to the machine.
#include <gtest/gtest.h>

#include "player/game_settings.h"
#include "support/game_fixture.h"
#include "ui/scene_script.h"

using testing_support::GameFixture;

namespace {

// The EXPECT puts the missing name in the log but does not leave the function, so the lookup goes
// on to use the result: callers must pass the name of an object under root that carries a
// UIButton.
platform::UIButton& buttonNamed(platform::SceneObject& root, const std::string& name) {
  platform::SceneObject* o = root.find(name);
  EXPECT_NE(o, nullptr) << name;
  return *o->getComponent<platform::UIButton>();
}

}  // namespace

TEST(OptionsScreen, TheControlsChangeAndShowTheSettings) {
  GameFixture f;
  f.frames(2);
  // The navigation's children are indexed by screen number, so this reference stays on the options
  // screen while it is shown and hidden below.
  platform::SceneObject& screen = f.game.navigation->child(std::size_t(f.game.screens.options));
  f.machine().goToOptions->press();
  ASSERT_TRUE(screen.activeSelf());
  GameSettings& s = *f.game.settings;

  struct Case {
    const char* toggle;
    bool (*read)(const SettingsValues&);
  };
  const Case cases[] = {{"Toggle Sound", [](const SettingsValues& v) { return v.sound; }},
                        {"Toggle Fullscreen", [](const SettingsValues& v) { return v.fullscreen; }},
                        {"Toggle Skip Animations On Click", [](const SettingsValues& v) { return v.skipAnimations; }},
                        {"Toggle Quick Spin", [](const SettingsValues& v) { return v.quickSpin; }}};
  // Each setting is read before its press and compared with the value after it, so the loop holds
  // whatever the defaults are. The frame in between lets the picture catch up with the setting.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toggle);
    platform::UIButton& b = buttonNamed(screen, c.toggle);
    const bool before = c.read(s.values());
    ASSERT_TRUE(b.press());
    f.frame();
    EXPECT_NE(c.read(s.values()), before);
    const std::string shown = b.object().getComponent<platform::UIImage>()->picture.look()->text;
    EXPECT_EQ(shown, before ? "OFF" : "ON");
  }

  // Two steps of 0.1 take the volume from full to 0.8; the text is checked only after a frame has
  // run.
  buttonNamed(screen, "Volume Down").press();
  buttonNamed(screen, "Volume Down").press();
  f.frame();
  EXPECT_NEAR(s.values().volume, 0.8f, 1e-5);
  EXPECT_EQ(screen.find("Volume Value")->getComponent<platform::UIText>()->text(), "80 %");
  // Five steps up from 0.8 would reach 1.3; the volume must stop at exactly 1.
  for (int i = 0; i < 5; ++i) buttonNamed(screen, "Volume Up").press();
  EXPECT_EQ(s.values().volume, 1.0f);

  // A click a quarter of the way along the bar.
  platform::SceneObject& bar = *screen.find("Volume Bar");
  platform::Rect r = bar.getComponent<platform::UIRect>()->scaledCanvasRect();
  platform::Vec2 at{r.x + r.w / 4, r.y + r.h / 2};
  f.scene->input().push({platform::InputEvent::Kind::PointerDown, at});
  f.scene->input().push({platform::InputEvent::Kind::PointerUp, at});
  f.frame();
  EXPECT_NEAR(s.values().volume, 0.25f, 0.01f);

  // A press on the bar dragged along it: the volume follows the pointer
  // while it is held, and stays where it is let go.
  auto along = [&](float fraction) {
    // The rectangle is read again at each call, so the point follows the bar's current place.
    // Fractions above 1 give points beyond its right end.
    const platform::Rect now = bar.getComponent<platform::UIRect>()->scaledCanvasRect();
    return platform::Vec2{now.x + now.w * fraction, now.y + now.h / 2};
  };
  f.scene->input().push({platform::InputEvent::Kind::PointerDown, along(0.3f)});
  f.frame();
  for (float x : {0.4f, 0.55f, 0.7f}) {
    f.scene->input().push({platform::InputEvent::Kind::PointerMove, along(x)});
    f.frame();
    EXPECT_NEAR(s.values().volume, x, 0.01f);
  }
  f.scene->input().push({platform::InputEvent::Kind::PointerMove, along(1.4f)});
  f.frame();
  EXPECT_EQ(s.values().volume, 1.0f) << "past its end, the bar is full";
  // The release comes at 0.6 with no move before it, so the release's own position must set the
  // volume.
  f.scene->input().push({platform::InputEvent::Kind::PointerUp, along(0.6f)});
  f.frame();
  EXPECT_NEAR(s.values().volume, 0.6f, 0.01f);
  f.scene->input().push({platform::InputEvent::Kind::PointerMove, along(0.2f)});
  f.frame();
  EXPECT_NEAR(s.values().volume, 0.6f, 0.01f) << "let go, it stays";
  // A known sound volume, against which the end of the music checks can tell that it was left
  // alone.
  s.setVolume(0.25f);
  f.frame();

  // The music's row works the same way and leaves the sounds' volume alone.
  buttonNamed(screen, "Music Down").press();
  f.frame();
  EXPECT_NEAR(s.values().musicVolume, kDefaultMusicVolume - 0.1f, 1e-5);
  EXPECT_EQ(screen.find("Music Value")->getComponent<platform::UIText>()->text(), "40 %");
  // Five more steps down from 0.4 would pass zero; the volume stops at exactly 0, and one step up
  // then gives 0.1.
  for (int i = 0; i < 5; ++i) buttonNamed(screen, "Music Down").press();
  EXPECT_EQ(s.values().musicVolume, 0.0f);  // off
  buttonNamed(screen, "Music Up").press();
  EXPECT_NEAR(s.values().musicVolume, 0.1f, 1e-5);
  EXPECT_NEAR(s.values().volume, 0.25f, 0.01f);

  buttonNamed(screen, "Options Back").press();
  EXPECT_FALSE(screen.activeSelf());
  EXPECT_TRUE(f.machine().object().activeInHierarchy());
}
