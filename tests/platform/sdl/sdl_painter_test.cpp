// The painter's pictures: a picture drawn at a new size every frame (a window
// popping) keeps what the painter holds within its budget, a picture dropped
// is made again with the same pixels, and a shape scaled from the coverage
// the painter keeps has the pixels SDL's scaled copy of it gives.
#include "platform/sdl/sdl_painter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace platform {
namespace {

constexpr int kW = 320, kH = 180;

struct Target {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  SdlPainter* painter = renderer ? new SdlPainter(renderer) : nullptr;
  ~Target() {
    delete painter;
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
  // One frame of one picture at `quad`.
  void frame(const PictureLook& look, const ScreenQuad& quad) {
    painter->beginFrame();
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    painter->picture(look, quad, {1, 0.8f, 0.6f, 0.9f});
    SDL_RenderFlush(renderer);
  }
};

PictureLook badge() {
  PictureLook look;
  look.kind = PictureLook::Kind::Box;
  look.fill = {0.2f, 0.6f, 0.9f, 1};
  look.corner = 0.2f;
  return look;
}

}  // namespace

TEST(SdlPainter, APictureGrowingEveryFrameKeepsThePainterWithinItsBudget) {
  Target t;
  ASSERT_NE(t.painter, nullptr) << SDL_GetError();
  const PictureLook look = badge();
  const std::size_t budget = SdlPainter::cacheBudget(kW, kH);
  std::size_t most = 0;
  // Each frame 2 pixels larger each way: every size is new, each up to about
  // three and a half windows' worth of pixels; kept whole they would pass the
  // budget many times over.
  for (int i = 0; i < 220; ++i) {
    const float w = 160.0f + 2.0f * float(i), h = 90.0f + 1.2f * float(i);
    t.frame(look, ScreenQuad::upright({kW / 2.0f - w / 2, kH / 2.0f - h / 2, w, h}));
    most = std::max(most, t.painter->keptBytes());
  }
  // At most the budget, plus what the frame being drawn drew: its size of
  // the picture and the shape's coverage at its size class.
  EXPECT_LE(most, budget + std::size_t(600) * 355 * 4 + std::size_t(1024) * 1024);
  // Each new size lets the one before go: what is left is the last frame's.
  EXPECT_LE(t.painter->sizedBytes(), std::size_t(600) * 355 * 4);

  // The first size, long dropped, is drawn again with the very same pixels
  // as by a painter that never dropped it.
  const ScreenQuad first = ScreenQuad::upright({kW / 2.0f - 80, kH / 2.0f - 45, 160, 90});
  Target fresh;
  ASSERT_NE(fresh.painter, nullptr);
  t.frame(look, first);
  fresh.frame(look, first);
  ASSERT_EQ(t.surface->pitch, fresh.surface->pitch);
  EXPECT_EQ(std::memcmp(t.surface->pixels, fresh.surface->pixels, std::size_t(t.surface->pitch) * kH), 0);
}

TEST(SdlPainter, ASettledShapeFreesItsOwnPixelsAndDrawsThemAgainTheSame) {
  Target t;
  ASSERT_NE(t.painter, nullptr) << SDL_GetError();
  const PictureLook look = badge();
  const std::size_t budget = SdlPainter::cacheBudget(kW, kH);
  // A window popping: larger every frame, through several size classes.
  std::size_t most = 0;
  for (int i = 0; i < 60; ++i) {
    const float w = 20.0f + 5.0f * float(i), h = 12.0f + 3.0f * float(i);
    t.frame(look, ScreenQuad::upright({kW / 2.0f - w / 2, kH / 2.0f - h / 2, w, h}));
    most = std::max(most, t.painter->shapeBytes());
  }
  EXPECT_LE(most, budget);
  EXPECT_GT(t.painter->shapeBytes(), 0u) << "a shape still being scaled keeps its pixels";
  // Settled: the same size every frame is a copy of the sized texture, and
  // the shape's own pixels go.
  const ScreenQuad settled = ScreenQuad::upright({kW / 2.0f - 150, kH / 2.0f - 90, 300, 180});
  for (int i = 0; i < 5; ++i) t.frame(look, settled);
  EXPECT_EQ(t.painter->shapeBytes(), 0u) << "a settled shape should not keep the pixels it was scaled from";
  EXPECT_GT(t.painter->sizedBytes(), 0u);
  Target fresh;
  ASSERT_NE(fresh.painter, nullptr);
  fresh.frame(look, settled);
  ASSERT_EQ(t.surface->pitch, fresh.surface->pitch);
  const std::size_t size = std::size_t(t.surface->pitch) * kH;
  EXPECT_EQ(std::memcmp(t.surface->pixels, fresh.surface->pixels, size), 0);
  // Wanted at a new size (and tint) again, the shape is drawn again from
  // what it was made of, with the very same pixels.
  const ScreenQuad other = ScreenQuad::upright({kW / 2.0f - 142, kH / 2.0f - 85, 284, 170});
  t.frame(look, other);
  fresh.frame(look, other);
  EXPECT_GT(t.painter->shapeBytes(), 0u);
  EXPECT_EQ(std::memcmp(t.surface->pixels, fresh.surface->pixels, size), 0);
  // A path, whose points the painter keeps to draw it again.
  PictureLook path;
  path.kind = PictureLook::Kind::Path;
  path.fill = {1, 1, 1, 1};
  path.thickness = 0.08f;
  path.points = {{0.1f, 0.2f}, {0.5f, 0.9f}, {0.9f, 0.3f}};
  const ScreenQuad a = ScreenQuad::upright({40, 20, 200, 120}), b = ScreenQuad::upright({44, 22, 190, 114});
  for (int i = 0; i < 5; ++i) t.frame(path, a);
  t.frame(path, b);
  fresh.frame(path, b);
  EXPECT_EQ(std::memcmp(t.surface->pixels, fresh.surface->pixels, size), 0);
}

TEST(SdlPainter, ACountingLabelKeepsThePainterWithinTheBudget) {
  Target t;
  ASSERT_NE(t.painter, nullptr) << SDL_GetError();
  ASSERT_EQ(TTF_WasInit() ? 0 : TTF_Init(), 0) << TTF_GetError();
  ASSERT_EQ(t.painter->openFonts(), "");
  const std::size_t budget = SdlPainter::cacheBudget(kW, kH);
  const ScreenQuad box = ScreenQuad::upright({0, 0, kW, kH});
  auto count = [&](int n) {
    t.painter->beginFrame();
    SDL_SetRenderDrawColor(t.renderer, 0, 0, 0, 255);
    SDL_RenderClear(t.renderer);
    const std::string number = std::to_string(1000000 + n * 7919);
    t.painter->text(number + number + number, 170, true, TextAlign::Center, {1, 0.8f, 0.2f, 1}, box);
    SDL_RenderFlush(t.renderer);
  };
  // A new number every frame, each line tall and wide; all kept until they
  // go unused long enough they would pass the budget twice over.
  count(0);
  // A frame's line and its picture at the drawn size (the digits are all as wide).
  const std::size_t one = t.painter->keptBytes();
  ASSERT_GT(t.painter->lineBytes(), 0u);
  std::size_t most = 0;
  for (int i = 1; i < 110; ++i) {
    count(i);
    most = std::max(most, t.painter->keptBytes());
  }
  // At most the budget, plus what this frame drew.
  EXPECT_LE(most, budget + one);
  EXPECT_GT(most, budget / 2) << "the frames should have filled the cache";
  // The first number, long dropped, comes out with the very same pixels.
  Target fresh;
  ASSERT_NE(fresh.painter, nullptr);
  ASSERT_EQ(fresh.painter->openFonts(), "");
  count(0);
  SDL_Surface* first = SDL_DuplicateSurface(t.surface);
  ASSERT_NE(first, nullptr);
  std::swap(t.surface, fresh.surface);
  std::swap(t.renderer, fresh.renderer);
  std::swap(t.painter, fresh.painter);
  count(0);
  EXPECT_EQ(std::memcmp(first->pixels, t.surface->pixels, std::size_t(first->pitch) * kH), 0);
  SDL_FreeSurface(first);
}

}  // namespace platform

