// Words: the shipped catalogues read, hold the same messages, and speak
// Polish with its plural forms and its grouping of digits; the language
// comes from the choice, then the system, then English.
#include "ui/words.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

namespace {

// Speaks `code` for one test and English again after it.
struct Speaking {
  explicit Speaking(const char* code) { EXPECT_TRUE(words::setLanguage(code)); }
  ~Speaking() { words::setLanguage("en"); }
};

}  // namespace

TEST(Words, TheShippedCataloguesHoldTheSameMessages) {
  const auto codes = words::languages();
  ASSERT_EQ(codes, (std::vector<std::string>{"en", "pl"}));
  std::set<std::pair<std::string, std::string>> english;
  for (const auto& m : words::catalogue("en").messages()) english.insert({m.context, m.id});
  for (const std::string& code : codes) {
    std::set<std::pair<std::string, std::string>> own;
    for (const auto& m : words::catalogue(code).messages()) {
      own.insert({m.context, m.id});
      // Every message of a shipped catalogue is translated (none falls back to English unseen).
      for (const std::string& f : m.forms) EXPECT_FALSE(f.empty()) << code << ": " << m.context;
    }
    EXPECT_EQ(own, english) << code;
  }
}

TEST(Words, EnglishReadsAsTheGameAlwaysHas) {
  Speaking en("en");
  EXPECT_EQ(words::text("level", {{"level", words::amount(12)}}), "LEVEL 12");
  EXPECT_EQ(words::plural("free_spins.waiting", 1, {{"n", "1"}}), "1 FREE SPIN");
  EXPECT_EQ(words::plural("free_spins.waiting", 5, {{"n", "5"}}), "5 FREE SPINS");
  EXPECT_EQ(words::amount(999), "999");
  EXPECT_EQ(words::amount(1234), "1,234");
  EXPECT_EQ(words::amount(12345), "12,345");
  EXPECT_EQ(words::amount(25000000000), "25,000,000,000");
  EXPECT_EQ(words::text("out_of_cash.message", {{"stake", words::amount(50000)}, {"cash", words::amount(20)}}),
            "A spin costs 50,000, you have 20.");
}

TEST(Words, PolishHasItsPluralsAndGroupsWithANoBreakSpace) {
  Speaking pl("pl");
  EXPECT_EQ(words::plural("free_spins.waiting", 1, {{"n", "1"}}), "1 DARMOWY SPIN");
  EXPECT_EQ(words::plural("free_spins.waiting", 2, {{"n", "2"}}), "2 DARMOWE SPINY");
  EXPECT_EQ(words::plural("free_spins.waiting", 5, {{"n", "5"}}), "5 DARMOWYCH SPINÓW");
  EXPECT_EQ(words::plural("reward.chests", 3), "SKRZYNIE");
  // Four digits stay whole; from five on, groups of three parted by U+00A0.
  EXPECT_EQ(words::amount(5000), "5000");
  EXPECT_EQ(words::amount(12345), "12\u00a0345");
  EXPECT_EQ(words::amount(25000000000), "25\u00a0000\u00a0000\u00a0000");
  EXPECT_EQ(words::data("Nice one!"), "Nieźle!");
  EXPECT_EQ(words::data("A text no translator has seen"), "A text no translator has seen");
}

TEST(Words, TheLanguageIsTheChoiceThenTheSystemThenEnglish) {
  const struct {
    std::string chosen;
    std::vector<std::string> system;
    std::string want;
  } cases[] = {
      {"pl", {"en"}, "pl"},       {"", {"pl"}, "pl"},         {"", {"de", "pl", "en"}, "pl"},
      {"de", {"pl"}, "pl"},       {"", {"de"}, "en"},         {"", {}, "en"},
      {"en", {"pl"}, "en"},
  };
  for (const auto& c : cases) EXPECT_EQ(words::chooseLanguage(c.chosen, c.system), c.want) << c.chosen;
  EXPECT_FALSE(words::setLanguage("de"));
  EXPECT_EQ(words::language(), "en");
}
