// The prize wheel's layout: every sector's face, prize picture and amount
// lie inside the sector's own 45-degree wedge, clear of the spokes drawn on
// its edges, so no divider line crosses a sector.
#include "app/game/screens/wheel_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "bonus/lottery_machine_wheel.h"
#include "platform/picture.h"
#include "support/game_fixture.h"

using testing_support::GameFixture;

namespace {

struct Part {
  const char* suffix;  // after "Wheel Sector N"
  bool text;
};

// How far a point (radial r, across x from the bisector) stands inside the
// wedge's nearer edge; below zero it lies past it.
float insideWedge(float r, float x) {
  const float half = float(LotteryMachineWheel::kSectorDegrees) / 2 * 3.14159265f / 180;
  return r * std::sin(half) - std::fabs(x) * std::cos(half);
}

}  // namespace

TEST(WheelScreen, EverySectorStaysInsideItsWedgeClearOfTheSpokes) {
  GameFixture f("wheel");
  const platform::SceneObject& wheel = *f.game.scene->find("Wheel");
  const platform::Vec3 centre = wheel.position();
  const float spokeHalf = wheel.find("Wheel Spoke 0")->getComponent<platform::SpriteRenderer>()->size.x / 2;
  const Part parts[] = {{" Face", false}, {"", false}, {" Amount", true}};
  const std::size_t sectors = f.game.scene->findObjectOfType<LotteryMachineWheel>()->Nagroda.size();
  ASSERT_GT(sectors, 0u);
  for (std::size_t i = 0; i < sectors; ++i) {
    const std::string sector = "Wheel Sector " + std::to_string(i);
    const platform::SceneObject& s = *f.game.scene->find(sector);
    // The sector's bisector runs from the wheel's centre through its picture.
    const platform::Vec3 out = s.position();
    const float len = std::hypot(out.x - centre.x, out.y - centre.y);
    const float ux = (out.x - centre.x) / len, uy = (out.y - centre.y) / len;
    for (const Part& p : parts) {
      SCOPED_TRACE(sector + p.suffix);
      const platform::SceneObject& o = p.suffix[0] ? *s.find(sector + p.suffix) : s;
      float w = 0, h = 0, round = 0;
      if (p.text) {
        const auto& t = *o.getComponent<platform::WorldText>();
        ASSERT_GT(t.maxWidth, 0) << "a longer amount shrinks instead of reaching the spokes";
        w = t.maxWidth, h = t.height;
      } else {
        const auto& r = *o.getComponent<platform::SpriteRenderer>();
        w = r.size.x, h = r.size.y;
        // A rounded box keeps its corners' rounding away from the edges.
        if (const platform::PictureLook* look = r.picture.look(); look && look->kind == platform::PictureLook::Kind::Box)
          round = look->corner * std::min(w, h);
      }
      const float pr = (o.position().x - centre.x) * ux + (o.position().y - centre.y) * uy;
      const float px = -(o.position().x - centre.x) * uy + (o.position().y - centre.y) * ux;
      EXPECT_NEAR(px, 0, 1e-3f) << "centred on the bisector";
      for (float sr : {-1.0f, 1.0f})
        for (float sx : {-1.0f, 1.0f}) {
          const float r = pr + sr * (h / 2 - round), x = px + sx * (w / 2 - round);
          EXPECT_GE(insideWedge(r, x), round + spokeHalf) << "corner at radius " << r << ", " << x << " across";
          EXPECT_LE(std::hypot(r + sr * round, x + sx * round), 3.9f) << "inside the rim";
        }
    }
  }
}
