// reelside-maths as a player of the command line meets it: bad input named
// with exit code 2, simulations that agree with the exact figure, merges of
// seed ranges, the spin log of one run, and the report's plots.
#include "tools/maths/maths_cli.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/game_json.h"
#include "support/temp_dir.h"

using testing_support::TempDir;

namespace {

// The tests call the tool in their own process, so `code` is what runMathsCli returned, not a
// process status.
struct CliRun {
  int code;
  std::string out, err;
};

// `args` starts at the command, without a program name, so an empty list is a call with no
// arguments. Fresh streams for each call keep one run's text out of the next.
CliRun cli(std::vector<std::string> args) {
  std::ostringstream out, err;
  int code = runMathsCli(args, out, err);
  return {code, out.str(), err.str()};
}

}  // namespace

// The designer's check: each machine's stated return against the exact one,
// both figures named when they are more than 0.01 points apart.
TEST(MathsCli, CheckHoldsTheStatedReturnToTheExactOne) {
  TempDir dir;
  const std::string shipped = testing_support::sourceDir() + "/data/game.json";
  CliRun good = cli({"check", shipped, "--threads", "2"});
  EXPECT_EQ(good.code, 0) << good.out << good.err;
  // The exact figure is printed to four decimals; 95.42 and 95.4201 differ by 0.0001, well inside
  // the 0.01 allowed.
  EXPECT_NE(good.out.find("machine classic: return_percent 95.42, exact return 95.4201 %"), std::string::npos) << good.out;

  nlohmann::json j = testing_support::shippedGameJson();
  // The index relies on miami standing second in the shipped data. The gap is 95.42 - 95.358 =
  // 0.062 points.
  j["machines"][1]["return_percent"] = 95.42;  // miami's exact return is 95.358
  const std::string wrong = (dir.path() / "wrong.json").string();
  // The unnamed stream closes at the end of the statement, so the file is complete before the
  // check reads it.
  std::ofstream(wrong) << j.dump();
  CliRun bad = cli({"check", wrong, "--threads", "2"});
  // 1 means the data was read and a figure disagrees; 2, as at the end of this test, means there
  // was nothing usable to check.
  EXPECT_EQ(bad.code, 1);
  EXPECT_NE(bad.out.find("machine miami: return_percent 95.42, exact return 95.3580 %: more than 0.01 points apart"),
            std::string::npos)
      << bad.out;

  j["machines"][1]["return_percent"] = 95.35;  // within 0.01 of it
  std::ofstream(wrong, std::ios::trunc) << j.dump();
  EXPECT_EQ(cli({"check", wrong, "--threads", "2"}).code, 0);
  EXPECT_EQ(cli({"check"}).code, 2);
  EXPECT_EQ(cli({"check", (dir.path() / "missing.json").string()}).code, 2);
}

TEST(MathsCli, BadInputIsNamedWithExitCodeTwo) {
  TempDir dir;
  const std::string broken = (dir.path() / "broken.json").string();
  std::ofstream(broken) << "{\"wallet\": ";
  struct Case {
    std::vector<std::string> args;
    const char* named;
  };
  // `named` must occur somewhere in the error text, so the wording around it is free to change.
  // The seed 18446744073709551615 is 2^64 - 1: it fits in 64 bits and is refused all the same.
  const Case cases[] = {
      {{}, "usage"},
      {{"jackpot"}, "unknown command \"jackpot\""},
      {{"exact", "no-such-machine"}, "unknown machine \"no-such-machine\""},
      {{"exact"}, "name one machine"},
      {{"exact", "classic", "--data", broken}, "game data"},
      {{"exact", "classic", "--stake", "0"}, "--stake"},
      {{"simulate", "miami", "--spins", "0", "--seed", "1"}, "--spins"},
      {{"simulate", "miami", "--spins", "1000", "--seed", "-3"}, "--seed"},
      {{"simulate", "miami", "--spins", "1000", "--seed", "seven"}, "--seed"},
      {{"simulate", "miami", "--spins", "1000"}, "--seed: missing"},
      {{"simulate", "miami", "--spins", "1000", "--seed", "18446744073709551615"}, "--seed"},
      {{"simulate", "miami", "--spins", "1000", "--seed", "1", "--threads", "0"}, "--threads"},
      {{"simulate", "miami", "--spins", "1000", "--seed", "1", "--colour", "red"}, "--colour"},
      {{"merge"}, "merge"},
      {{"merge", (dir.path() / "missing.json").string()}, "cannot be read"},
      {{"merge", broken}, "broken.json"},
  };
  for (const Case& c : cases) {
    // Several cases share a trace such as "--seed"; the error text printed on a failure tells them
    // apart.
    SCOPED_TRACE(c.named);
    CliRun r = cli(c.args);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
  }
}

