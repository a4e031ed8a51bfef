// The command line: good flags land in the options; every bad one stops the
// run with exit code 2 and one line that names the flag.
#include "app/game/app_options.h"
#include "app/game/game_scene.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>

#include "support/game_fixture.h"

namespace {

// One command line and the message it must get. The table below holds lines that parsing itself
// refuses; a later test reuses the struct for names that parse but fail against the game data.
struct BadCase {
  std::vector<std::string> args;
  std::string flag;   // the flag the message must name
  std::string about;  // a word the message must contain
};

class BadFlag : public ::testing::TestWithParam<BadCase> {};

// Both expected texts are looked for as plain substrings of the error, so a case passes whatever
// the rest of the wording is. Nothing may go to `out`, which the help and version texts use.
TEST_P(BadFlag, ExitsWithCodeTwoAndOneLineNamingTheFlag) {
  const BadCase& c = GetParam();
  ParsedCommandLine p = parseCommandLine(c.args);
  EXPECT_FALSE(p.run);
  EXPECT_EQ(p.exitCode, 2);
  EXPECT_TRUE(p.out.empty());
  // This check is why a line break inside an argument has to come back escaped: a raw one copied
  // into the message would split it in two.
  EXPECT_EQ(p.error.find('\n'), std::string::npos) << p.error;
  EXPECT_NE(p.error.find(c.flag), std::string::npos) << p.error;
  EXPECT_NE(p.error.find(c.about), std::string::npos) << p.error;
}

// Several cases differ in one detail only. "--seed --mute" must not take the next flag as the
// value, yet "--seed -3" must take -3 and call it negative. 18446744073709551616 is 2^64, one more
// than a uint64_t holds. The --headless and --screenshot pair comes in both orders, because the
// answer must not depend on which was typed first. "--seed=5 --seed 5" shows that a repeat is
// refused even with equal values and mixed spellings.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadFlag,
    ::testing::Values(
        BadCase{{"--fast"}, "--fast", "unknown"},
        BadCase{{"--seed=1", "--colour=red"}, "--colour", "unknown"}, BadCase{{"spin"}, "spin", "unexpected"},
        BadCase{{"--seed"}, "--seed", "needs a value"},
        BadCase{{"--seed", "--mute"}, "--seed", "needs a value"},
        BadCase{{"--frames", "ten"}, "--frames", "whole number"},
        BadCase{{"--frames", "12x"}, "--frames", "whole number"},
        BadCase{{"--frames", "1.5"}, "--frames", "whole number"},
        BadCase{{"--seed", "-3"}, "--seed", "negative"}, BadCase{{"--cash=-100"}, "--cash", "negative"},
        BadCase{{"--autoplay", "+5"}, "--autoplay", "whole number"},
        BadCase{{"--seed", "18446744073709551616"}, "--seed", "too large"},
        BadCase{{"--seed="}, "--seed", "got nothing"}, BadCase{{"--machine="}, "--machine", "empty"},
        BadCase{{"--mute=yes"}, "--mute", "no value"}, BadCase{{"--data-dir="}, "--data-dir", "empty"},
        BadCase{{"--spin-log"}, "--spin-log", "FILE"},
        BadCase{{"--headless", "--screenshot", "a.png"}, "--screenshot", "--headless"},
        BadCase{{"--screenshot", "a.png", "--headless"}, "--screenshot", "--headless"},
        // 0 frames would mean "no limit" to the run loop: the run never ended.
        BadCase{{"--frames", "0"}, "--frames", "at least 1"},
        // --version and --help answer only a command line that is right as a whole.
        BadCase{{"--version", "--bogus"}, "--bogus", "unknown"},
        BadCase{{"--help", "--seed", "x"}, "--seed", "whole number"},
        BadCase{{"--game-data"}, "--game-data", "FILE"},
        BadCase{{"--screen="}, "--screen", "empty"},
        BadCase{{"--machine", "miami", "--screen", "shop"}, "--screen", "--machine miami"},
        BadCase{{"--screen", "wheel", "--autoplay", "5"}, "--autoplay", "wheel"},
        // A line break in a value, a word or a flag's name is written escaped.
        BadCase{{"--seed", "5\n"}, "--seed", "line break"},
        BadCase{{"--data-dir", "saves\r\nHOME"}, "--data-dir", "saves\\x0d\\nHOME"},
        BadCase{{"spin\nspin"}, "spin\\nspin", "unexpected"},
        BadCase{{"--fa\nst"}, "--fa\\nst", "unknown"},
        // The last would win without a word.
        BadCase{{"--seed", "5", "--seed", "7"}, "--seed", "twice"},
        BadCase{{"--seed=5", "--seed", "5"}, "--seed", "twice"},
        BadCase{{"--bonus", "shop", "--bonus", "wheel"}, "--bonus", "twice"},
        BadCase{{"--mute", "--headless", "--mute"}, "--mute", "twice"}),
    // Named by the words of the command line, so a failure says which case.
    [](const ::testing::TestParamInfo<BadCase>& info) {
      // GoogleTest needs unique names made of letters, digits and underscores. The leading index
      // keeps names apart even when their words turn into the same text; the case at index 4,
      // "--seed --mute", becomes "4___seed___mute".
      std::string name = std::to_string(info.index);
      for (const std::string& a : info.param.args) {
        name += '_';
        // std::isalnum is undefined for negative values other than EOF, which a plain char can
        // hold, hence the cast.
        for (char c : a) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      }
      return name;
    });

