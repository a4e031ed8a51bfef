// MessageCatalogue: reading a .po file (keys, continued strings, plurals,
// the header's rule), the refusals that name the file and the line, and the
// system's language.
#include "platform/message_catalogue.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using platform::MessageCatalogue;

namespace {

// The doubled backslashes leave a plain \n escape in the .po text for the parser to turn into a
// line break. In the rule, 22 gives form 1 (22%10 is 2 and 22%100 is at least 20), while 12 gives
// form 2, since 12 is neither below 10 nor at least 20.
const char* const kPolishHeader =
    "msgid \"\"\n"
    "msgstr \"\"\n"
    "\"Language: pl\\n\"\n"
    "\"Plural-Forms: nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);\\n\"\n";

// Puts the header in front of the body and parses both as one file, so a body starts with a line
// break to keep its first message apart from the header.
MessageCatalogue read(const std::string& body, const char* header = kPolishHeader) {
  std::string error;
  auto c = MessageCatalogue::parse(std::string(header) + body, "pl.po", error);
  EXPECT_TRUE(c) << error;
  // EXPECT_TRUE does not stop the test, so a failed parse must still return a catalogue: this
  // small English one stands in, and the empty result is not dereferenced.
  return c ? *c : *MessageCatalogue::parse("msgid \"\"\nmsgstr \"Language: en\\n\"\n", "", error);
}

// Takes the whole file text, header included, so that a case can also leave the header out or
// spoil it.
std::string refusal(const std::string& text) {
  std::string error;
  auto c = MessageCatalogue::parse(text, "pl.po", error);
  EXPECT_FALSE(c) << text;
  return error;
}

}  // namespace

// The first message has an empty msgid line too, but its msgctxt and the strings that continue it
// set it apart from the header.
TEST(MessageCatalogue, ReadsKeysContinuedStringsEscapesAndPlaceholders) {
  MessageCatalogue c = read(
      "\n# a comment\n"
      "#. for the translator\n"
      "msgctxt \"paytable.rule\"\n"
      "msgid \"\"\n"
      "\"Counted along a payline;\\n\"\n"
      "\"a line pays once.\"\n"
      "msgstr \"\"\n"
      "\"Liczone wzdłuż linii;\\n\"\n"
      "\"linia płaci raz.\"\n"
      "\n"
      "msgctxt \"out_of_cash.message\"\n"
      "msgid \"A spin costs {stake}, you have {cash}.\"\n"
      "msgstr \"Spin kosztuje {stake}, masz {cash}.\"\n"
      "\n"
      "msgctxt \"quoted\"\n"
      "msgid \"Say \\\"hi\\\"\"\n"
      "msgstr \"\"\n");
  EXPECT_EQ(c.language(), "pl");
  EXPECT_EQ(c.text("paytable.rule"), "Liczone wzdłuż linii;\nlinia płaci raz.");
  EXPECT_EQ(c.text("out_of_cash.message", {{"stake", "5 000"}, {"cash", "20"}}), "Spin kosztuje 5 000, masz 20.");
  // An empty msgstr is the English text, as gettext shows it.
  EXPECT_EQ(c.text("quoted"), "Say \"hi\"");
  // A key the file lacks shows as itself, so a missing text is plain to see.
  EXPECT_EQ(c.text("no.such.key"), "no.such.key");
  // Names come without braces, in the order they stand in the text.
  EXPECT_EQ(MessageCatalogue::placeholders("{n} of {m}"), (std::vector<std::string>{"n", "m"}));
}

