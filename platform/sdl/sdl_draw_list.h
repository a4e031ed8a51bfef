// SdlDrawList: one frame's drawing written down before any of it is drawn,
// so the backend can tell an unchanged frame from a changed one and skip the
// redraw and the present when nothing on screen moved. Every kind of
// drawable reaches the screen through these few calls, so whatever a scene
// changes (a transform, a picture, a colour, a text, an active flag, a mask)
// shows up here without the scene having to report it.
//
// A changed frame can be drawn again only where it changed: measured, the
// list tells where it draws other pixels than the one on screen, and a replay
// within those areas leaves every other pixel as it was.
//
// The list keeps pointers to pictures' looks and to texts owned by the scene;
// it is replayed and measured within the frame it was recorded in. Texts and
// looks are compared by a hash of their contents. Recording allocates nothing
// once the list has grown to the scene's size. Internal to the SDL backend.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/picture.h"
#include "platform/sdl/sdl_painter.h"
#include "platform/world_renderers.h"

namespace platform {

class SdlDrawList {
 public:
  void clear() { commands_.clear(); }
  // Sets the clip rectangle for what follows; null switches clipping off.
  void clip(const SDL_Rect* rect);
  void picture(const PictureLook& look, const ScreenQuad& quad, Color tint);
  void fill(const ScreenQuad& quad, Color color);
  // `text` must stay alive and unchanged until the list is replayed.
  void text(const std::string& text, float lineHeight, bool bold, TextAlign align, Color color,
            const ScreenQuad& box, float fitWidth = 0);

  // Draws the list with `painter` on `renderer`; with `area` (the list
  // measured), only inside it (the list's own clips are cut to it).
  void replay(SDL_Renderer* renderer, SdlPainter& painter, const SDL_Rect* area = nullptr) const;
  // True when both lists would draw the same picture.
  bool sameAs(const SdlDrawList& other) const;
  // Works out where each command can draw; needs the frame's texts and looks.
  void measure(SdlPainter& painter);
  // Areas outside which this list draws the same pixels as `shown` (both
  // measured), clipped to `screen`; none when the pictures are the same. At
  // most `most` areas: more are joined into their bounds.
  std::vector<SDL_Rect> changedSince(const SdlDrawList& shown, const SDL_Rect& screen, std::size_t most = 6) const;
  std::size_t size() const { return commands_.size(); }
  void swap(SdlDrawList& other) noexcept { commands_.swap(other.commands_); }

 private:
  struct Command {
    enum class Kind : uint8_t { Clip, NoClip, Picture, Fill, Text };
    Kind kind = Kind::Fill;
    bool bold = false;
    TextAlign align = TextAlign::Center;
    ScreenQuad quad{};
    Color color{};
    SDL_Rect clip{};
    float lineHeight = 0;
    float fitWidth = 0;
    const PictureLook* look = nullptr;
    const std::string* text = nullptr;
    uint64_t textHash = 0;  // the text's contents: the same string may say something else next frame
    uint64_t lookHash = 0;  // the look's contents: a look's address may be taken by another one
    SDL_Rect bounds{};      // where it can draw, once measured

    bool operator==(const Command& o) const;
  };
  std::vector<Command> commands_;
};

}  // namespace platform
