// Shapes are drawn by coverage from a signed distance, which gives smooth
// edges at any size class; the picture is then scaled down at most twofold,
// so edges stay crisp on screen.
#include "platform/sdl/sdl_painter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

namespace platform {

namespace {

// Texture sizes: powers of two from 8 to 2048 pixels on the long side.
constexpr int kMinSizeClass = 3, kMaxSizeClass = 11;
// Aspect buckets are steps of 4% in the ratio of width to height.
constexpr float kAspectStep = 0.04f;
// Font sizes (points) that text is rendered at before scaling.
constexpr int kFontSizes[] = {8, 10, 12, 14, 17, 20, 24, 28, 34, 40, 48, 57, 68, 81, 96, 114, 136, 162, 192};
// Unused pictures are dropped after this many frames.
constexpr uint64_t kKeepFrames = 120;
// Unused sized textures sooner: a look whose size or colour changes every
// frame leaves one behind per frame, and remaking one is a single scaling.
constexpr uint64_t kKeepSizedFrames = 30;
// Everything the painter keeps (the shapes' pixels, the text lines and the
// sized pictures) is kept within this many windows' worth of bytes in all
// (never less than the floor), least recently drawn dropped first. A
// counting label makes a line of text a frame; a popping window draws itself
// at a new size every frame it grows, and its shapes at the next size class
// up. Only what the frame being drawn has drawn (and the pixels of shapes
// still changing size) is kept beyond it: what the last frame of a pop drew
// is a size the window never comes back to, and a settled screen's pictures
// are the most recently drawn, so the last to go. Three windows hold what a
// machine screen draws while its reels spin and its lines and buttons pulse:
// with less, it made the same pictures again every frame.
constexpr std::size_t kBudgetWindows = 3;
constexpr std::size_t kBudgetFloor = std::size_t(12) << 20;
// A shape's own pixels are freed once no new size of it was made for this
// many frames: a popping window makes one every frame, a settled one only
// copies the sizes it has. One shape near the window's size holds megabytes
// that a settled window never reads.
constexpr uint64_t kShapePixelFrames = 2;
// See-through fills are copied from a tile of at most this many pixels.
constexpr int kFillTileW = 256, kFillTileH = 64;
// The emoji font is a bitmap font: glyphs come out near this size whatever is asked.
constexpr int kEmojiSize = 109;

Uint8 byteOf(float v) { return v >= 1.0f ? 255 : v > 0.0f ? Uint8(std::lround(v * 255.0f)) : 0; }

using Mod = SdlPainter::Mod;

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

std::size_t SdlPainter::SizedKeyHash::operator()(const SizedKey& k) const {
  uint64_t h = k.id * 0x9E3779B97F4A7C15ull;
  h ^= (uint64_t(uint32_t(k.w)) << 32 | uint32_t(k.h)) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
  h ^= uint64_t(k.rgba) + 0x8CB92BA72F3D8DD7ull + (h << 6) + (h >> 2);
  return std::size_t(h);
}

SdlPainter::SdlPainter(SDL_Renderer* renderer) : renderer_(renderer) {
  // SDL's software renderer blends a linearly scaled copy through a slow
  // stretch: there each look is drawn from a copy made at its size (see
  // sized: smoothed where it is scaled up), which needs no filtering.
  SDL_RendererInfo info;
  software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && std::strcmp(info.name, "software") == 0;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, software_ ? "nearest" : "linear");
  // Textures in the window's own order of colours blend into it by SDL's
  // quickest copy.
  if (SDL_Window* window = SDL_RenderGetWindow(renderer_)) {
    Uint32 f = SDL_GetWindowPixelFormat(window);
    if (f == SDL_PIXELFORMAT_BGR888 || f == SDL_PIXELFORMAT_ABGR8888) textureFormat_ = SDL_PIXELFORMAT_ABGR8888;
  }
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
  if (s) SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
  white_ = made(s);
}

SdlPainter::~SdlPainter() {
  for (auto* cache : {&lines_, &glyphs_})
    for (auto& [k, c] : *cache) SDL_FreeSurface(c.surface);
  for (auto& [k, c] : sized_) SDL_DestroyTexture(c.texture);
  SDL_FreeSurface(white_.surface);
  for (auto& [k, f] : fonts_) TTF_CloseFont(f.font);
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
  if (it != fonts_.end()) {
    it->second.lastUsed = frame_;
    return it->second.font;
  }
  TTF_Font* f = TTF_OpenFont(bold ? kBoldFont : kRegularFont, size);
  if (f) fonts_[key] = {f, frame_};
  return f;
}

void SdlPainter::beginFrame() {
  ++frame_;
  if (frame_ % kKeepFrames == 0) {
    drop(shapes_, kKeepFrames);
    drop(lines_, kKeepFrames);
    closeUnusedFonts();
  }
  if (frame_ % kKeepSizedFrames == 0) drop(sized_, kKeepSizedFrames);
  SDL_GetRendererOutputSize(renderer_, &outputW_, &outputH_);
  trim(cacheBudget(outputW_, outputH_));
  freeIdleShapePixels();
}

void SdlPainter::closeUnusedFonts() {
  // A font keeps every glyph it has drawn, and the big sizes a pop-up's
  // title or a count passes through are tens of kilobytes a glyph: a font
  // not used for a while is closed, and opened again, drawing the same, when
  // a line needs it.
  std::erase_if(fonts_, [&](auto& kv) {
    if (kv.second.lastUsed + kKeepFrames >= frame_) return false;
    TTF_CloseFont(kv.second.font);
    return true;
  });
}

void SdlPainter::freeIdleShapePixels() {
  for (auto& [key, c] : shapes_)
    if (!c.cover.empty() && c.lastScaled + kShapePixelFrames < frame_) freeShapePixels(c);
}

void SdlPainter::freeShapePixels(Cached& c) {
  bytes_[kShapes] -= c.bytes;
  c.bytes = 0;
  std::vector<Uint8>().swap(c.cover);
}

void SdlPainter::release(const Cached& c, std::size_t& bytes) {
  SDL_FreeSurface(c.surface);
  bytes -= c.bytes;
}

void SdlPainter::release(const Sized& s, std::size_t& bytes) {
  SDL_DestroyTexture(s.texture);
  bytes -= s.bytes;
}

template <class Cache>
std::size_t& SdlPainter::bytesOf(const Cache& cache) {
  (void)cache;
  if constexpr (std::is_same_v<Cache, decltype(sized_)>)
    return bytes_[kSized];
  else if constexpr (std::is_same_v<Cache, decltype(shapes_)>)
    return bytes_[kShapes];
  else if constexpr (std::is_same_v<Cache, decltype(lines_)>)
    return bytes_[kLines];
  else
    return bytes_[kOther];
}

template <class Cache>
void SdlPainter::drop(Cache& cache, uint64_t keepFrames) {
  std::size_t& bytes = bytesOf(cache);
  std::erase_if(cache, [&](auto& kv) {
    if (kv.second.lastUsed + keepFrames >= frame_) return false;
    release(kv.second, bytes);
    return true;
  });
}

std::size_t SdlPainter::cacheBudget(int w, int h) {
  const std::size_t windowBytes = std::size_t(std::max(w, 1)) * std::size_t(std::max(h, 1)) * 4;
  return std::max(kBudgetWindows * windowBytes, kBudgetFloor);
}

void SdlPainter::makeRoom(std::size_t incoming) {
  const std::size_t budget = cacheBudget(outputW_, outputH_);
  if (keptBytes() + incoming > budget) trim(budget > incoming ? budget - incoming : 0);
}

void SdlPainter::trim(std::size_t budget) {
  if (keptBytes() <= budget) return;
  // Sized pictures and text lines, least recently drawn first, whichever
  // kind. What the frame being drawn has drawn stays even past the budget: a
  // caller may hold it, and the frame's other areas draw it again. The
  // shapes' pixels count but are not let go here: a popping or pulsing shape
  // wants a new size every frame, drawing a shape costs far more than
  // scaling one, and they go by themselves a few frames after it stops.
  enum Kind : uint8_t { kSizedPicture, kLine };
  struct Victim {
    uint64_t lastDrawn;
    Kind kind;
    std::size_t at;
  };
  std::vector<decltype(sized_)::iterator> sizes;
  std::vector<decltype(lines_)::iterator> lines;
  std::vector<Victim> byAge;
  for (auto it = sized_.begin(); it != sized_.end(); ++it)
    if (it->second.lastUsed < frame_) {
      byAge.push_back({it->second.lastUsed, kSizedPicture, sizes.size()});
      sizes.push_back(it);
    }
  for (auto it = lines_.begin(); it != lines_.end(); ++it)
    if (it->second.lastUsed < frame_) {
      byAge.push_back({it->second.lastUsed, kLine, lines.size()});
      lines.push_back(it);
    }
  std::sort(byAge.begin(), byAge.end(), [](const Victim& a, const Victim& b) { return a.lastDrawn < b.lastDrawn; });
  for (const Victim& v : byAge) {
    if (keptBytes() <= budget) break;
    switch (v.kind) {
      case kSizedPicture:
        release(sizes[v.at]->second, bytes_[kSized]);
        sized_.erase(sizes[v.at]);
        break;
      case kLine:
        release(lines[v.at]->second, bytes_[kLines]);
        lines_.erase(lines[v.at]);
        break;
    }
  }
}

SdlPainter::Cached SdlPainter::made(SDL_Surface* s) {
  Cached c;
  c.surface = s;
  c.w = s ? s->w : 0;
  c.h = s ? s->h : 0;
  c.id = nextId_++;
  c.lastUsed = frame_;
  c.bytes = s ? std::size_t(s->h) * std::size_t(s->pitch) : 0;
  return c;
}

bool SdlPainter::scaleCoverage(const Uint8* cover, int tw, int th, SDL_Surface* out, Mod m) {
  if (!cover || tw <= 0 || th <= 0 || !out || out->w <= 0 || out->h <= 0 || out->format->BytesPerPixel != 4)
    return false;
  // A shape is white with its coverage as alpha: tinted, every pixel has the
  // tint's colour and the coverage times the tint's alpha, as SDL's copy of
  // the white picture writes it. Nearest sampling steps through the picture
  // in 16.16 fixed point from the middle of the first step, as SDL's scaled
  // copy does, so both pick the same source pixels.
  const SDL_PixelFormat* f = out->format;
  const Uint32 colour = (Uint32(m.r) << f->Rshift) | (Uint32(m.g) << f->Gshift) | (Uint32(m.b) << f->Bshift);
  Uint32 alphaOf[256];
  for (Uint32 a = 0; a < 256; ++a) alphaOf[a] = colour | (((a * m.a) / 255) << f->Ashift);
  const Uint32 incx = Uint32((uint64_t(tw) << 16) / uint64_t(out->w));
  const Uint32 incy = Uint32((uint64_t(th) << 16) / uint64_t(out->h));
  if (SDL_LockSurface(out) != 0) return false;
  Uint32 posy = incy / 2;
  for (int y = 0; y < out->h; ++y, posy += incy) {
    const Uint8* src = cover + std::size_t(posy >> 16) * std::size_t(tw);
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + std::size_t(y) * std::size_t(out->pitch));
    Uint32 posx = incx / 2;
    for (int x = 0; x < out->w; ++x, posx += incx) row[x] = alphaOf[src[posx >> 16]];
  }
  SDL_UnlockSurface(out);
  return true;
}

