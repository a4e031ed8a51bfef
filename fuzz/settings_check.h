// The check every fuzzed settings file must pass: any text must give settings
// within their ranges that write back to the same settings, or one line
// naming what is wrong, never a crash or an uncaught exception.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "player/game_settings.h"

inline int checkSettings(const uint8_t* data, std::size_t size) {
  if (size > 64 * 1024) return -1;
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const SettingsValues defaults;
  std::optional<SettingsValues> v = settingsFromJson(text, defaults, error);
  if (!v) {
    if (error.empty() || error.find('\n') != std::string::npos) std::abort();
    return 0;
  }
  if (!(v->volume >= 0.0f && v->volume <= 1.0f)) std::abort();
  std::string again;
  std::optional<SettingsValues> back = settingsFromJson(settingsToJson(*v), defaults, again);
  if (!back || !(*back == *v)) std::abort();
  return 0;
}
