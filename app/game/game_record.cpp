/*
 * Turns the state of the wallet, gift and machines into one hashed text record, reads it back at
 * start and writes it together with the save file. At the first enable the record, or else the
 * older files, is applied to the live objects; only then does the component hook itself in as the
 * machines' keeper and the wallet's save target, so later saves come through write(). While a spin
 * is under way, spinTaken() freezes the machine's earlier state beside the drawn spin until
 * spinPaid() clears both. A spin found unsettled at start waits in leftover_, which stays part of
 * each new record until completeLeftovers() has dealt with it. written_ holds the values last
 * handed to the writer, and changes are measured against it.
 */
#include "app/game/game_record.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/game/game_data.h"
#include "app/game/game_log.h"
#include "app/game/game_scene.h"
#include "app/game/json_line.h"
#include "machine/maths/spin_rules.h"
#include "platform/app_services.h"
#include "platform/bounded_read.h"
#include "platform/scene.h"
#include "player/chest_counter.h"
#include "player/free_gift.h"
#include "player/player_save_data.h"
#include "player/player_script.h"
#include "player/save_system.h"
#include "player/side_file_json.h"
#include "quests/quest_manager.h"
#include "ui/scene_script.h"

using nlohmann::json;

// ---- the record's text ----
//
//   reelside-record 1
//   sequence 41
//   cash 4900
//   ...
//   machine classic free 0 meter 2 multipliers - level 1 stake 100
//   spin classic stake 100 free 0 stops 3 17 5 22 9 cash_before 5000
//   log 1234 310 /home/player/spins.jsonl
//   <310 bytes of log text>
//   end 5f0c6d3a9b1e2c44
//
// One field a line, in this order; names (machines, the log's path) are
// written with "%XX" for a space, a control character and "%" itself; the
// last line holds a 64-bit FNV-1a hash of every byte before it.

namespace {

// The reader compares the whole first line with this text, so a record with another number is
// refused before any of its fields is read.
constexpr const char* kHeader = "reelside-record 1";

// Byte order matters: each byte is mixed in before the multiplication, which wraps modulo 2^64 as
// unsigned arithmetic does. Writer and reader share this function, so a change to either constant
// would make records already on disk fail their hash check.
uint64_t fnv1a(std::string_view s) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// The reader splits lines at spaces, so a name has to come out as a single word: "my reel" becomes
// "my%20reel". Escaping "%" as well keeps this reversible, since a plain "%" in the output can
// then only start an escape. Bytes above 0x7f pass unchanged, which leaves UTF-8 names readable.
void escapeInto(std::string& out, std::string_view name) {
  static const char* hex = "0123456789ABCDEF";
  for (unsigned char c : name) {
    if (c <= 0x20 || c == 0x7f || c == '%') {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += char(c);
    }
  }
}

// The reverse of escapeInto(). It gives nothing, rather than a partly decoded name, when a "%" is
// not followed by two hexadecimal digits.
std::optional<std::string> unescape(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    // Both digits must lie inside the view before they are read. In "a%20" the sign is at 1 and 1
    // + 2 is below the size 4, so it passes; "a%2" has size 3 and is refused.
    if (i + 2 >= s.size()) return std::nullopt;
    unsigned v = 0;
    auto [p, ec] = std::from_chars(s.data() + i + 1, s.data() + i + 3, v, 16);
    // from_chars stops quietly at the first character that is no digit, so "%2G" would give 2
    // without an error; the check on p insists that both characters were used.
    if (ec != std::errc() || p != s.data() + i + 3) return std::nullopt;
    out += char(v);
    i += 2;
  }
  return out;
}

// to_chars knows no locale, so no digit grouping can slip into the record. A 64-bit integer needs
// at most 20 characters, which is why ec is not looked at.
template <class T>
void number(std::string& out, T v) {
  char buf[32];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, p);
}

void field(std::string& out, const char* key, uint64_t v) {
  out += key;
  out += ' ';
  number(out, v);
  out += '\n';
}

}  // namespace

// The fields must be written in the order recordFromText() expects, as it reads the leading ones
// by position and not by search. The hash comes last because it covers all the text built before
// it.
std::string recordText(const RecordValues& v) {
  std::string out;
  out.reserve(512 + (v.log ? v.log->text.size() + v.log->path.size() : 0));
  out += kHeader;
  out += '\n';
  field(out, "sequence", v.sequence);
  field(out, "cash", v.cash);
  field(out, "diamonds", v.diamonds);
  field(out, "tickets", v.tickets);
  field(out, "level", v.level);
  {
    // The fill's exact bits, as eight hexadecimal digits.
    uint32_t bits = 0;
    // A decimal form could come back slightly different, while the bits return the same float.
    // memcpy is the well-defined way to read them as an integer; 0.5 gives 3f000000.
    std::memcpy(&bits, &v.bar, sizeof bits);
    char buf[16];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, bits, 16);
    out += "bar ";
    // to_chars writes no leading zeros, so an empty bar gives the single digit "0" and gets seven
    // more in front. The reader refuses any other length than eight.
    out.append(std::size_t(8 - (p - buf)), '0');
    out.append(buf, p);
    out += '\n';
  }
  out += "chests ";
  number(out, v.chests);
  out += '\n';
  field(out, "level_reward", v.levelReward);
  out += "gift ";
  if (v.giftCollected)
    number(out, *v.giftCollected);
  else
    out += '-';
  out += '\n';
  out += "screen ";
  if (v.screen.empty())
    out += '-';
  else
    escapeInto(out, v.screen);
  out += '\n';
  // These lines have to stand before the spin line: the reader looks up the spin's machine among
  // the machines it has already read.
  for (const auto& [name, m] : v.machines) {
    out += "machine ";
    escapeInto(out, name);
    out += " free ";
    number(out, m.carried.freeSpins);
    out += " meter ";
    number(out, m.carried.bonusCount);
    out += " multipliers ";
    bool any = false;
    // A zero marks an empty slot and is skipped, so slots holding 2, 0 and 5 are written as "2,5".
    // The reader fills slots from the front, so the factors survive but not the gaps between them.
    for (int32_t f : m.carried.pendingFactors)
      if (f != 0) {
        if (any) out += ',';
        number(out, f);
        any = true;
      }
    if (!any) out += '-';
    out += " level ";
    number(out, m.level);
    out += " stake ";
    number(out, m.stake);
    out += '\n';
  }
  if (v.spin) {
    out += "spin ";
    escapeInto(out, v.spin->machine);
    out += " stake ";
    number(out, v.spin->drawn.stake);
    out += v.spin->drawn.free ? " free 1 stops" : " free 0 stops";
    for (int32_t s : v.spin->drawn.stops) {
      out += ' ';
      number(out, s);
    }
    out += " cash_before ";
    number(out, v.spin->cashBefore);
    out += '\n';
  }
  // The byte count goes ahead of the text because the text holds line breaks of its own and could
  // not be found by line. The newline added after it is not part of the count.
  if (v.log) {
    out += "log ";
    number(out, v.log->sizeBefore);
    out += ' ';
    number(out, v.log->text.size());
    out += ' ';
    escapeInto(out, v.log->path);
    out += '\n';
    out += v.log->text;
    out += '\n';
  }
  // A 64-bit value has at most 16 hexadecimal digits and to_chars adds no terminator. Shorter
  // hashes are padded with zeros, since the reader accepts exactly 16 digits.
  char hash[17];
  auto [p, ec] = std::to_chars(hash, hash + 16, fnv1a(out), 16);
  out += "end ";
  out.append(std::string(std::size_t(16 - (p - hash)), '0'));
  out.append(hash, p);
  out += '\n';
  return out;
}

