#include "platform/sdl/sdl_draw_list.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// FNV-1a: labels are short, and a count-up changes a digit or two per frame.
uint64_t mixBytes(uint64_t h, const void* data, std::size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

uint64_t hashOf(const std::string& s) { return mixBytes(1469598103934665603ull, s.data(), s.size()) ^ s.size(); }

uint64_t hashOf(const PictureLook& l) {
  uint64_t h = hashOf(l.text);
  const float numbers[] = {float(int(l.kind)), l.fill.r, l.fill.g, l.fill.b, l.fill.a, l.ink.r,
                           l.ink.g,            l.ink.b,  l.ink.a,  l.corner, l.thickness};
  h = mixBytes(h, numbers, sizeof numbers);
  if (!l.points.empty()) h = mixBytes(h, l.points.data(), l.points.size() * sizeof(Vec2));
  return h;
}

// The clip of "no clip": more than any window.
constexpr SDL_Rect kNoClip{-(1 << 28), -(1 << 28), 1 << 29, 1 << 29};

bool sameRect(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

// `a` cut to `b`; empty (0 by 0) when they do not meet.
SDL_Rect cut(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect r;
  return SDL_IntersectRect(&a, &b, &r) ? r : SDL_Rect{};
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
      if (look != o.look || lookHash != o.lookHash) return false;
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
  c.lookHash = hashOf(look);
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

void SdlDrawList::measure(SdlPainter& painter) {
  for (Command& c : commands_) {
    switch (c.kind) {
      case Command::Kind::Picture:
        c.bounds = painter.pictureBounds(*c.look, c.quad);
        break;
      case Command::Kind::Fill:
        c.bounds = SdlPainter::bounds(c.quad);
        break;
      case Command::Kind::Text:
        c.bounds = painter.textBounds(*c.text, c.lineHeight, c.bold, c.align, c.quad, c.fitWidth);
        break;
      default:
        c.bounds = {};
    }
  }
}

std::vector<SDL_Rect> SdlDrawList::changedSince(const SdlDrawList& shown, const SDL_Rect& screen,
                                                std::size_t most) const {
  const std::vector<Command>& now = commands_;
  const std::vector<Command>& was = shown.commands_;
  std::vector<SDL_Rect> areas;
  // What a command can draw under the clip it is drawn with.
  auto add = [&](const Command& c, const SDL_Rect& clip) {
    SDL_Rect r = cut(cut(c.bounds, clip), screen);
    if (!SDL_RectEmpty(&r)) areas.push_back(r);
  };
  auto step = [](const Command& c, SDL_Rect& clip) {
    if (c.kind == Command::Kind::Clip) clip = c.clip;
    if (c.kind == Command::Kind::NoClip) clip = kNoClip;
    return c.kind == Command::Kind::Clip || c.kind == Command::Kind::NoClip;
  };
  if (now.size() == was.size()) {
    // Command by command: one that changed, or is drawn under another clip,
    // draws other pixels where it was and where it is.
    SDL_Rect clipNow = kNoClip, clipWas = kNoClip;
    for (std::size_t i = 0; i < now.size(); ++i) {
      bool isClip = step(now[i], clipNow);
      step(was[i], clipWas);
      if (isClip && was[i].kind == now[i].kind) continue;
      if (now[i] == was[i] && sameRect(clipNow, clipWas)) continue;
      if (!isClip) add(now[i], clipNow);
      if (was[i].kind != Command::Kind::Clip && was[i].kind != Command::Kind::NoClip) add(was[i], clipWas);
    }
  } else {
    // Something came or went: the commands between the same start and the
    // same end of both lists, with the clips they are drawn under.
    std::vector<SDL_Rect> clipsNow(now.size()), clipsWas(was.size());
    SDL_Rect clip = kNoClip;
    for (std::size_t i = 0; i < now.size(); ++i) {
      step(now[i], clip);
      clipsNow[i] = clip;
    }
    clip = kNoClip;
    for (std::size_t i = 0; i < was.size(); ++i) {
      step(was[i], clip);
      clipsWas[i] = clip;
    }
    auto same = [&](std::size_t i, std::size_t j) { return now[i] == was[j] && sameRect(clipsNow[i], clipsWas[j]); };
    std::size_t head = 0, shorter = std::min(now.size(), was.size());
    while (head < shorter && same(head, head)) ++head;
    std::size_t tail = 0;
    while (tail < shorter - head && same(now.size() - 1 - tail, was.size() - 1 - tail)) ++tail;
    for (std::size_t i = head; i < now.size() - tail; ++i) add(now[i], clipsNow[i]);
    for (std::size_t j = head; j < was.size() - tail; ++j) add(was[j], clipsWas[j]);
  }
  // Areas that meet become one; too many become their bounds.
  for (bool joined = true; joined;) {
    joined = false;
    for (std::size_t i = 0; i < areas.size() && !joined; ++i)
      for (std::size_t j = i + 1; j < areas.size() && !joined; ++j)
        if (SDL_HasIntersection(&areas[i], &areas[j])) {
          SDL_UnionRect(&areas[i], &areas[j], &areas[i]);
          areas.erase(areas.begin() + std::ptrdiff_t(j));
          joined = true;
        }
  }
  if (areas.size() > most) {
    for (std::size_t i = 1; i < areas.size(); ++i) SDL_UnionRect(&areas[0], &areas[i], &areas[0]);
    areas.resize(1);
  }
  return areas;
}

void SdlDrawList::replay(SDL_Renderer* renderer, SdlPainter& painter, const SDL_Rect* area) const {
  // An empty clip rectangle would switch clipping off in SDL: a clip that
  // misses the area becomes one pixel off the picture.
  auto clipTo = [&](const SDL_Rect* clip) {
    if (!area) {
      SDL_RenderSetClipRect(renderer, clip);
      return;
    }
    SDL_Rect r = clip ? cut(*clip, *area) : *area;
    if (SDL_RectEmpty(&r)) r = {-2, -2, 1, 1};
    SDL_RenderSetClipRect(renderer, &r);
  };
  clipTo(nullptr);
  for (const Command& c : commands_) {
    // A measured command that cannot reach the area is not drawn at all.
    if (area && c.kind != Command::Kind::Clip && c.kind != Command::Kind::NoClip && !SDL_HasIntersection(&c.bounds, area))
      continue;
    switch (c.kind) {
      case Command::Kind::NoClip:
        clipTo(nullptr);
        break;
      case Command::Kind::Clip:
        clipTo(&c.clip);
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
