// The window's frame comparison: a frame is skipped only when it would draw
// exactly what the last drawn one did, so every change a scene can make to
// what is drawn must make two lists differ.
#include "platform/sdl/sdl_draw_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace platform {
namespace {

const PictureLook kLook, kOtherLook;

struct Frame {
  const PictureLook* look = &kLook;  // a picture is known by its look's address
  std::string label = "100";
  ScreenQuad quad = ScreenQuad::upright({10, 20, 30, 40});
  Color tint{1, 1, 1, 1};
  SDL_Rect clip{0, 0, 640, 360};
  float lineHeight = 24;

  // One frame as the backend writes it: a clip, a picture, a fill and a text.
  void record(SdlDrawList& list) const {
    list.clear();
    list.clip(&clip);
    list.picture(*look, quad, tint);
    list.fill(quad, tint);
    list.text(label, lineHeight, true, TextAlign::Center, tint, quad);
    list.clip(nullptr);
  }
};

struct Change {
  const char* what;
  std::function<void(Frame&)> apply;
};

TEST(SdlDrawList, TheSameFrameTwiceIsTheSameAndEveryChangeShows) {
  const Change changes[] = {
      {"a text changed in place", [](Frame& f) { f.label[2] = '1'; }},
      {"a text grown", [](Frame& f) { f.label += "0"; }},
      {"a moved quad", [](Frame& f) { f.quad.rect.y += 0.5f; }},
      {"a turned quad", [](Frame& f) { f.quad.angle = 2; }},
      {"a flipped quad", [](Frame& f) { f.quad.flip = SDL_FLIP_HORIZONTAL; }},
      {"another colour", [](Frame& f) { f.tint.a = 0.5f; }},
      {"another picture", [](Frame& f) { f.look = &kOtherLook; }},
      {"another mask", [](Frame& f) { f.clip.h = 100; }},
      {"another text size", [](Frame& f) { f.lineHeight = 25; }},
  };
  Frame frame;
  SdlDrawList shown, now;
  frame.record(shown);
  frame.record(now);
  EXPECT_TRUE(now.sameAs(shown));
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    Frame changed;
    changed.record(shown);
    c.apply(changed);
    changed.record(now);
    EXPECT_FALSE(now.sameAs(shown));
  }
}

TEST(SdlDrawList, AnObjectShownOrHiddenChangesTheList) {
  Frame frame;
  SdlDrawList shown, now;
  frame.record(shown);
  frame.record(now);
  now.fill(frame.quad, frame.tint);  // one more drawable in this frame
  EXPECT_FALSE(now.sameAs(shown));
  // An empty text draws nothing, so it is not written down.
  frame.record(now);
  std::string empty;
  now.text(empty, 24, false, TextAlign::Left, frame.tint, frame.quad);
  EXPECT_TRUE(now.sameAs(shown));
}

}  // namespace
}  // namespace platform
