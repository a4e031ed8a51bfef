// The replay file's lines. Numbers are written so that they read back as the
// very same values (a float as the exact double it widens to), which is what
// makes a replay frame-exact.
#include "app/game/replay_file.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/input_recording.h"
#include "player/player_script.h"

using nlohmann::json;

namespace {

// Turns replay text into a ReplayFile and writes the same text during a run. Reading goes from
// readReplayFile through parseReplay, which hands the first non-blank line to readHeader and the
// later ones to readFrameLine. The small field readers below throw LineError through fail, and
// parseReplay catches it, adds the line number and returns nothing, so a half-read replay does not
// get out. Pressed names are checked later by checkReplayPresses, which needs a scene.
// ReplayWriter produces the header once, then a group of lines per frame.
struct LineError {
  std::string what;
};

// Callers carry on after a failed check as if it had passed, for example by dereferencing an
// iterator just compared with end(), so this must not return.
[[noreturn]] void fail(const std::string& what) { throw LineError{what}; }

// The shortest text that reads back as the same double.
void appendNumber(std::string& out, double d) {
  // The longest result is 24 characters, such as -2.2250738585072014e-308, which leaves room for
  // the terminator snprintf adds.
  char buf[40];
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  auto r = std::to_chars(buf, buf + sizeof buf, d);
  out.append(buf, r.ptr);
#else
  // A C++ library without to_chars for floating point: the fewest
  // significant digits that read back exactly.
  int n = 0;
  // Seventeen significant digits are enough for any finite double. 0.5 stops at one digit, while
  // 1.0/60 needs all seventeen: 0.016666666666666666.
  for (int digits = 1; digits <= 17; ++digits) {
    n = std::snprintf(buf, sizeof buf, "%.*g", digits, d);
    if (std::strtod(buf, nullptr) == d) break;
  }
  out.append(buf, std::size_t(n));
#endif
}

// The keys a replay names, as the game's keys; Escape is an event of its own.
struct KeyName {
  platform::Key key;
  const char* name;
};
// Searched both ways: keyName goes from key to text when writing, readFrameLine from text to key
// when reading. Row order does not matter, but a key or a text used twice would break the round
// trip.
constexpr KeyName kKeyNames[] = {{platform::Key::Space, "space"}, {platform::Key::Enter, "enter"},
                                 {platform::Key::Up, "up"},       {platform::Key::Down, "down"},
                                 {platform::Key::Plus, "plus"},   {platform::Key::Minus, "minus"},
                                 {platform::Key::M, "m"},         {platform::Key::F11, "f11"},
                                 {platform::Key::Left, "left"},   {platform::Key::Right, "right"},
                                 {platform::Key::Tab, "tab"},     {platform::Key::BackTab, "backtab"},
                                 {platform::Key::A, "a"}};
static_assert(std::size(kKeyNames) == std::size_t(platform::Key::Count), "every key has a name in a replay");

const char* keyName(platform::Key k) {
  for (const KeyName& n : kKeyNames)
    if (n.key == k) return n.name;
  return "";
}

// Refuses unlisted fields, so a misspelt one stops the replay instead of being ignored. A line
// with "elapsd" is taken for a bare frame and fails here with that name.
void onlyKeys(const json& o, std::initializer_list<const char*> keys) {
  for (auto it = o.begin(); it != o.end(); ++it) {
    bool known = false;
    for (const char* k : keys) known = known || it.key() == k;
    if (!known) fail("unknown field \"" + it.key() + "\"");
  }
}

double numberField(const json& o, const char* key) {
  auto it = o.find(key);
  if (it == o.end()) fail(std::string("\"") + key + "\" is missing");
  if (!it->is_number()) fail(std::string("\"") + key + "\" must be a number");
  double d = it->get<double>();
  // Whole numbers are accepted as well as fractions; the caller checks the range.
  if (!std::isfinite(d)) fail(std::string("\"") + key + "\" must be a finite number");
  return d;
}

uint64_t wholeField(const json& o, const char* key) {
  auto it = o.find(key);
  if (it == o.end()) fail(std::string("\"") + key + "\" is missing");
  // The parser stores -1 as signed and 5.0 as floating point, so both are refused. A value above
  // the 64-bit range is also parsed as floating point and ends here rather than wrapping.
  if (!it->is_number_unsigned()) fail(std::string("\"") + key + "\" must be a whole number, 0 or more");
  return it->get<uint64_t>();
}

void readHeader(const json& o, ReplayFile& r) {
  // Checked before the unknown-field test, so a file that starts with a frame line is told that
  // its header is missing.
  if (!o.contains("replay")) fail("the first line must describe the run: {\"replay\":1,...}");
  onlyKeys(o, {"replay", "seed", "flags", "wallet"});
  if (wholeField(o, "replay") != 1) fail("\"replay\" must be 1 (the only version there is)");
  if (o.contains("seed")) r.seed = wholeField(o, "seed");
  if (o.contains("flags")) {
    const json& f = o["flags"];
    if (!f.is_array()) fail("\"flags\" must be a list of texts");
    for (const json& v : f) {
      if (!v.is_string()) fail("\"flags\" must be a list of texts");
      const std::string& flag = v.get_ref<const std::string&>();
      // Only how the run starts; what it plays comes from the lines below.
      if (flag.rfind("--", 0) == 0) {
        // Without an '=', find gives npos and the whole text is the name; "--cash=500" gives
        // "--cash". Texts without leading dashes, such as the value after "--screen", are not
        // checked.
        const std::string name = flag.substr(0, flag.find('='));
        if (name != "--machine" && name != "--screen" && name != "--cash")
          fail("\"flags\": " + name + " may not stand here (only --machine, --screen and --cash may)");
      }
      r.flags.push_back(flag);
    }
  }
  if (o.contains("wallet")) {
    const json& w = o["wallet"];
    if (!w.is_object()) fail("\"wallet\" must be an object");
    onlyKeys(w, {"cash", "diamonds", "loteryTickets", "level", "expBarSize"});
    // The wallet may be left out, but once present it must have all five fields.
    WalletData wd;
    wd.cash = wholeField(w, "cash");
    wd.diamonds = wholeField(w, "diamonds");
    wd.loteryTickets = wholeField(w, "loteryTickets");
    uint64_t level = wholeField(w, "level");
    // Tested before narrowing, since 4294967296 would otherwise turn into level 0.
    if (level > UINT32_MAX) fail("\"level\" is too large");
    wd.level = uint32_t(level);
    double bar = numberField(w, "expBarSize");
    if (bar < 0 || bar > 1) fail("\"expBarSize\" must be between 0 and 1");
    wd.expBarSize = float(bar);
    r.wallet = wd;
  }
}

// Adds one line to its frame's entry. Several lines may name the same frame, and their events and
// presses keep the order of the file.
void readFrameLine(const json& o, int line, ReplayFile& r) {
  uint64_t frame = wholeField(o, "frame");
  // Frame 1 reads the save before any input is fed.
  if (frame < 2) fail("\"frame\" must be 2 or more");
  // The run lasts until the last frame named: a day of play at most.
  if (frame > kReplayMaxFrame)
    fail("\"frame\" must be at most " + std::to_string(kReplayMaxFrame) + " (24 hours at 60 frames a second)");
  // For a bare frame line, this lookup is the only thing done to the recording.
  platform::RecordedFrame& f = r.recording.frames[frame];
  // Each contains() counts as 0 or 1, so the sum is the number of kinds on the line.
  int kinds = o.contains("elapsed") + o.contains("pointer") + o.contains("key") + o.contains("press");
  if (kinds > 1) fail("one of \"elapsed\", \"pointer\", \"key\" and \"press\" per line");
  if (o.contains("elapsed")) {
    onlyKeys(o, {"frame", "elapsed"});
    double e = numberField(o, "elapsed");
    if (e < 0 || e > 1) fail("\"elapsed\" must be between 0 and 1 seconds");
    if (f.elapsed) fail("frame " + std::to_string(frame) + " has two elapsed times");
    f.elapsed = e;
  } else if (o.contains("pointer")) {
    onlyKeys(o, {"frame", "pointer", "x", "y", "sx", "sy"});
    const json& p = o["pointer"];
    // Starts as a move, so only "down" and "up" change the kind. A value that is not a text
    // compares unequal to all three and is refused.
    platform::InputEvent e{platform::InputEvent::Kind::PointerMove, {}, {}};
    if (p == "down")
      e.kind = platform::InputEvent::Kind::PointerDown;
    else if (p == "up")
      e.kind = platform::InputEvent::Kind::PointerUp;
    else if (p != "move")
      fail("\"pointer\" must be \"down\", \"up\" or \"move\"");
    // Canvas y runs up and window y runs down, so a missing sy is flipped: y 1000 gives sy 80. sx
    // and sy are filled in independently.
    e.canvas = {float(numberField(o, "x")), float(numberField(o, "y"))};
    // Window pixels are optional for hand-written files: a 1920x1080 window.
    e.screen = {o.contains("sx") ? float(numberField(o, "sx")) : e.canvas.x,
                o.contains("sy") ? float(numberField(o, "sy")) : 1080 - e.canvas.y};
    f.events.push_back(e);
  } else if (o.contains("key")) {
    onlyKeys(o, {"frame", "key"});
    const json& k = o["key"];
    if (k == "escape") {
      f.events.push_back({platform::InputEvent::Kind::Escape, {}, {}});
      return;
    }
    for (const KeyName& n : kKeyNames)
      if (k == n.name) {
        f.events.push_back(platform::InputEvent::keyDown(n.key));
        return;
      }
    fail("\"key\" must be one of \"space\", \"enter\", \"up\", \"down\", \"plus\", \"minus\", \"m\", \"f11\" "
         "and \"escape\"");
  } else if (o.contains("press")) {
    onlyKeys(o, {"frame", "press"});
    // The type is tested first because get<std::string>() throws on anything else, which would
    // replace this message with the library's.
    if (!o["press"].is_string() || o["press"].get<std::string>().empty())
      fail("\"press\" must name a button");
    f.presses.push_back(o["press"].get<std::string>());
    // Kept a second time with its line number, so that checkReplayPresses can point to the line
    // once a scene exists.
    r.presses.push_back({f.presses.back(), line});
  } else {
    onlyKeys(o, {"frame"});
  }
}

}  // namespace

