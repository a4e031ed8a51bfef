// The spin log's lines, written the same way by the game's autoplay and by the
// fast simulator: one JSON object per line, the run first, then every spin.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/maths/fast_simulator.h"
#include "machine/maths/spin_rules.h"

namespace slotmaths {

// The cash around a spin, which only the game's wallet knows (its level
// rewards come in between); the simulator's lines leave it out.
struct WalletCash {
  uint64_t before, after;
};

// The run's first line: seed, machine, strip, pays, the run's cash (when the
// wallet is played) and the stake.
std::string spinLogHeader(uint64_t seed, const MachineRules& machine, std::optional<uint64_t> cash);

using GridNames = std::array<std::array<std::string_view, kRows>, kReels>;
// One spin's line; `spin` counts from 1.
std::string spinLogLine(uint64_t spin, const SpinRecord& r, const GridNames& grid, std::optional<WalletCash> cash);

}  // namespace slotmaths
