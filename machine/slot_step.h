// A reel's scrolling step, inline for the machine's fixed tick and the
// strip alike: every spin tick runs it for each running reel.
#pragma once

#include "machine/machine_script.h"
#include "machine/slot_script.h"
#include "platform/world_renderers.h"

[[gnu::always_inline]] inline void SlotScript::stepLocal(platform::SceneObject& self, float speed, float bottomEdge) {
  // The game's case: every level above is neutral, so the strip's world
  // position is +0 plus its local one and a world position written is kept
  // as the local one; the last symbol's world height is the strip's plus its
  // own (the +0 on top changes no comparison). The floats of the scene's
  // steps (moveThroughScene), to the bit, in a few additions.
  const platform::Vec3 l = self.localPosition();
  platform::Vec3 moved{0.0f + l.x, (0.0f + l.y) - speed, 0};
  const float h = renderers.back() ? renderers.back()->size.y : 0.0f;
  if ((moved.y + elements.back()->localPosition().y) + h / 2 < bottomEdge) [[unlikely]]
    moved.y = (0.0f + moved.y) + 2 * float(elements.size()) * symbolHeight();
  self.setLocalPosition(moved);
}

inline void SlotScript::MoveReel(SlotScript& other) {
  platform::SceneObject& a = object();
  platform::SceneObject& b = other.object();
  // Two strips of one machine under one parent: the levels above are the
  // same, and the lead's step writes the lead's own position alone, so one
  // look at them serves both, and so do the machine's speed and edge.
  if (elements.empty() || other.elements.empty() || other.machinescript != machinescript ||
      b.parent() != a.parent() || !a.isPlain() || !b.isPlain() || !a.parentsNeutral()) [[unlikely]] {
    MoveSlot();
    other.MoveSlot();
    return;
  }
  const float speed = machinescript->spin_speed, bottomEdge = machinescript->bottom_edge;
  stepLocal(a, speed, bottomEdge);
  other.stepLocal(b, speed, bottomEdge);
}
