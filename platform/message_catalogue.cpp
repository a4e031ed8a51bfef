/*
 * Reads a gettext PO text into a table of messages, then looks texts up by key (msgctxt) and picks
 * plural forms by number. parse() gathers one entry at a time and files it when the next begins;
 * only after the last line does it read the header's language and plural rule and check the
 * messages against them, so lookups can rely on each message having a form. RuleReader turns the
 * plural expression into a Rule tree, which pluralForm() evaluates. fill() puts argument values
 * into the {name} places of a text. The digit grouping and the system's language list stand apart
 * from the catalogue; the grouping is process-wide state.
 */
#include "platform/message_catalogue.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>

#include "platform/world_renderers.h"

namespace platform {

// A Plural-Forms rule: C's operators on n and whole numbers (?:, ||, &&,
// comparisons, + - * / %, !, brackets), read once into a tree.
struct MessageCatalogue::Rule {
  enum class Op { Number, N, Not, Binary, Choice };
  Op op = Op::Number;
  uint64_t value = 0;
  std::string binary;  // the operator of a Binary node
  // Not has one part, Binary two, Choice three (condition, yes, no), Number and N none. eval()
  // indexes them unchecked, so whoever builds a node must keep to this.
  std::vector<std::unique_ptr<Rule>> parts;

  // Walks the tree for one n. Comparisons and logic give 0 or 1, so a bare test serves as a form
  // index: "n != 1" gives form 0 for n = 1 and form 1 for n = 5.
  uint64_t eval(uint64_t n) const {
    switch (op) {
      case Op::Number:
        return value;
      case Op::N:
        return n;
      case Op::Not:
        return !parts[0]->eval(n);
      case Op::Choice:
        return parts[0]->eval(n) ? parts[1]->eval(n) : parts[2]->eval(n);
      case Op::Binary:
        break;
    }
    // The two logical operators are settled before the right side is evaluated, so it is skipped
    // when the left side decides, as in C.
    const uint64_t a = parts[0]->eval(n);
    if (binary == "&&") return a && parts[1]->eval(n);
    if (binary == "||") return a || parts[1]->eval(n);
    const uint64_t b = parts[1]->eval(n);
    if (binary == "==") return a == b;
    if (binary == "!=") return a != b;
    if (binary == "<") return a < b;
    if (binary == "<=") return a <= b;
    if (binary == ">") return a > b;
    if (binary == ">=") return a >= b;
    if (binary == "+") return a + b;
    if (binary == "-") return a - b;
    if (binary == "*") return a * b;
    // Division and remainder by zero give 0 instead of trapping, since the divisor may be n itself
    // and parse() evaluates the rule at n = 0.
    if (binary == "/") return b ? a / b : 0;
    return b ? a % b : 0;  // "%"
  }
};

namespace {

using RulePtr = std::unique_ptr<MessageCatalogue::Rule>;

// Reads a rule by precedence climbing; `error` says where it stopped.
class RuleReader {
 public:
  explicit RuleReader(std::string_view s) : s_(s) {}

  // The whole text must be used up: "n == 1 x" reads well as far as the x, and is then refused
  // with the x quoted in the error.
  RulePtr read(std::string& error) {
    RulePtr r = choice();
    skip();
    if (!r || at_ != s_.size()) {
      error = "cannot read the plural rule at \"" + std::string(s_.substr(std::min(at_, s_.size()))) + "\"";
      return nullptr;
    }
    return r;
  }