namespace platform {
namespace {

// A shape's coverage as the painter keeps it, and the white picture with
// that coverage as alpha that SDL would scale.
struct Coverage {
  int w, h;
  std::vector<Uint8> bytes;
  Coverage(int w_, int h_) : w(w_), h(h_), bytes(std::size_t(w_) * std::size_t(h_)) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) bytes[std::size_t(y) * std::size_t(w) + std::size_t(x)] = Uint8((x * 37 + y * 91 + x * y) & 0xff);
  }
  SDL_Surface* white() const {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y) {
      auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
      for (int x = 0; x < w; ++x) row[x] = SDL_MapRGBA(s->format, 255, 255, 255, bytes[std::size_t(y) * std::size_t(w) + std::size_t(x)]);
    }
    return s;
  }
};

}  // namespace

TEST(SdlPainter, AFontClosedWhileUnusedDrawsTheSameLinesWhenOpenedAgain) {
  Target t;
  ASSERT_NE(t.painter, nullptr) << SDL_GetError();
  ASSERT_EQ(TTF_WasInit() ? 0 : TTF_Init(), 0) << TTF_GetError();
  ASSERT_EQ(t.painter->openFonts(), "");
  const ScreenQuad box = ScreenQuad::upright({0, 0, kW, kH});
  auto frame = [&](const std::string& text, float lineHeight) {
    t.painter->beginFrame();
    SDL_SetRenderDrawColor(t.renderer, 0, 0, 0, 255);
    SDL_RenderClear(t.renderer);
    t.painter->text(text, lineHeight, true, TextAlign::Center, {1, 0.8f, 0.2f, 1}, box);
    SDL_RenderFlush(t.renderer);
  };
  // A title at a big size once, as a level-up window shows it.
  frame("LEVEL UP! 12", 90);
  SDL_Surface* first = SDL_DuplicateSurface(t.surface);
  ASSERT_NE(first, nullptr);
  const std::size_t fonts = t.painter->openFontCount();
  // Then only small text for a few seconds: the big font and its line go.
  for (int i = 0; i < 250; ++i) frame("x" + std::to_string(i % 7), 20);
  EXPECT_LT(t.painter->openFontCount(), fonts) << "the big font should have been closed";
  frame("LEVEL UP! 12", 90);
  EXPECT_EQ(std::memcmp(first->pixels, t.surface->pixels, std::size_t(first->pitch) * kH), 0);
  SDL_FreeSurface(first);
}

