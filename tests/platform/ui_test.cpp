// UI controls and the event system, reached as a player would: clicks at
// canvas points, fed through the input queue and the real frame loop.
#include "platform/ui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/scene.h"
#include "platform/scene_driver.h"
#include "platform/ui_event_system.h"

using namespace platform;

namespace {

// Checks canvas controls from layout arithmetic to clicks. The pointer tests build a small object
// tree under a Canvas, queue input through a SceneDriver, run frames, and then read a list that
// button handlers or pointer components have appended to. The driver only queues a click, so a
// frame has to run before its effect can be checked, while a press by name acts at once. The
// label, rect and scroll bar tests call their objects directly without input, and the closing
// tests pin down the driver's own lookups and frame counting.
void expectRect(Rect got, Rect want) {
  // A thousandth of a canvas unit leaves room for float rounding in the anchor, pivot and scale
  // arithmetic.
  EXPECT_NEAR(got.x, want.x, 1e-3f);
  EXPECT_NEAR(got.y, want.y, 1e-3f);
  EXPECT_NEAR(got.w, want.w, 1e-3f);
  EXPECT_NEAR(got.h, want.h, 1e-3f);
}

// Logs the pointer events that reach its object.
struct PointerLog : ComponentOf<PointerLog> {
  // Borrowed, and dereferenced below without a null check, so it must be set before a frame can
  // deliver a pointer event. The list has to outlive those frames.
  std::vector<std::string>* log = nullptr;
  void pointerPressed() override { log->push_back(object().name() + ":pressed"); }
  void pointerReleased() override { log->push_back(object().name() + ":released"); }
};

class UITest : public ::testing::Test {
 protected:
  UITest() { canvasObject.addComponent<Canvas>(); }

  // A button of `size` centred at `centre`, logging its clicks.
  SceneObject& button(const std::string& name, Vec2 centre, Vec2 size = {200, 100},
                      SceneObject* parent = nullptr) {
    SceneObject& o = (parent ? *parent : canvasObject).addChild(name);
    UIRect& r = o.addComponent<UIRect>();
    // The anchor is the parent's bottom left corner, so for a child of the canvas `centre` is a
    // plain canvas point. The pivot keeps its default, the middle: size 200 x 100 at (960, 100)
    // covers x 860..1060 and y 50..150. With `parent` given, the point counts from that parent's
    // corner instead.
    r.anchor = {0, 0};
    r.anchoredPosition = centre;
    r.size = size;
    o.addComponent<UIImage>();
    // The name is captured by copy, since the handler runs long after the caller's string may be
    // gone.
    o.addComponent<UIButton>().onClick = [this, name] { clicks.push_back(name); };
    return o;
  }
  // A 200 x 200 picture in the middle of the canvas whose component logs the pointer.
  SceneObject& picture(const std::string& name, std::vector<std::string>* log) {
    SceneObject& o = canvasObject.addChild(name);
    // Anchor and pivot keep their defaults, both the middle, so the picture covers x 860..1060 and
    // y 440..640.
    o.addComponent<UIRect>().size = {200, 200};
    o.addComponent<UIImage>();
    o.addComponent<PointerLog>().log = log;
    return o;
  }