namespace {

// Thrown by the parsing helpers at the first fault and caught in recordFromText(), which turns it
// into the error text.
struct Bad {
  std::string message;
};

// A cursor over the record's text that hands out views and copies nothing, so the text must
// outlive both the cursor and the words cut from it. line_ counts the lines already consumed:
// errors about the line still to be read therefore say line_ + 1, while Reader::fail() uses line_
// for the one just read.
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}
  bool atEnd() const { return pos_ >= text_.size(); }
  int number() const { return line_; }
  std::string_view next() {
    if (atEnd()) throw Bad{"line " + std::to_string(line_ + 1) + ": the record ends too early"};
    std::size_t nl = text_.find('\n', pos_);
    if (nl == std::string_view::npos) throw Bad{"line " + std::to_string(line_ + 1) + ": has no end of line"};
    std::string_view line = text_.substr(pos_, nl - pos_);
    pos_ = nl + 1;
    ++line_;
    return line;
  }
  std::string_view take(std::size_t n) {
    // The length is tested first so that the index after it stays inside the text. For n = 3 at
    // least four bytes must remain, and the fourth must be the newline. The caller limits n, so n
    // + 1 cannot wrap.
    if (text_.size() - pos_ < n + 1 || text_[pos_ + n] != '\n')
      throw Bad{"line " + std::to_string(line_ + 1) + ": the log text is cut short"};
    std::string_view t = text_.substr(pos_, n);
    // Line breaks inside the log text count as lines too, which keeps the line numbers in later
    // messages true to the file.
    for (char c : t) line_ += c == '\n';
    pos_ += n + 1;
    ++line_;
    return t;
  }
  std::size_t position() const { return pos_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  int line_ = 0;
};

// Two spaces in a row give an empty word: "a  b" becomes "a", "" and "b". The callers' checks on
// the number of words or on their values then refuse such a line.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    std::size_t sp = line.find(' ', i);
    if (sp == std::string_view::npos) sp = line.size();
    out.push_back(line.substr(i, sp - i));
    i = sp + 1;
  }
  return out;
}

// Adds typed, range-checked fields to Lines. Its helpers either return a good value or throw
// through fail(), so the parser needs no checks after each call.
class Reader {
 public:
  explicit Reader(std::string_view text) : lines_(text) {}
  Lines& lines() { return lines_; }

  [[noreturn]] void fail(const std::string& what) const {
    throw Bad{"line " + std::to_string(lines_.number()) + ": " + what};
  }
  // The next line, which must begin with `key`; its words after the key.
  std::vector<std::string_view> expect(const char* key) {
    std::vector<std::string_view> w = words(lines_.next());
    if (w.empty() || w[0] != key) fail(std::string("must be \"") + key + " ...\"");
    w.erase(w.begin());
    return w;
  }
  template <class T>
  T whole(std::string_view s, const char* name, T low, T high) const {
    T v{};
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // All the ways to be wrong meet here: no digits or a value too big for T (ec), characters left
    // over as in "12x" (p), and a number outside the range. from_chars takes neither leading
    // blanks nor a plus sign.
    if (ec != std::errc() || p != s.data() + s.size() || s.empty() || v < low || v > high)
      fail(std::string(name) + ": must be a whole number from " + std::to_string(low) + " to " + std::to_string(high));
    return v;
  }
  template <class T>
  T single(const char* key, T low, T high) {
    std::vector<std::string_view> w = expect(key);
    if (w.size() != 1) fail(std::string(key) + ": must be one number");
    return whole<T>(w[0], key, low, high);
  }
  std::string name(std::string_view s, const char* what) const {
    std::optional<std::string> n = unescape(s);
    // The limit is counted after unescaping and is generous because the log's path comes through
    // here as well as machine and screen names.
    if (!n || n->empty() || n->size() > 4096) fail(std::string(what) + ": is not a name");
    return *n;
  }

 private:
  Lines lines_;
};

constexpr uint64_t kMax64 = UINT64_MAX;

}  // namespace