TEST(MessageCatalogue, PolishHasThreePluralForms) {
  MessageCatalogue c = read(
      "\nmsgctxt \"free_spins.waiting\"\n"
      "msgid \"{n} FREE SPIN\"\n"
      "msgid_plural \"{n} FREE SPINS\"\n"
      "msgstr[0] \"{n} darmowy spin\"\n"
      "msgstr[1] \"{n} darmowe spiny\"\n"
      "msgstr[2] \"{n} darmowych spinów\"\n");
  EXPECT_EQ(c.pluralCount(), 3);
  // The numbers sit on both sides of the rule's n%100 test: 104 leaves 4 and takes form 1 like 4
  // itself, 112 leaves 12 and takes form 2 like 12.
  const struct {
    uint64_t n;
    const char* want;
  } cases[] = {{1, "1 darmowy spin"},     {2, "2 darmowe spiny"},      {4, "4 darmowe spiny"},
               {5, "5 darmowych spinów"}, {11, "11 darmowych spinów"}, {12, "12 darmowych spinów"},
               {22, "22 darmowe spiny"},  {25, "25 darmowych spinów"}, {0, "0 darmowych spinów"},
               {104, "104 darmowe spiny"}, {112, "112 darmowych spinów"}};
  // The number goes in twice: as the count that picks the form and as the text that fills {n}.
  for (const auto& k : cases)
    EXPECT_EQ(c.plural("free_spins.waiting", k.n, {{"n", std::to_string(k.n)}}), k.want) << k.n;
}

TEST(MessageCatalogue, EnglishPluralsAndAFileWithoutARule) {
  // This header replaces the Polish one. Its rule n != 1 yields 0 or 1 as the form, so 0 counts as
  // a plural: CHESTS.
  MessageCatalogue en = read(
      "\nmsgctxt \"reward.chests\"\nmsgid \"CHEST\"\nmsgid_plural \"CHESTS\"\nmsgstr[0] \"CHEST\"\nmsgstr[1] \"CHESTS\"\n",
      "msgid \"\"\nmsgstr \"Language: en\\nPlural-Forms: nplurals=2; plural=(n != 1);\\n\"\n");
  EXPECT_EQ(en.plural("reward.chests", 1, {}), "CHEST");
  EXPECT_EQ(en.plural("reward.chests", 0, {}), "CHESTS");
  EXPECT_EQ(en.plural("reward.chests", 7, {}), "CHESTS");
  // With no Plural-Forms line the form is 0 for a count of 5, and plural() on a message without
  // msgid_plural gives its one msgstr.
  MessageCatalogue plain = read("\nmsgctxt \"a\"\nmsgid \"A\"\nmsgstr \"B\"\n", "msgid \"\"\nmsgstr \"Language: xx\\n\"\n");
  EXPECT_EQ(plain.pluralForm(5), 0);
  EXPECT_EQ(plain.plural("a", 5, {}), "B");
}

TEST(MessageCatalogue, AFuzzyTranslationIsNotShown) {
  MessageCatalogue c = read("\n#, fuzzy\nmsgctxt \"menu.title\"\nmsgid \"CHOOSE A MACHINE\"\nmsgstr \"WYBIERZ\"\n");
  EXPECT_EQ(c.text("menu.title"), "CHOOSE A MACHINE");
}

// Both messages share one msgctxt, which is no duplicate because their msgids differ; context and
// English text together pick the message.
TEST(MessageCatalogue, GameDataTextsAreFoundByTheirEnglish) {
  MessageCatalogue c = read(
      "\nmsgctxt \"game data\"\nmsgid \"Nice one!\"\nmsgstr \"Nieźle!\"\n"
      "\nmsgctxt \"game data\"\nmsgid \"Congrats!\"\nmsgstr \"Gratulacje!\"\n");
  EXPECT_EQ(c.translate("game data", "Congrats!"), "Gratulacje!");
  EXPECT_EQ(c.translate("game data", "Nice one!"), "Nieźle!");
  // A text the designer added and no translator has seen yet stays English.
  EXPECT_EQ(c.translate("game data", "Brand new!"), "Brand new!");
}