  // Declared ahead of the driver and the canvas object because both initialisers below use it, and
  // members are built in order of declaration.
  Scene scene;
  SceneDriver driver{scene};
  SceneObject& canvasObject = scene.createObject("Canvas");
  std::vector<std::string> clicks;
};

TEST(UIText, SetNumberWritesTheDecimalDigits) {
  UIText label;
  // A long text comes first so that a number written over only its leading characters would show
  // the old tail. The 20-digit maximum followed by 42 tests the same thing between two numbers.
  label.setText("a longer text than any number, left from before");
  for (uint64_t v : {uint64_t{0}, uint64_t{7}, uint64_t{1000000000000000}, std::numeric_limits<uint64_t>::max(),
                     uint64_t{42}}) {
    label.setNumber(v);
    EXPECT_EQ(label.text(), std::to_string(v));
  }
}

TEST(LabelText, AmountsOfFourDigitsOrMoreShowThousandsSeparators) {
  struct Case {
    uint64_t value;
    const char* shown;
  };
  const Case cases[] = {
      {0, "0"},
      {7, "7"},
      {999, "999"},
      {1000, "1,000"},  // English groups from four digits
      {9999, "9,999"},
      {10000, "10,000"},
      {12345, "12,345"},
      {100000, "100,000"},
      {999999, "999,999"},
      {1000000, "1,000,000"},
      {25000000000, "25,000,000,000"},
      {std::numeric_limits<uint64_t>::max(), "18,446,744,073,709,551,615"},
  };
  UIText label;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(amountText(c.value), c.shown);
    label.setAmount(c.value);
    EXPECT_EQ(label.text(), c.shown);
  }
  // Counts kept in signed fields (chests) follow the same rule, a count
  // below zero with its minus.
  struct Count {
    int64_t value;
    const char* shown;
  };
  for (const Count& c : {Count{0, "0"}, Count{9999, "9,999"}, Count{2147483647, "2,147,483,647"}, Count{-3, "-3"},
                         Count{-12345, "-12,345"},
                         Count{std::numeric_limits<int64_t>::min(), "-9,223,372,036,854,775,808"}}) {
    EXPECT_EQ(countText(c.value), c.shown);
  }
}

TEST(LabelText, TheVersionMovesExactlyWhenTheTextChanges) {
  // Scripts keeping a label up to date rewrite it only when its version
  // moved, so a write that changes the text and leaves it put would go unseen.
  struct Step {
    const char* what;
    std::function<void(LabelText&)> write;
    bool moves;
  };
  // The order matters, as each step is judged against the text the previous one left. The first
  // relies on a new label being empty, setNumber(120) spells the text already there, and "1210"
  // begins with the "121" before it, which a comparison of the shared start alone would take for
  // equal.
  const Step steps[] = {
      {"the empty text again", [](LabelText& l) { l.setText(""); }, false},
      {"a text", [](LabelText& l) { l.setText("120"); }, true},
      {"the same text", [](LabelText& l) { l.setText(std::string("120")); }, false},
      {"the same number", [](LabelText& l) { l.setNumber(120); }, false},
      {"another number", [](LabelText& l) { l.setNumber(121); }, true},
      {"a longer text with the same start", [](LabelText& l) { l.setText("1210"); }, true},
      {"room only", [](LabelText& l) { l.reserveText(64); }, false},
      {"the empty text", [](LabelText& l) { l.setText(""); }, true},
  };
  UIText canvasLabel;
  WorldText worldLabel;
  // The casts give both pointers the common base type, without which the braced list has no single
  // element type.
  for (LabelText* label : {static_cast<LabelText*>(&canvasLabel), static_cast<LabelText*>(&worldLabel)}) {
    for (const Step& s : steps) {
      const uint64_t before = label->textVersion();
      // A copy, because the write may change the label's own string.
      const std::string text = label->text();
      s.write(*label);
      // Only whether the version differs is checked, not by how much. The next check holds the
      // table itself to account: the text must change in exactly the same steps.
      EXPECT_EQ(label->textVersion() != before, s.moves) << s.what;
      EXPECT_EQ(label->text() != text, s.moves) << s.what;
    }
  }
}

