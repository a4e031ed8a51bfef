// The window's frame comparison: a frame is skipped only when it would draw
// exactly what the last drawn one did, so every change a scene can make to
// what is drawn must make two lists differ.
#include "platform/sdl/sdl_draw_list.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace platform {
namespace {

// Both looks are default-built and hold the same contents, so only their addresses differ. The
// "another picture" case therefore passes only if the list compares addresses.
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
    // Recording starts from an empty list, so one list object can be reused for frame after frame.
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
  // Each entry alters a single field of a fresh Frame, so the trace names the one input that went
  // unnoticed. The first keeps the label's length ("100" to "101"), the second only adds to its
  // end ("1000").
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
    // `shown` is recorded before the change is applied and `now` after it, from the same Frame, so
    // nothing but that change can tell them apart.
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
  // The extra fill repeats the quad and tint of one already recorded, so the lists differ only by
  // having one entry more.
  now.fill(frame.quad, frame.tint);  // one more drawable in this frame
  EXPECT_FALSE(now.sameAs(shown));
  // An empty text draws nothing, so it is not written down.
  frame.record(now);
  std::string empty;
  now.text(empty, 24, false, TextAlign::Left, frame.tint, frame.quad);
  EXPECT_TRUE(now.sameAs(shown));
}

// Drawing only where a frame changed must give the very pixels of drawing it
// all: pictures that overlap the change, masks, turned and see-through ones.
PictureLook look(PictureLook::Kind kind, Color fill, float corner = 0) {
  PictureLook l;
  l.kind = kind;
  l.fill = fill;
  l.corner = corner;
  return l;
}
// These looks live at namespace scope because a picture is known by its look's address: every
// recorded board has to pass the same objects, or unchanged pictures would count as new.
const PictureLook kPanel = look(PictureLook::Kind::Box, {0.2f, 0.3f, 0.6f, 1}, 0.2f);
const PictureLook kCoin = look(PictureLook::Kind::Disc, {1, 0.8f, 0.1f, 1});
const PictureLook kRing = look(PictureLook::Kind::Ring, {0.9f, 0.2f, 0.3f, 0.8f});
const PictureLook kBadge = [] {
  PictureLook l = look(PictureLook::Kind::Badge, {0.1f, 0.6f, 0.2f, 1}, 0.3f);
  l.text = "SPIN";
  return l;
}();

// A small scene of overlapping layers, recorded from back to front: background, panel, ring,
// masked coins, see-through veil, badge and label. The fields are the values the cases change. As
// later layers cover or blend with earlier ones, an area comes out right only if everything
// touching it is drawn again in this order.
struct Board {
  float coinX = 60, ringAngle = 0, veilAlpha = 0.4f;
  Color panelTint{1, 1, 1, 1};
  SDL_Rect mask{40, 30, 200, 100};
  bool extraCoin = false, ringOnTop = false;
  std::string label = "100";

  void record(SdlDrawList& list) const {
    list.clear();
    list.clip(nullptr);
    list.fill(ScreenQuad::upright({0, 0, 320, 180}), {0.1f, 0.1f, 0.15f, 1});
    list.picture(kPanel, ScreenQuad::upright({30.5f, 20.25f, 180, 120}), panelTint);
    // The ring is recorded from one of two places with identical values, so `ringOnTop` changes
    // the order and nothing else.
    auto ring = [&] {
      ScreenQuad q = ScreenQuad::upright({150, 60, 70, 40});
      q.angle = ringAngle;
      list.picture(kRing, q, {1, 1, 1, 1});
    };
    if (!ringOnTop) ring();
    list.clip(&mask);
    // By default the coin spans x 60 to 124, inside the mask's 40 to 240. At coinX 17.3 it spans
    // 17.3 to 81.3, and the part left of 40 is cut off.
    list.picture(kCoin, ScreenQuad::upright({coinX, 50.7f, 64, 64}), {1, 1, 1, 1});
    if (extraCoin) list.picture(kCoin, ScreenQuad::upright({120, 90, 40, 40}), {1, 1, 1, 0.7f});
    list.clip(nullptr);
    if (ringOnTop) ring();
    list.fill(ScreenQuad::upright({100, 40, 120, 60}), {0, 0, 0, veilAlpha});
    list.picture(kBadge, ScreenQuad::upright({200, 130, 100, 36}), {1, 1, 1, 1});
    list.text(label, 18, true, TextAlign::Right, {1, 1, 1, 1}, ScreenQuad::upright({230, 10, 80, 24}));
  }
};

