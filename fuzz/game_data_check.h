// The check every fuzzed game data text must pass: any text must give checked game data or one
// line naming what is wrong, never a crash or an uncaught exception.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/game/game_data.h"

inline int checkGameData(const uint8_t* data, std::size_t size) {
  if (size > kMaxGameDataBytes) return -1;  // refused unread by the game
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  std::optional<GameData> d = parseGameData(text, error);
  if (d) {
    // What the loader accepts, the game can build from: every strip symbol is known.
    for (const MachineData& m : d->machines)
      if (m.strip.empty() || d->stripPictures(m).size() != m.strip.size()) std::abort();
    return 0;
  }
  if (error.empty() || error.find('\n') != std::string::npos) std::abort();
  return 0;
}