// Reads the leading fields in their fixed order, then machine, spin and log lines until "end".
// Only a matching end line returns values, so a record cut off anywhere fails: the lines run out,
// or the hash disagrees. On failure nothing is returned and error names the line at fault.
std::optional<RecordValues> recordFromText(const std::string& text, std::string& error) {
  try {
    Reader r(text);
    if (r.lines().next() != kHeader) throw Bad{"line 1: is not \"reelside-record 1\""};
    RecordValues v;
    v.sequence = r.single<uint64_t>("sequence", 0, kMax64);
    v.cash = r.single<uint64_t>("cash", 0, kMax64);
    v.diamonds = r.single<uint64_t>("diamonds", 0, kMax64);
    v.tickets = r.single<uint64_t>("tickets", 0, kMax64);
    v.level = r.single<uint32_t>("level", 1, UINT32_MAX);
    {
      std::vector<std::string_view> w = r.expect("bar");
      uint32_t bits = 0;
      // The length is tested before from_chars is given a range of eight characters; with a
      // shorter word that range would run past the word.
      if (w.size() != 1 || w[0].size() != 8) r.fail("bar: must be a fill's eight hexadecimal digits");
      auto [p, ec] = std::from_chars(w[0].data(), w[0].data() + 8, bits, 16);
      float bar = 0;
      std::memcpy(&bar, &bits, sizeof bar);
      // Written as a negated range so that NaN is refused as well: any comparison with NaN is
      // false, while "bar < 0 || bar > 1" would let it through.
      if (ec != std::errc() || p != w[0].data() + 8 || !(bar >= 0.0f && bar <= 1.0f))
        r.fail("bar: must be a fill from 0 to 1");
      v.bar = bar;
    }
    v.chests = r.single<int32_t>("chests", 0, INT32_MAX);
    v.levelReward = r.single<uint64_t>("level_reward", 0, kMax64);
    {
      std::vector<std::string_view> w = r.expect("gift");
      if (w.size() != 1) r.fail("gift: must be a time or -");
      if (w[0] != "-") v.giftCollected = r.whole<int64_t>(w[0], "gift", 0, INT64_MAX);
    }
    {
      std::vector<std::string_view> w = r.expect("screen");
      if (w.size() != 1) r.fail("screen: must be a screen's name or -");
      if (w[0] != "-") v.screen = r.name(w[0], "screen");
    }
    for (;;) {
      // Taken before the line is read. When that line turns out to be "end", this is the number of
      // bytes in front of it, just what recordText() had hashed.
      const std::size_t at = r.lines().position();
      std::vector<std::string_view> w = words(r.lines().next());
      if (w.empty()) r.fail("is empty");
      if (w[0] == "machine") {
        if (w.size() != 12 || w[2] != "free" || w[4] != "meter" || w[6] != "multipliers" || w[8] != "level" ||
            w[10] != "stake")
          r.fail("machine: must be \"machine NAME free N meter N multipliers F,F level N stake N\"");
        const std::string name = r.name(w[1], "machine");
        if (v.machines.count(name)) r.fail("machine " + name + ": stands twice");
        // Tested before the insertion, so the 256th machine is still accepted and the 257th is
        // refused.
        if (v.machines.size() >= 256) r.fail("machine: more than 256 machines");
        MachineRecord m;
        m.carried.freeSpins = r.whole<int32_t>(w[3], "free", 0, slotmaths::kFreeSpinsAwarded);
        // The limit is one below kBonusSymbolsForFreeSpins, so a full meter is not accepted as a
        // stored state.
        m.carried.bonusCount = r.whole<int32_t>(w[5], "meter", 0, slotmaths::kBonusSymbolsForFreeSpins - 1);
        if (w[7] != "-") {
          std::string list(w[7]);
          std::size_t i = 0, n = 0;
          auto& factors = m.carried.pendingFactors;
          // The "<=" lets an empty last item be seen. "2,5" gives "2" at 0 and "5" at 2, then i is
          // 4 and the loop ends; "2," reaches i = 2, equal to its size, and the empty item is
          // refused as no number.
          while (i <= list.size()) {
            std::size_t c = list.find(',', i);
            if (c == std::string::npos) c = list.size();
            // Kept by the factor, as the machine's multipliers in the game data give it.
            const int32_t factor = r.whole<int32_t>(std::string_view(list).substr(i, c - i), "multipliers",
                                                    slotmaths::kMinMultiplierFactor, slotmaths::kMaxMultiplierFactor);
            if (std::find(factors.begin(), factors.end(), factor) != factors.end())
              r.fail("multipliers: a factor stands twice");
            // Stands before the store, so n never indexes past the slots. Slots the list does not
            // reach keep their starting value.
            if (n == factors.size()) r.fail("multipliers: a machine has at most " + std::to_string(factors.size()));
            factors[n++] = factor;
            i = c + 1;
          }
        }
        m.level = r.whole<int32_t>(w[9], "level", 1, 3);
        m.stake = r.whole<uint64_t>(w[11], "stake", 0, kMax64);
        v.machines[name] = m;
        continue;
      }
      if (w[0] == "spin") {
        if (v.spin) r.fail("spin: stands twice");
        if (w.size() != 14 || w[2] != "stake" || w[4] != "free" || w[6] != "stops" || w[12] != "cash_before")
          r.fail("spin: must be \"spin NAME stake N free 0|1 stops A B C D E cash_before N\"");
        SpinRecord s;
        s.machine = r.name(w[1], "spin");
        s.drawn.stake = r.whole<uint64_t>(w[3], "stake", 0, kMax64);
        s.drawn.free = r.whole<int>(w[5], "free", 0, 1) == 1;
        for (int k = 0; k < 5; ++k) s.drawn.stops[std::size_t(k)] = r.whole<int32_t>(w[std::size_t(7 + k)], "stops", 0, 9999);
        s.cashBefore = r.whole<uint64_t>(w[13], "cash_before", 0, kMax64);
        // Both sides must agree: free with stake 0 and paid with stake 100 pass, while free with
        // stake 100 or paid with stake 0 fails.
        if (s.drawn.free != (s.drawn.stake == 0)) r.fail("spin: a free spin takes no stake, a paid one takes one");
        auto m = v.machines.find(s.machine);
        if (m == v.machines.end()) r.fail("spin: machine " + s.machine + " has no line of its own above");
        // The machine line holds the state from before the spin, so a free spin under way is still
        // counted in it and the count must be at least 1.
        if (s.drawn.free && m->second.carried.freeSpins < 1) r.fail("spin: a free spin on a machine with none left");
        v.spin = s;
        continue;
      }
      if (w[0] == "log") {
        if (w.size() != 4) r.fail("log: must be \"log LENGTH_BEFORE LENGTH PATH\"");
        LogRecord l;
        l.sizeBefore = r.whole<uint64_t>(w[1], "log", 0, kMax64);
        const std::size_t n = r.whole<std::size_t>(w[2], "log", 0, GameRecord::kMaxFileBytes);
        l.path = r.name(w[3], "log");
        // The text is copied, as the view from take() ends with the record's text while the result
        // lives on.
        l.text = std::string(r.lines().take(n));
        v.log = std::move(l);
        continue;
      }
      if (w[0] == "end") {
        if (w.size() != 2 || w[1].size() != 16) r.fail("end: must be \"end HASH\"");
        uint64_t stated = 0;
        auto [p, ec] = std::from_chars(w[1].data(), w[1].data() + 16, stated, 16);
        if (ec != std::errc() || p != w[1].data() + 16) r.fail("end: must be \"end HASH\"");
        // Compared only once the line has its proper form. The hash line itself is not covered, so
        // its own check is the exact 16 digits and that nothing follows it.
        if (stated != fnv1a(std::string_view(text).substr(0, at))) r.fail("end: the hash does not match the record");
        if (!r.lines().atEnd()) r.fail("end: text follows the end");
        return v;
      }
      r.fail("\"" + std::string(w[0]).substr(0, 32) + "\" is no field of a record");
    }
  } catch (const Bad& e) {
    error = e.message;
    return std::nullopt;
  }
}

