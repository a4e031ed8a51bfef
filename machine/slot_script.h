// SlotScript: one reel strip. A strip carries one symbol object per symbol of
// the machine, stacked upwards in strip order; two strips lie end to end and
// form the endless band of one reel. It scrolls down and wraps while its reel
// spins, stops with a chosen symbol in the middle row (height -0.8), settles
// with a bounce, and writes its reel's column of the result grid.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/scene_object.h"
#include "platform/sequence.h"

namespace platform {
class SpriteRenderer;
}
class MachineScript;
class AudioManager;

// The transform above a strip: its parent's and each further ancestor's
// offset, nearest first, when no level there is turned or scaled (as in the
// game). A world position is then the local one plus each offset in turn, and
// a local position the world one less each offset, farthest first: the very
// additions SceneObject::transformPoint and inverseTransformPoint make (a run
// of neutral levels adds +0 once, and taking +0 away changes nothing), so the
// results agree to the bit, at a few additions instead of the scene's walk.
// With a turned or scaled level, or a deeper chain, the scene's own
// transforms are used. Read again whenever something above may have moved.
class StripChain {
 public:
  explicit StripChain(const platform::SceneObject& strip) { read(strip); }
  void read(const platform::SceneObject& strip);
  // Every level above neutral (the game's case): a world position is the
  // local one plus +0, a local position the world one.
  bool neutral() const { return neutral_; }
  // The parent's transformPoint and inverseTransformPoint.
  platform::Vec3 toWorld(platform::Vec3 local) const {
    if (!plain_) [[unlikely]]
      return throughScene(local);
    for (int i = 0; i < count_; ++i) local = offsets_[i].vec() + local;
    return local;
  }
  platform::Vec3 toLocal(platform::Vec3 world) const {
    if (!plain_) [[unlikely]]
      return backThroughScene(world);
    for (int i = count_; i-- > 0;) world = world - offsets_[i].vec();
    return world;
  }
  // No turn and scale 1: the level adds its local position. The scene's own
  // test (a turn's -0 counts as 0), made on the floats' bits.
  static bool plain(const platform::SceneObject& o) {
    platform::Quat r = o.localRotation();
    platform::Vec3 s = o.localScale();
    static_assert(sizeof r == 16 && sizeof s == 12);
    uint32_t q[4], k[3];
    std::memcpy(q, &r, sizeof q);
    std::memcpy(k, &s, sizeof k);
    constexpr uint32_t kOne = 0x3f800000u, kNoSign = 0x7fffffffu;
    return (((q[0] | q[1] | q[2]) & kNoSign) | (q[3] ^ kOne) | (k[0] ^ kOne) | (k[1] ^ kOne) | (k[2] ^ kOne)) == 0;
  }

 private:
  platform::Vec3 throughScene(platform::Vec3 local) const;
  platform::Vec3 backThroughScene(platform::Vec3 world) const;
  static constexpr int kLevels = 6;
  static constexpr int kRestLevels = 8;
  // The levels found at rest by the last read, nearest first (none kept for
  // a deeper chain).
  std::array<const platform::SceneObject*, kRestLevels> levels_;
  int restDepth_ = 0;
  const platform::SceneObject* parent_ = nullptr;
  bool plain_ = false;
  bool neutral_ = false;  // a parent, every level neutral: one +0 on the way up
  int count_ = 0;
  struct Offset {  // left unset past count_
    float x, y, z;
    platform::Vec3 vec() const { return {x, y, z}; }
  };
  std::array<Offset, kLevels> offsets_;
};

class SlotScript : public platform::ComponentOf<SlotScript> {
 public:
  // Height of the middle row's centre.
  static constexpr float kMiddleRow = -0.8f;

 private:
  std::vector<platform::SceneObject*> elements;
  // The symbols' pictures, found once when the strip is built: the strip
  // reads their heights on every step of a spin.
  std::vector<platform::SpriteRenderer*> renderers;
  MachineScript* machinescript = nullptr;
  AudioManager* audiomanager = nullptr;

 public:
  bool is_bottom = false;  // the strip places itself below its partner when built

  // Builds the strip from the machine's template and pictures.
  void onFirstEnable() override;
  // Scrolls one step down, wrapping to the top once the whole strip is below
  // the machine's bottom edge. `up` is the chain above this strip, read
  // since anything above last moved.
  void MoveSlot();
  void MoveSlot(const StripChain& up);
  // Stops with symbol `index_of_element` in the middle row, places the
  // companion, starts the settle and writes column `i` of the result grid.
  // Always returns false.
  bool StopSlot(int32_t index_of_element, int32_t i);
  // Places the companion strip (machine child x) below or above this strip.
  void Match(int32_t x, int32_t index_of_element);
  // Sequence of this strip: the wind-up (dol false) or the settle after a stop
  // (dol true) about the rest position Pozycja; sets the machine's isSpinning
  // while reel 4 moves.
  platform::Sequence Dopasowanie(platform::Vec3 Pozycja, int32_t i, bool dol);

  const std::vector<platform::SceneObject*>& symbolObjects() const { return elements; }
  // Height of one symbol, measured on symbol object 0.
  float symbolHeight() const;

 private:
  template <class Up>
  void scroll(const Up& up);
  platform::SceneObject* companion() const;
  mutable platform::SceneObject* companion_ = nullptr;
  mutable const platform::SceneObject* companionOf_ = nullptr;
  mutable bool companionFound_ = false;
};
