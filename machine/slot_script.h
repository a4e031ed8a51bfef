// SlotScript: one reel strip. A strip carries one symbol object per symbol of
// the machine, stacked upwards in strip order; two strips lie end to end and
// form the endless band of one reel. It scrolls down and wraps while its reel
// spins, stops with a chosen symbol in the middle row (height -0.8), settles
// with a bounce, and writes its reel's column of the result grid. Before the
// first spin it rests, quietly, on a stop the machine's screen chooses.
#pragma once

#include <cstdint>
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
  // On a lead strip: the stop its reel rests on once both strips are built
  // (RestAt); -1 leaves the reel as built, symbol 0 in the middle row.
  int32_t rest_stop = -1;

  // Builds the strip from the machine's template and pictures.
  void onFirstEnable() override;
  // Scrolls one step down, wrapping to the top once the whole strip is below
  // the machine's bottom edge.
  void MoveSlot();
  // One scrolling step of a whole reel: this strip (the lead), then `other`
  // (its companion), to the bit as MoveSlot on one and then the other
  // (inline, in machine/slot_step.h).
  inline void MoveReel(SlotScript& other);
  // Stops with symbol `index_of_element` in the middle row, places the
  // companion, starts the settle and writes column `i` of the result grid.
  // Always returns false.
  bool StopSlot(int32_t index_of_element, int32_t i);
  // The quiet form of StopSlot for a reel at rest: the same placement and
  // column, with no sound, no settle and the companion taken its step, so
  // the next spin starts as after any stop. An index off the strip is ignored.
  void RestAt(int32_t index_of_element, int32_t i);
  // Places the companion strip (machine child x) below or above this strip.
  void Match(int32_t x, int32_t index_of_element);
  // Sequence of this strip: the wind-up (dol false) or the settle after a stop
  // (dol true) about the rest position Pozycja, the companion moved with it
  // (and, once settled, put end to end with it); sets the machine's
  // isSpinning while reel 4 moves.
  platform::Sequence Dopasowanie(platform::Vec3 Pozycja, int32_t i, bool dol);

  const std::vector<platform::SceneObject*>& symbolObjects() const { return elements; }
  // Height of one symbol, measured on symbol object 0.
  float symbolHeight() const;

 private:
  // MoveSlot through the scene's world transforms (out of line: the game's
  // strips take the short way).
  [[gnu::noinline]] void moveThroughScene();
  // MoveSlot's step in the game's case (every level above neutral, the strip
  // plain), with the machine's speed and bottom edge passed in.
  inline void stepLocal(platform::SceneObject& self, float speed, float bottomEdge);
  platform::SceneObject* companion() const;
  // Symbol `index_of_element` in the middle row, the companion by Match.
  void placeAt(int32_t index_of_element);
  // Writes column `i` of the result grid for a stop on `index_of_element`.
  void writeColumn(int32_t index_of_element, int32_t i);
  // Rests the reel on its lead's rest_stop once both its strips are built.
  void restWhenBuilt();
  mutable platform::SceneObject* companion_ = nullptr;
  mutable const platform::SceneObject* companionOf_ = nullptr;
  mutable bool companionFound_ = false;
};