TEST(SdlPainter, ASeeThroughFillFromATileHasThePixelsOfOneWholeCopy) {
  // The window's last frame under a dimmed backdrop: every pixel different.
  auto paintBehind = [](SDL_Surface* s) {
    for (int y = 0; y < kH; ++y) {
      auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
      for (int x = 0; x < kW; ++x) row[x] = SDL_MapRGB(s->format, Uint8(x * 7 + y), Uint8(y * 5), Uint8(x ^ y));
    }
  };
  struct Case {
    SDL_FRect rect;
    bool clipped;
    Color color;
  };
  const Case cases[] = {
      {{0, 0, kW, kH}, false, {0, 0, 0, 0.6f}},                   // the whole window dimmed
      {{-40.5f, 12.25f, 700, 90.7f}, false, {0.2f, 0.1f, 0.5f, 0.8f}},  // past its edges, at fractions
      {{10, 5, 300, 170}, true, {1, 1, 1, 0.25f}},                 // under a clip
      {{100, 40, 3, 2}, false, {0.9f, 0.3f, 0.1f, 0.5f}},          // smaller than a tile
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rect.x << "," << c.rect.y << " " << c.rect.w << "x" << c.rect.h);
    Target tiled, whole;
    ASSERT_TRUE(tiled.painter && whole.painter) << SDL_GetError();
    paintBehind(tiled.surface);
    paintBehind(whole.surface);
    const SDL_Rect clip{37, 21, 201, 99};
    for (Target* t : {&tiled, &whole})
      if (c.clipped) SDL_RenderSetClipRect(t->renderer, &clip);
    tiled.painter->beginFrame();
    tiled.painter->fill(ScreenQuad::upright(c.rect), c.color);
    SDL_RenderFlush(tiled.renderer);
    // As the painter drew it before: one picture of the colour, the fill's
    // size cut to whole pixels, copied once.
    const SDL_Rect dst{int(c.rect.x), int(c.rect.y), int(c.rect.w), int(c.rect.h)};
    SDL_Surface* colour = SDL_CreateRGBSurfaceWithFormat(0, dst.w, dst.h, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(colour, nullptr);
    auto byte = [](float v) { return Uint8(std::lround(v * 255)); };
    SDL_FillRect(colour, nullptr,
                 SDL_MapRGBA(colour->format, byte(c.color.r), byte(c.color.g), byte(c.color.b), byte(c.color.a)));
    SDL_Texture* tex = SDL_CreateTextureFromSurface(whole.renderer, colour);
    ASSERT_NE(tex, nullptr);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_RenderCopy(whole.renderer, tex, nullptr, &dst);
    SDL_RenderFlush(whole.renderer);
    EXPECT_EQ(std::memcmp(tiled.surface->pixels, whole.surface->pixels, std::size_t(whole.surface->pitch) * kH), 0);
    SDL_Surface* behind = SDL_DuplicateSurface(whole.surface);
    ASSERT_NE(behind, nullptr);
    paintBehind(behind);
    EXPECT_NE(std::memcmp(behind->pixels, whole.surface->pixels, std::size_t(whole.surface->pitch) * kH), 0)
        << "the fill should have drawn something";
    SDL_FreeSurface(behind);
    EXPECT_LE(tiled.painter->sizedBytes(), std::size_t(256) * 64 * 4) << "a tile, not the whole fill";
    SDL_DestroyTexture(tex);
    SDL_FreeSurface(colour);
  }
}

