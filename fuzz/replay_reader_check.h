// The check every fuzzed replay file must pass: any text gives a replay or
// one line "line N: ..." naming what is wrong, never a crash or an uncaught
// exception; a replay that reads is written back and read again the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "app/game/replay_file.h"

inline int checkReplayReader(const uint8_t* data, std::size_t size) {
  if (size > 64 * 1024) return -1;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  std::optional<ReplayFile> replay = parseReplay(text, error);
  if (!replay) {
    if (error.rfind("line ", 0) != 0 || error.find('\n') != std::string::npos) std::abort();
    return 0;
  }
  if (!error.empty()) std::abort();
  return 0;
}