// ---- the files from before the record ----

namespace {

// The counterpart of Bad for the older JSON files. Its message starts with the path of the field,
// since parsed JSON has no line numbers left to quote.
struct BadField {
  std::string message;
};


// Returns a reference into obj, so the parsed document has to stay alive while the result is used.
const json& field(const json& obj, const char* key, const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end()) throw BadField{where + key + ": is missing"};
  return *it;
}

int64_t whole(const json& obj, const char* key, const std::string& where, int64_t low, int64_t high) {
  const json& v = field(obj, key, where);
  // is_number_integer is also true for unsigned values. One above INT64_MAX turns negative in
  // get<int64_t> and falls below low, which is 0 or 1 in the calls here, so it is refused too.
  if (!v.is_number_integer() || v.get<int64_t>() < low || v.get<int64_t>() > high)
    throw BadField{where + key + ": must be a whole number from " + std::to_string(low) + " to " +
                   std::to_string(high)};
  return v.get<int64_t>();
}

uint64_t amount(const json& obj, const char* key, const std::string& where) {
  const json& v = field(obj, key, where);
  // The JSON library marks a parsed whole number without a minus sign as unsigned, so -1 and 1.0
  // are both refused while the full 64-bit range is kept.
  if (!v.is_number_unsigned()) throw BadField{where + key + ": must be a whole number of 0 or more"};
  return v.get<uint64_t>();
}

bool flag(const json& obj, const char* key, const std::string& where) {
  const json& v = field(obj, key, where);
  if (!v.is_boolean()) throw BadField{where + key + ": must be true or false"};
  return v.get<bool>();
}

std::string name(const json& obj, const char* key, const std::string& where) {
  const json& v = field(obj, key, where);
  if (!v.is_string() || v.get<std::string>().empty() || v.get<std::string>().size() > 64)
    throw BadField{where + key + ": must be a name of 1 to 64 characters"};
  return v.get<std::string>();
}

// A name as a field path shows it: printable, without the characters that
// would make the message two lines.
std::string shown(const std::string& s) {
  std::string out;
  for (unsigned char c : s) out += c < 0x20 || c == 0x7f ? '?' : char(c);
  return out;
}

// where ends in a dot, ready for a field name to follow. For a fault of the object itself the dot
// is cut off, so "machines.classic." is reported as "machines.classic".
MachineRecord machineFrom(const json& m, const std::string& where) {
  if (!m.is_object()) throw BadField{where.substr(0, where.size() - 1) + ": must be an object"};
  MachineRecord s;
  s.carried.freeSpins = int32_t(whole(m, "freeSpins", where, 0, slotmaths::kFreeSpinsAwarded));
  s.carried.bonusCount = int32_t(whole(m, "bonusMeter", where, 0, slotmaths::kBonusSymbolsForFreeSpins - 1));
  const json& mults = field(m, "multipliers", where);
  if (!mults.is_array()) throw BadField{where + "multipliers: must be a list of factors"};
  auto& factors = s.carried.pendingFactors;
  // Checked before the loop, which then can store through n without a test of its own.
  if (mults.size() > factors.size())
    throw BadField{where + "multipliers: a machine has at most " + std::to_string(factors.size())};
  std::size_t n = 0;
  for (const json& f : mults) {
    if (!f.is_number_integer() || f.get<int64_t>() < slotmaths::kMinMultiplierFactor ||
        f.get<int64_t>() > slotmaths::kMaxMultiplierFactor)
      throw BadField{where + "multipliers: each must be a factor from " + std::to_string(slotmaths::kMinMultiplierFactor) +
                     " to " + std::to_string(slotmaths::kMaxMultiplierFactor)};
    const int32_t factor = int32_t(f.get<int64_t>());
    if (std::find(factors.begin(), factors.end(), factor) != factors.end())
      throw BadField{where + "multipliers: a factor stands twice"};
    factors[n++] = factor;
  }
  s.level = int32_t(whole(m, "level", where, 1, 3));
  s.stake = amount(m, "stake", where);
  return s;
}


