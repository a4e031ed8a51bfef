// Scene objects: copies of templates, lookups, the active flag and transforms.
#include "platform/scene_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/scene.h"
#include "platform/scene_driver.h"

using namespace platform;

namespace {

constexpr float kPi = 3.14159265358979f;

// A float's bits: tells -0 from +0 and one rounding from another.
uint32_t bits(float v) {
  uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// Counts its own lifecycle steps; a copy keeps `value` and starts counting afresh.
struct Counter : ComponentOf<Counter> {
  Counter() = default;
  Counter(const Counter& o) : ComponentOf<Counter>(o), value(o.value) {}
  int value = 0;
  int created = 0, activated = 0, firstEnabled = 0, frames = 0;
  void onCreate() override { ++created; }
  void onActivate() override { ++activated; }
  void onFirstEnable() override { ++firstEnabled; }
  void frameTick() override { ++frames; }
};

struct Marker : ComponentOf<Marker> {};

void expectNear(Vec3 got, Vec3 want, float eps = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, eps);
  EXPECT_NEAR(got.y, want.y, eps);
  EXPECT_NEAR(got.z, want.z, eps);
}

// ---- copies of a template ----

class TemplateTest : public ::testing::Test {
 protected:
  TemplateTest() {
    templ.setLocalPosition({1, 2, 0});
    templ.setLocalScale({2, 2, 1});
    templ.addComponent<Counter>().value = 7;
    SceneObject& label = templ.addChild("label");
    label.addComponent<Marker>();
    label.addComponent<Counter>().value = 3;
    templ.addChild("hidden").setActive(false);
    templ.setActive(false);  // a template lies hidden in the scene
  }
  Scene scene;
  SceneDriver driver{scene};
  SceneObject& templ = scene.createObject("card");
  SceneObject& row = scene.createObject("row");
};

TEST_F(TemplateTest, CopyHasTheComponentsChildrenFlagsAndTransform) {
  driver.runFrames(1);
  SceneObject& copy = SceneObject::instantiate(templ, row);
  EXPECT_EQ(&copy.child(0), copy.find("label"));
  EXPECT_EQ(copy.parent(), &row);
  EXPECT_EQ(copy.name(), "card");
  EXPECT_FALSE(copy.activeSelf());
  ASSERT_EQ(copy.childCount(), 2u);
  EXPECT_EQ(copy.child(0).name(), "label");
  EXPECT_TRUE(copy.child(0).activeSelf());
  EXPECT_FALSE(copy.child(1).activeSelf());
  EXPECT_EQ(copy.getComponent<Counter>()->value, 7);
  EXPECT_EQ(copy.child(0).getComponent<Counter>()->value, 3);
  EXPECT_NE(copy.child(0).getComponent<Marker>(), nullptr);
  EXPECT_EQ(&copy.getComponent<Counter>()->object(), &copy);
  EXPECT_EQ(&copy.child(0).getComponent<Counter>()->object(), &copy.child(0));
  expectNear(copy.localPosition(), {1, 2, 0});
  expectNear(copy.localScale(), {2, 2, 1});
  copy.getComponent<Counter>()->value = 99;
  EXPECT_EQ(templ.getComponent<Counter>()->value, 7);
}

TEST_F(TemplateTest, CopiesRunTheirLifecycleAfreshAndTheTemplateStaysAsleep) {
  driver.runFrames(1);
  SceneObject& a = SceneObject::instantiate(templ, row);
  SceneObject& b = SceneObject::instantiate(templ, row);
  a.setActive(true);
  b.setActive(true);
  driver.runFrames(2);
  for (SceneObject* o : {&a, &b, &a.child(0)}) {
    const Counter& c = *o->getComponent<Counter>();
    EXPECT_EQ(c.created, 1);
    EXPECT_EQ(c.activated, 1);
    EXPECT_EQ(c.firstEnabled, 1);
    EXPECT_EQ(c.frames, 2);
  }
  const Counter& t = *templ.getComponent<Counter>();
  EXPECT_EQ(t.created + t.activated + t.firstEnabled + t.frames, 0);
}

TEST_F(TemplateTest, CopyOfALiveObjectStartsFromScratch) {
  templ.setActive(true);
  driver.runFrames(2);
  SceneObject& copy = SceneObject::instantiate(templ, row);
  const Counter& c = *copy.getComponent<Counter>();
  EXPECT_EQ(c.created, 1);  // created and activated at once in a running scene
  EXPECT_EQ(c.activated, 1);
  EXPECT_EQ(c.firstEnabled, 0);  // first-enabled before its first tick
  EXPECT_EQ(c.frames, 0);
  driver.runFrames(1);
  EXPECT_EQ(c.firstEnabled, 1);
  EXPECT_EQ(c.frames, 1);
}

TEST_F(TemplateTest, CopyIntoTheTemplateItselfCopiesItOnce) {
  SceneObject& copy = SceneObject::instantiate(templ, templ);
  EXPECT_EQ(templ.childCount(), 3u);
  EXPECT_EQ(&templ.child(2), &copy);
  EXPECT_EQ(copy.childCount(), 2u);  // the template's children as they were, not the copy itself
}

// ---- lookups ----

TEST(SceneLookup, ByNameAndByType) {
  Scene scene;
  SceneObject& screens = scene.createObject("Screens");
  SceneObject& menu = screens.addChild("Menu");
  SceneObject& button = menu.addChild("Button");
  SceneObject& machine = screens.addChild("Machine");
  machine.setActive(false);
  SceneObject& deep = machine.addChild("Button");  // a second "Button", later in scene order
  Counter& onDeep = deep.addComponent<Counter>();
  Counter& onMenu = menu.addComponent<Counter>();

  EXPECT_EQ(scene.find("Scene"), &scene.root());
  EXPECT_EQ(scene.find("Button"), &button);  // depth first: the first in scene order
  EXPECT_EQ(machine.find("Button"), &deep);
  EXPECT_EQ(scene.find("Machine"), &machine);  // inactive objects are found too
  EXPECT_EQ(scene.find("nothing"), nullptr);
  EXPECT_EQ(menu.find("Menu"), nullptr);  // descendants only

  EXPECT_EQ(menu.getComponent<Counter>(), &onMenu);
  EXPECT_EQ(menu.getComponent<Marker>(), nullptr);
  EXPECT_EQ(button.getComponentInParent<Counter>(), &onMenu);
  EXPECT_EQ(deep.getComponentInParent<Counter>(), &onDeep);  // itself first
  EXPECT_EQ(screens.getComponentInParent<Counter>(), nullptr);
  EXPECT_EQ(scene.findObjectOfType<Counter>(), &onMenu);  // Menu comes before Machine
  EXPECT_EQ(scene.findObjectOfType<Marker>(), nullptr);
  deep.addComponent<Marker>();
  EXPECT_NE(scene.findObjectOfType<Marker>(), nullptr);  // inactive ones count
}

TEST(SceneLookup, ChildrenKeepTheirOrderAndIndex) {
  Scene scene;
  SceneObject& nav = scene.createObject("nav");
  for (const char* n : {"menu", "classic", "miami", "soccer"}) nav.addChild(n);
  for (std::size_t i = 0; i < nav.childCount(); ++i) EXPECT_EQ(nav.child(i).siblingIndex(), i);
  EXPECT_EQ(nav.child(2).name(), "miami");
}

TEST(SceneActive, ActiveInHierarchyFollowsEveryAncestor) {
  Scene scene;
  SceneObject& a = scene.createObject("a");
  SceneObject& b = a.addChild("b");
  SceneObject& c = b.addChild("c");
  a.setActive(false);
  EXPECT_TRUE(c.activeSelf());
  EXPECT_FALSE(c.activeInHierarchy());
  a.setActive(true);
  b.setActive(false);
  EXPECT_FALSE(c.activeInHierarchy());
  EXPECT_TRUE(a.activeInHierarchy());
}

TEST(SceneActive, ActiveInHierarchyStaysRightThroughEveryChange) {
  // The flag is kept, not walked for: each step below changes it for a part
  // of the tree, and every object must read the walk's answer after it.
  Scene scene;
  SceneObject& a = scene.createObject("a");
  SceneObject& b = a.addChild("b");
  SceneObject& c = b.addChild("c");
  SceneObject& d = c.addChild("d");
  std::vector<SceneObject*> all{&a, &b, &c, &d};
  auto walked = [](const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->parent())
      if (!p->activeSelf()) return false;
    return true;
  };
  auto check = [&](const char* step) {
    SCOPED_TRACE(step);
    for (SceneObject* o : all) EXPECT_EQ(o->activeInHierarchy(), walked(*o)) << o->name();
  };
  c.setActive(false);
  check("c hidden");
  a.setActive(false);
  check("a hidden above hidden c");
  c.setActive(true);
  check("c shown under hidden a");
  a.setActive(true);
  check("a shown again");
  SceneObject& e = d.addChild("e");
  all.push_back(&e);
  check("child added to an active object");
  b.setActive(false);
  SceneObject& f = c.addChild("f");
  all.push_back(&f);
  check("child added under hidden b");
  // A copy of a subtree with a hidden object in it, hung under a hidden and
  // then under an active parent.
  d.setActive(false);
  SceneObject& underHidden = SceneObject::instantiate(c, b);
  SceneObject& underActive = SceneObject::instantiate(c, a);
  for (SceneObject* root : {&underHidden, &underActive})
    Scene::visit(*root, [&](SceneObject& o) {
      all.push_back(&o);
      return true;
    });
  check("copies hung in");
  b.setActive(true);
  d.setActive(true);
  check("b and d shown");
  // The copies of d kept its flag as it was copied.
  EXPECT_FALSE(underActive.child(0).activeInHierarchy());
  underActive.child(0).setActive(true);
  check("copy of d shown");
  EXPECT_TRUE(underActive.child(0).child(0).activeInHierarchy());
}

