// The check every fuzzed record must pass: any bytes must give a record
// whose values are within what the game can leave and that writes back to
// the same record, or one line naming what is wrong, never a crash or an
// uncaught exception.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/game/game_record.h"
#include "machine/maths/spin_rules.h"

inline int checkRecordReader(const uint8_t* data, std::size_t size) {
  if (size > GameRecord::kMaxFileBytes) return -1;
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  std::optional<RecordValues> v = recordFromText(text, error);
  if (!v) {
    if (error.empty() || error.find('\n') != std::string::npos) std::abort();
    return 0;
  }
  if (v->level < 1 || !(v->bar >= 0.0f && v->bar <= 1.0f) || v->chests < 0) std::abort();
  for (const auto& [name, m] : v->machines) {
    if (name.empty() || m.level < 1 || m.level > 3) std::abort();
    if (m.carried.freeSpins < 0 || m.carried.freeSpins > slotmaths::kFreeSpinsAwarded) std::abort();
    if (m.carried.bonusCount < 0 || m.carried.bonusCount >= slotmaths::kBonusSymbolsForFreeSpins)
      std::abort();
  }
  if (v->spin) {
    if (v->spin->machine.empty() || !v->machines.count(v->spin->machine)) std::abort();
    if (v->spin->drawn.free != (v->spin->drawn.stake == 0)) std::abort();
  }
  std::string again;
  std::optional<RecordValues> back = recordFromText(recordText(*v), again);
  if (!back || !(*back == *v)) std::abort();
  return 0;
}
