// The stops a machine's reels rest on while no spin has been played: a
// window that pays nothing and shows nothing that counts (no bonus or
// multiplier symbol where the strip allows), the picture of an ordinary
// losing spin. Found by stepping on from evenly spread offsets, with no draw
// from any random stream, so the same strip always rests the same way.
#pragma once

#include <array>
#include <cstdint>

#include "machine/maths/reel_set.h"

namespace slotmaths {

// One stop a reel (the index shown in the middle row), for the strip, the
// symbol roles and the paylines of `rules`: a window that pays on no payline
// and shows fewer bonus symbols than an award takes, and no bonus or
// multiplier symbol at all where the strip leaves room for that. Where the
// strip allows no such window (a strip of one symbol wins everywhere), the
// reels rest on evenly spread offsets. An empty strip rests on 0.
std::array<int32_t, kReels> restingStops(const MachineRules& rules);

}  // namespace slotmaths
