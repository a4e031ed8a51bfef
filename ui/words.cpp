/*
 * Finds texts by key in the current language's catalogue, with English as the fallback. The
 * catalogues are parsed once, on first use, into a map that then stays put, so current can point
 * straight into it. setLanguage moves that pointer and sets the digit grouping; until it first
 * succeeds, current is null and now() gives English.
 */
#include "ui/words.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace words {

namespace {

// The shipped catalogues, read on first use.
const std::map<std::string, platform::MessageCatalogue, std::less<>>& all() {
  static const auto kAll = [] {
    std::map<std::string, platform::MessageCatalogue, std::less<>> m;
    for (const ShippedCatalogue& c : shippedCatalogues()) {
      std::string error;
      auto cat = platform::MessageCatalogue::parse(c.text, c.file, error);
      if (!cat) {
        // Shipped with the game: the tests read every catalogue, so this is a broken build.
        std::fprintf(stderr, "reelside: %s\n", error.c_str());
        std::abort();
      }
      // Copied out before the catalogue is moved into the map. If two catalogues name the same
      // language, emplace keeps the first.
      std::string code = cat->language();
      m.emplace(std::move(code), std::move(*cat));
    }
    return m;
  }();
  return kAll;
}

const platform::MessageCatalogue& english() {
  static const platform::MessageCatalogue kEmpty = [] {
    std::string error;
    return *platform::MessageCatalogue::parse("msgid \"\"\nmsgstr \"Language: en\\n\"\n", "(none)", error);
  }();
  auto it = all().find("en");
  return it == all().end() ? kEmpty : it->second;
}

std::string spoken = "en";
const platform::MessageCatalogue* current = nullptr;

const platform::MessageCatalogue& now() { return current ? *current : english(); }

}  // namespace

std::vector<std::string> languages() {
  std::vector<std::string> out{"en"};
  for (const auto& [code, cat] : all())
    if (code != "en") out.push_back(code);
  return out;
}

bool speaks(std::string_view code) { return all().find(code) != all().end(); }

bool setLanguage(std::string_view code) {
  auto it = all().find(code);
  if (it == all().end()) return false;
  spoken = std::string(code);
  current = &it->second;
  const std::string from = current->text("number.group_from");
  // Both values come from this catalogue alone, without the English fallback of text(); an empty
  // group_from gives 4, while "5" gives 5.
  platform::setDigitGrouping(current->text("number.thousands"), from.empty() ? 4 : std::atoi(from.c_str()));
  return true;
}

const std::string& language() { return spoken; }

// Codes must match exactly. With en and pl shipped, no choice made and a system list of de, pl,
// the result is pl.
std::string chooseLanguage(const std::string& chosen, const std::vector<std::string>& system) {
  if (!chosen.empty() && all().count(chosen)) return chosen;
  for (const std::string& s : system)
    if (all().count(s)) return s;
  return "en";
}

const platform::MessageCatalogue& catalogue(std::string_view code) {
  auto it = all().find(code);
  return it == all().end() ? english() : it->second;
}

const std::string& text(std::string_view key) {
  const platform::MessageCatalogue& c = now();
  return c.find(key) ? c.text(key) : english().text(key);
}

std::string text(std::string_view key, std::initializer_list<TextArg> args) {
  return platform::MessageCatalogue::fill(text(key), args);
}

std::string plural(std::string_view key, uint64_t n, std::initializer_list<TextArg> args) {
  // The fallback hands the whole call to English, so the text and its plural form come from the
  // same catalogue.
  const platform::MessageCatalogue& c = now();
  return c.find(key) ? c.plural(key, n, args) : english().plural(key, n, args);
}

const std::string& data(const std::string& english) { return now().translate("game data", english); }

}  // namespace words
