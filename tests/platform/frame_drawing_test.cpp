// What a frame tells its sink about buttons: a held button darkens until it
// is let go; a dimmed one stays dimmed, held or not; a focused one is framed.
#include "platform/frame_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/modal_panels.h"
#include "platform/scene.h"
#include "platform/scene_driver.h"
#include "platform/ui.h"

using namespace platform;

namespace {

// Keeps the colours of the plain fills of a frame.
struct FillColours : DrawSink {
  std::vector<Color> fills;
  void clip(const Rect*) override {}
  void noClip() override {}
  void picture(const PictureLook&, const DrawQuad&, Color) override {}
  // Only plain fills are kept; pictures and text are dropped, so the tests can count and compare
  // fills without filtering out other drawing.
  void fill(const DrawQuad&, Color c) override { fills.push_back(c); }
  void text(const std::string&, float, bool, TextAlign, Color, const DrawQuad&, float) override {}
};

// Exact comparison with no tolerance, so the colours must reach the sink unchanged.
bool same(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

}  // namespace

TEST(FrameDrawing, AHeldButtonDarkensUntilLetGo) {
  struct Case {
    const char* what;
    bool interactable;
  };
  for (const Case c : {Case{"usable", true}, Case{"dimmed", false}}) {
    SCOPED_TRACE(c.what);
    Scene scene;
    SceneDriver driver{scene};
    SceneObject& canvas = scene.createObject("Canvas");
    canvas.addComponent<Canvas>();
    SceneObject& o = canvas.addChild("Button");
    o.addComponent<UIRect>().size = {200, 100};
    o.addComponent<UIImage>();
    UIButton& b = o.addComponent<UIButton>();
    b.interactable = c.interactable;
    // The usable button goes from white to pressedTint and back, while the dimmed one must show
    // disabledTint in all four checks, so a press that overrode the dimming would fail.
    const Color atRest = c.interactable ? Color{1, 1, 1, 1} : b.disabledTint;
    const Color held = c.interactable ? b.pressedTint : b.disabledTint;
    FrameDrawing drawing;
    // Each call draws into a fresh sink, so the count of one covers a single draw and not the
    // fills of earlier ones.
    auto shown = [&] {
      FillColours sink;
      drawing.draw(scene, FrameDrawing::letterbox(1920, 1080), 1920, 1080, sink);
      EXPECT_EQ(sink.fills.size(), 1u);
      // EXPECT_EQ does not stop the lambda, so this guard keeps back() from being called on an
      // empty vector.
      return sink.fills.empty() ? Color{} : sink.fills.back();
    };
    driver.runFrames(1);
    EXPECT_TRUE(same(shown(), atRest));
    // The centre of the 1920 by 1080 screen, which the 200 by 100 button covers.
    driver.pointerDown({960, 540});
    driver.runFrames(1);
    EXPECT_TRUE(same(shown(), held));
    // No new pointer event comes in this frame, so the dark tint has to last from the earlier
    // press.
    driver.runFrames(1);  // still held
    EXPECT_TRUE(same(shown(), held));
    driver.pointerUp({960, 540});
    driver.runFrames(1);
    EXPECT_TRUE(same(shown(), atRest));
  }
}

// The keys' focus on a menu's choice shows as a frame round that choice
// alone, and goes with the menu when it closes.
TEST(FrameDrawing, TheFocusedChoiceIsFramed) {
  Scene scene;
  SceneObject& canvas = scene.createObject("Canvas");
  canvas.addComponent<Canvas>();
  SceneObject& menu = canvas.addChild("Menu");
  std::vector<UIButton*> choices;
  for (float x : {-300.0f, 300.0f}) {
    SceneObject& o = menu.addChild("Choice");
    o.addComponent<UIRect>().anchoredPosition = {x, 0};
    o.addComponent<UIImage>();
    choices.push_back(&o.addComponent<UIButton>());
  }
  UIButton& close = menu.addChild("Close").addComponent<UIButton>();
  scene.modals().add({&menu, &close, nullptr, choices});
  FrameDrawing drawing;
  auto frameFills = [&] {
    FillColours sink;
    drawing.draw(scene, FrameDrawing::letterbox(1920, 1080), 1920, 1080, sink);
    // Counting by the focusFrame colour leaves out the fills of the buttons themselves.
    return std::count_if(sink.fills.begin(), sink.fills.end(),
                         [&](Color c) { return same(c, choices[0]->focusFrame); });
  };
  auto key = [&](Key k) {
    scene.input().push(InputEvent::keyDown(k));
    scene.loop().runSimulatedFrame();
  };
  scene.loop().runSimulatedFrame();
  EXPECT_EQ(frameFills(), 0) << "no focus before a key";
  // The first key press gives focus to the first choice, the left one at x = -300, rather than
  // stepping on to the second.
  key(Key::Right);
  EXPECT_EQ(scene.modals().focused(), choices[0]);
  EXPECT_EQ(frameFills(), 4) << "four sides round one choice";
  // A whole frame runs while the menu is hidden, and it is shown again before the checks, so zero
  // frame fills means the focus was dropped and not merely that the menu is out of sight.
  menu.setActive(false);
  scene.loop().runSimulatedFrame();
  menu.setActive(true);
  scene.loop().runSimulatedFrame();
  EXPECT_EQ(scene.modals().focused(), nullptr);
  EXPECT_EQ(frameFills(), 0);
}