 private:
  void skip() {
    while (at_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[at_]))) ++at_;
  }
  // Skips blanks, then moves past `op` only if it stands there whole; on false only the blanks are
  // consumed, so the caller can try another operator.
  bool take(std::string_view op) {
    skip();
    if (s_.substr(at_, op.size()) != op) return false;
    // "<" is not the start of "<=", nor "!" of "!=".
    if (op.size() == 1 && at_ + 1 < s_.size() && s_[at_ + 1] == '=' && std::string_view("<>!=").find(op[0]) != std::string_view::npos)
      return false;
    at_ += op.size();
    return true;
  }
  static RulePtr node(MessageCatalogue::Rule::Op op, std::vector<RulePtr> parts, std::string binary = {}) {
    auto r = std::make_unique<MessageCatalogue::Rule>();
    r->op = op;
    r->parts = std::move(parts);
    r->binary = std::move(binary);
    return r;
  }
  // The lowest precedence. Both branches are read by choice() again, so a chain groups to the
  // right: "a ? 0 : b ? 1 : 2" is a ? 0 : (b ? 1 : 2). A null result means a syntax error and is
  // passed up unchanged through all the readers.
  RulePtr choice() {
    RulePtr c = binary(0);
    if (!c || !take("?")) return c;
    RulePtr yes = choice();
    if (!yes || !take(":")) return nullptr;
    RulePtr no = choice();
    if (!no) return nullptr;
    std::vector<RulePtr> parts;
    parts.push_back(std::move(c));
    parts.push_back(std::move(yes));
    parts.push_back(std::move(no));
    return node(MessageCatalogue::Rule::Op::Choice, std::move(parts));
  }
  // Reads one precedence level: an operand of the next tighter level, then any number of operator
  // and operand pairs. Each pair wraps what was read so far as its left part, so "9 - 3 - 2"
  // becomes (9 - 3) - 2 = 4, not 9 - (3 - 2) = 8.
  RulePtr binary(std::size_t level) {
    // Loosest first; the index is the level, and one past the end is unary().
    static const std::vector<std::vector<std::string_view>> kLevels = {
        {"||"}, {"&&"}, {"==", "!="}, {"<=", ">=", "<", ">"}, {"+", "-"}, {"*", "/", "%"}};
    if (level == kLevels.size()) return unary();
    RulePtr left = binary(level + 1);
    while (left) {
      std::string_view found;
      for (std::string_view op : kLevels[level])
        if (take(op)) {
          found = op;
          break;
        }
      if (found.empty()) break;
      RulePtr right = binary(level + 1);
      if (!right) return nullptr;
      std::vector<RulePtr> parts;
      parts.push_back(std::move(left));
      parts.push_back(std::move(right));
      left = node(MessageCatalogue::Rule::Op::Binary, std::move(parts), std::string(found));
    }
    return left;
  }
  // A leading "!" applies to the next unary only, so "!n == 0" is (!n) == 0. Brackets start again
  // at choice(), the loosest level.
  RulePtr unary() {
    if (take("!")) {
      RulePtr r = unary();
      if (!r) return nullptr;
      std::vector<RulePtr> parts;
      parts.push_back(std::move(r));
      return node(MessageCatalogue::Rule::Op::Not, std::move(parts));
    }
    if (take("(")) {
      RulePtr r = choice();
      return r && take(")") ? std::move(r) : nullptr;
    }
    skip();
    // Takes a single letter; in "nn" the second n is left over and read() refuses the rule.
    if (at_ < s_.size() && s_[at_] == 'n') {
      ++at_;
      return node(MessageCatalogue::Rule::Op::N, {});
    }
    if (at_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[at_]))) {
      auto r = node(MessageCatalogue::Rule::Op::Number, {});
      while (at_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[at_])))
        r->value = r->value * 10 + uint64_t(s_[at_++] - '0');
      return r;
    }
    return nullptr;
  }

  std::string_view s_;
  std::size_t at_ = 0;
};

// One header field's value ("Language: pl\n" gives "pl"); empty when absent.
std::string headerField(const std::string& header, std::string_view name) {
  std::size_t from = 0;
  while (from < header.size()) {
    std::size_t end = header.find('\n', from);
    if (end == std::string::npos) end = header.size();
    std::string_view line(header.data() + from, end - from);
    // The colon must follow the name at once, so asking for "Language" does not match a
    // "Language-Team:" line.
    if (line.size() > name.size() && line.substr(0, name.size()) == name && line[name.size()] == ':') {
      line.remove_prefix(name.size() + 1);
      while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
      while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.remove_suffix(1);
      return std::string(line);
    }
    from = end + 1;
  }
  return {};
}