// The older note of a spin under way. It holds no reel stops, so the spin cannot be finished from
// it; it serves only to tell whether a free spin had been paid already.
struct OldSpin {
  std::string machine;
  uint64_t stake = 0;
  bool free = false;
  uint64_t cash = 0;
};
struct OldSession {
  std::map<std::string, MachineRecord> machines;
  std::string screen;
  std::optional<OldSpin> spin;
};

// Each of the three parts may be absent and then keeps its default, but a part that is present and
// wrong refuses the whole file, so no half-read session is applied.
std::optional<OldSession> sessionFromJson(const std::string& text, std::string& error) {
  const std::optional<json> object = sideFileObject(text, error);
  if (!object) return std::nullopt;
  const json& root = *object;
  try {
    OldSession v;
    if (root.contains("screen")) {
      const json& s = root["screen"];
      if (!s.is_string() || s.get<std::string>().size() > 64)
        throw BadField{"screen: must be a screen's name"};
      v.screen = s.get<std::string>();
    }
    if (root.contains("machines")) {
      const json& ms = root["machines"];
      if (!ms.is_object()) throw BadField{"machines: must be an object of machines by name"};
      if (ms.size() > 256) throw BadField{"machines: more than 256 machines"};
      for (const auto& [machineName, m] : ms.items()) {
        if (machineName.empty() || machineName.size() > 64)
          throw BadField{"machines: a machine's name must have 1 to 64 characters"};
        v.machines[machineName] = machineFrom(m, "machines." + shown(machineName) + ".");
      }
    }
    if (root.contains("spinUnderWay")) {
      const json& s = root["spinUnderWay"];
      if (!s.is_object()) throw BadField{"spinUnderWay: must be an object"};
      OldSpin spin;
      spin.machine = name(s, "machine", "spinUnderWay.");
      spin.stake = amount(s, "stake", "spinUnderWay.");
      spin.free = flag(s, "free", "spinUnderWay.");
      spin.cash = amount(s, "cash", "spinUnderWay.");
      if (spin.free && spin.stake != 0) throw BadField{"spinUnderWay.stake: a free spin takes no stake"};
      v.spin = spin;
    }
    return v;
  } catch (const BadField& e) {
    error = e.message;
    return std::nullopt;
  }
}


// Reads a small file beside the save; false with the reason when it cannot.
bool readText(const std::string& path, std::size_t most, std::string& text, std::string& why) {
  platform::BoundedRead file = platform::readAtMost(path, most);
  why = platform::whyNotRead(file, most);
  text = std::move(file.text);
  return file.read();
}

bool somethingAt(const std::string& path) {
  std::error_code ec;
  // symlink_status looks at the link and not at its target, so a link to nothing counts as
  // present. read() can then report it instead of treating it as a first start.
  return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found && !ec;
}

}  // namespace

// ---- the component ----

std::string GameRecord::path() const { return scene().app().persistentDataPath() + kFileName; }

MachineScript* GameRecord::machine(const std::string& name) const {
  for (MachineScript* m : machines)
    if (m->machine_name == name) return m;
  return nullptr;
}

// Works without a scene, from the files alone. A record that can be read but not parsed gives an
// empty name and does not fall back to session.json; that file is tried only when the record
// cannot be read at all.
std::string GameRecord::lastScreen(platform::AppServices& app, const GameData& data) {
  std::string text, why, screen;
  const std::string dir = app.persistentDataPath();
  if (readText(dir + kFileName, kMaxFileBytes, text, why)) {
    std::optional<RecordValues> v = recordFromText(text, why);
    if (!v) return {};
    screen = v->screen;
  } else if (readText(dir + "/session.json", 64 * 1024, text, why)) {
    std::optional<OldSession> v = sessionFromJson(text, why);
    if (!v) return {};
    screen = v->screen;
  }
  // Only a screen this game data has is returned, so the name of a removed machine ends as an
  // empty string.
  if (screen == "menu" || data.machine(screen)) return screen;
  return {};
}

// Tells three cases apart: no record is silent, something other than a plain file is logged and
// left in place, and a file that cannot be read or parsed is set aside with the reason. All three
// return nothing, which sends onFirstEnable() to the older files.
std::optional<RecordValues> GameRecord::read() {
  platform::AppServices& app = scene().app();
  const std::string file = path();
  if (!somethingAt(file)) return std::nullopt;
  // A device, FIFO, directory or a link to nothing is left as it is: the
  // game cannot keep its record there, and says so once it tries.
  if (std::string why = platform::whyNotAPlainFile(file); !why.empty()) {
    app.log("record: " + why + "; the game starts from the save file");
    return std::nullopt;
  }
  std::string text, why;
  std::optional<RecordValues> v;
  if (readText(file, kMaxFileBytes, text, why)) v = recordFromText(text, why);
  if (!v) app.setAsideDamaged("record", file, why, "the game starts from the save file");
  return v;
}

std::optional<RecordValues> GameRecord::fromOlderFiles() {
  // A player from before the record: the save file holds the wallet (the
  // wallet has read it), session.json the machines, gift.json the gift.
  platform::AppServices& app = scene().app();
  const std::string dir = app.persistentDataPath();
  // Starts from the live state: the wallet as loaded and the machines as they begin. The older
  // files then overwrite only what they hold.
  RecordValues v = current();
  v.sequence = 0;
  // Stays false when there is no save file and neither older file could be used; the result is
  // then nothing, and the game begins as new.
  bool any = player && player->loadedFromFile();
  std::string text, why;
  const std::string sessionPath = dir + "/session.json";
  if (somethingAt(sessionPath) && platform::whyNotAPlainFile(sessionPath).empty() &&
      readText(sessionPath, 64 * 1024, text, why)) {
    if (std::optional<OldSession> old = sessionFromJson(text, why)) {
      any = true;
      for (const auto& [name, m] : old->machines) v.machines[name] = m;
      v.screen = old->screen;
      // A free spin whose paid cash had reached the save: counted off.
      if (old->spin && old->spin->free && player && player->loadedFromFile() && player->cash != old->spin->cash) {
        // The session still counts the paid spin. With 5000 noted at its start, 5200 in the save
        // and 7 free spins left, the count becomes 6; a spin that won nothing leaves the cash
        // equal, and the count stays at 7.
        auto it = v.machines.find(old->spin->machine);
        if (it != v.machines.end() && it->second.carried.freeSpins > 0) --it->second.carried.freeSpins;
      }
    } else {
      app.log("session: " + sessionPath + " is damaged (" + why + "); the machines start afresh");
    }
  }
  const std::string giftPath = dir + "/gift.json";
  if (somethingAt(giftPath) && platform::whyNotAPlainFile(giftPath).empty() && readText(giftPath, 4096, text, why)) {
    int64_t t = 0;
    if (giftFromJson(text, t, why)) {
      v.giftCollected = t;
      any = true;
    }
  }
  if (!any) return std::nullopt;
  return v;
}