TEST(MathsCli, MergedSeedRangesAddUpAndOverlapsAreRefused) {
  TempDir dir;
  const std::string a = (dir.path() / "a.json").string(), b = (dir.path() / "b.json").string();
  // 200000 spins in runs of 50000 make 4 runs with one seed each, so the second range has to start
  // at 4 to join the first without overlap.
  const std::vector<std::string> common = {"simulate", "soccer", "--spins", "200000", "--run-spins", "50000"};
  auto with = [&](std::vector<std::string> extra) {
    std::vector<std::string> args = common;
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  };
  ASSERT_EQ(cli(with({"--seed", "0", "--out", a})).code, 0);  // seeds 0 to 3
  ASSERT_EQ(cli(with({"--seed", "4", "--out", b})).code, 0);  // seeds 4 to 7
  CliRun merged = cli({"merge", a, b});
  EXPECT_EQ(merged.code, 0) << merged.err;
  EXPECT_NE(merged.out.find("400000 spins simulated from 2 seed range(s)"), std::string::npos) << merged.out;
  // The same spins played in one go give the same totals.
  CliRun whole = cli({"simulate", "soccer", "--spins", "400000", "--run-spins", "50000", "--seed", "0"});
  // The lines above the first "return" tell how the spins were obtained and may differ, so the
  // comparison starts there. Were the word missing, substr would throw and fail the test, not
  // compare two empty strings.
  EXPECT_EQ(whole.out.substr(whole.out.find("return")), merged.out.substr(merged.out.find("return")));

  CliRun twice = cli({"merge", a, a});
  EXPECT_EQ(twice.code, 2);
  EXPECT_NE(twice.err.find("seeds 0 to 3 were played already"), std::string::npos) << twice.err;
}

TEST(MathsCli, SimulationAgreesWithTheExactReturn) {
  for (const char* m : {"classic", "miami", "soccer"}) {
    SCOPED_TRACE(m);
    // The interval is a statistical one, so the fixed seed keeps the result repeatable; another
    // seed or spin count could land outside it.
    CliRun r = cli({"simulate", m, "--spins", "3000000", "--seed", "5"});
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("inside the interval"), std::string::npos) << r.out;
  }
}

TEST(MathsCli, SpinLogOfOneRun) {
  TempDir dir;
  const std::string log = (dir.path() / "spins.jsonl").string();
  ASSERT_EQ(cli({"simulate", "miami", "--spins", "50", "--seed", "9", "--spin-log", log}).code, 0);
  std::ifstream in(log);
  std::string first, line;
  std::getline(in, first);
  // rfind with position 0 gives 0 only when the line starts with the text.
  EXPECT_EQ(first.rfind("{\"seed\":9,\"machine\":\"miami\"", 0), 0u) << first;
  // Counted up before each comparison, so the first line after the heading must be spin 1. The
  // comma after the number keeps spin 1 from matching 10.
  int spins = 0;
  while (std::getline(in, line)) EXPECT_EQ(line.rfind("{\"spin\":" + std::to_string(++spins) + ",", 0), 0u);
  // A log that ended early would pass the loop, so the count is checked too.
  EXPECT_EQ(spins, 50);
  // 50 spins in runs of 10 would be five runs, and a spin log takes just one.
  EXPECT_EQ(cli({"simulate", "miami", "--spins", "50", "--seed", "9", "--run-spins", "10", "--spin-log", log}).code, 2);
}

TEST(MathsCli, ReportWritesTheTableAndTwoPlotsPerMachine) {
  TempDir dir;
  CliRun r = cli({"report", "--out", dir.path().string(), "--spins", "20000"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out.rfind(fairPlayTableHead(), 0), 0u);
  for (const char* m : {"classic", "miami", "soccer"})
    for (const char* plot : {"-wins.png", "-return.png"}) {
      const auto file = dir.path() / (std::string(m) + plot);
      ASSERT_TRUE(std::filesystem::exists(file)) << file;
      std::ifstream png(file, std::ios::binary);
      // Zeroed so that a file shorter than four bytes fails the comparison.
      char magic[4] = {};
      png.read(magic, 4);
      // A PNG file opens with a non-ASCII byte followed by these three letters, hence the skipped
      // first byte.
      EXPECT_EQ(std::string(magic + 1, 3), "PNG") << file;
    }
}