// Mixes the "--flag value" and "--flag=value" spellings and uses the edges of the ranges:
// --autoplay takes 0, which --frames refuses, and --cash takes UINT64_MAX, the largest value that
// fits.
TEST(AppOptions, GoodFlagsLandInTheOptions) {
  ParsedCommandLine p =
      parseCommandLine({"--headless", "--seed", "42", "--frames=120", "--data-dir", "/tmp/x", "--mute",
                        "--machine", "miami", "--autoplay", "0", "--cash", "18446744073709551615",
                        "--spin-log", "spins.txt", "--export-sounds", "snd", "--game-data", "mine.json"});
  ASSERT_TRUE(p.run) << p.error;
  const AppOptions& o = p.options;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.frames, 120u);
  EXPECT_EQ(o.dataDir, "/tmp/x");
  EXPECT_EQ(o.gameData, "mine.json");
  EXPECT_TRUE(o.mute);
  EXPECT_EQ(o.machine, "miami");
  EXPECT_EQ(o.autoplay, 0u);
  EXPECT_EQ(o.cash, UINT64_MAX);
  EXPECT_EQ(o.spinLog, "spins.txt");
  EXPECT_EQ(o.exportSounds, "snd");
  // --screenshot can't join the list above, since it is refused together with --headless; it is
  // checked as the flag left unset.
  EXPECT_TRUE(o.screenshot.empty());
}

TEST(AppOptions, NoFlagsRunInAWindowWithNothingSet) {
  ParsedCommandLine p = parseCommandLine(std::vector<std::string>{});
  ASSERT_TRUE(p.run);
  EXPECT_FALSE(p.options.headless);
  EXPECT_FALSE(p.options.seed);
  EXPECT_FALSE(p.options.frames);
  EXPECT_TRUE(p.options.machine.empty());
}

TEST(AppOptions, HelpAndVersionExitWithZero) {
  // A valid flag in front of --help doesn't start a run. `run` is false as for a bad flag, so only
  // the exit code, 0 against 2, tells the two apart.
  ParsedCommandLine help = parseCommandLine({"--seed", "1", "--help"});
  EXPECT_FALSE(help.run);
  EXPECT_EQ(help.exitCode, 0);
  // Walks the parser's own flag list, so a flag added there without a place in the help text fails
  // here.
  for (const FlagRule& f : appFlags()) EXPECT_NE(help.out.find(f.name), std::string::npos) << f.name;

  ParsedCommandLine version = parseCommandLine({"--version"});
  EXPECT_FALSE(version.run);
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, std::string("reelside ") + REELSIDE_VERSION + "\n");
}

// Acceptance takes two steps: parseCommandLine judges the words alone, then checkAgainstGameData
// compares the names with the loaded data and returns an empty string when it has no objection.
TEST(AppOptions, EveryScreenOfTheGameDataIsAccepted) {
  const GameData data = testing_support::shippedGameData();
  for (const std::string& screen : screenNames(data)) {
    ParsedCommandLine p = parseCommandLine({"--screen", screen});
    ASSERT_TRUE(p.run) << screen << ": " << p.error;
    EXPECT_EQ(p.options.screen, screen);
    EXPECT_EQ(checkAgainstGameData(p.options, data), "") << screen;
  }
  for (const MachineData& m : data.machines) {
    // A machine may be named by both flags when they agree; "--machine miami --screen shop" is
    // refused above because they don't.
    ParsedCommandLine p = parseCommandLine({"--machine", m.machine_name, "--screen", m.machine_name});
    ASSERT_TRUE(p.run) << m.machine_name << ": " << p.error;
    EXPECT_EQ(checkAgainstGameData(p.options, data), "") << m.machine_name;
  }
}