// Puts the record's values into the live objects. It runs before the component is hooked in as
// keeper and save target. Machines without an entry keep the state they started with.
void GameRecord::apply(const RecordValues& v) {
  if (player) {
    PlayerScript& w = *player;
    w.cash = v.cash;
    // Set along with cash so that the two start equal and the shown amount has nothing to catch up
    // on.
    w.visualCash = v.cash;
    w.diamonds = v.diamonds;
    w.loteryTickets = v.tickets;
    w.level = v.level;
    w.setBarFill(v.bar);
    w.boxes = v.chests;
    if (w.lootBoxes) w.lootBoxes->AddBoxes(0);  // shows the count
    if (v.levelReward != 0) {
      // Reached and not paid: its window comes back, and the way out pays it.
      w.reward_for_new_level = v.levelReward;
      w.levelRewardWaiting = true;
      w.newLevelToShow = true;
      if (w.new_level_text && w.levelTitle) w.new_level_text->setText(w.levelTitle(w.level));
      if (w.new_level_reward) w.new_level_reward->setAmount(v.levelReward);
    }
    if (w.cash_text) w.cash_text->setAmount(w.cash);
    if (w.diamonds_text) w.diamonds_text->setAmount(w.diamonds);
    if (w.level_text) w.level_text->setAmount(w.level);
  }
  if (gift) gift->restore(v.giftCollected);
  platform::AppServices& app = scene().app();
  for (MachineScript* m : machines) {
    auto it = v.machines.find(m->machine_name);
    if (it == v.machines.end()) continue;
    // A refused stake costs only the stake: the free spins, meter and multipliers are restored
    // below in either case.
    if (!m->restoreStake(it->second.level, it->second.stake))
      app.log("record: machine " + m->machine_name + ": stake " + std::to_string(it->second.stake) +
              " is not on the ladder of machine level " + std::to_string(it->second.level) +
              "; the machine keeps its first stake");
    m->restoreCarried(it->second.carried);
  }
  // Entries of machines the game data no longer has are kept as they are.
  for (const auto& [name, m] : v.machines)
    if (!machine(name)) kept_[name] = m;
}

void GameRecord::mendLog(const LogRecord& l) {
  // A kill between the record's write and its log lines leaves the log
  // shorter by exactly those lines: they are added now. A log of any other
  // length is not the one the record followed, and is left alone.
  platform::AppServices& app = scene().app();
  if (!somethingAt(l.path)) return;
  if (!platform::whyNotAPlainFile(l.path).empty()) return;
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(l.path, ec);
  // With 1234 bytes before and 310 bytes of text, a length of 1544 means the lines arrived, 1234
  // means they are all missing and are added below, and any other length is logged and left.
  if (ec || size == l.sizeBefore + l.text.size()) return;
  if (size != l.sizeBefore) {
    app.log("record: spin log " + l.path + " is " + std::to_string(size) + " bytes, not the " +
            std::to_string(l.sizeBefore + l.text.size()) + " the game left; its last lines are not added");
    return;
  }
  // Without O_CREAT a log that has vanished since the check is not made anew, and O_APPEND puts
  // each write at the end of the file.
  const int fd = ::open(l.path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    app.log("record: spin log " + l.path + " cannot be opened to add its last lines: " + std::strerror(errno));
    return;
  }
  std::size_t done = 0;
  while (done < l.text.size()) {
    ssize_t n = ::write(fd, l.text.data() + done, l.text.size() - done);
    // A write may take only part of the text or be interrupted by a signal, so the loop goes on
    // from done and stops only at a real error or when nothing is taken.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += std::size_t(n);
  }
  // After a partial append the log is cut back to its earlier length, so that it does not end in
  // half a line.
  if (done != l.text.size() && ::ftruncate(fd, off_t(l.sizeBefore)) != 0) {
    // The log keeps what it had; the record still holds the lines.
  }
  ::fsync(fd);
  ::close(fd);
  if (done == l.text.size()) app.log("record: spin log " + l.path + ": the lines of the last write were added");
}

// The order matters throughout: the save's bytes are encoded before apply() changes the wallet,
// the record is applied before the hooks are set, and the hooks are set before the first Save(),
// which has to reach write().
void GameRecord::onFirstEnable() {
  std::optional<RecordValues> v = read();
  const bool fromRecord = v.has_value();
  // What the save file held, to tell whether it agrees with the record.
  const std::vector<unsigned char> fromSave =
      player && player->loadedFromFile() ? PlayerSaveData(*player).encode() : std::vector<unsigned char>();
  if (!v) v = fromOlderFiles();
  if (v) {
    apply(*v);
    if (v->log) mendLog(*v->log);
    leftover_ = v->spin;
    written_ = *v;
    // The log lines belong to one write only and have been handled by mendLog(); written_ serves
    // for comparing state, which has no log part.
    written_.log.reset();
    if (!fromRecord) written_ = RecordValues{};  // made from older files: written at once below
  }
  for (MachineScript* m : machines) m->setKeeper(this);
  if (player) player->saveTarget = this;
  started_ = true;
  // The save file is made from the record: one that disagrees with it (a
  // kill between the two, or an older save) is written again.
  const bool saveDiffers =
      player && !player->saveBlocked() && fromRecord && fromSave != PlayerSaveData(*player).encode();
  if (!fromRecord || saveDiffers) {
    // Forces the write through even when the live state equals written_, as it does when only the
    // save file disagrees with the record.
    forceWrite_ = true;
    if (player) player->Save();
  }
}