class PartialRedraw : public ::testing::Test {
 protected:
  struct Target {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    SdlPainter* painter = nullptr;
  };

  void SetUp() override {
    fonts_ = TTF_Init() == 0;
    for (Target* t : {&partial_, &whole_}) {
      t->surface = SDL_CreateRGBSurfaceWithFormat(0, 320, 180, 32, SDL_PIXELFORMAT_RGB888);
      // A failed assertion here skips the test body but TearDown still runs, which is why Target's
      // pointers start as null and are checked there.
      ASSERT_NE(t->surface, nullptr) << SDL_GetError();
      t->renderer = SDL_CreateSoftwareRenderer(t->surface);
      ASSERT_NE(t->renderer, nullptr) << SDL_GetError();
      SDL_SetRenderDrawBlendMode(t->renderer, SDL_BLENDMODE_BLEND);
      t->painter = new SdlPainter(t->renderer);
      if (fonts_) t->painter->openFonts();
    }
  }
  void TearDown() override {
    for (Target* t : {&partial_, &whole_}) {
      // Teardown runs against the order of creation: the painter uses the renderer, and the
      // renderer draws into the surface. TTF_Quit waits until both painters are gone.
      delete t->painter;
      if (t->renderer) SDL_DestroyRenderer(t->renderer);
      if (t->surface) SDL_FreeSurface(t->surface);
    }
    if (fonts_) TTF_Quit();
  }

