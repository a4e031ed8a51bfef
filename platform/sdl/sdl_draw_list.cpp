#include "platform/sdl/sdl_draw_list.h"

namespace platform {

namespace {

// FNV-1a: labels are short, and a count-up changes a digit or two per frame.
uint64_t hashOf(const std::string& s) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h ^ s.size();
}

bool sameQuad(const ScreenQuad& a, const ScreenQuad& b) {
  return a.rect.x == b.rect.x && a.rect.y == b.rect.y && a.rect.w == b.rect.w && a.rect.h == b.rect.h &&
         a.angle == b.angle && a.centre.x == b.centre.x && a.centre.y == b.centre.y && a.flip == b.flip;
}

}  // namespace

bool SdlDrawList::Command::operator==(const Command& o) const {
  if (kind != o.kind) return false;
  switch (kind) {
    case Kind::NoClip:
      return true;
    case Kind::Clip:
      return clip.x == o.clip.x && clip.y == o.clip.y && clip.w == o.clip.w && clip.h == o.clip.h;
    case Kind::Picture:
      if (look != o.look) return false;
      break;
    case Kind::Fill:
      break;
    case Kind::Text:
      if (textHash != o.textHash || lineHeight != o.lineHeight || fitWidth != o.fitWidth || bold != o.bold ||
          align != o.align)
        return false;
      break;
  }
  return color == o.color && sameQuad(quad, o.quad);
}

void SdlDrawList::clip(const SDL_Rect* rect) {
  Command c;
  c.kind = rect ? Command::Kind::Clip : Command::Kind::NoClip;
  if (rect) c.clip = *rect;
  commands_.push_back(c);
}

void SdlDrawList::picture(const PictureLook& look, const ScreenQuad& quad, Color tint) {
  Command c;
  c.kind = Command::Kind::Picture;
  c.look = &look;
  c.quad = quad;
  c.color = tint;
  commands_.push_back(c);
}

void SdlDrawList::fill(const ScreenQuad& quad, Color color) {
  Command c;
  c.kind = Command::Kind::Fill;
  c.quad = quad;
  c.color = color;
  commands_.push_back(c);
}

void SdlDrawList::text(const std::string& text, float lineHeight, bool bold, TextAlign align, Color color,
                       const ScreenQuad& box, float fitWidth) {
  // Text the painter would not draw at all is not written down either.
  if (text.empty()) return;
  Command c;
  c.kind = Command::Kind::Text;
  c.text = &text;
  c.textHash = hashOf(text);
  c.lineHeight = lineHeight;
  c.fitWidth = fitWidth;
  c.bold = bold;
  c.align = align;
  c.color = color;
  c.quad = box;
  commands_.push_back(c);
}

bool SdlDrawList::sameAs(const SdlDrawList& other) const { return commands_ == other.commands_; }

void SdlDrawList::replay(SDL_Renderer* renderer, SdlPainter& painter) const {
  for (const Command& c : commands_) {
    switch (c.kind) {
      case Command::Kind::NoClip:
        SDL_RenderSetClipRect(renderer, nullptr);
        break;
      case Command::Kind::Clip:
        SDL_RenderSetClipRect(renderer, &c.clip);
        break;
      case Command::Kind::Picture:
        painter.picture(*c.look, c.quad, c.color);
        break;
      case Command::Kind::Fill:
        painter.fill(c.quad, c.color);
        break;
      case Command::Kind::Text:
        painter.text(*c.text, c.lineHeight, c.bold, c.align, c.color, c.quad, c.fitWidth);
        break;
    }
  }
}

}  // namespace platform