void GameRecord::frameTick() {
  // The frame of the start is left out: the run's logs listen from the next.
  if (!leftoversDone_ && ++ticks_ >= 2) completeLeftovers();
}

// Called on frames and once more at quit, so it must bear repeated calls: leftoversDone_ ends the
// work for good, and before onFirstEnable() has run it does nothing.
void GameRecord::completeLeftovers() {
  if (leftoversDone_ || !started_) return;
  if (!leftover_) {
    leftoversDone_ = true;
    return;
  }
  // A copy, because leftover_ is reset below while the spin's values are still needed.
  const SpinRecord spin = *leftover_;
  MachineScript* m = machine(spin.machine);
  if (!m) {
    // A machine the game data no longer has can never finish its spin: the
    // one case where a drawn spin's stake goes back.
    leftoversDone_ = true;
    // Cleared before the Save() below, so one record holds both the returned stake and the absence
    // of the spin. Were the spin still in it, the next start would give the stake back a second
    // time.
    leftover_.reset();
    scene().app().log("record: a spin on " + spin.machine + ", a machine the game data no longer has, cannot be " +
                      "finished; its stake of " + std::to_string(spin.drawn.stake) + " is given back");
    if (player) {
      player->cash = PlayerScript::saturatingAdd(player->cash, spin.drawn.stake);
      player->visualCash = player->cash;
      if (player->cash_text) player->cash_text->setAmount(player->cash);
      player->Save();
    }
    return;
  }
  // The spin is finished on its own machine's screen, which the player sees
  // land: a machine whose screen was never shown has no reels yet.
  if (!m->object().activeInHierarchy() || !m->playerscript) {
    // Asks for the screen only once. Screen 0 is the menu, so the machine at index i is screen i +
    // 1, the same numbering currentScreen() reads back.
    if (!askedForScreen_ && navigation) {
      for (std::size_t i = 0; i < machines.size(); ++i)
        if (machines[i] == m) navigation->OpenScene(int32_t(i) + 1);
      askedForScreen_ = true;
    }
    return;  // again on the next frame; a way out before then leaves it in the record
  }
  leftoversDone_ = true;
  leftover_.reset();
  scene().app().log("record: a spin on " + spin.machine + " was drawn and not settled; it is finished now");
  // leftover_ is already cleared, so a save in the middle of the settling could write a record
  // that has lost the spin but not gained its result. Holding the saves until the block ends turns
  // it all into one write.
  PlayerScript::SaveHold hold(player);
  m->CompleteDrawnSpin(spin.drawn, spin.cashBefore);
}

std::string GameRecord::currentScreen() const {
  // Without navigation the screen is unknown. Repeating the last written name keeps it from
  // counting as a change or overwriting the stored one.
  if (!navigation) return written_.screen;
  const int32_t n = navigation->last_scene_number;
  if (n == 0) return "menu";
  if (n >= 1 && std::size_t(n) <= machines.size()) return machines[std::size_t(n) - 1]->machine_name;
  return kMenuScreen;
}

// Collects the live state in the form the reader accepts: level is raised to at least 1 and chests
// to at least 0, since a record outside those ranges would be refused whole. A new field has to be
// added here, in changedSinceWrite(), in apply() and in both directions of the text.
RecordValues GameRecord::current() const {
  RecordValues v;
  if (player) {
    const PlayerScript& w = *player;
    v.cash = w.cash;
    v.diamonds = w.diamonds;
    v.tickets = w.loteryTickets;
    v.level = std::max<uint32_t>(w.level, 1);
    v.bar = w.expBarSize;
    v.chests = std::max(w.boxes, 0);
    v.levelReward = w.levelRewardWaiting ? w.reward_for_new_level : 0;
  }
  if (gift) v.giftCollected = gift->lastCollected();
  v.screen = currentScreen();
  // The kept entries go in first, so a live machine's own values win if both have the same name.
  v.machines = kept_;
  for (MachineScript* m : machines) {
    MachineRecord& r = v.machines[m->machine_name];
    // A machine in mid-spin is recorded as it was before the spin. The spin line beside it lets
    // the next start play the spin out from there without counting its effects twice.
    r.carried = m == spinning_ ? beforeSpin_ : m->carriedState();
    r.level = m->getPoziomMaszyny();
    r.stake = m->getStake();
  }
  // A spin taken now goes before a leftover, because the record has room for one.
  v.spin = spin_ ? spin_ : leftover_;
  v.sequence = written_.sequence;
  return v;
}

// Has to mirror current() field by field, with the same clamps and the same choice of beforeSpin_;
// a field missed here would not trigger a write when it alone changes. kept_ is not compared, as
// those entries do not change after the start.
bool GameRecord::changedSinceWrite() const {
  if (forceWrite_) return true;
  // Field by field, building nothing: the wallet asks at every save.
  const RecordValues& w = written_;
  if (player) {
    const PlayerScript& p = *player;
    if (p.cash != w.cash || p.diamonds != w.diamonds || p.loteryTickets != w.tickets ||
        std::max<uint32_t>(p.level, 1) != w.level || p.expBarSize != w.bar || std::max(p.boxes, 0) != w.chests ||
        (p.levelRewardWaiting ? p.reward_for_new_level : 0) != w.levelReward)
      return true;
  }
  if ((gift ? gift->lastCollected() : std::nullopt) != w.giftCollected) return true;
  if (currentScreen() != w.screen) return true;
  for (MachineScript* m : machines) {
    auto it = w.machines.find(m->machine_name);
    if (it == w.machines.end()) return true;
    const MachineRecord& r = it->second;
    if (r.carried != (m == spinning_ ? beforeSpin_ : m->carriedState()) || r.level != m->getPoziomMaszyny() ||
        r.stake != m->getStake())
      return true;
  }
  const std::optional<SpinRecord>& spin = spin_ ? spin_ : leftover_;
  return spin != w.spin;
}

