// Where the game's pictures and labels stand on the 1920x1080 canvas, and
// how wide a label's text comes out in the game's own fonts, for tests that
// check that nothing overlaps and every text fits its box.
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>
#include <string>

#include "platform/scene_object.h"
#include "platform/sdl/sdl_painter.h"
#include "platform/ui.h"
#include "platform/world_renderers.h"

namespace testing_support {

// The named UI object's rectangle on the canvas; fails the test without it.
inline platform::Rect uiRect(const platform::SceneObject& root, const std::string& name) {
  const platform::SceneObject* o = root.find(name);
  EXPECT_NE(o, nullptr) << name;
  const platform::UIRect* r = o ? o->getComponent<platform::UIRect>() : nullptr;
  EXPECT_NE(r, nullptr) << name;
  return r ? r->scaledCanvasRect() : platform::Rect{};
}

// A rectangle of the world on the canvas: the world is 10 units tall with
// its origin at the middle of the canvas.
inline platform::Rect worldRect(platform::Vec3 centre, platform::Vec2 size) {
  constexpr float k = 1080.0f / 10.0f;
  return {960 + (centre.x - size.x / 2) * k, 540 + (centre.y - size.y / 2) * k, size.x * k, size.y * k};
}

// An unturned world sprite's rectangle on the canvas.
inline platform::Rect spriteRect(const platform::SceneObject& root, const std::string& name) {
  const platform::SceneObject* o = root.find(name);
  EXPECT_NE(o, nullptr) << name;
  const platform::SpriteRenderer* s = o ? o->getComponent<platform::SpriteRenderer>() : nullptr;
  EXPECT_NE(s, nullptr) << name;
  return s ? worldRect(o->position(), s->size) : platform::Rect{};
}

// Whether two rectangles share more than an edge.
inline bool overlap(const platform::Rect& a, const platform::Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Whether `inner` lies wholly within `outer`.
inline bool inside(const platform::Rect& inner, const platform::Rect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

inline std::string describe(const platform::Rect& r) {
  return "(" + std::to_string(int(r.x)) + ", " + std::to_string(int(r.y)) + ", " + std::to_string(int(r.w)) + " x " +
         std::to_string(int(r.h)) + ")";
}

// Measures texts with the painter the window draws them with, at one canvas
// pixel to the pixel.
class TextMeter {
 public:
  TextMeter() {
    if (!TTF_WasInit() && TTF_Init() != 0) return;
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGB888);
    renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    if (renderer_) painter_ = std::make_unique<platform::SdlPainter>(renderer_);
    if (painter_ && !painter_->openFonts().empty()) painter_.reset();
  }
  ~TextMeter() {
    painter_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
  }
  TextMeter(const TextMeter&) = delete;
  TextMeter& operator=(const TextMeter&) = delete;

  bool ready() const { return painter_ != nullptr; }
  // The width and height `text` takes at `fontSize` pixels a line, unshrunk.
  platform::Vec2 size(const std::string& text, float fontSize, bool bold) {
    const SDL_Rect r = painter_->textBounds(text, fontSize, bold, platform::TextAlign::Center,
                                            platform::ScreenQuad::upright({0, 0, 4000, 4000}));
    return {float(r.w), float(r.h)};
  }
  // The same for a label as it stands.
  platform::Vec2 size(const platform::UIText& t) { return size(t.text(), t.fontSize, t.bold); }

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<platform::SdlPainter> painter_;
};

}  // namespace testing_support
