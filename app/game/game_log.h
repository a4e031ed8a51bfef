// GameLog: the run's spin log (--spin-log FILE), one JSON object per line.
// Autoplay writes the run and spin lines; the bonus games, the shop and the
// quests write their own lines through it. With no file set it drops lines.
#pragma once

#include <ostream>
#include <string>

class GameLog {
 public:
  void setStream(std::ostream* out) { out_ = out; }
  std::ostream* stream() const { return out_; }
  bool enabled() const { return out_ != nullptr; }
  // Writes one line: `json` is a whole JSON object without the newline. The
  // line reaches the file at once, as the spin lines do.
  void write(const std::string& json) {
    if (out_) *out_ << json << '\n' << std::flush;
  }

 private:
  std::ostream* out_ = nullptr;
};