  static void drawAll(Target& t, SdlDrawList& list) {
    t.painter->beginFrame();
    list.measure(*t.painter);
    SDL_RenderSetClipRect(t.renderer, nullptr);
    SDL_SetRenderDrawColor(t.renderer, 0, 0, 0, 255);
    SDL_RenderClear(t.renderer);
    list.replay(t.renderer, *t.painter);
    // SDL may queue draw commands, so the flush is needed before the surface's pixels are read.
    SDL_RenderFlush(t.renderer);
  }
  // Draws `now` over the picture of `shown` only where they differ; returns the areas.
  static std::vector<SDL_Rect> drawChanges(Target& t, SdlDrawList& now, const SdlDrawList& shown) {
    t.painter->beginFrame();
    now.measure(*t.painter);
    std::vector<SDL_Rect> areas = now.changedSince(shown, {0, 0, 320, 180});
    for (const SDL_Rect& a : areas) {
      // A clip left from earlier drawing would cut the black fill below and leave old pixels in
      // the area.
      SDL_RenderSetClipRect(t.renderer, nullptr);
      // The area is overwritten with the same black that drawAll clears to. Without this the veil
      // would blend over its own earlier result and come out too dark.
      SDL_SetRenderDrawBlendMode(t.renderer, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(t.renderer, 0, 0, 0, 255);
      SDL_RenderFillRect(t.renderer, &a);
      SDL_SetRenderDrawBlendMode(t.renderer, SDL_BLENDMODE_BLEND);
      now.replay(t.renderer, *t.painter, &a);
    }
    SDL_RenderFlush(t.renderer);
    return areas;
  }
  static int differingPixels(const SDL_Surface* a, const SDL_Surface* b) {
    int n = 0;
    for (int y = 0; y < a->h; ++y) {
      // The pitch is in bytes and the pointer steps in 4-byte pixels: with a pitch of 1280, row 2
      // starts at 2 * 1280 / 4 = 640.
      auto* ra = static_cast<const Uint32*>(a->pixels) + y * a->pitch / 4;
      auto* rb = static_cast<const Uint32*>(b->pixels) + y * b->pitch / 4;
      // The top byte of an RGB888 pixel carries no colour, so it is masked off before comparing.
      for (int x = 0; x < a->w; ++x) n += (ra[x] & 0xffffff) != (rb[x] & 0xffffff);
    }
    return n;
  }

  bool fonts_ = false;
  Target partial_, whole_;
};

TEST_F(PartialRedraw, DrawingOnlyTheChangesGivesTheWholeFramesPixels) {
  struct Case {
    const char* what;
    std::function<void(Board&)> apply;
  };
  // The collapsed mask {-2, -2, 1, 1} lies wholly outside the window, so the coin disappears and
  // what was behind it has to be restored.
  const Case cases[] = {
      {"a masked picture moved, half out of its mask", [](Board& s) { s.coinX = 17.3f; }},
      {"the picture under others recoloured", [](Board& s) { s.panelTint = {0.5f, 1, 0.8f, 1}; }},
      {"the mask moved", [](Board& s) { s.mask = {80, 60, 120, 90}; }},
      {"the mask collapsed", [](Board& s) { s.mask = {-2, -2, 1, 1}; }},
      {"a picture came in the middle of the list", [](Board& s) { s.extraCoin = true; }},
      {"a turned picture turned on", [](Board& s) { s.ringAngle = 33; }},
      {"two pictures swapped their order", [](Board& s) { s.ringOnTop = true; }},
      {"a see-through veil thickened", [](Board& s) { s.veilAlpha = 0.75f; }},
      {"a label grew", [](Board& s) { s.label = "100000"; }},
      {"everything at once", [](Board& s) {
         s.coinX = 150;
         s.ringAngle = -12;
         s.extraCoin = true;
         s.label = "7";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Board before, after;
    c.apply(after);
    SdlDrawList shown, now, again;
    before.record(shown);
    drawAll(partial_, shown);
    after.record(now);
    std::vector<SDL_Rect> areas = drawChanges(partial_, now, shown);
    EXPECT_FALSE(areas.empty());
    after.record(again);
    drawAll(whole_, again);
    EXPECT_EQ(differingPixels(partial_.surface, whole_.surface), 0);
    // And back again: what was uncovered is drawn too.
    before.record(shown);
    // The roles are swapped: `partial_` now displays the `now` frame, so that is the list to
    // compare against.
    drawChanges(partial_, shown, now);
    before.record(again);
    drawAll(whole_, again);
    EXPECT_EQ(differingPixels(partial_.surface, whole_.surface), 0);
  }
}

TEST_F(PartialRedraw, AnUnchangedFrameHasNoAreasAndAMoveOnlyItsOwn) {
  Board scene;
  SdlDrawList shown, now;
  scene.record(shown);
  drawAll(partial_, shown);
  scene.record(now);
  EXPECT_TRUE(drawChanges(partial_, now, shown).empty());
  // The coin moves 3 pixels inside its mask: one area, the coin's old and new place.
  now.swap(shown);
  scene.coinX += 3;
  scene.record(now);
  std::vector<SDL_Rect> areas = drawChanges(partial_, now, shown);
  ASSERT_EQ(areas.size(), 1u);
  // The coin goes from x 60..124 to 63..127, together 60..127, or 67 wide. Its y range 50.7..114.7
  // touches the pixel rows 50 to 114, or 65 high.
  SDL_Rect coin{60, 50, 67, 65};
  SDL_Rect both;
  SDL_IntersectRect(&areas[0], &coin, &both);
  // An intersection equal to `coin` means the area contains all of it. The area may be larger, but
  // the next check keeps it under a quarter of the window.
  EXPECT_TRUE(SDL_RectEquals(&both, &coin));
  EXPECT_LT(areas[0].w * areas[0].h, 320 * 180 / 4);
}

}  // namespace
}  // namespace platform