TEST_F(UITest, AnchoredPositionsPlaceTheRectInItsParent) {
  struct Case {
    const char* name;
    Vec2 anchor, pivot, anchoredPosition, size;
    Rect want;
  };
  // The left edge is the anchor's share of the 1920 x 1080 canvas, plus the position, minus the
  // pivot's share of the size, and y grows upwards in the same way. For the top right case that is
  // 1920 - 10 - 100 = 1810 and 1080 - 20 - 40 = 1020.
  const Case cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {860, 490, 200, 100}},
      {"bottom left corner", {0, 0}, {0, 0}, {0, 0}, {50, 50}, {0, 0, 50, 50}},
      {"top right, pivot at its own top right", {1, 1}, {1, 1}, {-10, -20}, {100, 40}, {1810, 1020, 100, 40}},
      {"offset from the centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {300, -100}, {100, 100}, {1210, 390, 100, 100}},
      {"left edge, pivot left middle", {0, 0.5f}, {0, 0.5f}, {40, 0}, {400, 80}, {40, 500, 400, 80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& o = canvasObject.addChild(c.name);
    UIRect& r = o.addComponent<UIRect>();
    r.anchor = c.anchor;
    r.pivot = c.pivot;
    r.anchoredPosition = c.anchoredPosition;
    r.size = c.size;
    expectRect(r.canvasRect(), c.want);
    // Nothing is scaled here, so the scaled rect has to agree with the plain one.
    expectRect(r.scaledCanvasRect(), c.want);
  }
}

TEST_F(UITest, NestedRectsAndPlainGroupsPassTheParentRectOn) {
  SceneObject& panel = canvasObject.addChild("panel");
  UIRect& p = panel.addComponent<UIRect>();
  p.anchor = {0, 0};
  p.pivot = {0, 0};
  p.anchoredPosition = {100, 200};
  p.size = {400, 300};
  SceneObject& group = panel.addChild("group");  // no UIRect of its own
  // The group passes the panel's rect through, 100..500 by 200..500. The item is therefore
  // anchored at (500, 500), and its middle pivot puts the 20 x 10 rect at (490, 495).
  UIRect& r = group.addChild("item").addComponent<UIRect>();
  r.anchor = {1, 1};
  r.size = {20, 10};
  expectRect(r.canvasRect(), {490, 495, 20, 10});
  EXPECT_NEAR(r.canvasPivot().x, 500, 1e-3f);
  EXPECT_NEAR(r.canvasPivot().y, 500, 1e-3f);
  // Widening keeps the pivot at x = 500 and grows both ways: 500 - 30 = 470 becomes the new left
  // edge.
  r.setWidth(60);
  EXPECT_EQ(r.width(), 60);
  expectRect(r.canvasRect(), {470, 495, 60, 10});
}

TEST_F(UITest, ScalesApplyAboutEachPivot) {
  SceneObject& panel = canvasObject.addChild("panel");
  UIRect& p = panel.addComponent<UIRect>();
  p.size = {400, 400};  // centred: pivot at (960, 540)
  panel.setLocalScale({0.5f, 0.5f, 1});
  SceneObject& item = panel.addChild("item");
  UIRect& r = item.addComponent<UIRect>();
  r.anchor = {1, 1};
  r.pivot = {1, 1};
  r.size = {100, 100};  // the panel's top right corner: (1060..1160, 640..740)
  item.setLocalScale({2, 1, 1});
  // The plain rect ignores both scales, the item's own and the panel's.
  expectRect(r.canvasRect(), {1060, 640, 100, 100});
  // Own scale about its top right (960..1160), then the panel's half about (960, 540).
  expectRect(r.scaledCanvasRect(), {960, 590, 100, 50});
  item.setLocalScale({-1, 1, 1});  // a mirrored rect still has a positive size
  // Mirrored about its right edge the item spans 1160..1260, which the panel halves to 1060..1110.
  // The left edge is the smaller x, so the width stays 50 and not -50.
  expectRect(r.scaledCanvasRect(), {1060, 590, 50, 50});
}

TEST_F(UITest, AClickThroughTheEventSystemPressesTheButton) {
  button("Spin", {960, 100});
  driver.runFrames(1);
  EXPECT_TRUE(driver.clickObject("Spin"));
  EXPECT_TRUE(clicks.empty());  // queued for the next frame
  driver.runFrames(1);
  EXPECT_EQ(clicks, (std::vector<std::string>{"Spin"}));
  driver.click({10, 10});  // beside it
  driver.runFrames(1);
  EXPECT_EQ(clicks.size(), 1u);
  // An unknown name is reported by the return value, not by an exception.
  EXPECT_FALSE(driver.clickObject("nothing"));
}

TEST_F(UITest, ANonInteractableButtonIsDeaf) {
  SceneObject& b = button("Spin", {960, 100});
  b.getComponent<UIButton>()->interactable = false;
  // The result is left unread, since finding the object says nothing about whether its button will
  // act.
  driver.clickObject("Spin");
  driver.runFrames(1);
  EXPECT_FALSE(driver.pressButton("Spin"));
  EXPECT_TRUE(clicks.empty());
  b.getComponent<UIButton>()->interactable = true;
  EXPECT_TRUE(driver.pressButton("Spin"));
  // Exactly one: the two refused attempts ran nothing, then or later.
  EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(UITest, AButtonWithAReasonRunsNothingAndTellsItOnEveryPress) {
  // Locked or not, a button that says why it cannot be used is told to the
  // refusal hook by a tap and by a press by name alike; its operation never runs.
  std::vector<std::string> told;
  scene.ui().refused = [&told](const UIButton& b) { told.push_back(b.object().name() + ": " + b.unavailable()); };
  SceneObject& o = button("Buy", {960, 100});
  UIButton& b = *o.getComponent<UIButton>();
  // The reason outranks the flag, so both rounds expect the same outcome.
  for (bool interactable : {true, false}) {
    SCOPED_TRACE(interactable ? "interactable" : "locked");
    told.clear();
    b.interactable = interactable;
    b.setUnavailable("Not enough diamonds");
    EXPECT_FALSE(b.usable());
    driver.clickObject("Buy");
    driver.runFrames(1);
    EXPECT_FALSE(driver.pressButton("Buy"));
    EXPECT_TRUE(clicks.empty());
    // One entry comes from the tap, delivered in the frame, and one from the press by name.
    EXPECT_EQ(told, (std::vector<std::string>{"Buy: Not enough diamonds", "Buy: Not enough diamonds"}));
  }
  // With the reason gone it is an ordinary button again: a locked one is deaf
  // and silent, an unlocked one runs.
  told.clear();
  b.setUnavailable("");
  // The loop ended with interactable false, so this is the locked case.
  EXPECT_FALSE(driver.pressButton("Buy"));
  b.interactable = true;
  EXPECT_TRUE(b.usable());
  EXPECT_TRUE(driver.pressButton("Buy"));
  EXPECT_EQ(clicks, (std::vector<std::string>{"Buy"}));
  EXPECT_TRUE(told.empty());
  // A hidden button tells nothing.
  b.setUnavailable("Get a ticket");
  o.setActive(false);
  // Called on the component itself, so the refusal comes from the button and not from a lookup by
  // name.
  EXPECT_FALSE(b.press());
  EXPECT_TRUE(told.empty());
}

TEST_F(UITest, PressAndReleaseMustBeOnTheSameButton) {
  button("A", {300, 300});
  button("B", {900, 300});
  driver.pointerDown({300, 300});
  driver.runFrames(1);
  driver.pointerUp({900, 300});
  driver.runFrames(1);
  EXPECT_TRUE(clicks.empty());
  driver.pointerDown({300, 300});
  driver.runFrames(2);  // held over a frame
  EXPECT_TRUE(scene.input().pointerHeld());
  // About 14 pixels from the press and still inside A, which covers 200..400 by 250..350, so this
  // counts as a click.
  driver.pointerUp({310, 290});
  driver.runFrames(1);
  EXPECT_EQ(clicks, (std::vector<std::string>{"A"}));
}

// A press that wanders more than 1 % of the canvas width (19.2 of 1920
// pixels) from where it went down is a drag: its release clicks nothing, even
// back over the button it began on.
TEST_F(UITest, APressThatMovedIsADragAndClicksNothing) {
  struct Case {
    const char* name;
    std::vector<Vec2> moves;  // pointer moves between the press and the release
    Vec2 release;
    bool clicks;
  };
  const Vec2 at{960, 300};
  // Distance is taken from the press point, not from the last move: the two trembles lie about 22
  // apart but each only about 11 from the start. Once passed, the limit stays passed, hence "away
  // and back". In the last case the release alone is 30 away, so its position counts too.
  const Case cases[] = {
      {"still", {}, at, true},
      {"a tremble", {{970, 305}, {950, 295}}, {965, 300}, true},
      {"just within", {{979, 300}}, {979, 300}, true},
      {"just beyond", {{980, 300}}, {980, 300}, false},
      {"away and back", {{1300, 300}, {1100, 300}}, at, false},
      {"released far without moves", {}, {960, 270}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clicks.clear();
    // Built once and reused. It covers 660..1260 by 200..400, so every release point is still over
    // the button and only the distance can refuse the click.
    if (!scene.find("Wide")) button("Wide", at, {600, 200});
    driver.pointerDown(at);
    driver.runFrames(1);
    for (Vec2 m : c.moves) {
      driver.pointerMove(m);
      // One frame for each move, so that the far point is seen before the pointer comes back.
      driver.runFrames(1);
    }
    driver.pointerUp(c.release);
    driver.runFrames(1);
    EXPECT_EQ(clicks.size(), c.clicks ? 1u : 0u);
  }
  // The next press starts afresh.
  clicks.clear();
  driver.click(at);
  driver.runFrames(1);
  EXPECT_EQ(clicks.size(), 1u);
}

// A backend may let a press move a distance of window pixels in any case (a
// phone's page, where 1 % of the small picture is less than a finger's
// wobble): a drag must then go past both that and 1 % of the canvas.
TEST_F(UITest, APressMayMoveTheBackendsSlackOfWindowPixels) {
  struct Case {
    const char* name;
    float slack;       // window pixels
    float moveCanvas;  // how far the press moves, in canvas pixels
    float moveWindow;  // and in window pixels
    bool clicks;
  };
  const Case cases[] = {
      {"no slack: 1 % of the canvas decides", 0, 25, 6, false},
      {"within the slack, beyond 1 %", 30, 60, 6 * 3, true},
      {"beyond both", 30, 60, 31, false},
      {"within 1 %, beyond the slack", 5, 15, 6, true},
  };
  const Vec2 at{960, 300};
  button("Wide", at, {600, 200});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clicks.clear();
    Input& input = scene.input();
    input.setMinimumTapSlack(c.slack);
    const Vec2 screen{400, 300}, moved{at.x + c.moveCanvas, at.y}, movedScreen{screen.x + c.moveWindow, screen.y};
    input.push({InputEvent::Kind::PointerDown, at, screen});
    driver.runFrames(1);
    input.push({InputEvent::Kind::PointerMove, moved, movedScreen});
    input.push({InputEvent::Kind::PointerUp, moved, movedScreen});
    driver.runFrames(1);
    EXPECT_EQ(clicks.size(), c.clicks ? 1u : 0u);
  }
}

// A button's least hit size grows the area that takes the pointer for it,
// over what is drawn before it; a button's own rectangle keeps its presses,
// and between two grown areas the nearer button wins.
TEST_F(UITest, AGrownHitAreaTakesPressesNearTheButton) {
  struct Case {
    const char* name;
    Vec2 at;
    std::vector<std::string> want;
  };
  // "Small" 60x60 at (400, 300) grown to 140x140; "Neighbour" 100x100 at
  // (520, 300) grown to 140x140; a backdrop picture under both.
  const Case cases[] = {
      {"on the picture", {400, 300}, {"Small"}},
      {"just above it, in the grown area", {400, 360}, {"Small"}},
      {"beyond the grown area", {400, 380}, {}},
      {"in the neighbour's own rectangle, within Small's grown area", {465, 300}, {"Neighbour"}},
      {"in both grown areas, nearer Small", {455, 360}, {"Small"}},
      {"in both grown areas, nearer the neighbour", {462, 365}, {"Neighbour"}},
  };
  SceneObject& backdrop = canvasObject.addChild("Backdrop");
  backdrop.addComponent<UIRect>().size = {1920, 1080};
  backdrop.addComponent<UIImage>();
  button("Small", {400, 300}, {60, 60}).getComponent<UIButton>()->minHitSize = {140, 140};
  button("Neighbour", {520, 300}, {100, 100}).getComponent<UIButton>()->minHitSize = {140, 140};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clicks.clear();
    driver.click(c.at);
    driver.runFrames(1);
    EXPECT_EQ(clicks, c.want);
  }
  // A panel drawn over the grown area takes the press.
  SceneObject& panel = canvasObject.addChild("Panel");
  UIRect& r = panel.addComponent<UIRect>();
  r.anchor = {0, 0};
  r.anchoredPosition = {400, 400};
  r.size = {200, 100};
  panel.addComponent<UIImage>();
  clicks.clear();
  driver.click({400, 360});
  driver.runFrames(1);
  EXPECT_TRUE(clicks.empty());
}

TEST_F(UITest, OverlappingButtonsTheOneOnTopTakesTheClick) {
  struct Case {
    const char* name;
    bool topInteractable, topActive, topIsDecoration;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"the later one is drawn on top and takes it", true, true, false, {"top"}},
      {"a dimmed button on top still covers the one below", false, true, false, {}},
      {"a hidden one lets it through", true, false, false, {"below"}},
      {"a picture that ignores the pointer lets it through", true, true, true, {"below"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A scene of its own for each case, since the fixture's canvas would keep the buttons of
    // earlier cases.
    Scene s;
    SceneDriver d(s);
    SceneObject& canvas = s.createObject("Canvas");
    canvas.addComponent<Canvas>();
    std::vector<std::string> got;
    for (const char* name : {"below", "top"}) {
      SceneObject& o = canvas.addChild(name);
      o.addComponent<UIRect>().size = {300, 300};
      if (c.topIsDecoration && std::string(name) == "top") {
        o.addComponent<UIImage>().raycastTarget = false;
        continue;
      }
      o.addComponent<UIImage>();
      // `name` is a pointer to a string literal, so copying the pointer is enough.
      o.addComponent<UIButton>().onClick = [&got, name] { got.push_back(name); };
    }
    // Null in the decoration case, where the loop gave the top object an image but no button.
    UIButton* top = canvas.child(1).getComponent<UIButton>();
    if (top) top->interactable = c.topInteractable;
    canvas.child(1).setActive(c.topActive);
    // Both rects are centred on the canvas by default, so this point lies in each of them.
    d.click({960, 540});
    d.runFrames(1);
    EXPECT_EQ(got, c.want);
  }
}

TEST(UILayerTest, AHigherLayerTakesThePointerWhereverItStandsInTheScene) {
  struct Case {
    const char* name;
    int firstLayer, secondLayer;  // the first built is earlier in scene order
    const char* want;
  };
  // On equal layers scene order decides and the later one wins. Otherwise the higher order does,
  // even for the earlier canvas: 20 beats 10.
  const Case cases[] = {
      {"one layer: the later one", 0, 0, "second"},
      {"the earlier one on a higher layer", 10, 0, "first"},
      {"the later one on a higher layer", 0, 10, "second"},
      {"both lifted, the higher wins", 20, 10, "first"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    SceneDriver d(s);
    std::vector<std::string> got;
    // Each button in a group of its own canvas, the way a panel sits in its screen.
    for (const char* name : {"first", "second"}) {
      SceneObject& canvas = s.createObject(std::string("Canvas ") + name);
      canvas.addComponent<Canvas>();
      SceneObject& group = canvas.addChild("Group");
      SceneObject& o = group.addChild(name);
      o.addComponent<UIRect>().size = {300, 300};
      o.addComponent<UIImage>();
      o.addComponent<UIButton>().onClick = [&got, name] { got.push_back(name); };
      int layer = std::string(name) == "first" ? c.firstLayer : c.secondLayer;
      // The layer goes on the group, not on the button, so the check below also shows that an
      // object takes its layer from an ancestor. Without any UILayer the answer is 0.
      if (layer != 0) group.addComponent<UILayer>().order = layer;
      EXPECT_EQ(uiLayerOf(o), layer);
    }
    d.click({960, 540});
    d.runFrames(1);
    EXPECT_EQ(got, std::vector<std::string>{c.want});
  }
}

TEST_F(UITest, AChildOverItsParentButtonTakesThePointer) {
  SceneObject& parent = button("parent", {960, 540}, {600, 600});
  // The parent covers 660..1260 by 240..840, so (300, 300) from its corner is (960, 540) on the
  // canvas, and the child covers 910..1010 by 490..590.
  SceneObject& child = button("child", {300, 300}, {100, 100}, &parent);
  static_cast<void>(child);
  driver.click({960, 540});  // the middle of the parent is the child's centre
  driver.click({700, 300});
  // Both clicks are handled in this one frame, in the order they were queued.
  driver.runFrames(1);
  EXPECT_EQ(clicks, (std::vector<std::string>{"child", "parent"}));
}

TEST_F(UITest, PointerPressedAndReleasedReachAPicturesComponents) {
  std::vector<std::string> log;
  SceneObject& chest = picture("chest", &log);
  chest.addComponent<PointerLog>().log = &log;  // every component of the picture hears it
  driver.pointerDown({960, 540});
  driver.runFrames(3);  // pressed and held
  // Two entries after three frames: one for each component, sent when the press begins and not
  // repeated while it is held.
  EXPECT_EQ(log, (std::vector<std::string>{"chest:pressed", "chest:pressed"}));
  EXPECT_EQ(scene.ui().pressedObject(), &chest);
  driver.pointerUp({0, 0});  // released off the picture: it still hears the release
  driver.runFrames(1);
  // Two components, each with one press and one release.
  EXPECT_EQ(log.size(), 4u);
  EXPECT_EQ(log.back(), "chest:released");
  EXPECT_EQ(scene.ui().pressedObject(), nullptr);
}

TEST_F(UITest, APictureScaledDownIsHitWhereItIsDrawn) {
  std::vector<std::string> log;
  SceneObject& chest = picture("chest", &log);
  chest.setLocalScale({0.5f, 0.5f, 1});  // now 910..1010
  // Inside the unscaled rect, which reaches 1060, but outside the drawn one.
  driver.pointerDown({1040, 540});
  driver.runFrames(1);
  EXPECT_TRUE(log.empty());
  driver.pointerDown({1000, 540});
  driver.runFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"chest:pressed"}));
}

