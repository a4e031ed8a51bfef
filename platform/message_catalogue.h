// MessageCatalogue: the texts of one language, read from a gettext `.po`
// file, the format translators' tools open. Each message is found by its
// context (msgctxt, a key such as "menu.title"); its msgid is the English
// text the translator sees. A message may have placeholders in braces
// ("LEVEL {level}") and plural forms (msgid_plural, msgstr[0..n-1]) chosen
// by the file's Plural-Forms rule, a C expression of n. A text written in
// the file with an empty msgstr is shown as its msgid (gettext does the same).
// Knows nothing of the game: the keys and the words are the files'.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A value put in for "{name}" in a message.
struct TextArg {
  std::string_view name;
  std::string value;
};

class MessageCatalogue {
 public:
  struct Message {
    std::string context, id, idPlural;
    std::vector<std::string> forms;  // msgstr, or msgstr[0..n-1]
    int line = 0;                    // where its msgctxt stands in the file
  };

  // Parses `text`; on failure returns nothing and sets `error` to
  // "<file>:<line>: <what is wrong>". Refused: a syntax error, a message
  // without a context, a context twice, a plural message whose forms do not
  // number nplurals, a Plural-Forms rule it cannot read, a translation with
  // placeholders the English text does not have.
  static std::optional<MessageCatalogue> parse(std::string_view text, const std::string& file, std::string& error);

  // The file's Language header ("en", "pl").
  const std::string& language() const { return language_; }
  int pluralCount() const { return nplurals_; }
  // The plural form for `n` by the Plural-Forms rule (0 for a file without one).
  int pluralForm(uint64_t n) const;

  const Message* find(std::string_view context) const;
  // The message's text, or `context` itself when the file has no such message.
  const std::string& text(std::string_view context) const;
  // The text with its placeholders put in.
  std::string text(std::string_view context, std::initializer_list<TextArg> args) const;
  // The plural form for `n`, with its placeholders put in.
  std::string plural(std::string_view context, uint64_t n, std::initializer_list<TextArg> args) const;
  // The translation of a text that the game data holds in English, found by
  // the message of `context` whose msgid it is; the text itself when there is none.
  const std::string& translate(std::string_view context, const std::string& english) const;

  const std::vector<Message>& messages() const { return messages_; }

  // A Plural-Forms rule as read (message_catalogue.cpp).
  struct Rule;

  // The placeholder names of a text, in order ("{n} of {m}": n, m).
  static std::vector<std::string> placeholders(std::string_view text);
  // `text` with each "{name}" replaced by its argument; a name without one stays.
  static std::string fill(std::string_view text, std::initializer_list<TextArg> args);

 private:
  std::string language_;
  int nplurals_ = 1;
  std::shared_ptr<const Rule> rule_;
  std::vector<Message> messages_;
  std::map<std::string, std::size_t, std::less<>> byContext_;
  // context -> msgid -> message: found without a copy of either.
  std::map<std::string, std::map<std::string, std::size_t, std::less<>>, std::less<>> byId_;
};

// The languages the system asks for, best first, as two-letter codes:
// LC_ALL, else LC_MESSAGES, else LANG ("pl_PL.UTF-8" gives "pl"), then
// LANGUAGE's list ("pl:en"). "C" and "POSIX" give none.
std::vector<std::string> systemLanguages();

}  // namespace platform
