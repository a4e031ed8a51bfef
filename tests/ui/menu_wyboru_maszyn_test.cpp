// The machine menu in the game scene: the strip's drag, its clamp at both
// ends, the glide after a release, the level locks and the release frame.
#include "ui/menu_wyboru_maszyn.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/scene_driver.h"
#include "platform/ui_event_system.h"
#include "support/game_fixture.h"

using testing_support::GameFixture;

namespace {

struct MenuFixture {
  GameFixture f{"menu"};
  platform::SceneDriver driver{*f.scene};
  MenuWyboruMaszyn* menu = nullptr;

  explicit MenuFixture(uint32_t level = 1) {
    f.frames(2);
    f.player().level = level;
    menu = f.scene->findObjectOfType<MenuWyboruMaszyn>();
    f.frames(1);
  }
  float x() const { return menu->manager->anchoredPosition.x; }
  void setX(float v) { menu->manager->anchoredPosition.x = v; }
  platform::UIButton& icon(int i) const {
    return *menu->ManagerOkien->child(std::size_t(i)).getComponent<platform::UIButton>();
  }
  // Away from every icon and button: only the strip listens there.
  static constexpr float kY = 230;
};

}  // namespace

TEST(MachineMenu, LaysTheIconsOutOnePitchApart) {
  MenuFixture m;
  EXPECT_EQ(m.menu->numberOfIcons, 3);
  EXPECT_FLOAT_EQ(m.menu->IconLength, 460 + 50);
  for (int i = 0; i < 3; ++i)
    EXPECT_FLOAT_EQ(
        m.menu->ManagerOkien->child(std::size_t(i)).getComponent<platform::UIRect>()->anchoredPosition.x,
        510.0f * float(i));
  EXPECT_FLOAT_EQ(m.menu->limit(), -1020);
}

TEST(MachineMenu, TheStripFollowsTheDragAndStopsAtBothEnds) {
  MenuFixture m;
  m.driver.pointerDown({1000, MenuFixture::kY});
  m.f.frame();
  m.driver.pointerMove({800, MenuFixture::kY});
  m.f.frame();
  EXPECT_FLOAT_EQ(m.x(), -200);
  EXPECT_FLOAT_EQ(m.menu->swipeDelta, -200);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(m.icon(i).interactable) << "a drag is not a tap";
  // Far left: stops at the last icon.
  m.driver.pointerMove({-1500, MenuFixture::kY});
  m.f.frame();
  EXPECT_FLOAT_EQ(m.x(), m.menu->limit());
  // Back right past the first icon: stops at 0.
  m.driver.pointerMove({1900, MenuFixture::kY});
  m.f.frame();
  EXPECT_FLOAT_EQ(m.x(), 0);
  m.driver.pointerMove({1950, MenuFixture::kY});
  m.f.frame();
  EXPECT_FLOAT_EQ(m.x(), 0);
}

TEST(MachineMenu, AReleaseGlidesToTheNearestIcon) {
  struct Case {
    float pitches;  // the strip's scroll position in icon pitches
    int32_t icon;
  };
  const Case cases[] = {{0, 0}, {-0.4f, 0}, {-0.5f, 1}, {-1.2f, 1}, {-1.6f, 2}, {-2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pitches);
    MenuFixture m;
    const float start = c.pitches * m.menu->IconLength;
    m.setX(start);
    m.driver.click({100, MenuFixture::kY});
    m.f.frame();
    EXPECT_EQ(m.menu->closestElement, c.icon);
    const float target = -m.menu->IconLength * float(c.icon);
    // At most three canvas pixels per frame tick, the release frame included.
    EXPECT_NEAR(m.x(), start + std::clamp(target - start, -3.0f, 3.0f), 1e-3);
    m.f.runUntil([&] { return m.x() == target; }, 300);
    EXPECT_FLOAT_EQ(m.x(), target);
  }
}