std::optional<ReplayFile> parseReplay(const std::string& text, std::string& error) {
  ReplayFile r;
  std::istringstream in(text);
  int line = 0;
  bool header = false;
  for (std::string s; std::getline(in, s);) {
    ++line;
    // Blank lines are skipped but still counted, so reported numbers match a text editor. The '\r'
    // covers empty lines with Windows line ends.
    if (s.find_first_not_of(" \t\r") == std::string::npos) continue;
    try {
      json o;
      try {
        o = json::parse(s);
      } catch (const json::parse_error&) {
        fail("not a JSON object");
      }
      if (!o.is_object()) fail("not a JSON object");
      if (!header) {
        readHeader(o, r);
        header = true;
      } else {
        readFrameLine(o, line, r);
      }
    } catch (const LineError& e) {
      error = "line " + std::to_string(line) + ": " + oneLine(e.what);
      // Catches what the inner handler does not, such as a number too large for a double like
      // 1e999, which the library reports as out_of_range and not as parse_error.
      return std::nullopt;
    } catch (const json::exception& e) {
      error = "line " + std::to_string(line) + ": " + oneLine(e.what());
      return std::nullopt;
    }
  }
  if (!header) {
    error = "line 1: the file is empty; it must start with {\"replay\":1,...}";
    return std::nullopt;
  }
  return r;
}

