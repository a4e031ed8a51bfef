// GameLog: the run's spin log (--spin-log FILE), one JSON object per line.
// Autoplay writes the run and spin lines; the bonus games, the shop and the
// quests write their own lines through it. With no file set it drops lines.
//
// A log set with a wallet keeps step with the save file: each line goes to
// the file writer with the wallet's save that holds what the line tells, and
// reaches the file as that save is put in place, so a game killed at any
// instant leaves a log whose last cash is the saved cash (but for a kill in
// the microseconds of the append, which leaves the log one save ahead, never
// behind). A log of a stream of its own (tests) takes each line at once.
#pragma once

#include <ostream>
#include <string>

namespace platform {
class AppendedFile;
}
class PlayerScript;

class GameLog {
 public:
  // Lines go to `out` at once; null drops them.
  void setStream(std::ostream* out) {
    out_ = out;
    file_ = nullptr;
    wallet_ = nullptr;
  }
  // Lines go to `file` behind the saves of `wallet` (PlayerScript::AppendAfterSave);
  // without a wallet, at once. Null drops them.
  void setFile(platform::AppendedFile* file, PlayerScript* wallet) {
    out_ = nullptr;
    file_ = file;
    wallet_ = wallet;
  }
  bool enabled() const { return out_ != nullptr || file_ != nullptr; }
  // Writes one line: `json` is a whole JSON object without the newline.
  void write(const std::string& json) { writeLines(json + '\n'); }
  // Writes whole lines, each with its newline.
  void writeLines(std::string text);

 private:
  std::ostream* out_ = nullptr;
  platform::AppendedFile* file_ = nullptr;
  PlayerScript* wallet_ = nullptr;
};