// The quoted string at the start of `s` ("..." with C escapes), decoded.
bool quoted(std::string_view s, std::string& out, std::string& error) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  if (s.size() < 2 || s.front() != '"' || s.back() != '"') {
    error = "expected a quoted string";
    return false;
  }
  // Runs over the characters between the outer quotes and appends to `out` without clearing it,
  // which is how parse() joins continuation lines onto the string before them.
  for (std::size_t i = 1; i + 1 < s.size(); ++i) {
    char c = s[i];
    if (c == '"') {
      error = "a quote inside a string must be written \\\"";
      return false;
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    // The character after the backslash would be the closing quote, so there is nothing left to
    // escape.
    if (i + 2 >= s.size()) {
      error = "a string ends in a lone backslash";
      return false;
    }
    switch (s[++i]) {
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      default:
        error = std::string("unknown escape \\") + s[i];
        return false;
    }
  }
  return true;
}

// A text as one line, for messages that quote it.
std::string oneLineOf(const std::string& s) {
  std::string out;
  for (char c : s) out += c == '\n' ? std::string("\\n") : std::string(1, c);
  return out;
}

}  // namespace

// The names between braces, in order and with repeats kept; an opening brace that is never closed
// ends the search.
std::vector<std::string> MessageCatalogue::placeholders(std::string_view text) {
  std::vector<std::string> names;
  for (std::size_t at = text.find('{'); at != std::string_view::npos; at = text.find('{', at + 1)) {
    std::size_t end = text.find('}', at);
    if (end == std::string_view::npos) break;
    names.emplace_back(text.substr(at + 1, end - at - 1));
  }
  return names;
}

// Copies the text piece by piece in one pass. Inserted values are not searched again, so a value
// containing "{x}" stays as it is. With "{n} spins" and n = 5, the first round appends "5" and
// moves to position 3, and the tail " spins" is added after the loop.
std::string MessageCatalogue::fill(std::string_view text, std::initializer_list<TextArg> args) {
  std::string out;
  out.reserve(text.size() + 16);
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t open = text.find('{', at);
    std::size_t close = open == std::string_view::npos ? open : text.find('}', open);
    if (close == std::string_view::npos) break;
    out.append(text.substr(at, open - at));
    const std::string_view name = text.substr(open + 1, close - open - 1);
    const TextArg* arg = nullptr;
    // There is no early exit, so when two arguments share a name the later one is used.
    for (const TextArg& a : args)
      if (a.name == name) arg = &a;
    // An unknown name is kept with its braces, so a forgotten argument shows up in the text.
    if (arg) out += arg->value;
    else out.append(text.substr(open, close - open + 1));
    at = close + 1;
  }
  // The rest after the last closed placeholder, including an unclosed "{".
  out.append(text.substr(std::min(at, text.size())));
  return out;
}

