// SdlPainter: draws pictures, filled rectangles and text with an SDL
// renderer. Every look is made into a picture once: shapes (rounded boxes,
// frames, rings, discs and paths) are generated at a power-of-two size class
// and an aspect bucket, emoji come from the colour emoji font, text lines
// from DejaVu at a font-size bucket. A picture is then scaled to the pixel
// size it is drawn at and tinted once, and that texture is kept: a frame is
// unscaled copies, which SDL's software renderer blends many times faster
// than a scaled and tinted one. Pictures and textures that go unused for a
// while are dropped, and all the painter keeps (the shapes, the text lines
// and the sized textures together) stays within one byte budget, least
// recently drawn going first and only what the frame being drawn has drawn
// (and the shapes still changing size) kept beyond it, so a counting label
// does not pile up its numbers nor a popping window every size it passed
// through; a picture made at a new size or tint lets go of the size made of
// it last at once, unless the frame drew that too. A shape is kept as one byte
// of coverage a pixel (it is white, its coverage the alpha) and scaled from
// that to the very pixels SDL's scaled copy of the white picture gives. Its
// pixels are only needed to make a new size of it: once it has gone a few
// frames without one (a window that has stopped popping) they are freed, and
// the shape is drawn again, with the same pixels, if it is ever wanted at a
// new size or tint. A picture dropped is made again, with the same pixels,
// when next drawn. Internal to the SDL backend.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/math.h"
#include "platform/picture.h"
#include "platform/world_renderers.h"

namespace platform {

// A rectangle on the screen in output pixels (y down), turned `angle`
// degrees clockwise about `centre` (relative to the rectangle's top left).
struct ScreenQuad {
  SDL_FRect rect{};
  double angle = 0;
  SDL_FPoint centre{};
  SDL_RendererFlip flip = SDL_FLIP_NONE;

  // An unturned quad turning about its middle.
  static ScreenQuad upright(SDL_FRect r) { return {r, 0, {r.w / 2, r.h / 2}, SDL_FLIP_NONE}; }
  // A part of this quad that turns with it about the same point.
  ScreenQuad part(SDL_FRect r) const {
    return {r, angle, {rect.x + centre.x - r.x, rect.y + centre.y - r.y}, SDL_FLIP_NONE};
  }
};

class SdlPainter {
 public:
  // Font files the painter uses.
  static constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  static constexpr const char* kEmojiFont = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

  // `renderer` stays owned by the caller and must outlive the painter.
  explicit SdlPainter(SDL_Renderer* renderer);
  ~SdlPainter();
  SdlPainter(const SdlPainter&) = delete;
  SdlPainter& operator=(const SdlPainter&) = delete;

  // Opens the fonts (needs TTF_Init). The letter fonts are required; without
  // the emoji font glyphs are drawn as bold letters. Returns "" or the reason.
  std::string openFonts();
  // Once per drawn frame, before anything of it is measured or drawn: counts
  // frames for dropping unused textures and trims to the budget.
  void beginFrame();

  // Draws `look` filling `quad`, its colours multiplied by `tint`.
  void picture(const PictureLook& look, const ScreenQuad& quad, Color tint);
  // A plain filled rectangle.
  void fill(const ScreenQuad& quad, Color color);
  // Lines of `text` (split at '\n'), `lineHeight` pixels apart, centred
  // vertically in `box` and aligned across it. With `fitWidth` > 0 the text
  // shrinks to be no wider than that.
  void text(const std::string& text, float lineHeight, bool bold, TextAlign align, Color color,
            const ScreenQuad& box, float fitWidth = 0);

  // Where drawing `quad` can touch the screen, in whole pixels (empty for an
  // empty quad).
  static SDL_Rect bounds(const ScreenQuad& quad);
  // Where text() and picture() with these arguments can draw (makes the text
  // lines if they are not made yet).
  SDL_Rect textBounds(const std::string& text, float lineHeight, bool bold, TextAlign align, const ScreenQuad& box,
                      float fitWidth = 0);
  SDL_Rect pictureBounds(const PictureLook& look, const ScreenQuad& quad);

  // A colour as the renderer takes it.
  struct Mod {
    Uint8 r, g, b, a;
  };

  // Number of cached pictures and textures (for checks of the dropping).
  std::size_t cachedTextures() const { return shapes_.size() + lines_.size() + glyphs_.size() + sized_.size(); }
  // Number of letter fonts open (one a weight and size drawn lately).
  std::size_t openFontCount() const { return fonts_.size(); }
  // Bytes of pixels held by the shapes, by the pictures kept at their drawn
  // sizes and by the text lines, and the most the painter keeps of them all
  // for an output of `w` x `h` pixels (beyond what the frame being drawn drew).
  std::size_t shapeBytes() const { return bytes_[kShapes]; }
  std::size_t sizedBytes() const { return bytes_[kSized]; }
  std::size_t lineBytes() const { return bytes_[kLines]; }
  // Bytes of pixels held by the emoji and symbol glyphs (never dropped: a game has few).
  std::size_t glyphBytes() const { return bytes_[kOther]; }
  static std::size_t cacheBudget(int w, int h);
  // The bytes the budget holds: shapes, sized pictures and text lines.
  std::size_t keptBytes() const { return bytes_[kShapes] + bytes_[kSized] + bytes_[kLines]; }
  // Writes a shape's picture, kept as `tw` x `th` bytes of coverage, scaled
  // to `out` (32 bits a pixel) and tinted by `m`: the pixels SDL's scaled
  // copy of the white picture with that coverage as alpha makes. False if
  // nothing was written.
  static bool scaleCoverage(const Uint8* cover, int tw, int th, SDL_Surface* out, Mod m);

