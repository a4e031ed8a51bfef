// What a frame tells its sink about buttons: a held button darkens until it
// is let go; a dimmed one stays dimmed, held or not.
#include "platform/frame_drawing.h"

#include <gtest/gtest.h>

#include <vector>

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
  void fill(const DrawQuad&, Color c) override { fills.push_back(c); }
  void text(const std::string&, float, bool, TextAlign, Color, const DrawQuad&, float) override {}
};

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
    const Color atRest = c.interactable ? Color{1, 1, 1, 1} : b.disabledTint;
    const Color held = c.interactable ? b.pressedTint : b.disabledTint;
    FrameDrawing drawing;
    auto shown = [&] {
      FillColours sink;
      drawing.draw(scene, FrameDrawing::letterbox(1920, 1080), 1920, 1080, sink);
      EXPECT_EQ(sink.fills.size(), 1u);
      return sink.fills.empty() ? Color{} : sink.fills.back();
    };
    driver.runFrames(1);
    EXPECT_TRUE(same(shown(), atRest));
    driver.pointerDown({960, 540});
    driver.runFrames(1);
    EXPECT_TRUE(same(shown(), held));
    driver.runFrames(1);  // still held
    EXPECT_TRUE(same(shown(), held));
    driver.pointerUp({960, 540});
    driver.runFrames(1);
    EXPECT_TRUE(same(shown(), atRest));
  }
}