std::optional<MessageCatalogue> MessageCatalogue::parse(std::string_view text, const std::string& file,
                                                        std::string& error) {
  MessageCatalogue cat;
  struct Entry {
    Message m;
    bool hasId = false, fuzzy = false;
    int start = 0;
  } entry;
  std::string header;
  bool sawHeader = false;
  // Which string a continuation line belongs to.
  std::string* last = nullptr;
  int lineNo = 0;
  auto fail = [&](int line, const std::string& what) {
    error = file + ":" + std::to_string(line) + ": " + what;
    return std::nullopt;
  };
  std::string why;
  // Files the entry read so far; false (with `error` set) when it is refused.
  auto finish = [&]() -> bool {
    if (!entry.hasId) {
      if (!entry.m.context.empty() || !entry.m.forms.empty()) {
        error = file + ":" + std::to_string(entry.start) + ": a message without msgid";
        return false;
      }
      entry = {};
      return true;
    }
    Message& m = entry.m;
    m.line = entry.start;
    // The header is taken before the fuzzy flag is looked at, so a header marked fuzzy still
    // counts.
    if (m.id.empty() && m.context.empty()) {
      header = m.forms.empty() ? "" : m.forms[0];
      sawHeader = true;
    } else if (m.context.empty()) {
      error = file + ":" + std::to_string(entry.start) + ": a message without msgctxt (its key)";
      return false;
    } else if (cat.byId_[m.context].count(m.id)) {
      error = file + ":" + std::to_string(entry.start) + ": the message \"" + oneLineOf(m.id) + "\" of msgctxt \"" +
              m.context + "\" stands twice";
      return false;
    } else {
      if (entry.fuzzy)
        for (std::string& f : m.forms) f.clear();  // a fuzzy translation is not shown
      // An untranslated form falls back to English: form 0 to the msgid, later ones to
      // msgid_plural if there is one. With "{n} coin" and "{n} coins", two empty forms become
      // exactly those two texts.
      for (std::size_t k = 0; k < m.forms.size(); ++k)
        if (m.forms[k].empty()) m.forms[k] = k == 0 || m.idPlural.empty() ? m.id : m.idPlural;
      cat.byContext_.emplace(m.context, cat.messages_.size());  // the first of a context is its text
      // Both indexes take the size of messages_ as the position the message is about to get, so
      // they must be filled before the push_back, which also moves the context and id away.
      cat.byId_[m.context].emplace(m.id, cat.messages_.size());
      cat.messages_.push_back(std::move(m));
    }
    entry = {};
    return true;
  };

  std::size_t from = 0;
  // Runs once more when `from` equals the size, which is the empty line after a final newline;
  // `from` then passes the size and the loop ends.
  while (from <= text.size()) {
    std::size_t end = text.find('\n', from);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(from, end - from);
    from = end + 1;
    ++lineNo;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    // A blank line does not file the entry; it only stops a later quoted line from continuing the
    // string above it.
    if (line.empty()) {
      last = nullptr;
      if (end == text.size()) break;
      continue;
    }
    if (line[0] == '#') {
      if (line.substr(0, 2) == "#,") {
        // Flags stand above the message they belong to, so an entry already holding a msgid is
        // filed first; otherwise the flag would land on the previous message.
        if (entry.hasId && !finish()) return std::nullopt;
        if (line.find("fuzzy") != std::string_view::npos) entry.fuzzy = true;
      }
      last = nullptr;
      if (end == text.size()) break;
      continue;
    }
    if (line[0] == '"') {
      if (!last) return fail(lineNo, "a string that continues nothing");
      if (!quoted(line, *last, why)) return fail(lineNo, why);
      continue;
    }
    std::size_t space = line.find_first_of(" \t");
    std::string_view word = line.substr(0, space);
    std::string_view rest = space == std::string_view::npos ? std::string_view() : line.substr(space);
    std::string value;
    // Decoded before the keyword is judged, so a keyword without a string is refused here,
    // whatever the word.
    if (!quoted(rest, value, why)) return fail(lineNo, std::string(word) + ": " + why);
    if (word == "msgctxt") {
      // A fresh entry is not filed, because finish() resets it and would lose a fuzzy flag read
      // just above.
      if ((entry.hasId || !entry.m.context.empty()) && !finish()) return std::nullopt;
      entry.start = lineNo;
      entry.m.context = std::move(value);
      last = &entry.m.context;
    } else if (word == "msgid") {
      if (entry.hasId && !finish()) return std::nullopt;
      // Still 0 only when no msgctxt began the entry; otherwise errors point at the msgctxt line.
      if (entry.start == 0) entry.start = lineNo;
      entry.hasId = true;
      entry.m.id = std::move(value);
      last = &entry.m.id;
    } else if (word == "msgid_plural") {
      if (!entry.hasId) return fail(lineNo, "msgid_plural before msgid");
      entry.m.idPlural = std::move(value);
      last = &entry.m.idPlural;
    } else if (word == "msgstr") {
      if (!entry.hasId || !entry.m.forms.empty() || !entry.m.idPlural.empty())
        return fail(lineNo, entry.m.idPlural.empty() ? "msgstr out of place" : "a plural message takes msgstr[0], msgstr[1], ...");
      entry.m.forms.push_back(std::move(value));
      last = &entry.m.forms.back();
    } else if (word.size() > 8 && word.substr(0, 7) == "msgstr[" && word.back() == ']') {
      const std::string index(word.substr(7, word.size() - 8));
      if (!entry.hasId || entry.m.idPlural.empty()) return fail(lineNo, "msgstr[n] without msgid_plural");
      // Forms must come as 0, 1, 2 and so on without gaps. The index is compared as text, so "01"
      // is refused too.
      if (index != std::to_string(entry.m.forms.size()))
        return fail(lineNo, "expected msgstr[" + std::to_string(entry.m.forms.size()) + "]");
      entry.m.forms.push_back(std::move(value));
      // Set again after each push_back, since a growing vector moves its strings and the old
      // pointer would dangle.
      last = &entry.m.forms.back();
    } else {
      return fail(lineNo, "unknown keyword \"" + std::string(word) + "\"");
    }
    if (end == text.size()) break;
  }
  // No later keyword follows the last entry, so it is filed here.
  if (!finish()) return std::nullopt;
  if (!sawHeader) return fail(1, "no header (the message with an empty msgid)");

  cat.language_ = headerField(header, "Language");
  if (cat.language_.empty()) return fail(1, "the header has no Language");
  const std::string plural = headerField(header, "Plural-Forms");
  if (!plural.empty()) {
    // "nplurals=3; plural=EXPR;"
    const std::size_t np = plural.find("nplurals="), pl = plural.find("plural=", np == std::string::npos ? 0 : np + 9);
    if (np == std::string::npos || pl == std::string::npos) return fail(1, "Plural-Forms: expected nplurals=N; plural=EXPR;");
    // Reads up to the first non-digit; text that is no number gives 0, which the range check below
    // refuses.
    cat.nplurals_ = std::atoi(plural.c_str() + np + 9);
    std::string expr = plural.substr(pl + 7);
    while (!expr.empty() && (expr.back() == ';' || expr.back() == ' ')) expr.pop_back();
    if (cat.nplurals_ < 1 || cat.nplurals_ > 6) return fail(1, "Plural-Forms: nplurals must be 1 to 6");
    RuleReader reader(expr);
    RulePtr rule = reader.read(why);
    if (!rule) return fail(1, "Plural-Forms: " + why);
    // Tries the rule on 0 to 999 so that a bad one fails at load time. The arithmetic is unsigned:
    // "n - 1" at n = 0 wraps to a huge value and is refused as well. Larger numbers are not tried,
    // so plural() still limits the index.
    for (uint64_t n = 0; n < 1000; ++n)
      if (rule->eval(n) >= uint64_t(cat.nplurals_))
        return fail(1, "Plural-Forms: the rule gives form " + std::to_string(rule->eval(n)) + " for n = " +
                           std::to_string(n) + ", past nplurals");
    cat.rule_ = std::shared_ptr<const Rule>(std::move(rule));
  }
  // Waits until the whole text is read, because the number of forms comes from the header.
  for (const Message& m : cat.messages_) {
    if (!m.idPlural.empty() && int(m.forms.size()) != cat.nplurals_)
      return fail(m.line, "\"" + m.context + "\" has " + std::to_string(m.forms.size()) + " plural forms, the language " +
                              std::to_string(cat.nplurals_));
    // text(), plural() and translate() read a form without checking that there is one; this
    // refusal is what lets them.
    if (m.forms.empty()) return fail(m.line, "\"" + m.context + "\" has no msgstr");
    // A translation may leave a placeholder out (one form of a plural often
    // does) but never bring one the English text does not fill.
    std::vector<std::string> known = placeholders(m.id);
    // Names from either English text are allowed in every form, so a singular form may use one
    // that only msgid_plural has.
    for (const std::string& p : placeholders(m.idPlural)) known.push_back(p);
    for (const std::string& f : m.forms)
      for (const std::string& p : placeholders(f)) {
        bool found = false;
        for (const std::string& k : known) found = found || k == p;
        if (!found) return fail(m.line, "\"" + m.context + "\": the translation has {" + p + "}, the English text has not");
      }
  }
  return cat;
}