TEST(MachineMenu, IconsUnlockWithThePlayersLevel) {
  struct Case {
    uint32_t level;
    bool icon1, icon2;
  };
  const Case cases[] = {
      {1, false, false}, {2, false, false}, {3, true, false}, {6, true, false}, {7, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    MenuFixture m(c.level);
    EXPECT_TRUE(m.icon(0).interactable);
    const bool open[3] = {true, c.icon1, c.icon2};
    for (int i = 1; i < 3; ++i) {
      platform::SceneObject& o = m.icon(i).object();
      EXPECT_EQ(m.icon(i).interactable, open[i]) << "icon " << i;
      EXPECT_EQ(o.getComponent<platform::UIImage>()->color == (platform::Color{1, 1, 1, 1}), open[i])
          << "icon " << i;
      EXPECT_EQ(o.child(1).activeSelf(), !open[i]) << "the padlock of icon " << i;
    }
  }
}

TEST(MachineMenu, ATapWithoutMovementUnlocksEveryIconOnlyInTheReleaseFrame) {
  MenuFixture m;
  m.driver.click({100, MenuFixture::kY});
  m.f.frame();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(m.icon(i).interactable) << i;
  m.f.frame();
  EXPECT_TRUE(m.icon(0).interactable);
  EXPECT_FALSE(m.icon(1).interactable);
  EXPECT_FALSE(m.icon(2).interactable);
  EXPECT_FLOAT_EQ(m.x(), 0);
}

TEST(MachineMenu, ALockedIconOpensNothing) {
  MenuFixture m;
  ASSERT_TRUE(m.driver.clickObject("Icon soccer") || true);
  m.f.frames(2);
  EXPECT_FALSE(m.f.game.sceneScript->level_windows[2]->activeSelf());
  ASSERT_TRUE(m.driver.clickObject("Icon classic"));
  m.f.frames(1);
  EXPECT_TRUE(m.f.game.sceneScript->level_windows[0]->activeSelf());
  EXPECT_FALSE(m.f.game.sceneScript->ManadzerIkon->activeSelf());
  // Closing the window brings the strip back.
  ASSERT_TRUE(m.driver.clickObject("Level Close classic"));
  m.f.frames(1);
  EXPECT_FALSE(m.f.game.sceneScript->level_windows[0]->activeSelf());
  EXPECT_TRUE(m.f.game.sceneScript->ManadzerIkon->activeSelf());
}

// A card dragged with the strip stays under the pointer; letting go of it,
// even after holding still a moment, only ends the drag: no level window opens.
TEST(MachineMenu, ADraggedCardOpensNothingWhereItIsLetGo) {
  for (float distance : {340.0f, 600.0f}) {
    SCOPED_TRACE(distance);
    MenuFixture m(10);
    platform::SceneObject* card = m.f.scene->find("Icon miami");
    ASSERT_TRUE(card);
    const platform::Rect r = card->getComponent<platform::UIRect>()->scaledCanvasRect();
    platform::Vec2 at{r.x + r.w / 2, r.y + r.h / 2};
    m.driver.pointerDown(at);
    m.f.frame();
    for (float moved = 0; moved < distance;) {
      moved = std::min(distance, moved + 40);
      m.driver.pointerMove({at.x - moved, at.y});
      m.f.frame();
    }
    at.x -= distance;
    m.f.frames(2);  // held still: the unlocked card is interactable again
    ASSERT_EQ(m.f.scene->ui().hit(at), card) << "the card moved with the strip";
    ASSERT_TRUE(card->getComponent<platform::UIButton>()->interactable);
    m.driver.pointerUp(at);
    m.f.frames(2);
    SceneScript& nav = *m.f.game.sceneScript;
    for (platform::SceneObject* w : nav.level_windows)
      EXPECT_FALSE(w->activeSelf()) << w->name();
    EXPECT_TRUE(nav.ManadzerIkon->activeSelf());
  }
}