TEST(SdlPainter, AShapeScaledFromItsCoverageHasThePixelsOfSdlsScaledCopy) {
  struct Case {
    int tw, th, w, h;
    SdlPainter::Mod m;
    Uint32 format;
  };
  const Case cases[] = {
      {8, 8, 8, 8, {255, 255, 255, 255}, SDL_PIXELFORMAT_ARGB8888},      // the same size, no tint
      {64, 36, 33, 19, {230, 204, 153, 229}, SDL_PIXELFORMAT_ARGB8888},  // down, uneven
      {64, 36, 64, 36, {10, 20, 30, 128}, SDL_PIXELFORMAT_ARGB8888},     // the same size, tinted
      {128, 72, 127, 71, {255, 255, 255, 255}, SDL_PIXELFORMAT_ARGB8888},
      {128, 72, 65, 37, {255, 0, 0, 1}, SDL_PIXELFORMAT_ARGB8888},
      {256, 100, 300, 120, {51, 153, 229, 255}, SDL_PIXELFORMAT_ARGB8888},  // up: a picture drawn past its size class
      {2048, 1152, 1171, 659, {255, 214, 63, 242}, SDL_PIXELFORMAT_ARGB8888},  // a window-sized panel popping
      {2048, 1152, 1, 1, {255, 255, 255, 255}, SDL_PIXELFORMAT_ARGB8888},
      {5, 3, 17, 2, {99, 98, 97, 96}, SDL_PIXELFORMAT_ARGB8888},
      {64, 36, 33, 19, {230, 204, 153, 229}, SDL_PIXELFORMAT_ABGR8888},  // a window with the other order of colours
      {512, 512, 301, 299, {255, 255, 255, 255}, SDL_PIXELFORMAT_ABGR8888},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tw << "x" << c.th << " to " << c.w << "x" << c.h << " format " << c.format);
    const Coverage cover(c.tw, c.th);
    SDL_Surface* white = cover.white();
    SDL_Surface* bySdl = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, c.format);
    SDL_Surface* ours = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, c.format);
    ASSERT_TRUE(white && bySdl && ours) << SDL_GetError();
    SDL_SetSurfaceBlendMode(white, SDL_BLENDMODE_NONE);
    SDL_SetSurfaceColorMod(white, c.m.r, c.m.g, c.m.b);
    SDL_SetSurfaceAlphaMod(white, c.m.a);
    ASSERT_EQ(SDL_BlitScaled(white, nullptr, bySdl, nullptr), 0) << SDL_GetError();
    ASSERT_TRUE(SdlPainter::scaleCoverage(cover.bytes.data(), c.tw, c.th, ours, c.m));
    ASSERT_EQ(bySdl->pitch, ours->pitch);
    EXPECT_EQ(std::memcmp(bySdl->pixels, ours->pixels, std::size_t(ours->pitch) * std::size_t(c.h)), 0);
    SDL_FreeSurface(white);
    SDL_FreeSurface(bySdl);
    SDL_FreeSurface(ours);
  }
}

}  // namespace platform
