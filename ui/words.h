// Words: every text the player reads, in the player's language. The texts
// live in one message catalogue per language (data/po/<language>.po, built
// into the game); the code names a text by its key ("menu.title") and hands
// the numbers and names it holds ("LEVEL {level}"). English is the game's
// own language and what a key missing from another catalogue falls back to.
// The language is chosen once at the start (see chooseLanguage); amounts
// are grouped as the language groups them ("12,345", "12 345").
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/message_catalogue.h"
#include "platform/world_renderers.h"

namespace words {

using platform::TextArg;

// A catalogue as shipped: its file's name and its text.
struct ShippedCatalogue {
  const char* file;
  const char* text;
};
// Written at build time from data/po/*.po.
const std::vector<ShippedCatalogue>& shippedCatalogues();

// The codes of the shipped languages ("en", "pl"), English first.
std::vector<std::string> languages();
// Whether `code` is one of them.
bool speaks(std::string_view code);
// Speaks `code` from now on; false, and nothing changes, when no catalogue
// has it. A shipped catalogue that does not read aborts with its file and line.
bool setLanguage(std::string_view code);
const std::string& language();
// The language to speak: the player's choice when it is shipped, else the
// first shipped one the system asks for (platform::systemLanguages), else English.
std::string chooseLanguage(const std::string& chosen, const std::vector<std::string>& system);
// The catalogue of `code` (English for one not shipped).
const platform::MessageCatalogue& catalogue(std::string_view code);

// The text of `key` in the language spoken.
const std::string& text(std::string_view key);
std::string text(std::string_view key, std::initializer_list<TextArg> args);
// The plural form of `key` for `n` ("{n} FREE SPINS"), with `args` put in.
std::string plural(std::string_view key, uint64_t n, std::initializer_list<TextArg> args = {});
// A text of the game data (a machine's subtitle, a quest's description),
// written there in English, in the language spoken.
const std::string& data(const std::string& english);

// An amount as this language shows it.
inline std::string amount(uint64_t value) { return platform::amountText(value); }
inline std::string count(int64_t value) { return platform::countText(value); }

}  // namespace words