// ---- transforms ----

TEST(Transform, WorldPositionUnderAScaledRotatedParent) {
  Scene scene;
  SceneObject& parent = scene.createObject("parent");
  parent.setLocalPosition({10, 5, 0});
  parent.setLocalScale({2, 3, 1});
  parent.setLocalEulerAngles({0, 0, 90});
  SceneObject& child = parent.addChild("child");
  child.setLocalPosition({1, 1, 0});
  // scale first (2, 3), then a quarter turn (x, y) -> (-y, x), then the offset
  expectNear(child.position(), {7, 7, 0});
  expectNear(child.localPosition(), {1, 1, 0});
  expectNear(child.lossyScale(), {2, 3, 1});
  expectNear(child.eulerAngles(), {0, 0, 90}, 1e-3f);
}

TEST(Transform, NonUniformScaleAboveARotationIsAppliedAfterIt) {
  Scene scene;
  SceneObject& grand = scene.createObject("grand");
  grand.setLocalScale({2, 1, 1});
  SceneObject& parent = grand.addChild("parent");
  parent.setLocalEulerAngles({0, 0, 90});
  SceneObject& child = parent.addChild("child");
  child.setLocalPosition({1, 0, 0});
  // (1, 0) turns to (0, 1) inside the parent; the grandparent's stretch of x leaves it.
  expectNear(child.position(), {0, 1, 0});
  child.setLocalPosition({0, 1, 0});
  expectNear(child.position(), {-2, 0, 0});
}