TEST_F(UITest, AnAdvertCardTakesThePointer) {
  button("Spin", {960, 100});
  scene.ads().initialize("1234567", false);
  // The advert needs simulated time after initialize before the content below is there to show.
  driver.runSeconds(3);
  auto content = scene.ads().content("video");
  ASSERT_TRUE(content.has_value());
  scene.ads().show(*content);
  driver.clickObject("Spin");
  driver.runFrames(1);
  EXPECT_TRUE(clicks.empty());
  driver.runSeconds(5);  // the card times out
  driver.clickObject("Spin");
  driver.runFrames(1);
  // The tap the card took is not kept for later, so only the second one counts.
  EXPECT_EQ(clicks.size(), 1u);
}

TEST(UIScrollBarTest, SizeStaysWithinZeroAndOne) {
  struct Case {
    float in, want;
  };
  // NaN compares false with everything, so a clamp built from plain comparisons can let it
  // through. Here it has to come out as 0.
  const Case cases[] = {{0.25f, 0.25f},
                        {0, 0},
                        {1, 1},
                        {1.5f, 1},
                        {-0.1f, 0},
                        {std::numeric_limits<float>::quiet_NaN(), 0},
                        {std::numeric_limits<float>::infinity(), 1},
                        {-std::numeric_limits<float>::infinity(), 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    UIScrollBar bar;
    // A known value first, so that a setter which merely ignored bad input would leave 0.5 and be
    // noticed.
    bar.setSize(0.5f);
    bar.setSize(c.in);
    EXPECT_EQ(bar.size(), c.want);
  }
}

TEST(SceneDriverTest, ButtonsAndLabelsByName) {
  Scene scene;
  SceneDriver driver(scene);
  SceneObject& canvas = scene.createObject("Canvas");
  canvas.addComponent<Canvas>();
  int presses = 0;
  SceneObject& shop = canvas.addChild("Shop");
  // No rect and no image: a press by name needs neither.
  shop.addComponent<UIButton>().onClick = [&] { ++presses; };
  canvas.addChild("Cash").addComponent<UIText>().setText("1500");
  scene.createObject("Win").addComponent<WorldText>().setText("250");
  SceneObject& plain = scene.createObject("Plain");
  static_cast<void>(plain);

  EXPECT_EQ(driver.labelText("Cash"), "1500");
  EXPECT_EQ(driver.labelText("Win"), "250");
  // "Plain" exists but has no label, and "Nothing" does not exist. Both throw, and the message has
  // to contain the name asked for.
  for (const char* missing : {"Plain", "Nothing"}) {
    SCOPED_TRACE(missing);
    try {
      driver.labelText(missing);
      ADD_FAILURE() << "no throw";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
    }
  }

  EXPECT_TRUE(driver.pressButton("Shop"));
  EXPECT_FALSE(driver.pressButton("Cash"));     // no button there
  EXPECT_FALSE(driver.pressButton("Nothing"));  // no such object
  shop.getComponent<UIButton>()->setEnabled(false);
  EXPECT_FALSE(driver.pressButton("Shop"));
  shop.getComponent<UIButton>()->setEnabled(true);
  canvas.setActive(false);
  EXPECT_FALSE(driver.pressButton("Shop"));  // a hidden screen's buttons are out of reach
  // Only the very first press ran the handler.
  EXPECT_EQ(presses, 1);
}

TEST(SceneDriverTest, RunsFramesAndSecondsOfSimulatedTime) {
  Scene scene;
  SceneDriver driver(scene);
  driver.runFrames(3);
  EXPECT_EQ(scene.loop().frameCount(), 3u);
  EXPECT_EQ(driver.runSeconds(1.0), 60);
  EXPECT_EQ(scene.loop().frameCount(), 63u);
  // A hundredth of a second is shorter than a frame of 1/60, and is rounded up to one whole frame.
  EXPECT_EQ(driver.runSeconds(0.01), 1);
  EXPECT_TRUE(driver.runUntil([&] { return scene.loop().frameCount() >= 70; }, 10));
  EXPECT_EQ(scene.loop().frameCount(), 70u);
  // A condition that never holds uses up the full allowance, 70 + 5 = 75 frames, and returns
  // false.
  EXPECT_FALSE(driver.runUntil([] { return false; }, 5));
  EXPECT_EQ(scene.loop().frameCount(), 75u);
  EXPECT_TRUE(driver.runUntil([] { return true; }, 5));  // already true: no frame run
  EXPECT_EQ(scene.loop().frameCount(), 75u);
}

}  // namespace