SDL_Texture* SdlPainter::sized(Cached& c, int w, int h, Mod m) {
  SizedKey key{c.id, w, h, Uint32(m.r) << 24 | Uint32(m.g) << 16 | Uint32(m.b) << 8 | m.a};
  auto it = sized_.find(key);
  if (it != sized_.end()) {
    it->second.lastUsed = frame_;
    return it->second.texture;
  }
  if (c.isShape) {
    c.lastScaled = frame_;  // its pixels stay while this frame makes sizes of it
    if (c.cover.empty()) {
      // Its pixels were freed while it was only copied: drawn again, the same.
      makeRoom(std::size_t(c.recipe.tw) * std::size_t(c.recipe.th));
      c.cover = drawShape(c.recipe);
      if (c.cover.empty()) return nullptr;
      c.bytes = c.cover.size();
      bytes_[kShapes] += c.bytes;
    }
  } else if (!c.surface) {
    return nullptr;
  }
  // A picture wanted at yet another size or tint lets go of the size made of
  // it last, unless this frame drew that too: a window popping or a button
  // pulsing never comes back to it, and a size it does come back to is one
  // scaling away.
  if (c.lastSize.id != 0) {
    auto last = sized_.find(c.lastSize);
    if (last != sized_.end() && last->second.lastUsed < frame_) {
      release(last->second, bytes_[kSized]);
      sized_.erase(last);
    }
  }
  c.lastSize = key;
  makeRoom(std::size_t(w) * std::size_t(h) * 4);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, textureFormat_);
  if (!s) return nullptr;
  // A straight copy, scaled and tinted on the way.
  bool copied = false;
  if (c.isShape) {
    copied = scaleCoverage(c.cover.data(), c.w, c.h, s, m);
  } else {
    // Scaled up (a line of text between two font sizes, a big title) the
    // copy is filtered, so that edges stay smooth; scaled down, nearest
    // sampling loses nothing that shows (pictures are made at most twice
    // the size they are drawn).
    SDL_Surface* from = c.surface;
    SDL_Surface* smooth = nullptr;
    if ((w > c.surface->w || h > c.surface->h) && c.surface->format->BytesPerPixel == 4) {
      smooth = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, c.surface->format->format);
      if (smooth && SDL_SoftStretchLinear(c.surface, nullptr, smooth, nullptr) == 0) from = smooth;
    }
    SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE);
    SDL_SetSurfaceColorMod(from, m.r, m.g, m.b);
    SDL_SetSurfaceAlphaMod(from, m.a);
    copied = (from == smooth ? SDL_BlitSurface(from, nullptr, s, nullptr) : SDL_BlitScaled(from, nullptr, s, nullptr)) == 0;
    if (smooth) SDL_FreeSurface(smooth);
  }
  SDL_Texture* t = copied ? SDL_CreateTextureFromSurface(renderer_, s) : nullptr;
  SDL_FreeSurface(s);
  if (!t) return nullptr;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  const std::size_t bytes = std::size_t(w) * std::size_t(h) * 4;
  sized_[key] = {t, frame_, bytes};
  bytes_[kSized] += bytes;
  return t;
}

