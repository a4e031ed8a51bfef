// The check every fuzzed session file must pass: any text must give a
// session whose values are within what the game can leave and that writes
// back to the same session, or one line naming what is wrong, never a crash
// or an uncaught exception.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/game/game_session.h"
#include "machine/maths/spin_rules.h"

inline int checkSessionReader(const uint8_t* data, std::size_t size) {
  if (size > GameSession::kMaxFileBytes) return -1;
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  std::optional<SessionValues> v = sessionFromJson(text, error);
  if (!v) {
    if (error.empty() || error.find('\n') != std::string::npos) std::abort();
    return 0;
  }
  for (const auto& [name, m] : v->machines) {
    if (name.empty() || m.level < 1 || m.level > 3) std::abort();
    if (m.carried.freeSpins < 0 || m.carried.freeSpins > slotmaths::kFreeSpinsAwarded) std::abort();
    if (m.carried.bonusCount < 0 || m.carried.bonusCount >= slotmaths::kBonusSymbolsForFreeSpins)
      std::abort();
  }
  if (v->spin && (v->spin->machine.empty() || (v->spin->free && v->spin->stake != 0))) std::abort();
  std::string again;
  std::optional<SessionValues> back = sessionFromJson(sessionToJson(*v), again);
  if (!back || !(*back == *v)) std::abort();
  return 0;
}