// Builds the next record and hands it over with the save file and any log lines. The bookkeeping
// moves on at once, before the disk has answered, so that a further save is compared with the
// newest values; a failure reported later is made good through forceWrite_.
void GameRecord::write(platform::AppendedText after, std::function<void(bool saved)> finished) {
  platform::AppServices& app = scene().app();
  // A save asked for with nothing new (a count that ends where its change
  // was written already) and no lines to follow writes nothing.
  if (after.empty() && !changedSinceWrite()) return;
  RecordValues v = current();
  v.sequence = written_.sequence + 1;
  // Cleared before the files are handed over, so that a failure reported by the callback can set
  // it again without being undone here.
  forceWrite_ = false;
  if (!after.empty()) {
    // The tally moves when lines are handed over and not when they land. With 1234 counted and 310
    // bytes to add, the record states 1234 as the length before and the tally becomes 1544 for the
    // next write.
    uint64_t& bytes = logBytes_[after.file];
    const std::string where = after.file->location();
    // A file without a location cannot be found again at the next start, so its lines are appended
    // but not repeated in the record.
    if (!where.empty()) v.log = LogRecord{where, bytes, after.text};
    bytes += after.text.size();
  }
  const std::string text = recordText(v);
  written_ = v;
  written_.log.reset();
  std::vector<platform::FileContents> files;
  files.push_back({path(), std::vector<unsigned char>(text.begin(), text.end())});
  // The save file goes in the same batch behind the record. If only the record gets into place,
  // onFirstEnable() notices the difference and writes the save again. A blocked save is left out,
  // and the record is still written.
  if (player && !player->saveBlocked()) {
    files.push_back({SaveSystem::SavePath(app), PlayerSaveData(*player).encode()});
  }
  app.writeFilesAtomic(
      std::move(files),
      [this, finished = std::move(finished)](const std::string& why) {
        // Runs once the outcome is known and uses this, so the component has to live until its
        // pending writes have reported.
        reportWrite(why);
        // What did not reach the disk is written again with the next save.
        if (!why.empty()) forceWrite_ = true;
        if (finished) finished(why.empty());
      },
      std::move(after));
}

// For lines that need no new record. They are queued behind the record's path to keep their order,
// and the tally still grows, or the next record would state too short a length for the log.
void GameRecord::appendBehindLastWrite(platform::AppendedText text) {
  if (text.empty()) return;
  logBytes_[text.file] += text.text.size();
  scene().app().appendBehind(path(), std::move(text));
}

// Speaks only when the state changes: once for each new reason, and once when a write succeeds
// after a failure. An error of the data folder itself takes precedence over the single write's
// reason.
void GameRecord::reportWrite(const std::string& why) {
  platform::AppServices& app = scene().app();
  if (why.empty()) {
    if (!failure_.empty()) app.log("The game saves again to " + path());
    failure_.clear();
    return;
  }
  std::string reason = app.dataDirError().empty() ? why : app.dataDirError();
  if (reason == failure_) return;  // already said; a full disk would say it every spin
  failure_ = reason;
  if (player) player->saveFailure = reason;
  app.log("Could not save the game (" + reason + "); the last record on the disk is kept");
}

// Must be called after the stake has left the wallet but before the machine counts the spin off. A
// last free spin already counted off would be stored as none left, and recordFromText() would
// refuse the whole record.
void GameRecord::spinTaken(MachineScript& m, const DrawnSpin& drawn) {
  // Until it is settled the record keeps the machine as it was before the
  // spin, and the spin as drawn: the record of the press.
  spinning_ = &m;
  beforeSpin_ = m.carriedState();
  // The stake is added back to get the cash before the press: 4900 in the wallet and a stake of
  // 100 give 5000. A free spin has stake 0 and adds nothing.
  const uint64_t before = player ? PlayerScript::saturatingAdd(player->cash, drawn.stake) : 0;
  spin_ = SpinRecord{m.machine_name, drawn, before};
  if (player) {
    player->stakeInFlight = drawn.stake;
    player->Save();
  }
}

// The spin is cleared before the Save(), so current() takes the machine's live state again in
// place of beforeSpin_ and the new record has no spin line. leftover_ goes too, so a spin carried
// over from the last run is not finished again.
void GameRecord::spinPaid(MachineScript&) {
  // The settle: the win, the free spins and multipliers it left, its
  // experience and any level reached, in one write.
  spinning_ = nullptr;
  spin_.reset();
  leftover_.reset();
  if (player) {
    player->stakeInFlight = 0;
    player->Save();
  }
}

// Settles what is still open before the game closes: first a spin left from the last run, then
// spins in progress, which may reach a new level, then the waiting level reward and the finished
// quests.
void finishBeforeQuit(GameScene& game) {
  if (game.record) game.record->completeLeftovers();
  {
    // Everything paid on the way out goes as one write, with its lines.
    PlayerScript::SaveHold hold(game.player);
    for (MachineScript* m : game.machines) m->FinishSpinNow();
    if (game.player) {
      // Read before the payment, so the log line names the level the player had when the waiting
      // reward was paid.
      const uint32_t level = game.player->level;
      // The reward is paid whether or not there is a log; a result of 0 means none was waiting,
      // and no line is written.
      if (uint64_t reward = game.player->PayWaitingLevelReward(); reward != 0 && game.log) {
        JsonLine j;
        j["level_up"] = {{"level", level}, {"reward", reward}};
        j["paid_at_quit"] = true;
        game.log->write(jsonLineText(j));
      }
    }
    if (game.quests) game.quests->PayFinishedRewards();
  }
  // Stands outside the block, so the hold has ended by now; it covers any change that has not been
  // written yet.
  if (game.player) game.player->SaveIfChanged();
}