void SdlPainter::blit(Cached& c, const ScreenQuad& q, Color color) {
  Mod m;
  if ((!c.surface && !c.isShape) || c.w <= 0 || c.h <= 0 || !modOf(color, m) || !(q.rect.w > 0) || !(q.rect.h > 0)) return;
  // A picture drawn far larger than the window (zoomed in) is not kept at
  // that size: the renderer scales the picture as made for each draw.
  const float window = float(std::max(outputW_, 1)) * float(std::max(outputH_, 1));
  const bool huge = q.rect.w * q.rect.h > 4 * window || q.rect.w > 8192 || q.rect.h > 8192;
  if (!software_ || huge) {
    // A graphics card scales and tints for nothing: one texture per picture.
    SDL_Texture* t = sized(c, c.w, c.h, {255, 255, 255, 255});
    if (!t) return;
    SDL_SetTextureColorMod(t, m.r, m.g, m.b);
    SDL_SetTextureAlphaMod(t, m.a);
    if (q.angle == 0 && q.flip == SDL_FLIP_NONE)
      SDL_RenderCopyF(renderer_, t, nullptr, &q.rect);
    else
      SDL_RenderCopyExF(renderer_, t, nullptr, &q.rect, q.angle, &q.centre, q.flip);
    return;
  }
  if (q.angle == 0 && q.flip == SDL_FLIP_NONE) {
    // The pixels the software renderer fills for this rectangle: its corner
    // and its size cut to whole pixels. Nothing is made for a picture that
    // falls outside the window or the clip.
    SDL_Rect dst{int(q.rect.x), int(q.rect.y), int(q.rect.w), int(q.rect.h)};
    SDL_Rect window{0, 0, outputW_, outputH_}, seen;
    if (dst.w <= 0 || dst.h <= 0 || !SDL_IntersectRect(&dst, &window, &seen)) return;
    if (SDL_RenderIsClipEnabled(renderer_)) {
      SDL_Rect clip;
      SDL_RenderGetClipRect(renderer_, &clip);
      if (!SDL_IntersectRect(&seen, &clip, &seen)) return;
    }
    // The tint's alpha is in the texture too: a copy with no modulation
    // takes SDL's vector blend.
    if (&c == &white_) {
      fillSeen(seen, m);
      return;
    }
    if (SDL_Texture* t = sized(c, dst.w, dst.h, m)) SDL_RenderCopy(renderer_, t, nullptr, &dst);
    return;
  }
  // Turned or flipped: the software renderer turns a copy of the sized picture.
  int w = std::max(1, int(std::lround(q.rect.w))), h = std::max(1, int(std::lround(q.rect.h)));
  SDL_Texture* t = sized(c, w, h, m);
  if (!t) return;
  SDL_RenderCopyExF(renderer_, t, nullptr, &q.rect, q.angle, &q.centre, q.flip);
}