// The names --machine and --screen take are the game data's: a name it does
// not list is refused with them all, once the data is loaded.
TEST(AppOptions, NamesTheGameDataDoesNotListAreRefusedWithTheListedOnes) {
  const GameData data = testing_support::shippedGameData();
  std::string machines, screens;
  // Builds the list just as the message must show it, in data order with "|" between names. It is
  // searched for as one piece, so a missing or reordered name fails the test.
  for (const MachineData& m : data.machines) machines += (machines.empty() ? "" : "|") + m.machine_name;
  for (const std::string& s : screenNames(data)) screens += (screens.empty() ? "" : "|") + s;
  // "Classic" differs from a listed machine only in its capital letter, so the match has to be
  // case-sensitive. The message must repeat the refused name in quotes.
  const BadCase cases[] = {{{"--machine", "no-such-machine"}, "--machine", machines},
                           {{"--machine", "Classic"}, "--machine", "'Classic'"},
                           {{"--screen", "casino"}, "--screen", screens}};
  for (const BadCase& c : cases) {
    ParsedCommandLine p = parseCommandLine(c.args);
    // Parsing has to let the unknown name through, as it has no game data to compare with; the
    // refusal comes from the next call.
    ASSERT_TRUE(p.run) << p.error;
    const std::string line = checkAgainstGameData(p.options, data);
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_NE(line.find(c.flag), std::string::npos) << line;
    EXPECT_NE(line.find(c.about), std::string::npos) << line;
  }
}

TEST(AppOptions, HeadlessRunsKeepTheirDataInAFreshTemporaryDirectory) {
  AppOptions o;
  o.headless = true;
  std::string temporary, error;
  std::optional<std::string> dir = chooseDataDir(o, temporary, error);
  ASSERT_TRUE(dir) << error;
  // The directory comes back twice: as the result, and in `temporary`, which is filled only when
  // the directory was made for this run.
  EXPECT_EQ(*dir, temporary);
  EXPECT_TRUE(std::filesystem::is_directory(*dir));
  EXPECT_TRUE(std::filesystem::is_empty(*dir));
  // A second call with the same options must give another directory, so that two headless runs
  // never share saved data.
  std::string second;
  std::optional<std::string> other = chooseDataDir(o, second, error);
  ASSERT_TRUE(other);
  EXPECT_NE(*other, *dir);
  std::filesystem::remove_all(*dir);
  std::filesystem::remove_all(*other);
}

TEST(AppOptions, AGivenDataDirWinsAndAWindowedRunUsesTheGamesOwn) {
  AppOptions o;
  std::string temporary, error;
  // The result holds an empty string, which is not the same as holding nothing: an optional
  // without a value would fail this comparison.
  EXPECT_EQ(chooseDataDir(o, temporary, error), std::string());
  EXPECT_TRUE(temporary.empty());
  o.headless = true;
  // Same options, now headless and with a named directory: the name is returned unchanged and
  // `temporary` stays empty, so no temporary directory is reported.
  o.dataDir = "/some/where";
  EXPECT_EQ(chooseDataDir(o, temporary, error), std::string("/some/where"));
  EXPECT_TRUE(temporary.empty());
}

// Picking a machine keeps the offer. Each flag here that scripts, records, limits or captures the
// run drops it, and --guide brings it back, shown with --headless and with --screenshot.
TEST(AppOptions, OnlyAPlayersOwnWindowedRunOffersTheGuideUnlessAsked) {
  struct Case {
    std::vector<std::string> args;
    bool offers;
  };
  const Case cases[] = {
      {{}, true},
      {{"--machine", "miami"}, true},
      {{"--headless"}, false},
      {{"--replay", "r.json"}, false},
      {{"--record", "r.json"}, false},
      {{"--screenshot", "s.png"}, false},
      {{"--autoplay", "5"}, false},
      {{"--frames", "60"}, false},
      {{"--bonus", "wheel"}, false},
      {{"--headless", "--guide"}, true},
      {{"--screenshot", "s.png", "--guide"}, true},
  };
  for (const Case& c : cases) {
    // Joins the arguments for the failure trace, since the cases share one loop and a bare failure
    // would not say which one it was.
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    ParsedCommandLine p = parseCommandLine(c.args);
    ASSERT_TRUE(p.run) << p.error;
    EXPECT_EQ(offersGuide(p.options), c.offers);
  }
}

}  // namespace
