// Shapes are drawn by coverage from a signed distance, which gives smooth
// edges at any size class; the texture is then scaled down at most twofold
// (linear filtering), so edges stay crisp on screen.
#include "platform/sdl/sdl_painter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace platform {

namespace {

// Texture sizes: powers of two from 8 to 2048 pixels on the long side.
constexpr int kMinSizeClass = 3, kMaxSizeClass = 11;
// Aspect buckets are steps of 4% in the ratio of width to height.
constexpr float kAspectStep = 0.04f;
// Font sizes (points) that text is rendered at before scaling.
constexpr int kFontSizes[] = {8, 10, 12, 14, 17, 20, 24, 28, 34, 40, 48, 57, 68, 81, 96, 114, 136, 162, 192};
// Unused textures are dropped after this many frames.
constexpr uint64_t kKeepFrames = 120;
// The emoji font is a bitmap font: glyphs come out near this size whatever is asked.
constexpr int kEmojiSize = 109;

struct Mod {
  Uint8 r, g, b, a;
};

Uint8 byteOf(float v) { return v >= 1.0f ? 255 : v > 0.0f ? Uint8(std::lround(v * 255.0f)) : 0; }

// False when the colour draws nothing (alpha 0 or below, or not a number).
bool modOf(Color c, Mod& m) {
  if (!(c.a > 0.0f)) return false;
  m = {byteOf(c.r), byteOf(c.g), byteOf(c.b), byteOf(c.a)};
  return true;
}

Color times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

float roundedBoxDistance(float px, float py, float hw, float hh, float r) {
  float qx = std::fabs(px) - (hw - r), qy = std::fabs(py) - (hh - r);
  float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// Splits at '\n'; a trailing newline gives a last empty line, as it shows.
std::vector<std::string> splitLines(const std::string& s) {
  std::vector<std::string> out(1);
  for (char c : s) {
    if (c == '\n')
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

// First code point of a UTF-8 string (0 for an empty or broken start).
Uint32 firstCodePoint(const std::string& s) {
  if (s.empty()) return 0;
  auto b = [&](std::size_t i) { return i < s.size() ? Uint32(Uint8(s[i])) : 0u; };
  Uint32 c = b(0);
  if (c < 0x80) return c;
  if ((c & 0xE0) == 0xC0) return ((c & 0x1F) << 6) | (b(1) & 0x3F);
  if ((c & 0xF0) == 0xE0) return ((c & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
  if ((c & 0xF8) == 0xF0)
    return ((c & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
  return 0;
}

}  // namespace

SdlPainter::SdlPainter(SDL_Renderer* renderer) : renderer_(renderer) {
  // SDL's software renderer blends a linearly scaled copy through a slow
  // stretch; nearest sampling looks the same here (textures are made at or
  // above the size they are drawn, at most twice it) for half a frame's cost.
  SDL_RendererInfo info;
  bool software = SDL_GetRendererInfo(renderer_, &info) == 0 && std::strcmp(info.name, "software") == 0;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, software ? "nearest" : "linear");
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
  if (s) {
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
    white_ = SDL_CreateTextureFromSurface(renderer_, s);
    SDL_FreeSurface(s);
    if (white_) SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
  }
}

SdlPainter::~SdlPainter() {
  for (auto* cache : {&lines_, &glyphs_})
    for (auto& [k, c] : *cache) SDL_DestroyTexture(c.texture);
  for (auto& [k, c] : shapes_) SDL_DestroyTexture(c.texture);
  if (white_) SDL_DestroyTexture(white_);
  for (auto& [k, f] : fonts_) TTF_CloseFont(f);
  if (emoji_) TTF_CloseFont(emoji_);
}

std::string SdlPainter::openFonts() {
  for (bool bold : {false, true}) {
    TTF_Font* f = font(bold, 100);
    if (!f)
      return std::string("cannot open the font ") + (bold ? kBoldFont : kRegularFont) + ": " + TTF_GetError();
    lineSkipPerPoint_[bold] = float(TTF_FontLineSkip(f)) / 100.0f;
  }
  emoji_ = TTF_OpenFont(kEmojiFont, kEmojiSize);
  if (!emoji_)
    SDL_Log("cannot open the emoji font %s (%s); emoji show as letters", kEmojiFont, TTF_GetError());
  return {};
}

TTF_Font* SdlPainter::font(bool bold, int size) {
  auto key = std::make_pair(bold, size);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(bold ? kBoldFont : kRegularFont, size);
  if (f) fonts_[key] = f;
  return f;
}

void SdlPainter::beginFrame() {
  ++frame_;
  if (frame_ % kKeepFrames == 0) {
    drop(shapes_);
    drop(lines_);
  }
}

template <class Cache>
void SdlPainter::drop(Cache& cache) {
  std::erase_if(cache, [&](auto& kv) {
    if (kv.second.lastUsed + kKeepFrames >= frame_) return false;
    SDL_DestroyTexture(kv.second.texture);
    return true;
  });
}

void SdlPainter::blit(SDL_Texture* t, const ScreenQuad& q, Color color) {
  Mod m;
  if (!t || !modOf(color, m) || q.rect.w <= 0 || q.rect.h <= 0) return;
  SDL_SetTextureColorMod(t, m.r, m.g, m.b);
  SDL_SetTextureAlphaMod(t, m.a);
  // Most of a frame is upright and unflipped; SDL's software renderer takes a
  // much quicker path for a plain copy than for a turned one.
  if (q.angle == 0 && q.flip == SDL_FLIP_NONE)
    SDL_RenderCopyF(renderer_, t, nullptr, &q.rect);
  else
    SDL_RenderCopyExF(renderer_, t, nullptr, &q.rect, q.angle, &q.centre, q.flip);
}

void SdlPainter::blit(const Cached& c, const ScreenQuad& q, Color color) { blit(c.texture, q, color); }

void SdlPainter::fill(const ScreenQuad& quad, Color color) {
  Mod m;
  if (quad.angle != 0 || !modOf(color, m)) {
    blit(white_, quad, color);
    return;
  }
  // An upright fill needs no texture: a rectangle fill is far cheaper to
  // rasterise, and an opaque one is a plain copy of the colour.
  SDL_SetRenderDrawBlendMode(renderer_, m.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, m.r, m.g, m.b, m.a);
  if (quad.rect.w > 0 && quad.rect.h > 0) SDL_RenderFillRectF(renderer_, &quad.rect);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

const SdlPainter::Cached* SdlPainter::shape(const PictureLook& look, float w, float h) {
  if (!(w > 0) || !(h > 0)) return nullptr;
  using Kind = PictureLook::Kind;
  Kind kind = look.kind == Kind::Badge || look.kind == Kind::Glyph ? Kind::Box : look.kind;
  bool round = kind == Kind::Ring || kind == Kind::Disc;
  int sizeClass = std::clamp(int(std::ceil(std::log2(std::max({w, h, 8.0f})))), kMinSizeClass, kMaxSizeClass);
  int aspect = round ? 0 : std::clamp(int(std::lround(std::log(w / h) / kAspectStep)), -100, 100);
  float corner = look.kind == Kind::Badge && !(look.corner > 0) ? 0.25f : look.corner;
  int cornerStep = std::clamp(int(std::lround((std::isfinite(corner) ? corner : 0) * 100)), 0, 50);
  float thick = std::isfinite(look.thickness) ? look.thickness : 0.04f;
  int thickStep = std::clamp(int(std::lround(thick * 1000)), 1, 500);
  // FNV-1a over everything the texture depends on.
  uint64_t key = 1469598103934665603ull;
  auto mixIn = [&](uint64_t v) {
    for (int i = 0; i < 8; ++i) key = (key ^ ((v >> (8 * i)) & 0xff)) * 1099511628211ull;
  };
  mixIn(uint64_t(kind));
  mixIn(uint64_t(sizeClass));
  mixIn(uint64_t(aspect + 128));
  mixIn(uint64_t(cornerStep));
  mixIn(uint64_t(thickStep));
  if (kind == Kind::Path)
    for (Vec2 p : look.points)
      mixIn(uint64_t(std::lround(p.x * 4096)) << 32 ^ uint64_t(std::lround(p.y * 4096)));
  auto it = shapes_.find(key);
  if (it != shapes_.end()) {
    it->second.lastUsed = frame_;
    return &it->second;
  }

  int longSide = 1 << sizeClass;
  float ratio = std::exp(float(aspect) * kAspectStep);
  int tw = ratio >= 1 ? longSide : std::max(2, int(std::lround(longSide * ratio)));
  int th = ratio >= 1 ? std::max(2, int(std::lround(longSide / ratio))) : longSide;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, tw, th, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  float hw = tw / 2.0f, hh = th / 2.0f, shortSide = float(std::min(tw, th));
  float radius = float(cornerStep) / 100.0f * shortSide;
  float stroke = std::max(1.5f, float(thickStep) / 1000.0f * shortSide);
  // The path's points in texture pixels (y down), relative to the middle.
  std::vector<Vec2> path;
  if (kind == Kind::Path)
    for (Vec2 p : look.points) path.push_back({p.x * tw - hw, (1 - p.y) * th - hh});
  auto pathDistance = [&](float px, float py) {
    float best = 1e30f;
    if (path.size() == 1) best = std::hypot(px - path[0].x, py - path[0].y);
    for (std::size_t i = 1; i < path.size(); ++i) {
      Vec2 a = path[i - 1], b = path[i];
      float dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
      float t = len2 > 0 ? std::clamp(((px - a.x) * dx + (py - a.y) * dy) / len2, 0.0f, 1.0f) : 0.0f;
      best = std::min(best, std::hypot(px - a.x - t * dx, py - a.y - t * dy));
    }
    return best - stroke / 2;
  };
  SDL_LockSurface(s);
  // White with the coverage as alpha, written straight into the pixel.
  const Uint32 white = SDL_MapRGBA(s->format, 255, 255, 255, 0);
  const Uint32 alphaShift = s->format->Ashift;
  for (int y = 0; y < th; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < tw; ++x) {
      float px = x + 0.5f - hw, py = y + 0.5f - hh, d;
      switch (kind) {
        case Kind::Disc:
        case Kind::Ring:
          d = std::sqrt(px * px + py * py) - hw;
          break;
        case Kind::Path:
          d = pathDistance(px, py);
          break;
        default:
          d = roundedBoxDistance(px, py, hw, hh, radius);
      }
      if (kind == Kind::Ring || kind == Kind::Frame) d = std::fabs(d + stroke / 2) - stroke / 2;
      float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
      row[x] = white | (Uint32(Uint8(std::lround(cover * 255))) << alphaShift);
    }
  }
  SDL_UnlockSurface(s);
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
  SDL_FreeSurface(s);
  if (!t) return nullptr;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  Cached& c = shapes_[key];
  c = {t, tw, th, 0, false, frame_};
  return &c;
}

const SdlPainter::Cached* SdlPainter::glyph(const std::string& text) {
  auto it = glyphs_.find(text);
  if (it != glyphs_.end()) return &it->second;
  SDL_Color white{255, 255, 255, 255};
  SDL_Surface* s = nullptr;
  bool coloured = false;
  Uint32 cp = firstCodePoint(text);
  if (emoji_ && cp && TTF_GlyphIsProvided32(emoji_, cp)) {
    s = TTF_RenderUTF8_Blended(emoji_, text.c_str(), white);
    coloured = s != nullptr;
  }
  // A symbol the emoji font lacks is drawn as bold letters in the ink colour.
  if (!s && !text.empty())
    if (TTF_Font* f = font(true, 96)) s = TTF_RenderUTF8_Blended(f, text.c_str(), white);
  Cached c;
  if (s) {
    c.texture = SDL_CreateTextureFromSurface(renderer_, s);
    c.w = s->w;
    c.h = s->h;
    SDL_FreeSurface(s);
    if (c.texture) SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
  }
  c.coloured = coloured;
  return &(glyphs_[text] = c);  // a failure is remembered too: no retry every frame
}

const SdlPainter::Cached* SdlPainter::line(const std::string& text, float lineHeight, bool bold) {
  float points = lineHeight / lineSkipPerPoint_[bold];
  int size = kFontSizes[std::size(kFontSizes) - 1];
  for (int s : kFontSizes)
    if (s >= points) {
      size = s;
      break;
    }
  std::string key;
  key.reserve(text.size() + 4);
  key += bold ? 'B' : 'R';
  key += std::to_string(size);
  key += ':';
  key += text;
  auto it = lines_.find(key);
  if (it != lines_.end()) {
    it->second.lastUsed = frame_;
    return &it->second;
  }
  TTF_Font* f = font(bold, size);
  if (!f) return nullptr;
  SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!s) return nullptr;
  Cached c;
  c.texture = SDL_CreateTextureFromSurface(renderer_, s);
  c.w = s->w;
  c.h = s->h;
  c.lineSkip = float(TTF_FontLineSkip(f));
  c.lastUsed = frame_;
  SDL_FreeSurface(s);
  if (!c.texture) return nullptr;
  SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
  return &(lines_[key] = c);
}

void SdlPainter::text(const std::string& text, float lineHeight, bool bold, TextAlign align, Color color,
                      const ScreenQuad& box, float fitWidth) {
  Mod m;
  if (text.empty() || !(lineHeight > 0.5f) || !modOf(color, m)) return;
  std::vector<std::string> lines = splitLines(text);
  if (fitWidth > 0) {
    float widest = 0;
    for (const std::string& l : lines)
      if (const Cached* c = l.empty() ? nullptr : line(l, lineHeight, bold))
        widest = std::max(widest, c->w * lineHeight / c->lineSkip);
    if (widest > fitWidth) lineHeight *= fitWidth / widest;
  }
  float top = box.rect.y + (box.rect.h - lineHeight * float(lines.size())) / 2;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    const Cached* c = line(lines[i], lineHeight, bold);
    if (!c) continue;
    float k = lineHeight / c->lineSkip;
    float w = c->w * k, h = c->h * k;
    float x = align == TextAlign::Left    ? box.rect.x
              : align == TextAlign::Right ? box.rect.x + box.rect.w - w
                                          : box.rect.x + (box.rect.w - w) / 2;
    float y = top + lineHeight * float(i) + (lineHeight - h) / 2;
    blit(*c, box.part({x, y, w, h}), color);
  }
}

void SdlPainter::drawGlyph(const PictureLook& look, const ScreenQuad& quad, Color tint) {
  // The box behind the glyph is optional: a clear fill draws none.
  if (look.fill.a > 0) {
    if (const Cached* box = shape(look, quad.rect.w, quad.rect.h)) blit(*box, quad, times(look.fill, tint));
  }
  const Cached* g = glyph(look.text);
  if (!g || !g->texture || g->w <= 0 || g->h <= 0) return;
  // Keep the glyph's own shape: fit it inside the rectangle, centred.
  float k = std::min(quad.rect.w / g->w, quad.rect.h / g->h);
  float w = g->w * k, h = g->h * k;
  ScreenQuad inner =
      quad.part({quad.rect.x + (quad.rect.w - w) / 2, quad.rect.y + (quad.rect.h - h) / 2, w, h});
  inner.flip = quad.flip;
  blit(*g, inner, g->coloured ? Color{tint.r, tint.g, tint.b, tint.a} : times(look.ink, tint));
}

void SdlPainter::picture(const PictureLook& look, const ScreenQuad& quad, Color tint) {
  switch (look.kind) {
    case PictureLook::Kind::Glyph:
      drawGlyph(look, quad, tint);
      return;
    case PictureLook::Kind::Badge: {
      if (const Cached* box = shape(look, quad.rect.w, quad.rect.h)) blit(*box, quad, times(look.fill, tint));
      // Lines share the height: a badge of several lines stays inside its box.
      const auto lines = float(std::count(look.text.begin(), look.text.end(), '\n') + 1);
      text(look.text, quad.rect.h * std::min(0.62f, 0.84f / lines), true, TextAlign::Center,
           times(look.ink, tint), quad, quad.rect.w * 0.88f);
      return;
    }
    case PictureLook::Kind::Box:
      if (!(look.corner > 0)) {
        fill(quad, times(look.fill, tint));
        return;
      }
      [[fallthrough]];
    default:
      if (const Cached* c = shape(look, quad.rect.w, quad.rect.h)) blit(*c, quad, times(look.fill, tint));
  }
}

}  // namespace platform