int MessageCatalogue::pluralForm(uint64_t n) const { return rule_ ? int(rule_->eval(n)) : 0; }

const MessageCatalogue::Message* MessageCatalogue::find(std::string_view context) const {
  auto it = byContext_.find(context);
  return it == byContext_.end() ? nullptr : &messages_[it->second];
}

// An unknown key is returned as its own text. That reference points to one string per thread,
// which the next miss on the same thread overwrites, so copy it if it must last.
const std::string& MessageCatalogue::text(std::string_view context) const {
  static thread_local std::string missing;
  if (const Message* m = find(context)) return m->forms[0];
  missing.assign(context);
  return missing;
}

std::string MessageCatalogue::text(std::string_view context, std::initializer_list<TextArg> args) const {
  return fill(text(context), args);
}

// `n` only chooses the form; to show the number, pass it in `args` too. A message without
// msgid_plural uses form 0 for every n, and an unknown key comes back as it is, unfilled.
std::string MessageCatalogue::plural(std::string_view context, uint64_t n, std::initializer_list<TextArg> args) const {
  const Message* m = find(context);
  if (!m) return std::string(context);
  const std::size_t form = m->idPlural.empty() ? 0 : std::min<std::size_t>(std::size_t(pluralForm(n)), m->forms.size() - 1);
  return fill(m->forms[form], args);
}

