// The check every fuzzed save file must pass: any bytes must give a record or a reason,
// never a crash, and a record that is read must write back to a file that
// reads as the same record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/nrbf.h"
#include "player/player_save_data.h"
#include "player/save_system.h"

inline int checkSaveReader(const uint8_t* data, std::size_t size) {
  if (size > SaveSystem::kMaxFileBytes) return -1;  // refused unread by the game
  std::vector<unsigned char> bytes(data, data + size);
  platform::nrbf::ReadResult read = platform::nrbf::read(bytes);
  if (!read.ok()) {
    if (read.error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  std::optional<PlayerSaveData> record;
  std::string why;
  if (PlayerSaveData::decode(read.record, record, why) != PlayerSaveData::Decoded::Record) return 0;
  if (!record) std::abort();
  platform::nrbf::ReadResult again = platform::nrbf::read(record->encode());
  std::optional<PlayerSaveData> back;
  if (!again.ok() || PlayerSaveData::decode(again.record, back, why) != PlayerSaveData::Decoded::Record) std::abort();
  if (back->encode() != record->encode()) std::abort();
  return 0;
}
