// What a machine's reels show: the symbol drawn in each cell of the window,
// read off the symbol objects of a reel's two strips, not the result grid.
#pragma once

#include <array>
#include <cmath>
#include <string>

#include "machine/machine_script.h"
#include "machine/slot_script.h"

namespace testing_support {

using ShownNames = std::array<std::array<std::string, MachineScript::kRows>, MachineScript::kReels>;

// The name of the symbol whose centre lies on each row of reel r (lead or
// companion): "" where none does, "two" where both strips draw one there.
inline void readShownReel(MachineScript& m, int r, ShownNames& names) {
  for (int row = 0; row < MachineScript::kRows; ++row) {
    std::string& name = names[std::size_t(r)][std::size_t(row)];
    name.clear();
    const float y = SlotScript::kMiddleRow + float(row - 1) * m.slot(2 * r + 1)->symbolHeight();
    for (int c : {2 * r + 1, 2 * r + 2})
      for (const platform::SceneObject* o : m.slot(c)->symbolObjects())
        if (std::fabs(o->position().y - y) < 0.01f) name = name.empty() ? o->name() : "two";
  }
}

// The whole window as a grid of `names`, which it points into.
inline MachineScript::Grid shownGrid(MachineScript& m, ShownNames& names) {
  MachineScript::Grid grid{};
  for (int r = 0; r < MachineScript::kReels; ++r) {
    readShownReel(m, r, names);
    for (int row = 0; row < MachineScript::kRows; ++row)
      grid[r][row] = &names[std::size_t(r)][std::size_t(row)];
  }
  return grid;
}

}  // namespace testing_support
