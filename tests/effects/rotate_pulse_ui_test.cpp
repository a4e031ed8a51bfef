// RotatePulseUI: one turn and one breathing step per frame tick, turning
// points near 0.9 and 1, the switches, and freezing while disabled.
#include "effects/rotate_pulse_ui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/scene.h"
#include "platform/scene_driver.h"

using namespace platform;

namespace {

// Angle turned about the depth axis, in radians (small angles, no wrap).
float turned(const SceneObject& o) { return 2 * std::asin(o.localRotation().z); }

class RotatePulseTest : public ::testing::Test {
 protected:
  RotatePulseTest() {
    coin.setLocalPosition({3, 2, 0});
    coin.setLocalScale({1, 1, 0.5f});
  }
  Scene scene;
  SceneDriver driver{scene};
  SceneObject& coin = scene.createObject("Coin");
  RotatePulseUI& pulse = coin.addComponent<RotatePulseUI>();
};

TEST_F(RotatePulseTest, StartsByShrinkingAndTurnsNearPointNineAndOne) {
  driver.runFrames(1);
  EXPECT_NEAR(coin.localScale().x, 0.998f, 1e-6);
  EXPECT_FLOAT_EQ(pulse.grow, -1);

  std::vector<float> turns;  // scales at which the direction changed
  float prev = coin.localScale().x, dir = -1;
  for (int f = 0; f < 320; ++f) {
    driver.runFrames(1);
    float now = coin.localScale().x;
    float d = now > prev ? 1.0f : -1.0f;
    if (d != dir) turns.push_back(prev);
    dir = d;
    prev = now;
  }
  ASSERT_GE(turns.size(), 5u);
  for (std::size_t i = 0; i < turns.size(); ++i) {
    SCOPED_TRACE(i);
    if (i % 2 == 0)
      EXPECT_NEAR(turns[i], 0.9f, 0.0025f);
    else
      EXPECT_NEAR(turns[i], 1.0f, 0.0025f);
  }
  EXPECT_FLOAT_EQ(coin.localScale().y, coin.localScale().x);
  EXPECT_FLOAT_EQ(coin.localScale().z, 0.5f);  // the depth scale is left alone
}

struct SwitchCase {
  const char* what;
  bool rotate, pulse;
};

TEST_F(RotatePulseTest, EachSwitchTurnsOnlyItsOwnMotion) {
  const SwitchCase cases[] = {
      {"both", true, true}, {"breathe only", false, true}, {"turn only", true, false}};
  for (const SwitchCase& c : cases) {
    SCOPED_TRACE(c.what);
    Scene s;
    SceneObject& o = s.createObject("Coin");
    o.setLocalPosition({3, 2, 0});
    RotatePulseUI& r = o.addComponent<RotatePulseUI>();
    r.rotate = c.rotate;
    r.pulse = c.pulse;
    SceneDriver(s).runFrames(40);
    // Per frame tick, not per second: 40 ticks turn 40 x 0.0005 rad.
    EXPECT_NEAR(turned(o), c.rotate ? 0.02f : 0.0f, 1e-4);
    EXPECT_NEAR(o.position().x, 3.0f, 1e-5);  // turns about its own position
    EXPECT_NEAR(o.position().y, 2.0f, 1e-5);
    if (c.pulse)
      EXPECT_LT(o.localScale().x, 0.95f);
    else
      EXPECT_FLOAT_EQ(o.localScale().x, 1.0f);
  }
}

TEST_F(RotatePulseTest, DisablingFreezesAndEnablingResumesWhereItStopped) {
  driver.runFrames(10);
  pulse.setEnabled(false);
  const Vec3 scale = coin.localScale();
  const float angle = turned(coin);
  driver.runFrames(30);
  EXPECT_EQ(coin.localScale(), scale);
  EXPECT_FLOAT_EQ(turned(coin), angle);

  pulse.setEnabled(true);
  driver.runFrames(1);
  EXPECT_NEAR(coin.localScale().x, scale.x - 0.002f, 1e-6);  // still shrinking
  EXPECT_NEAR(turned(coin), angle + 0.0005f, 1e-5);
}

}  // namespace

TEST_F(RotatePulseTest, WithReducedMotionItNeitherTurnsNorBreathes) {
  driver.runFrames(10);
  const Vec3 scale = coin.localScale();
  const float angle = turned(coin);
  scene.reducedMotion = true;
  driver.runFrames(120);
  EXPECT_EQ(coin.localScale().x, scale.x);
  EXPECT_EQ(coin.localScale().y, scale.y);
  EXPECT_EQ(turned(coin), angle);
  scene.reducedMotion = false;  // and it goes on from where it stood
  driver.runFrames(1);
  EXPECT_NE(coin.localScale().x, scale.x);
}