void SdlPainter::fillSeen(const SDL_Rect& seen, Mod m) {
  // Every pixel of a see-through fill's picture is the same, so a tile of it
  // copied unscaled over the part that shows blends exactly the pixels one
  // copy of the whole would, and keeps a tile instead of a window-sized
  // picture (a window's dimmed backdrop).
  const int tw = std::min(seen.w, kFillTileW), th = std::min(seen.h, kFillTileH);
  SDL_Texture* t = sized(white_, tw, th, m);
  if (!t) return;
  for (int y = seen.y; y < seen.y + seen.h; y += th)
    for (int x = seen.x; x < seen.x + seen.w; x += tw) {
      SDL_Rect piece{x, y, std::min(tw, seen.x + seen.w - x), std::min(th, seen.y + seen.h - y)};
      SDL_Rect part{0, 0, piece.w, piece.h};
      SDL_RenderCopy(renderer_, t, &part, &piece);
    }
}

void SdlPainter::fill(const ScreenQuad& quad, Color color) {
  Mod m;
  // Turned, or (in the software renderer) see-through: SDL blends a copy of
  // a texture far quicker than it blends a rectangle of one colour.
  if (quad.angle != 0 || !modOf(color, m) || (software_ && m.a != 255)) {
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

SdlPainter::Cached* SdlPainter::shape(const PictureLook& look, float w, float h) {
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

  ShapeRecipe recipe;
  recipe.kind = kind;
  int longSide = 1 << sizeClass;
  float ratio = std::exp(float(aspect) * kAspectStep);
  recipe.tw = ratio >= 1 ? longSide : std::max(2, int(std::lround(longSide * ratio)));
  recipe.th = ratio >= 1 ? std::max(2, int(std::lround(longSide / ratio))) : longSide;
  recipe.cornerStep = cornerStep;
  recipe.thickStep = thickStep;
  if (kind == Kind::Path) recipe.points = look.points;
  makeRoom(std::size_t(recipe.tw) * std::size_t(recipe.th));
  std::vector<Uint8> cover = drawShape(recipe);
  if (cover.empty()) return nullptr;
  Cached& made_ = shapes_[key] = made(nullptr);
  made_.w = recipe.tw;
  made_.h = recipe.th;
  made_.bytes = cover.size();
  made_.cover = std::move(cover);
  made_.isShape = true;
  made_.recipe = std::move(recipe);
  made_.lastScaled = frame_;
  bytes_[kShapes] += made_.bytes;
  return &made_;
}

std::vector<Uint8> SdlPainter::drawShape(const ShapeRecipe& recipe) {
  using Kind = PictureLook::Kind;
  const Kind kind = recipe.kind;
  const int tw = recipe.tw, th = recipe.th, cornerStep = recipe.cornerStep, thickStep = recipe.thickStep;
  if (tw <= 0 || th <= 0) return {};
  std::vector<Uint8> cover(std::size_t(tw) * std::size_t(th));
  float hw = tw / 2.0f, hh = th / 2.0f, shortSide = float(std::min(tw, th));
  float radius = float(cornerStep) / 100.0f * shortSide;
  float stroke = std::max(1.5f, float(thickStep) / 1000.0f * shortSide);
  // The path's points in texture pixels (y down), relative to the middle.
  std::vector<Vec2> path;
  if (kind == Kind::Path)
    for (Vec2 p : recipe.points) path.push_back({p.x * tw - hw, (1 - p.y) * th - hh});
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
  for (int y = 0; y < th; ++y) {
    Uint8* row = cover.data() + std::size_t(y) * std::size_t(tw);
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
      float covered = std::clamp(0.5f - d, 0.0f, 1.0f);
      row[x] = Uint8(std::lround(covered * 255));
    }
  }
  return cover;
}

SdlPainter::Cached* SdlPainter::glyph(const std::string& text) {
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
  Cached c = made(s);
  c.coloured = coloured;
  bytes_[kOther] += c.bytes;
  return &(glyphs_[text] = c);  // a failure is remembered too: no retry every frame
}

SdlPainter::Cached* SdlPainter::line(const std::string& text, float lineHeight, bool bold) {
  // The largest size that is not taller than the line: a line is only ever
  // scaled up. Scaled down by nearest sampling it would lose rows, and the
  // first to go are the thin bottoms of descenders (g, p, y) in the last rows.
  float points = lineHeight / lineSkipPerPoint_[bold];
  int size = kFontSizes[0];
  for (int s : kFontSizes)
    if (float(s) <= points) size = s;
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
  makeRoom(std::size_t(s->h) * std::size_t(s->pitch));
  Cached c = made(s);
  c.lineSkip = float(TTF_FontLineSkip(f));
  bytes_[kLines] += c.bytes;
  return &(lines_[key] = c);
}

void SdlPainter::text(const std::string& text, float lineHeight, bool bold, TextAlign align, Color color,
                      const ScreenQuad& box, float fitWidth) {
  Mod m;
  if (!modOf(color, m)) return;
  layOut(text, lineHeight, bold, align, box, fitWidth, [&](Cached& c, const ScreenQuad& q) { blit(c, q, color); });
}

template <class Each>
void SdlPainter::layOut(const std::string& text, float lineHeight, bool bold, TextAlign align, const ScreenQuad& box,
                        float fitWidth, Each each) {
  if (text.empty() || !(lineHeight > 0.5f)) return;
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
    Cached* c = line(lines[i], lineHeight, bold);
    if (!c) continue;
    float k = lineHeight / c->lineSkip;
    float w = c->w * k, h = c->h * k;
    float x = align == TextAlign::Left    ? box.rect.x
              : align == TextAlign::Right ? box.rect.x + box.rect.w - w
                                          : box.rect.x + (box.rect.w - w) / 2;
    float y = top + lineHeight * float(i) + (lineHeight - h) / 2;
    each(*c, box.part({x, y, w, h}));
  }
}

