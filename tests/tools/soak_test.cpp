// The soak tool as a tester runs it: it explains itself, refuses counts that
// would make its verdict meaningless, and keeps its ledger as the wallet
// keeps cash, so a run at the largest cash still passes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_game.h"
#include "support/temp_dir.h"
#include "support/source_paths.h"

namespace {

testing_support::GameRun soak(std::vector<std::string> args) {
  return testing_support::runProgram(testing_support::soakExecutable(), args);
}

}  // namespace

TEST(Soak, HelpListsEveryFlag) {
  auto r = soak({"--help"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  for (const char* flag : {"--spins", "--restart-every", "--seed", "--cash", "--data-dir"})
    EXPECT_NE(r.out.find(flag), std::string::npos) << flag;
}

TEST(Soak, ZeroCountsAreRefused) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"--spins", "0"}, "reelside_soak: --spins must be at least 1"},
      {{"--restart-every", "0"}, "reelside_soak: --restart-every must be at least 1"},
      {{"--spins", "5", "--restart-every", "0"}, "reelside_soak: --restart-every must be at least 1"},
  };
  for (const Case& c : cases) {
    auto r = soak(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.message;
    EXPECT_EQ(r.err, c.message + "\n");
    EXPECT_EQ(r.out.find("PASS"), std::string::npos) << r.out;
  }
}

// The wallet stops at the largest cash; a ledger that wrapped round would
// call every restart a difference.
TEST(Soak, LedgerSaturatesLikeTheWallet) {
  testing_support::TempDir dir;
  auto r = soak({"--spins", "40", "--restart-every", "20", "--cash", "18446744073709551615", "--data-dir",
                 dir.path().string()});
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("verdict: PASS: 40 spins"), std::string::npos) << r.out;
}
