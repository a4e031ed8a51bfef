// World-space drawing: pictures and text labels placed in the world and seen
// through the orthographic camera (10 world units tall, centred on the origin).
// Drawing order: lower `order` first; equal orders in scene order.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/picture.h"

namespace platform {

class SpriteMask;

// A picture at its object's world position, turned by its z rotation and
// sized `size` (world units) times the object's world scale.
class SpriteRenderer : public ComponentOf<SpriteRenderer> {
 public:
  Picture picture;
  Color color{1, 1, 1, 1};
  Vec2 size{1, 1};
  int order = 0;
  // When set, only the part inside the mask's rectangle is drawn.
  const SpriteMask* mask = nullptr;
};

// A rectangle of the world, centred on its object, that clips the sprites
// pointing at it. Moving the object moves the window.
class SpriteMask : public ComponentOf<SpriteMask> {
 public:
  Vec2 size{1, 1};
};

enum class TextAlign { Left, Center, Right };

// A line (or lines, split at '\n') of text at its object's world position.
class WorldText : public ComponentOf<WorldText> {
 public:
  std::string text;
  Color color{1, 1, 1, 1};
  float height = 0.5f;  // world units per line
  bool bold = false;
  TextAlign align = TextAlign::Center;
  int order = 0;
  const SpriteMask* mask = nullptr;
};

}  // namespace platform