TEST(Transform, SetPositionRoundTripsThroughAnyParent) {
  struct Case {
    const char* name;
    Vec3 parentPos, parentScale, parentEuler, grandScale;
  };
  const Case cases[] = {
      {"plain", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {1, 1, 1}},
      {"moved", {3, -4, 0}, {1, 1, 1}, {0, 0, 0}, {1, 1, 1}},
      {"scaled", {1, 1, 0}, {0.5f, 4, 1}, {0, 0, 0}, {1, 1, 1}},
      {"turned", {0, 2, 0}, {1, 1, 1}, {0, 0, 30}, {1, 1, 1}},
      {"all three", {-2, 7, 1}, {2, 0.25f, 1}, {10, 20, 135}, {1, 1, 1}},
      {"stretched grandparent", {1, 2, 0}, {1, 1, 1}, {0, 0, 45}, {3, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    SceneObject& grand = scene.createObject("grand");
    grand.setLocalScale(c.grandScale);
    SceneObject& parent = grand.addChild("parent");
    parent.setLocalPosition(c.parentPos);
    parent.setLocalScale(c.parentScale);
    parent.setLocalEulerAngles(c.parentEuler);
    SceneObject& child = parent.addChild("child");
    for (Vec3 world : {Vec3{0, 0, 0}, Vec3{5, -3, 0}, Vec3{-1.5f, 2.25f, 0.5f}}) {
      child.setPosition(world);
      expectNear(child.position(), world, 1e-3f);
    }
  }
}

TEST(Transform, RotateAroundAPointTurnsPositionAndRotation) {
  struct Case {
    const char* name;
    Vec3 start, point;
    float radians;
    Vec3 end;
    float endZDegrees;
  };
  const Case cases[] = {
      {"quarter turn about the origin", {1, 0, 0}, {0, 0, 0}, kPi / 2, {0, 1, 0}, 90},
      {"half turn about a point", {3, 2, 0}, {1, 2, 0}, kPi, {-1, 2, 0}, 180},
      {"back a quarter", {0, 1, 0}, {0, 0, 0}, -kPi / 2, {1, 0, 0}, 270},
      {"a point on the axis stays", {4, 4, 0}, {4, 4, 0}, 1.0f, {4, 4, 0}, 57.29578f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    SceneObject& wheel = scene.createObject("wheel");
    wheel.setPosition(c.start);
    wheel.rotateAround(c.point, {0, 0, 1}, c.radians);
    expectNear(wheel.position(), c.end);
    EXPECT_NEAR(wheel.eulerAngles().z, c.endZDegrees, 1e-2f);
  }
}

TEST(Transform, RotateAroundIsTheWorldRotationReadAndWrittenBack) {
  // Turning about a point is the world position and rotation read, turned
  // and written back; whatever the levels above are turned or scaled by,
  // step after step, the local transform must come out the same to the bit.
  struct Case {
    const char* name;
    Quat topTurn, parentTurn;
    Vec3 parentScale{1, 1, 1};
    Vec3 point;
  };
  const Case cases[] = {
      {"no parents", {}, {}, {1, 1, 1}, {0.5f, -1, 0}},
      {"parents at rest", {}, {}, {1, 1, 1}, {0, 0, 0}},
      {"parent turned", {}, Quat::euler({0, 0, 35}), {1, 1, 1}, {2, 1, 0}},
      {"two levels turned", Quat::euler({10, 0, 0}), Quat::euler({0, 20, 70}), {1, 1, 1}, {-1, 0.25f, 3}},
      {"turned and scaled", Quat::euler({0, 0, -15}), Quat::euler({0, 0, 90}), {2, 0.5f, 1}, {0, 0, 0}},
      {"turned by -0", Quat{-0.0f, 0, -0.0f, 1}, {}, {1, 1, 1}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    auto build = [&](const char* name) -> SceneObject& {
      if (std::string(c.name) == "no parents") return scene.createObject(name);
      SceneObject& top = scene.createObject(std::string(name) + " top");
      top.setLocalRotation(c.topTurn);
      SceneObject& parent = top.addChild("parent");
      parent.setLocalPosition({0.5f, 0.25f, 0});
      parent.setLocalRotation(c.parentTurn);
      parent.setLocalScale(c.parentScale);
      return parent.addChild(name);
    };
    SceneObject& turned = build("turned");
    SceneObject& byParts = build("by parts");
    for (SceneObject* o : {&turned, &byParts}) {
      o->setLocalPosition({1.5f, -0.75f, 0.125f});
      o->setLocalRotation(Quat::euler({5, 0, 12}));
    }
    const Vec3 axis{0, 0, 1};
    for (int i = 0; i < 200; ++i) {
      const float radians = 0.05f + 0.001f * float(i);
      turned.rotateAround(c.point, axis, radians);
      const Quat q = Quat::angleAxis(radians * (180.0f / 3.14159265358979f), axis);
      byParts.setPosition(c.point + q.rotate(byParts.position() - c.point));
      byParts.setRotation((q * byParts.rotation()).normalized());
      const Vec3 p = turned.localPosition(), wp = byParts.localPosition();
      const Quat r = turned.localRotation(), wr = byParts.localRotation();
      const float got[] = {p.x, p.y, p.z, r.x, r.y, r.z, r.w};
      const float want[] = {wp.x, wp.y, wp.z, wr.x, wr.y, wr.z, wr.w};
      for (int k = 0; k < 7; ++k) ASSERT_EQ(bits(got[k]), bits(want[k])) << "step " << i << " component " << k;
    }
  }
}

TEST(Transform, RotateTurnsAboutTheObjectsOwnAxesAndAddsUp) {
  Scene scene;
  SceneObject& o = scene.createObject("o");
  o.setLocalPosition({2, 3, 0});
  for (int i = 0; i < 8; ++i) o.rotate({0, 0, 45});
  EXPECT_NEAR(std::fabs(o.rotation().w), 1.0f, 1e-4f);  // a full turn
  o.rotate({0, 0, 30});
  EXPECT_NEAR(o.eulerAngles().z, 30, 1e-2f);
  expectNear(o.position(), {2, 3, 0});  // turning in place does not move it
  // Own axes: after a quarter turn about z, a turn about local x is about world y.
  SceneObject& p = scene.createObject("p");
  p.rotate({0, 0, 90});
  p.rotate({90, 0, 0});
  expectNear(p.rotation().rotate({0, 1, 0}), {0, 0, 1});
}

TEST(Transform, QuaternionZOfARotationAboutZ) {
  const float degrees[] = {0, 30, 90, 180, 270, -45};
  for (float d : degrees) {
    SCOPED_TRACE(d);
    Quat q = Quat::euler({0, 0, d});
    float half = d * kPi / 360;
    EXPECT_NEAR(q.z, std::sin(half), 1e-5f);
    EXPECT_NEAR(q.w, std::cos(half), 1e-5f);
    EXPECT_NEAR(q.x, 0, 1e-6f);
    EXPECT_NEAR(q.y, 0, 1e-6f);
  }
}

TEST(Transform, EulerDegreesRoundTrip) {
  const Vec3 angles[] = {{0, 0, 0},   {10, 20, 30},  {0, 0, 359}, {45, 0, 0},
                         {0, 300, 0}, {80, 170, 250}, {350, 5, 120}};
  for (Vec3 a : angles) {
    SCOPED_TRACE(std::to_string(a.x) + " " + std::to_string(a.y) + " " + std::to_string(a.z));
    Scene scene;
    SceneObject& o = scene.createObject("o");
    o.setLocalEulerAngles(a);
    expectNear(o.localEulerAngles(), a, 2e-2f);
    // Euler order z, then x, then y: equal to composing the three turns in that order.
    Quat composed = Quat::angleAxis(a.y, {0, 1, 0}) * Quat::angleAxis(a.x, {1, 0, 0}) *
                    Quat::angleAxis(a.z, {0, 0, 1});
    Vec3 v{0.3f, -0.7f, 0.2f};
    expectNear(o.localRotation().rotate(v), composed.rotate(v));
  }
}

TEST(Transform, ParentsNeutralFollowsEveryLevelAboveAndItsWorldPositionIsPlusZero) {
  // A chain top - middle - parent - child, one level changed at a time and
  // put back: parentsNeutral() must tell at once, and while it holds the
  // world position is +0 plus the local one, to the bit.
  struct Case {
    const char* name;
    int level;  // 0 top, 1 middle, 2 parent, 3 the child itself
    Vec3 at{}, scale{1, 1, 1};
    Quat turn{};
    bool neutral;  // parentsNeutral() while the change holds
  };
  const Case cases[] = {
      {"top moved", 0, {0.5f, 0, 0}, {1, 1, 1}, {}, false},
      {"middle at -0", 1, {0, -0.0f, 0}, {1, 1, 1}, {}, false},
      {"parent scaled", 2, {}, {1, 2, 1}, {}, false},
      {"top turned", 0, {}, {1, 1, 1}, Quat::euler({0, 0, 10}), false},
      {"parent turned by -0 only", 2, {}, {1, 1, 1}, Quat{-0.0f, 0, 0, 1}, true},
      {"the child itself moved, turned and scaled", 3, {1, 2, 3}, {2, 2, 2}, Quat::euler({0, 0, 45}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    SceneObject& top = scene.createObject("top");
    SceneObject& middle = top.addChild("middle");
    SceneObject& parent = middle.addChild("parent");
    SceneObject& child = parent.addChild("child");
    SceneObject* levels[] = {&top, &middle, &parent, &child};
    child.setLocalPosition({-0.0f, 1.5f, -0.0f});
    ASSERT_TRUE(child.parentsNeutral());
    auto expectPlusZero = [&] {
      const Vec3 l = child.localPosition(), w = child.position(), want = Vec3{} + l;
      EXPECT_EQ(bits(w.x), bits(want.x));
      EXPECT_EQ(bits(w.y), bits(want.y));
      EXPECT_EQ(bits(w.z), bits(want.z));
    };
    expectPlusZero();
    SceneObject& o = *levels[c.level];
    o.setLocalPosition(c.at);
    o.setLocalScale(c.scale);
    o.setLocalRotation(c.turn);
    EXPECT_EQ(child.parentsNeutral(), c.neutral);
    EXPECT_EQ(o.isPlain(), (c.scale == Vec3{1, 1, 1} && c.turn.x == 0 && c.turn.y == 0 && c.turn.z == 0));
    if (c.neutral) expectPlusZero();
    o.setLocalPosition({});
    o.setLocalScale({1, 1, 1});
    o.setLocalRotation({});
    EXPECT_TRUE(child.parentsNeutral());
    EXPECT_TRUE(o.isPlain());
    expectPlusZero();
  }
}

// ---- components added or children made while ticking ----

struct Spawner : ComponentOf<Spawner> {
  int spawned = 0;
  void fixedTick() override { spawn(); }
  void frameTick() override { spawn(); }
  void spawn() {
    // Enough children and components to move the vectors that hold them.
    SceneObject& child = object().addChild("spawn" + std::to_string(spawned++));
    child.addComponent<Counter>();
    object().parent()->addChild("sibling").addComponent<Counter>();
  }
};

TEST(SceneGrowth, ComponentsMayAddChildrenWhileTheSceneTicks) {
  Scene scene;
  SceneObject& holder = scene.createObject("holder");
  Spawner& s = holder.addChild("spawner").addComponent<Spawner>();
  SceneDriver(scene).runFrames(30);
  EXPECT_EQ(s.spawned, 55);  // 30 frame ticks and 25 fixed ticks
  // Each spawned counter ticked from the frame after it appeared.
  SceneObject& spawner = holder.child(0);
  const Counter& first = *spawner.child(0).getComponent<Counter>();
  EXPECT_EQ(first.created, 1);
  EXPECT_EQ(first.firstEnabled, 1);
  EXPECT_EQ(first.frames, 29);
}

}  // namespace
