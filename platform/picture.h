// Picture: an image that renderers draw, known by its name. The game's rules
// compare pictures by name ("seven", "miami_x2"); the backend draws the look.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"

namespace platform {

struct PictureLook {
  enum class Kind {
    Box,        // a filled rectangle in `fill`, rounded by `corner` (0 to 0.5 of the short side)
    Glyph,      // `text` drawn from the colour emoji font, over an optional `fill` box
    Badge,      // `text` drawn in bold letters in `ink` on a rounded `fill` box
    Ring,       // a circle outline in `fill`
    Disc,       // a filled circle in `fill`
    Frame,      // a rectangle outline in `fill`, `corner` as for Box
    Path,       // a thick polyline through `points` (0..1 of the drawn box, y up) in `fill`
  };
  Kind kind = Kind::Box;
  std::string text;
  Color fill{1, 1, 1, 1};
  Color ink{1, 1, 1, 1};
  float corner = 0;
  std::vector<Vec2> points;  // Path only
  float thickness = 0.04f;   // Path and outlines: fraction of the box's short side
};

class Picture {
 public:
  Picture() = default;
  Picture(std::string name, PictureLook look)
      : data_(std::make_shared<const Data>(Data{std::move(name), std::move(look)})) {}

  explicit operator bool() const { return data_ != nullptr; }
  // The picture's name; empty for no picture.
  const std::string& name() const {
    static const std::string kNone;
    return data_ ? data_->name : kNone;
  }
  const PictureLook* look() const { return data_ ? &data_->look : nullptr; }
  // Identity for texture caches.
  const void* id() const { return data_.get(); }
  bool operator==(const Picture& o) const { return data_ == o.data_; }

 private:
  struct Data {
    std::string name;
    PictureLook look;
  };
  std::shared_ptr<const Data> data_;
};

}  // namespace platform