std::optional<ReplayFile> readReplayFile(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot be read";
    return std::nullopt;
  }
  // Read at most one byte past the limit, whatever the file is (a pipe, a
  // device that never ends): that byte says the file is too large.
  std::string text;
  char chunk[1 << 16];
  // Reading goes in 64 KiB chunks, 512 of which make the limit, and stops once the text is longer.
  // The last, shorter chunk makes read() fail yet still has a count above zero, so it is kept; the
  // next read counts zero and ends the loop.
  while (text.size() <= kReplayMaxBytes && in.read(chunk, sizeof chunk).gcount() > 0)
    text.append(chunk, std::size_t(in.gcount()));
  // Reaching the end sets only the eof and fail bits, so bad() singles out a real read error.
  if (in.bad()) {
    error = "cannot be read";
    return std::nullopt;
  }
  if (text.size() > kReplayMaxBytes) {
    error = "is larger than " + std::to_string(kReplayMaxBytes >> 20) + " MiB, the most a replay may be";
    return std::nullopt;
  }
  return parseReplay(text, error);
}

// Reports the first unmatched press in file order.
std::string checkReplayPresses(const ReplayFile& replay, platform::Scene& scene) {
  for (const ReplayFile::Press& p : replay.presses)
    if (!platform::InputPlayer::hasButtonNamed(scene, p.name))
      return "line " + std::to_string(p.line) + ": no button named \"" + oneLine(p.name) + "\"";
  return {};
}

