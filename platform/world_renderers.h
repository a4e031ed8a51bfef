// World-space drawing: pictures and text labels placed in the world and seen
// through the orthographic camera (10 world units tall, centred on the origin).
// Drawing order: lower `order` first; equal orders in scene order.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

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

// How amounts shown to the player are grouped in threes: the separator (the
// language's: "," in English, a no-break space in Polish, at most three
// bytes of UTF-8) and the fewest digits that are grouped (4 in English,
// "7,200"; 5 in Polish, "7200" but "10 000"). Logs, saves and replays keep
// plain digits.
void setDigitGrouping(std::string_view separator, int fromDigits);
std::string_view digitGroupSeparator();
int digitGroupingFrom();

// Room for the longest amount amountDigits writes (twenty digits, six
// separators of up to three bytes).
constexpr std::size_t kAmountChars = 38;
// Writes an amount as the player reads it into `out` and returns its length:
// plain digits below the language's grouping ("999"), and from there on in
// groups of three parted by the separator ("7,200", "25,000,000,000").
inline std::size_t amountDigits(uint64_t value, char (&out)[kAmountChars]) {
  char digits[20]{};  // set whole: the optimiser cannot see to_chars fill the first n
  const std::size_t n = std::size_t(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
  if (int(n) < digitGroupingFrom()) {
    for (std::size_t i = 0; i < n; ++i) out[i] = digits[i];
    return n;
  }
  const std::string_view sep = digitGroupSeparator();
  std::size_t at = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0)
      for (char c : sep) out[at++] = c;
    out[at++] = digits[i];
  }
  return at;
}
// The same as a string, for texts that hold an amount among words.
inline std::string amountText(uint64_t value) {
  char out[kAmountChars];
  return std::string(out, amountDigits(value, out));
}
// A count kept in a signed field (chests) as an amount: below zero with a
// minus in front.
inline std::string countText(int64_t value) {
  const uint64_t size = value < 0 ? 0 - uint64_t(value) : uint64_t(value);
  return value < 0 ? "-" + amountText(size) : amountText(size);
}

// The text of a label (world or canvas). Every write that changes it moves
// `textVersion()` on, so a script keeping a label up to date can tell at the
// cost of one comparison whether anything wrote it since its own last write,
// instead of comparing the whole text every frame.
class LabelText {
 public:
  const std::string& text() const { return text_; }
  uint64_t textVersion() const { return version_; }

  // Copied into the text's own storage: a text no longer than what it held
  // before does not go to the heap.
  void setText(std::string_view t) {
    if (t == std::string_view(text_)) return;
    text_.assign(t.data(), t.size());
    ++version_;
  }
  // Shows `value` in decimal, without the heap (a count or a balance
  // changing every step of an animation).
  void setNumber(uint64_t value) {
    char digits[20];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    setText(std::string_view(digits, std::size_t(end - digits)));
  }
  // Shows `value` as an amount (see amountDigits), without the heap.
  void setAmount(uint64_t value) {
    char out[kAmountChars];
    setText(std::string_view(out, amountDigits(value, out)));
  }
  // Room for `size` characters, so later texts up to that long stay off the heap.
  void reserveText(std::size_t size) { text_.reserve(size); }

 private:
  std::string text_;
  uint64_t version_ = 0;
};

// A line (or lines, split at '\n') of text at its object's world position.
class WorldText : public ComponentOf<WorldText>, public LabelText {
 public:
  Color color{1, 1, 1, 1};
  float height = 0.5f;  // world units per line
  bool bold = false;
  TextAlign align = TextAlign::Center;
  int order = 0;
  const SpriteMask* mask = nullptr;
  // When above 0, the widest line is drawn no wider than this (world units):
  // a longer text is drawn smaller instead of running past its place.
  float maxWidth = 0;
};

}  // namespace platform