 private:
  // What a shape's picture is drawn from, to draw it again once its pixels
  // have been freed.
  struct ShapeRecipe {
    PictureLook::Kind kind = PictureLook::Kind::Box;
    int tw = 0, th = 0;  // the picture's size
    int cornerStep = 0, thickStep = 0;
    std::vector<Vec2> points;  // a path's
  };
  // A picture at one pixel size and tint.
  struct SizedKey {
    uint64_t id;
    int w, h;
    uint32_t rgba;
    bool operator==(const SizedKey&) const = default;
  };
  struct Cached {
    SDL_Surface* surface = nullptr;  // the picture as made, white where the tint colours it (not shapes)
    std::vector<Uint8> cover;        // shapes: w x h bytes of coverage, white's alpha
    int w = 0, h = 0;
    bool isShape = false;   // shapes: `cover` may be freed and drawn again from `recipe`
    ShapeRecipe recipe;
    uint64_t lastScaled = 0;  // shapes: the last frame a size of it was made
    SizedKey lastSize{};      // the size of it made last (id 0: none yet)
    float lineSkip = 0;     // text lines: the font's line step in picture pixels
    bool coloured = false;  // glyphs: true for real emoji (not tinted by ink)
    uint64_t id = 0;        // names the picture in sized_ (never reused)
    uint64_t lastUsed = 0;
    std::size_t bytes = 0;  // its pixels
  };
  struct SizedKeyHash {
    std::size_t operator()(const SizedKey& k) const;
  };
  struct Sized {
    SDL_Texture* texture = nullptr;
    uint64_t lastUsed = 0;
    std::size_t bytes = 0;  // its pixels
  };
  void blit(Cached& c, const ScreenQuad& q, Color color);
  // A see-through fill of the colour `m` over `seen` (cut to the window and
  // the clip), from a small tile of it.
  void fillSeen(const SDL_Rect& seen, Mod m);
  // `c`'s picture scaled to `w` x `h` and tinted by `m`; null if it cannot be made.
  SDL_Texture* sized(Cached& c, int w, int h, Mod m);
  // A shape's coverage drawn from `recipe`; empty if it cannot be made.
  static std::vector<Uint8> drawShape(const ShapeRecipe& recipe);
  // Frees the pixels of the shapes no size of which was made in the last few
  // frames (their sized textures stay).
  void freeIdleShapePixels();
  // Closes the fonts no line was drawn with for a while.
  void closeUnusedFonts();
  // Frees one shape's pixels; its entry stays, to be drawn again from its recipe.
  void freeShapePixels(Cached& c);
  // Takes `s` (may be null) as a new picture.
  Cached made(SDL_Surface* s);
  Cached* shape(const PictureLook& look, float w, float h);
  Cached* glyph(const std::string& text);
  Cached* line(const std::string& text, float lineHeight, bool bold);
  TTF_Font* font(bool bold, int size);
  void drawGlyph(const PictureLook& look, const ScreenQuad& quad, Color tint);
  // Lays `text` out as text() draws it: `each(line, quad)` for every line shown.
  template <class Each>
  void layOut(const std::string& text, float lineHeight, bool bold, TextAlign align, const ScreenQuad& box,
              float fitWidth, Each each);
  static float badgeLineHeight(const PictureLook& look, const ScreenQuad& quad);
  // Destroys the textures of `cache` that went unused for a while.
  template <class Cache>
  void drop(Cache& cache, uint64_t keepFrames);
  // Lets the least recently drawn sized pictures and text lines go until the
  // painter keeps at most `budget` bytes, sparing what this frame has drawn.
  void trim(std::size_t budget);
  // Before a picture of `incoming` bytes is made: trims so that it keeps the
  // painter within its budget, as far as the rule above allows.
  void makeRoom(std::size_t incoming);

  // Frees one entry's pixels and takes them off its cache's count.
  static void release(const Cached& c, std::size_t& bytes);
  static void release(const Sized& s, std::size_t& bytes);
  // The byte count kept for `cache`.
  template <class Cache>
  std::size_t& bytesOf(const Cache& cache);

  SDL_Renderer* renderer_;
  Uint32 textureFormat_ = SDL_PIXELFORMAT_ARGB8888;  // the window's order of colours, with alpha
  Cached white_;
  TTF_Font* emoji_ = nullptr;
  struct OpenFont {
    TTF_Font* font = nullptr;
    uint64_t lastUsed = 0;  // the frame it last drew a line in
  };
  std::map<std::pair<bool, int>, OpenFont> fonts_;  // by bold and size
  float lineSkipPerPoint_[2] = {1.17f, 1.17f};  // regular, bold
  std::unordered_map<uint64_t, Cached> shapes_;
  std::unordered_map<std::string, Cached> lines_;
  std::unordered_map<std::string, Cached> glyphs_;
  std::unordered_map<SizedKey, Sized, SizedKeyHash> sized_;
  // Pixels held: by shapes_, by sized_, by lines_, by the glyphs.
  enum { kShapes, kSized, kLines, kOther };
  std::size_t bytes_[4] = {};
  uint64_t frame_ = 0;
  uint64_t nextId_ = 1;
  bool software_ = false;             // SDL's software renderer draws
  int outputW_ = 0, outputH_ = 0;     // the window's pixels this frame
};

}  // namespace platform