SDL_Rect SdlPainter::bounds(const ScreenQuad& q) {
  const SDL_FRect& r = q.rect;
  if (!(r.w > 0) || !(r.h > 0) || !std::isfinite(r.x + r.y + r.w + r.h)) return {};
  float x0 = r.x, y0 = r.y, x1 = r.x + r.w, y1 = r.y + r.h;
  if (q.angle != 0) {
    // The corners turned about the pivot, either way round (the bounds then
    // hold whichever way the renderer turns).
    if (!std::isfinite(q.angle)) return {};
    const float px = r.x + q.centre.x, py = r.y + q.centre.y;
    const double a = q.angle * M_PI / 180;
    const float c = float(std::cos(a)), s = float(std::sin(a));
    const float cx[] = {r.x, r.x + r.w, r.x, r.x + r.w}, cy[] = {r.y, r.y, r.y + r.h, r.y + r.h};
    x0 = y0 = 1e30f;
    x1 = y1 = -1e30f;
    for (int i = 0; i < 4; ++i)
      for (float turn : {s, -s}) {
        float dx = cx[i] - px, dy = cy[i] - py;
        float x = px + dx * c - dy * turn, y = py + dx * turn + dy * c;
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  }
  // A few pixels over: whole-pixel cuts and turned edges stay inside.
  constexpr float kLimit = 1 << 24;
  x0 = std::clamp(std::floor(x0) - 3, -kLimit, kLimit);
  y0 = std::clamp(std::floor(y0) - 3, -kLimit, kLimit);
  x1 = std::clamp(std::ceil(x1) + 3, -kLimit, kLimit);
  y1 = std::clamp(std::ceil(y1) + 3, -kLimit, kLimit);
  return {int(x0), int(y0), int(x1 - x0), int(y1 - y0)};
}

namespace {

// Grows `into` to cover `r` too; an empty rectangle adds nothing.
void unite(SDL_Rect& into, const SDL_Rect& r) {
  if (SDL_RectEmpty(&into))
    into = r;
  else if (!SDL_RectEmpty(&r))
    SDL_UnionRect(&into, &r, &into);
}

}  // namespace

SDL_Rect SdlPainter::textBounds(const std::string& text, float lineHeight, bool bold, TextAlign align,
                                const ScreenQuad& box, float fitWidth) {
  SDL_Rect all{};
  layOut(text, lineHeight, bold, align, box, fitWidth,
         [&](const Cached&, const ScreenQuad& q) { unite(all, bounds(q)); });
  return all;
}

SDL_Rect SdlPainter::pictureBounds(const PictureLook& look, const ScreenQuad& quad) {
  SDL_Rect r = bounds(quad);
  if (look.kind == PictureLook::Kind::Badge) {
    // The badge's letters fit inside its box; their bounds are added all the same.
    unite(r, textBounds(look.text, badgeLineHeight(look, quad), true, TextAlign::Center, quad, quad.rect.w * 0.88f));
  }
  return r;
}

float SdlPainter::badgeLineHeight(const PictureLook& look, const ScreenQuad& quad) {
  // Lines share the height: a badge of several lines stays inside its box.
  const auto lines = float(std::count(look.text.begin(), look.text.end(), '\n') + 1);
  return quad.rect.h * std::min(0.62f, 0.84f / lines);
}

void SdlPainter::drawGlyph(const PictureLook& look, const ScreenQuad& quad, Color tint) {
  // The box behind the glyph is optional: a clear fill draws none.
  if (look.fill.a > 0) {
    if (Cached* box = shape(look, quad.rect.w, quad.rect.h)) blit(*box, quad, times(look.fill, tint));
  }
  Cached* g = glyph(look.text);
  if (!g || !g->surface || g->w <= 0 || g->h <= 0) return;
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
      if (Cached* box = shape(look, quad.rect.w, quad.rect.h)) blit(*box, quad, times(look.fill, tint));
      text(look.text, badgeLineHeight(look, quad), true, TextAlign::Center, times(look.ink, tint), quad,
           quad.rect.w * 0.88f);
      return;
    }
    case PictureLook::Kind::Box:
      if (!(look.corner > 0)) {
        fill(quad, times(look.fill, tint));
        return;
      }
      [[fallthrough]];
    default:
      if (Cached* c = shape(look, quad.rect.w, quad.rect.h)) blit(*c, quad, times(look.fill, tint));
  }
}

}  // namespace platform