TEST(MessageCatalogue, RefusalsNameTheFileAndTheLine) {
  const std::string h = "msgid \"\"\nmsgstr \"Language: pl\\nPlural-Forms: nplurals=3; plural=(n==1 ? 0 : 1);\\n\"\n";
  const struct {
    std::string text, want;
  } cases[] = {
      {h + "\nmsgctxt \"a\"\nmsgid \"A\"\nmsgstr \"B\n", "pl.po:6: msgstr: expected a quoted string"},
      {h + "\nmsgid \"A\"\nmsgstr \"B\"\n", "pl.po:4: a message without msgctxt (its key)"},
      {h + "\nmsgctxt \"a\"\nmsgid \"A\"\nmsgstr \"B\"\n\nmsgctxt \"a\"\nmsgid \"A\"\nmsgstr \"C\"\n",
       "pl.po:8: the message \"A\" of msgctxt \"a\" stands twice"},
      {h + "\nmsgctxt \"a\"\nmsgid \"A\"\nmsgid_plural \"As\"\nmsgstr[0] \"B\"\nmsgstr[1] \"Bs\"\n",
       "pl.po:4: \"a\" has 2 plural forms, the language 3"},
      {h + "\nmsgctxt \"a\"\nmsgid \"A\"\nmsgid_plural \"As\"\nmsgstr[0] \"B\"\nmsgstr[2] \"Bs\"\n",
       "pl.po:8: expected msgstr[1]"},
      {h + "\nmsgctxt \"a\"\nmsgid \"LEVEL {level}\"\nmsgstr \"POZIOM {poziom}\"\n",
       "pl.po:4: \"a\": the translation has {poziom}, the English text has not"},
      {h + "\nmsgctxt \"a\"\nmsgid \"A\"\nmsgstr \"B\"\nmsgcomment \"x\"\n", "pl.po:7: unknown keyword \"msgcomment\""},
      {h + "\n\"stray\"\n", "pl.po:4: a string that continues nothing"},
      {h + "\nmsgctxt \"a\"\nmsgid \"A\\q\"\nmsgstr \"B\"\n", "pl.po:5: msgid: unknown escape \\q"},
      {"msgctxt \"a\"\nmsgid \"A\"\nmsgstr \"B\"\n", "pl.po:1: no header (the message with an empty msgid)"},
      {"msgid \"\"\nmsgstr \"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n", "pl.po:1: the header has no Language"},
      {"msgid \"\"\nmsgstr \"Language: pl\\nPlural-Forms: nplurals=2; plural=n $ 2;\\n\"\n",
       "pl.po:1: Plural-Forms: cannot read the plural rule at \"$ 2\""},
      {"msgid \"\"\nmsgstr \"Language: pl\\nPlural-Forms: nplurals=2; plural=n%10;\\n\"\n",
       "pl.po:1: Plural-Forms: the rule gives form 2 for n = 2, past nplurals"},
  };
  for (const auto& c : cases) EXPECT_EQ(refusal(c.text), c.want) << c.text;
}

TEST(SystemLanguages, FollowTheLocaleVariablesInGettextsOrder) {
  const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  // Copies, because setenv may invalidate what getenv returned; an empty optional records that the
  // variable was not set at all.
  std::optional<std::string> saved[4];
  for (int i = 0; i < 4; ++i)
    if (const char* v = std::getenv(names[i])) saved[i] = v;
  // LC_ALL goes before LC_MESSAGES, and that before LANG. The LANGUAGE list comes ahead of the
  // locale's own language, so pl:en with de_DE gives pl, en, de. Territory, encoding and modifier
  // are cut off.
  const struct {
    const char *language, *all, *messages, *lang;
    std::vector<std::string> want;
  } cases[] = {
      {"", "", "", "pl_PL.UTF-8", {"pl"}},
      {"", "", "en_GB.UTF-8", "pl_PL.UTF-8", {"en"}},
      {"", "de_DE@euro", "en_GB.UTF-8", "pl_PL.UTF-8", {"de"}},
      {"pl:en", "", "", "de_DE.UTF-8", {"pl", "en", "de"}},
      {"pl:en", "", "", "C", {}},  // the C locale speaks no language, whatever LANGUAGE says
      {"", "", "", "POSIX", {}},
      {"", "", "", "", {}},
  };
  for (const auto& c : cases) {
    const char* values[] = {c.language, c.all, c.messages, c.lang};
    // An empty string in the table means the variable is unset, so values left by the previous
    // case or the user's shell cannot leak in.
    for (int i = 0; i < 4; ++i) {
      if (*values[i]) setenv(names[i], values[i], 1);
      else unsetenv(names[i]);
    }
    EXPECT_EQ(platform::systemLanguages(), c.want) << c.language << "|" << c.all << "|" << c.messages << "|" << c.lang;
  }
  // The environment belongs to the whole process, so later tests would see the last case's values.
  // The checks above are EXPECTs, which let a failing case still get here.
  for (int i = 0; i < 4; ++i) {
    if (saved[i]) setenv(names[i], saved[i]->c_str(), 1);
    else unsetenv(names[i]);
  }
}