void ReplayWriter::writeHeader(uint64_t seed, const std::vector<std::string>& flags,
                               const WalletData& wallet) {
  // The flags go through the JSON library for quoting and escaping; the numbers are appended by
  // hand to control their digits.
  std::string s = "{\"replay\":1,\"seed\":" + std::to_string(seed) + ",\"flags\":" + json(flags).dump() +
                  ",\"wallet\":{\"cash\":" + std::to_string(wallet.cash) +
                  ",\"diamonds\":" + std::to_string(wallet.diamonds) +
                  ",\"loteryTickets\":" + std::to_string(wallet.loteryTickets) +
                  ",\"level\":" + std::to_string(wallet.level) + ",\"expBarSize\":";
  // A float of 0.1 is written as 0.10000000149011612, and readHeader's cast back to float gives
  // the same value.
  appendNumber(s, double(wallet.expBarSize));
  s += "}}\n";
  out_ << s;
}

void ReplayWriter::writeFrame(uint64_t frame, double elapsed,
                              const std::vector<platform::InputEvent>& events) {
  const std::string head = "{\"frame\":" + std::to_string(frame);
  // The elapsed line is written even for a frame without events, so each frame passed in leaves a
  // line. The text is gathered in a member, which lets its storage be reused from frame to frame.
  line_ = head + ",\"elapsed\":";
  appendNumber(line_, elapsed);
  line_ += "}\n";
  for (const platform::InputEvent& e : events) {
    line_ += head;
    if (e.kind == platform::InputEvent::Kind::Escape || e.kind == platform::InputEvent::Kind::KeyDown) {
      line_ += ",\"key\":\"";
      line_ += e.kind == platform::InputEvent::Kind::Escape ? "escape" : keyName(e.key);
      line_ += "\"}\n";
      continue;
    }
    line_ += e.kind == platform::InputEvent::Kind::PointerDown ? ",\"pointer\":\"down\""
             : e.kind == platform::InputEvent::Kind::PointerUp ? ",\"pointer\":\"up\""
                                                               : ",\"pointer\":\"move\"";
    // The floats widen to double exactly, so casting them back on reading restores them. Window
    // pixels are written every time, and the reader's defaults are not needed for recorded files.
    const double values[4] = {e.canvas.x, e.canvas.y, e.screen.x, e.screen.y};
    const char* names[4] = {",\"x\":", ",\"y\":", ",\"sx\":", ",\"sy\":"};
    for (int k = 0; k < 4; ++k) {
      line_ += names[k];
      appendNumber(line_, values[k]);
    }
    line_ += "}\n";
  }
  out_ << line_;
}

WalletData walletOf(const PlayerScript& ps) {
  WalletData w;
  w.cash = ps.cash;
  w.diamonds = ps.diamonds;
  w.loteryTickets = ps.loteryTickets;
  w.level = ps.level;
  w.expBarSize = ps.barFill();
  return w;
}

// The counterpart of walletOf. visualCash is set along with cash so that both start at the same
// amount, the level label is optional, and CashUpdate comes last, when the new values are in
// place.
void applyWallet(PlayerScript& ps, const WalletData& w) {
  ps.cash = w.cash;
  ps.visualCash = w.cash;
  ps.diamonds = w.diamonds;
  ps.loteryTickets = w.loteryTickets;
  ps.level = w.level;
  if (ps.level_text) ps.level_text->setAmount(w.level);
  ps.setBarFill(w.expBarSize);
  ps.CashUpdate();
}
