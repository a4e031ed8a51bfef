// How the game writes a wait of real or play time on a button: "0:42",
// "12:05", "3:59:59" (hours only when there are any).
#pragma once

#include <cstdint>
#include <string>

// `seconds` below 0 count as 0.
std::string countdownText(int64_t seconds);