// Needs both the key and the exact English text, so it also reaches the messages of a key after
// the first, which text() does not. On a miss it returns `english` itself, so the argument must
// outlive the use of the result.
const std::string& MessageCatalogue::translate(std::string_view context, const std::string& english) const {
  auto ids = byId_.find(context);
  if (ids == byId_.end()) return english;
  auto it = ids->second.find(english);
  return it == ids->second.end() ? english : messages_[it->second].forms[0];
}

namespace {
// The digit grouping: "," from four digits until a language sets its own.
char groupSeparator[4] = {',', 0, 0, 0};
std::size_t groupSeparatorSize = 1;
int groupFrom = 4;
}  // namespace

// Keeps at most 3 bytes of the separator, enough for a narrow no-break space in UTF-8. With
// `fromDigits` 5, a four-digit number is below the threshold and 12345 reaches it; a 64-bit number
// has at most 20 digits, so 21 is out of reach. The values are plain globals, so no other thread
// may read them during the call.
void setDigitGrouping(std::string_view separator, int fromDigits) {
  groupSeparatorSize = std::min<std::size_t>(separator.size(), 3);
  for (std::size_t i = 0; i < groupSeparatorSize; ++i) groupSeparator[i] = separator[i];
  groupFrom = std::clamp(fromDigits, 4, 21);  // 21: never grouped
}

int digitGroupingFrom() { return groupFrom; }

// A view of the shared buffer, not a copy: the next setDigitGrouping() changes the bytes under it.
std::string_view digitGroupSeparator() { return {groupSeparator, groupSeparatorSize}; }

// Language codes in order of preference, without repeats; empty when the environment names none.
// With LANGUAGE "de:en_GB:de" and LANG "pl_PL.UTF-8" the result is de, en, pl.
std::vector<std::string> systemLanguages() {
  std::vector<std::string> out;
  auto add = [&](std::string_view locale) {
    // "pl_PL.UTF-8@euro" -> "pl"
    std::size_t end = locale.find_first_of("_.@");
    std::string code(locale.substr(0, end));
    // Tested after the cut, so "C.UTF-8" is dropped as well.
    if (code.empty() || code == "C" || code == "POSIX") return;
    for (const std::string& c : out)
      if (c == code) return;
    out.push_back(code);
  };
  std::string locale;
  // The first variable that is set and not empty decides; the others are then ignored.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = std::getenv(name); v && *v) {
      locale = v;
      break;
    }
  // LANGUAGE's list comes first, as gettext takes it, unless the locale is C.
  const bool plain = locale.empty() || locale == "C" || locale == "POSIX";
  if (const char* list = std::getenv("LANGUAGE"); list && *list && !plain) {
    std::string_view l(list);
    while (!l.empty()) {
      std::size_t colon = l.find(':');
      add(l.substr(0, colon));
      if (colon == std::string_view::npos) break;
      l.remove_prefix(colon + 1);
    }
  }
  add(locale);
  return out;
}

}  // namespace platform
