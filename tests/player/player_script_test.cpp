// The wallet on the real frame loop: counting a credit up on the cash label,
// the coin pulse and the save at the end of a count, diamonds, tickets, label
// refreshes, the first enable's load and Escape.
#include "player/player_script.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/log_file.h"
#include "player_fixture.h"

namespace player_test {
namespace {

// The amount a label shows, read back without its thousands separators.
uint64_t shownAmount(const std::string& text) {
  std::string digits;
  for (char ch : text)
    if (ch != ',') digits += ch;
  return std::stoull(digits);
}

using Wallet = PlayerFixture;

// A label write seen at the end of a frame: (frame time, text).
using Writes = std::vector<std::pair<double, std::string>>;

struct CreditCase {
  const char* name;
  uint64_t cash;
  uint64_t win;
  std::vector<std::string> labels;  // what the cash label shows, change by change
};

std::vector<std::string> counted(uint64_t from, uint64_t step, int steps) {
  std::vector<std::string> out;
  for (int i = 1; i <= steps; ++i) out.push_back(platform::amountText(from + step * uint64_t(i)));
  return out;
}

std::vector<std::string> plus(std::vector<std::string> v, const std::string& last) {
  v.push_back(last);
  return v;
}

class WalletCredit : public PlayerFixture, public ::testing::WithParamInterface<CreditCase> {};

// The cash is credited at once; the label counts up step by step, 0.04 s (or
// the next frame after that) apart; pulse off and a save after the last step.
TEST_P(WalletCredit, CountsTheLabelUpThenStopsThePulseAndSaves) {
  const CreditCase& c = GetParam();
  player.cash = c.cash;
  start();
  ASSERT_FALSE(saved());  // nothing to load and nothing saved yet

  const double begun = now();
  machine.startSequence(player.BalanceUpdate(c.win));
  EXPECT_EQ(player.cash, c.cash + c.win) << "the credit lands at once";
  EXPECT_TRUE(pulse->enabled());

  Writes writes;
  std::string shown = player.cash_text->text();
  if (shown != platform::amountText(c.cash)) writes.push_back({begun, shown});  // the first step is immediate
  double ended = -1;
  for (int f = 0; f < 200 && ended < 0; ++f) {
    frame();
    if (player.cash_text->text() != shown) {
      shown = player.cash_text->text();
      writes.push_back({now(), shown});
      EXPECT_TRUE(pulse->enabled()) << "the pulse runs while the label counts";
      ASSERT_TRUE(saved()) << "the credit is saved with it, before the label has counted";
      EXPECT_EQ(savedRecord()->cash, c.cash + c.win);
    }
    if (!pulse->enabled()) ended = now();
  }
  ASSERT_GE(ended, 0) << "the count never ended";

  std::vector<std::string> labels;
  for (const auto& w : writes) labels.push_back(w.second);
  EXPECT_EQ(labels, c.labels);
  const double frameLength = 1.0 / scene.loop().targetFrameRate();
  double last = begun;
  for (std::size_t i = 1; i < writes.size(); ++i) {
    double gap = writes[i].first - writes[i - 1].first;
    EXPECT_GE(gap, 0.04 - 1e-9) << "step " << i;
    EXPECT_LE(gap, 0.04 + frameLength + 1e-9) << "step " << i;
    last = writes[i].first;
  }
  // 25 waits of 0.04 s, each rounded up to a frame.
  EXPECT_GE(ended - begun, 25 * 0.04 - 1e-9);
  EXPECT_LE(ended - begun, 25 * (0.04 + frameLength) + 1e-9);
  EXPECT_GE(ended, last);

  EXPECT_EQ(player.visualCash, c.cash + c.win);
  EXPECT_EQ(player.cash_text->text(), platform::amountText(c.cash + c.win));
  auto rec = savedRecord();
  ASSERT_TRUE(rec);
  EXPECT_EQ(rec->cash, c.cash + c.win);
}

INSTANTIATE_TEST_SUITE_P(
    Credits, WalletCredit,
    ::testing::Values(CreditCase{"multiple_of_25", 1000, 2500, counted(1000, 100, 25)},
                      // the 25th step carries the 10 that 2510 / 25 leaves over
                      CreditCase{"rest_of_10", 1000, 2510, plus(counted(1000, 100, 24), "3,510")},
                      // below 25 the step is 0: the label jumps to the new cash at the 25th step
                      CreditCase{"below_25", 1000, 10, {"1,010"}}, CreditCase{"one", 0, 1, {"1"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Wallet, CreditOfZeroSavesAndStopsThePulseAtOnceWithoutTouchingTheLabel) {
  player.cash = 1000;
  start();
  player.cash_text->setText("untouched");
  pulse->setEnabled(true);
  machine.startSequence(player.BalanceUpdate(0));
  EXPECT_FALSE(pulse->enabled());
  EXPECT_EQ(player.cash_text->text(), "untouched");
  ASSERT_TRUE(saved());
  EXPECT_EQ(savedRecord()->cash, 1000u);
}

// The credit is saved with the change, so a count stopped with its owner
// loses only the label's animation.
TEST_F(Wallet, CountStoppedWithItsOwnerKeepsTheCreditAndItsSave) {
  player.cash = 1000;
  start();
  machine.startSequence(player.BalanceUpdate(2500));
  for (int i = 0; i < 10; ++i) frame();
  machine.setActive(false);
  for (int i = 0; i < 120; ++i) frame();
  EXPECT_EQ(player.cash, 3500u);
  EXPECT_TRUE(pulse->enabled()) << "the stopped count never reached its end";
  ASSERT_TRUE(saved());
  EXPECT_EQ(savedRecord()->cash, 3500u);
  player.CashUpdate();  // the next save writes the credited cash
  EXPECT_EQ(player.cash_text->text(), "3,500");
  EXPECT_FALSE(pulse->enabled());
  EXPECT_EQ(savedRecord()->cash, 3500u);
}

TEST_F(Wallet, DiamondsWonAddsWithItsSignRewritesTheLabelAndSaves) {
  player.diamonds = 7;
  start();
  struct Step {
    int32_t x;
    uint64_t diamonds;
  };
  for (Step s : {Step{0, 7}, Step{5, 12}, Step{-2, 10}}) {
    player.diamonds_text->setText("stale");
    std::filesystem::remove(savePath());
    player.DiamondsWon(s.x);
    EXPECT_EQ(player.diamonds, s.diamonds) << s.x;
    EXPECT_EQ(player.diamonds_text->text(), std::to_string(s.diamonds)) << s.x;
    ASSERT_TRUE(saved()) << s.x;
    EXPECT_EQ(savedRecord()->diamonds, s.diamonds) << s.x;
  }
}

// Runs `act` in its frame tick while it is set, then clears it.
class FrameAction : public platform::ComponentOf<FrameAction> {
 public:
  std::function<void()> act;
  void frameTick() override {
    if (act) std::exchange(act, nullptr)();
  }
};

TEST_F(Wallet, SavesAskedForWithinAFrameAreWrittenOnceAtItsEndWithItsLastValues) {
  player.diamonds = 7;
  player.loteryTickets = 1;
  start();
  auto& action = machine.addComponent<FrameAction>();
  bool savedMidFrame = true;
  action.act = [&] {
    player.DiamondsWon(5);
    player.GetLotteryTickets(2);
    player.CashUpdate();
    savedMidFrame = saved();
  };
  std::filesystem::remove(savePath());
  frame();
  EXPECT_FALSE(savedMidFrame);  // nothing written while the frame still runs
  ASSERT_TRUE(saved());
  EXPECT_EQ(savedRecord()->diamonds, 12u);
  EXPECT_EQ(savedRecord()->loteryTickets, 3u);
  // The next frame asks for nothing and writes nothing.
  std::filesystem::remove(savePath());
  frame();
  EXPECT_FALSE(saved());
  // Outside a frame a save is written at once.
  player.DiamondsWon(1);
  ASSERT_TRUE(saved());
  EXPECT_EQ(savedRecord()->diamonds, 13u);
}

// A log that keeps step with the save: text written while the wallet stands
// as saved goes out at once; text written after a change goes out with the
// save of that change (the frame's, one at once outside a frame, or the one
// a hold hands over as it ends), and never before it. Each act writes a
// line, changes the cash (or not), then writes another.
TEST_F(Wallet, LogTextGoesOutWithTheSaveThatHoldsItsChange) {
  struct Case {
    const char* what;
    bool change, inFrame, held;
    bool waits;  // the second line (and the save) wait until the frame or the hold ends
  };
  const Case cases[] = {
      {"nothing changed, in a frame", false, true, false, false},
      {"changed in a frame", true, true, false, true},
      {"changed outside a frame", true, false, false, false},
      {"changed outside a frame, held", true, false, true, true},
  };
  start();
  player.cash = 1000;
  player.CashUpdate();
  auto& action = machine.addComponent<FrameAction>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ostringstream out;
    platform::LogStream log(out);
    const uint64_t before = player.cash, after = before + (c.change ? 500 : 0);
    std::string logMeanwhile;
    uint64_t savedMeanwhile = 0;
    auto act = [&] {
      player.AppendAfterSave(log, "before\n");
      player.cash = after;
      player.AppendAfterSave(log, "after\n");
      logMeanwhile = out.str();
      savedMeanwhile = savedRecord()->cash;
    };
    if (c.inFrame) {
      action.act = act;
      frame();
    } else {
      PlayerScript::SaveHold hold(c.held ? &player : nullptr);
      act();
    }
    EXPECT_EQ(logMeanwhile, c.waits ? "before\n" : "before\nafter\n");
    EXPECT_EQ(savedMeanwhile, c.waits ? before : after);
    EXPECT_EQ(out.str(), "before\nafter\n");
    EXPECT_EQ(savedRecord()->cash, after);
  }
}

TEST_F(Wallet, CashUpdateBringsBothLabelsInLineStopsThePulseAndSaves) {
  start();
  player.cash = 420;  // changed directly, as the shop and the machine do
  player.diamonds = 3;
  pulse->setEnabled(true);
  player.CashUpdate();
  EXPECT_EQ(player.cash_text->text(), "420");
  EXPECT_EQ(player.diamonds_text->text(), "3");
  EXPECT_FALSE(pulse->enabled());
  auto rec = savedRecord();
  ASSERT_TRUE(rec);
  EXPECT_EQ(rec->cash, 420u);
  EXPECT_EQ(rec->diamonds, 3u);
}

TEST_F(Wallet, LotteryTicketsAreAddedAndSaved) {
  player.loteryTickets = 2;
  start();
  player.GetLotteryTickets(3);
  EXPECT_EQ(player.loteryTickets, 5u);
  EXPECT_EQ(savedRecord()->loteryTickets, 5u);
}

TEST_F(Wallet, LootBoxesWithoutAChestCounterChangeNothingAndDoNotSave) {
  player.boxes = 4;
  start();
  player.GetLootBoxes(2);
  EXPECT_EQ(player.boxes, 4);
  EXPECT_FALSE(saved());
}

TEST_F(Wallet, FirstEnableWithoutASaveKeepsTheSceneValuesAndShowsThem) {
  player.cash = 1000;
  player.diamonds = 5;
  player.level = 2;
  start();
  EXPECT_EQ(player.cash, 1000u);
  EXPECT_EQ(player.cash_text->text(), "1,000");
  EXPECT_EQ(player.diamonds_text->text(), "5");
  EXPECT_EQ(player.level_text->text(), "2");
  EXPECT_FALSE(saved()) << "loading does not write";
}

// Quitting must not cost the player what was credited or staked since the
// last save: Escape saves first when the wallet changed, and only then.
TEST_F(Wallet, EscapeSavesAChangedWalletThenEndsTheApp) {
  player.cash = 1000;
  start();
  player.CashUpdate();
  auto savedAt = fs::last_write_time(savePath());
  player.cash = 900;  // a stake taken but not saved yet
  scene.input().push({platform::InputEvent::Kind::Escape});
  frame();
  EXPECT_TRUE(app->quitRequested());
  ASSERT_TRUE(savedRecord());
  EXPECT_EQ(savedRecord()->cash, 900u);

  // Nothing changed since: no write at all.
  fs::last_write_time(savePath(), savedAt - std::chrono::hours(1));
  savedAt = fs::last_write_time(savePath());
  player.SaveIfChanged();
  EXPECT_EQ(fs::last_write_time(savePath()), savedAt);
}

// The credit lands at once and is saved at the end of its frame, while the
// label counts on for a second: leaving in between (the end of autoplay, a
// signal, the window closed, all of which call SaveIfChanged) has nothing
// more to write.
TEST_F(Wallet, LeavingDuringACountFindsTheCreditedCashSaved) {
  player.cash = 1000;
  start();
  player.CashUpdate();
  machine.startSequence(player.BalanceUpdate(2500));
  frame();
  frame();
  ASSERT_TRUE(player.coin_pulse->enabled()) << "still counting";
  EXPECT_EQ(savedRecord()->cash, 3500u);
  player.SaveIfChanged();
  EXPECT_EQ(savedRecord()->cash, 3500u);
}

// Every credit stops at the largest cash instead of wrapping round to almost
// nothing, and the label counts only what was really credited.
TEST_F(Wallet, CreditsSaturateAtTheLargestAmount) {
  struct Case {
    uint64_t cash, win, expected;
  };
  const Case cases[] = {
      {UINT64_MAX - 200, 405, UINT64_MAX},
      {UINT64_MAX, 1, UINT64_MAX},
      {UINT64_MAX - 405, 405, UINT64_MAX},
      {UINT64_MAX - 406, 405, UINT64_MAX - 1},
  };
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cash);
    player.cash = c.cash;
    machine.startSequence(player.BalanceUpdate(c.win));
    for (int i = 0; i < 100; ++i) {  // 25 waits of 0.04 s, each a whole number of frames
      frame();
      EXPECT_LE(shownAmount(player.cash_text->text()), player.cash);
    }
    EXPECT_EQ(player.cash, c.expected);
    EXPECT_EQ(player.cash_text->text(), platform::amountText(c.expected));
    EXPECT_EQ(savedRecord()->cash, c.expected);
  }
  player.diamonds = UINT64_MAX - 1;
  player.DiamondsWon(5);
  EXPECT_EQ(player.diamonds, UINT64_MAX);
  player.DiamondsWon(-3);
  EXPECT_EQ(player.diamonds, UINT64_MAX - 3);
  player.loteryTickets = UINT64_MAX;
  player.GetLotteryTickets(2);
  EXPECT_EQ(player.loteryTickets, UINT64_MAX);
}

// A stake taken while a credit still counts up must not be overwritten by
// the count: the label never shows more than the cash, and ends at the cash.
TEST_F(Wallet, CountUpNeverShowsMoreThanTheCash) {
  player.cash = 4255;
  start();
  machine.startSequence(player.BalanceUpdate(10000));  // 14255 when counted
  for (int i = 0; i < 10; ++i) frame();
  player.cash -= 10000;  // the stake of the next spin, with its label, as the machine takes it
  player.cash_text->setText(std::to_string(player.cash));
  for (int i = 0; i < 90; ++i) {
    frame();
    EXPECT_LE(shownAmount(player.cash_text->text()), player.cash) << "frame " << i;
  }
  EXPECT_FALSE(player.coin_pulse->enabled());
  EXPECT_EQ(player.cash_text->text(), "4,255");
}

TEST_F(Wallet, FrameTickClearsExpBarMovingOnlyWhileTheNewLevelWindowIsUp) {
  start();
  player.expBarMoving = true;
  frame();
  EXPECT_TRUE(player.expBarMoving) << "window hidden";
  window->setActive(true);
  frame();
  EXPECT_FALSE(player.expBarMoving);
  EXPECT_FALSE(app->quitRequested());
}

}  // namespace
}  // namespace player_test
