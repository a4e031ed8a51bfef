// The replay file (--record FILE, --replay FILE): JSON lines. The first line
// describes the run, every other line belongs to one frame of the frame loop:
//
//   {"replay":1,"seed":7,"flags":["--screen","menu"],"wallet":{"cash":5000,...}}
//   {"frame":2,"elapsed":0.016666666666666666}
//   {"frame":40,"pointer":"down","x":960,"y":540,"sx":640,"sy":360}
//   {"frame":41,"key":"escape"}
//   {"frame":120,"press":"Spin"}
//   {"frame":600}
//
// "elapsed" is the frame's time step (one step of 60 per second where a frame
// has none); "pointer" is "down", "up" or "move" at canvas point x, y (y up,
// 1920x1080) and window pixel sx, sy; "press" presses the button of the first
// shown object of that name; a bare frame only marks how long the run lasts.
// The header's "flags" are start flags (--machine, --screen, --cash; no
// other flag may stand there) and its "wallet" the wallet the run starts
// with, applied after the save is read. "key" is "space", "enter", "up",
// "down", "plus", "minus", "m", "f11", "left", "right", "tab", "backtab"
// (Shift+Tab), "a" or "escape". A replay file is at most
// kReplayMaxBytes long and names no frame after kReplayMaxFrame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/game/game_data.h"
#include "platform/input_recording.h"

class PlayerScript;

namespace platform {
class Scene;
}

// The largest replay file read, and the last frame one may name (24 hours at 60 frames a second).
inline constexpr std::size_t kReplayMaxBytes = std::size_t(32) << 20;
inline constexpr uint64_t kReplayMaxFrame = uint64_t(24) * 60 * 60 * 60;

struct ReplayFile {
  std::optional<uint64_t> seed;
  std::vector<std::string> flags;
  std::optional<WalletData> wallet;
  platform::InputRecording recording;
  struct Press {
    std::string name;
    int line;
  };
  std::vector<Press> presses;  // every press line, for the check against the scene
};

// Reads a replay; on failure sets `error` to "line N: what is wrong" and returns nothing.
std::optional<ReplayFile> parseReplay(const std::string& text, std::string& error);
std::optional<ReplayFile> readReplayFile(const std::string& path, std::string& error);
// "" when every pressed name is a button of `scene`; else "line N: ...".
std::string checkReplayPresses(const ReplayFile& replay, platform::Scene& scene);

// The wallet as it stands, for the head of a recording.
WalletData walletOf(const PlayerScript& ps);
// A replay starts from its recorded wallet whatever the save holds: sets the
// wallet and its labels.
void applyWallet(PlayerScript& ps, const WalletData& w);

// Writes a replay as the run goes.
class ReplayWriter {
 public:
  explicit ReplayWriter(std::ostream& out) : out_(out) {}
  void writeHeader(uint64_t seed, const std::vector<std::string>& flags, const WalletData& wallet);
  void writeFrame(uint64_t frame, double elapsed, const std::vector<platform::InputEvent>& events);

 private:
  std::ostream& out_;
  std::string line_;
};
