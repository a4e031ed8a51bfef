/*
 * Works out the long-run return and related figures of slot machines exactly, plays the same
 * machines by simulation, and holds the two against each other. runMathsCli picks a command by the
 * first argument; the command parses its flags, loads the game data and builds one ReelSet for a
 * machine at a stake, which feeds both the exact enumeration and the simulator. Simulated totals
 * can be saved as JSON and merged later, guarded by a fingerprint of the rules and by their seed
 * ranges. Helpers report wrong input by throwing, and only runMathsCli turns that into a message
 * and an exit code.
 */
#include "tools/maths/maths_cli.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/game/game_data.h"
#include "machine/maths/fast_simulator.h"
#include "machine/maths/spin_log.h"
#include "machine/maths/stake_tiers.h"
#include "tools/maths/report_plots.h"

using slotmaths::ExactFigures;
using slotmaths::FastSimulator;
using slotmaths::ReelSet;
using slotmaths::SimTotals;

namespace {

// The defaults named here are written out again in cmdSimulate and cmdReport, so change them
// together.
constexpr const char* kUsage =
    "usage: reelside-maths COMMAND ...\n"
    "  exact MACHINE [--stake S] [--threads T]\n"
    "      the exact long-run figures, by enumeration of every stop combination\n"
    "  simulate MACHINE --spins N --seed S [--threads T] [--run-spins L] [--stake S]\n"
    "                   [--out FILE] [--spin-log FILE]\n"
    "      plays seeds S, S+1, ... for L spins each (default 1000000) until N spins,\n"
    "      with a 99 % interval for the return and a verdict on the exact figure;\n"
    "      --out writes the totals for merge, --spin-log the game's spin log (one run)\n"
    "  merge FILE...\n"
    "      adds simulations of disjoint seed ranges (from --out) into one result\n"
    "  report [--out DIR] [--spins N] [--seed S]\n"
    "      the table of all machines and two PNG plots per machine in DIR\n"
    "      (default maths-report); N simulated spins per machine (default 10000000)\n"
    "  check FILE [--threads T]\n"
    "      loads game data FILE as the game does and holds each machine's stated\n"
    "      return_percent to its exact return at its first stake: more than\n"
    "      0.01 points apart fails\n"
    "every other command takes --data FILE (default: the shipped data/game.json)\n";

// How far a stated return may lie from the exact one, in percentage points:
// the paytable states it to two decimals.
constexpr double kStatedReturnTolerance = 0.01;

// Two-sided: 99 % of a normal distribution lies within this many standard errors of its mean,
// leaving 0.5 % on each side.
constexpr double kZ99 = 2.5758293035489;

// Not derived from std::exception on purpose of the handlers: it passes through those in
// readSimulation, and runMathsCli can give it an exit code of its own.
struct BadInput {
  std::string message;
};

// Being noreturn, it lets callers go on to use a pointer or optional right after the check without
// an else.
[[noreturn]] void bad(const std::string& m) { throw BadInput{m}; }

// Takes digits only, and all of the text: "1e6" stops at the "e" and is refused, as are a sign, a
// space, an empty value and a number past 64 bits.
uint64_t wholeNumber(const std::string& flag, const std::string& v) {
  uint64_t x = 0;
  auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), x);
  if (v.empty() || ec != std::errc() || p != v.data() + v.size())
    bad(flag + ": \"" + v + "\" is not a whole number from 0 to 18446744073709551615");
  return x;
}

// Flags after the command: --name VALUE pairs and plain words.
struct Args {
  // Words keep the order they were given in; flag keys keep their leading dashes.
  std::vector<std::string> words;
  std::map<std::string, std::string> flags;
};

// Reads from index `from` on, and needs args[0] for its messages. For example "exact classic
// --stake 200" gives the word "classic" and the flag "--stake" with "200".
Args parseArgs(const std::vector<std::string>& args, std::size_t from, const std::vector<std::string>& known) {
  Args a;
  for (std::size_t i = from; i < args.size(); ++i) {
    const std::string& s = args[i];
    if (s.rfind("--", 0) != 0) {
      a.words.push_back(s);
      continue;
    }
    if (std::find(known.begin(), known.end(), s) == known.end()) bad(s + ": unknown flag for " + args[0]);
    if (i + 1 >= args.size()) bad(s + ": needs a value");
    if (a.flags.count(s)) bad(s + ": given twice");
    // Steps over the value as well, so it is not read as a word or flag; a value may itself begin
    // with dashes.
    a.flags[s] = args[++i];
  }
  return a;
}

// Returns the data by value. The caller must keep it in a variable, since machineOf hands out
// references into it.
GameData loadData(const Args& a) {
  std::string error;
  const std::string file = a.flags.count("--data") ? a.flags.at("--data") : defaultGameDataPath();
  auto d = loadGameData(file, error);
  if (!d) bad("game data: " + error);
  return *d;
}

// The result points into `d` and is valid only as long as `d` lives.
const MachineData& machineOf(const GameData& d, const std::string& name) {
  const MachineData* m = d.machine(name);
  if (!m) {
    std::string names;
    for (const MachineData& x : d.machines) names += (names.empty() ? "" : ", ") + x.machine_name;
    bad("unknown machine \"" + name + "\" (the game data has " + names + ")");
  }
  return *m;
}

// The stake the figures are for: the level-1 base unless --stake says otherwise.
uint64_t stakeOf(const Args& a, const MachineData& machine) {
  if (a.flags.count("--stake")) {
    uint64_t s = wholeNumber("--stake", a.flags.at("--stake"));
    // Wins are measured in stakes, so a stake of 0 would leave no unit.
    if (s == 0) bad("--stake: must be at least 1");
    return s;
  }
  return machine.stakes[0].base;
}

// The rules are validated before the ReelSet is built from them, so a machine that cannot be
// worked out ends as a message naming it.
ReelSet reelsOf(const MachineData& m, uint64_t stake) {
  slotmaths::MachineRules rules = machineRulesOf(m, stake);
  std::string why;
  if (!ReelSet::validate(rules, why)) bad("machine \"" + m.machine_name + "\": " + why);
  return ReelSet(rules);
}

int threadsOf(const Args& a) {
  // hardware_concurrency() may return 0 when the number is not known; one thread is used then.
  if (!a.flags.count("--threads")) return int(std::max(1u, std::thread::hardware_concurrency()));
  uint64_t t = wholeNumber("--threads", a.flags.at("--threads"));
  if (t < 1 || t > 1024) bad("--threads: must be 1 to 1024");
  return int(t);
}

// An empty result becomes an input error that carries the reason given in `why`.
ExactFigures exactOf(const ReelSet& rs, int threads) {
  std::string why;
  auto f = slotmaths::exactFigures(rs, why, threads);
  if (!f) bad("machine \"" + rs.rules().name + "\": " + why);
  return *f;
}

// An identity of the data a simulation was played on, so merges of other data are refused.
std::string dataFingerprint(const slotmaths::MachineRules& s) {
  // The header is made with seed 0 whatever seed was played, so runs of different seeds over the
  // same rules share a fingerprint and can be merged. The bonus symbol and the multipliers are
  // appended so that a change in them counts too.
  std::string text = slotmaths::spinLogHeader(0, s, std::nullopt) + s.roles.bonus;
  for (const auto& m : s.roles.multipliers) text += " " + m.symbol + "x" + std::to_string(m.factor);
  // Mixes in one byte at a time, wrapping at 64 bits. Saved simulations hold the result, so a
  // change to the text or the constants makes merge refuse them.
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  // 16 hex digits and the closing zero.
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

// The rates are fractions and are printed as percentages. Awards are turned round: 0.005 awards
// per paid spin reads as one in 200.0, and none at all as infinity.
void printExact(std::ostream& out, const ReelSet& rs, const ExactFigures& f) {
  char buf[512];
  std::snprintf(buf, sizeof buf,
                "machine %s at stake %llu: %d stops, %llu stop combinations, %d carried states in the long run\n"
                "return           %.6f %%\n"
                "hit rate         %.4f %% of spins pay\n"
                "big wins         %.4f %% of spins pay 8 stakes or more\n"
                "free spins       %.4f %% of spins; one award in %.1f paid spins\n"
                "mean win         %.6f stakes a spin (multipliers %.6f on average)\n"
                "volatility       %.4f stakes (standard deviation of one spin's win)\n",
                rs.rules().name.c_str(), static_cast<unsigned long long>(rs.rules().stake), rs.stops(),
                static_cast<unsigned long long>(f.combinations), f.states, f.returnRate * 100, f.hitRate * 100,
                f.bigWinRate * 100, f.freeSpinShare * 100,
                f.awardsPerPaidSpin > 0 ? 1 / f.awardsPerPaidSpin : INFINITY, f.meanWinStakes, f.meanMultiplier,
                f.sdStakes);
  out << buf;
}

// ---- simulation results ----
struct Simulation {
  // `data` holds the fingerprint from dataFingerprint, not the game data or its path.
  std::string machine, data;
  uint64_t stake = 0, runSpins = 0;
  // The end is left out: three runs from seed 5 are stored as 5 and 8.
  std::vector<std::pair<uint64_t, uint64_t>> seeds;  // [first, end) ranges
  SimTotals t;
};

struct Interval {
  // While this is false, lo and hi mean nothing and must not be used.
  bool known = false;
  double lo = 0, hi = 0;
};

// The 99 % interval of the return from the batch means of the ratio estimator.
Interval intervalOf(const SimTotals& t) {
  Interval iv;
  // Too few batches give no usable spread, and a zero sum in `bs` could not be divided by.
  if (t.batches < 30 || t.bs <= 0) return iv;
  const long double k = t.batches, r = t.bw / t.bs, sMean = t.bs / k;
  // The sum over batches of (w - r s) squared, written out in the stored sums so that no batch
  // needs to be kept. As r is the ratio of the totals, these differences add up to zero and no
  // mean has to be taken off.
  const long double d2 = t.bw2 - 2 * r * t.bws + r * r * t.bs2;
  // Rounding can push d2 slightly below zero, hence the max. With k = 100, d2 = 99 and sMean =
  // 1000 the error is sqrt(1 / 100) / 1000 = 0.0001, so the interval reaches about 0.026
  // percentage points to either side.
  const long double se = std::sqrt(std::max<long double>(0, d2 / (k - 1)) / k) / sMean;
  iv.known = true;
  iv.lo = double(r - kZ99 * se);
  iv.hi = double(r + kZ99 * se);
  return iv;
}

// Prints the simulation; returns 1 when the exact figure lies outside its interval.
int printSimulation(std::ostream& out, const Simulation& s, const ExactFigures& exact) {
  const SimTotals& t = s.t;
  // The return counts paid spins only, because free spins cost no stake, while the other rates are
  // over all spins. With 1000 spins, 900 of them paid, and 855 stakes won, the return is 95 % but
  // the mean win 0.855. `spins` must not be 0; simulate and readSimulation both refuse that.
  const double spins = double(t.spins), ret = t.paidSpins ? double(t.winStakes) / double(t.paidSpins) : 0;
  const double mean = double(t.winStakes) / spins;
  // Mean of the squares less the square of the mean, held at zero or above against rounding.
  const double sd = std::sqrt(std::max(0.0, double(t.winStakes2) / spins - mean * mean));
  char buf[640];
  std::snprintf(buf, sizeof buf,
                "machine %s at stake %llu: %llu spins simulated from %zu seed range(s)\n"
                "return           %.6f %%\n"
                "hit rate         %.4f %% of spins pay\n"
                "big wins         %.4f %% of spins pay 8 stakes or more\n"
                "free spins       %.4f %% of spins; one award in %.1f paid spins\n"
                "volatility       %.4f stakes\n",
                s.machine.c_str(), static_cast<unsigned long long>(s.stake), static_cast<unsigned long long>(t.spins),
                s.seeds.size(), ret * 100, double(t.hits) / spins * 100, double(t.bigWins) / spins * 100,
                (1 - double(t.paidSpins) / spins) * 100, t.awards ? double(t.paidSpins) / double(t.awards) : INFINITY,
                sd);
  out << buf;
  const Interval iv = intervalOf(t);
  if (!iv.known) {
    out << "99 % interval   not known: it needs at least 30 batches of " << FastSimulator::kBatchSpins
        << " spins\n";
    // Too short a simulation is no disagreement, so it does not fail the command.
    return 0;
  }
  std::snprintf(buf, sizeof buf, "99 %% interval   %.6f %% to %.6f %%\nexact return     %.6f %%: %s\n", iv.lo * 100,
                iv.hi * 100, exact.returnRate * 100,
                exact.returnRate >= iv.lo && exact.returnRate <= iv.hi ? "inside the interval, the simulation agrees"
                                                                       : "OUTSIDE the interval, the simulation disagrees");
  out << buf;
  // Becomes the exit code. A 99 % interval misses a correct figure about once in 100 simulations,
  // so a single 1 is a hint and not proof.
  return exact.returnRate >= iv.lo && exact.returnRate <= iv.hi ? 0 : 1;
}

// 21 significant digits are enough for an 80-bit long double to come back unchanged through stold.
std::string number(long double x) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.21Lg", x);
  return buf;
}

// The keys must match those readSimulation asks for, as it refuses a file that lacks one.
void writeSimulation(const std::string& file, const Simulation& s) {
  nlohmann::json j;
  // Compared as a whole on reading; change it when the meaning of a field changes, so that older
  // files are refused and not misread.
  j["format"] = "reelside-maths simulation 1";
  j["machine"] = s.machine;
  j["data"] = s.data;
  j["stake"] = s.stake;
  j["run_spins"] = s.runSpins;
  // The first push_back turns the empty value into an array; each range becomes a pair of numbers
  // in it.
  for (auto [a, b] : s.seeds) j["seeds"].push_back({a, b});
  const SimTotals& t = s.t;
  j["spins"] = t.spins;
  j["paid_spins"] = t.paidSpins;
  j["hits"] = t.hits;
  j["big_wins"] = t.bigWins;
  j["awards"] = t.awards;
  j["batches"] = t.batches;
  // Long sums as text, so that no digits are lost on the way through JSON.
  for (auto [key, v] : {std::pair{"win_stakes", t.winStakes}, {"win_stakes2", t.winStakes2}, {"bw", t.bw},
                        {"bs", t.bs}, {"bw2", t.bw2}, {"bs2", t.bs2}, {"bws", t.bws}})
    j["sums"][key] = number(v);
  std::ofstream f(file, std::ios::binary | std::ios::trunc);
  f << j.dump(1) << "\n";
  // A runtime_error and not bad(): the arguments were in order, so the exit code is 1 and not 2.
  if (!f) throw std::runtime_error("--out: cannot write " + file);
}

// Turns missing keys, wrong types and broken JSON into one input error that names the file.
Simulation readSimulation(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) bad(file + ": cannot be read");
  Simulation s;
  try {
    nlohmann::json j = nlohmann::json::parse(in);
    if (j.at("format") != "reelside-maths simulation 1") bad(file + ": not a simulation written by --out");
    s.machine = j.at("machine");
    s.data = j.at("data");
    s.stake = j.at("stake");
    s.runSpins = j.at("run_spins");
    for (const auto& r : j.at("seeds")) {
      uint64_t a = r.at(0), b = r.at(1);
      // An empty range would also slip past the overlap test in cmdMerge.
      if (b <= a) bad(file + ": seeds: an empty or reversed range");
      s.seeds.push_back({a, b});
    }
    SimTotals& t = s.t;
    t.spins = j.at("spins");
    t.paidSpins = j.at("paid_spins");
    t.hits = j.at("hits");
    t.bigWins = j.at("big_wins");
    t.awards = j.at("awards");
    t.batches = j.at("batches");
    const auto& sums = j.at("sums");
    // stold reports bad or too large numbers with exceptions derived from std::logic_error, which
    // the last handler catches.
    auto sum = [&](const char* k) { return std::stold(sums.at(k).get<std::string>()); };
    t.winStakes = sum("win_stakes");
    t.winStakes2 = sum("win_stakes2");
    t.bw = sum("bw");
    t.bs = sum("bs");
    t.bw2 = sum("bw2");
    t.bs2 = sum("bs2");
    t.bws = sum("bws");
    // printSimulation divides by the spins, and without seeds merge could not tell whether runs
    // repeat.
    if (t.spins == 0 || t.paidSpins > t.spins || s.seeds.empty()) bad(file + ": totals do not add up");
  } catch (const nlohmann::json::exception& e) {
    bad(file + ": " + e.what());
  } catch (const std::logic_error& e) {  // stold
    bad(file + ": a sum is not a number");
  }
  return s;
}

int cmdExact(const std::vector<std::string>& args, std::ostream& out) {
  Args a = parseArgs(args, 1, {"--stake", "--threads", "--data"});
  if (a.words.size() != 1) bad("exact: name one machine");
  GameData d = loadData(a);
  const MachineData& m = machineOf(d, a.words[0]);
  // The ReelSet carries the stake in its rules, so the figures and the printed heading speak of
  // the same one.
  ReelSet rs = reelsOf(m, stakeOf(a, m));
  printExact(out, rs, exactOf(rs, threadsOf(a)));
  return 0;
}

int cmdSimulate(const std::vector<std::string>& args, std::ostream& out) {
  Args a = parseArgs(args, 1, {"--spins", "--seed", "--threads", "--run-spins", "--stake", "--out", "--spin-log", "--data"});
  if (a.words.size() != 1) bad("simulate: name one machine");
  if (!a.flags.count("--spins")) bad("--spins: missing (how many spins to simulate)");
  if (!a.flags.count("--seed")) bad("--seed: missing (the first seed of the range)");
  const uint64_t spins = wholeNumber("--spins", a.flags.at("--spins"));
  if (spins == 0) bad("--spins: must be at least 1");
  const uint64_t seed = wholeNumber("--seed", a.flags.at("--seed"));
  const uint64_t runSpins = a.flags.count("--run-spins") ? wholeNumber("--run-spins", a.flags.at("--run-spins")) : 1000000;
  if (runSpins == 0) bad("--run-spins: must be at least 1");
  // Rounds up: 2500000 spins in runs of 1000000 need 3 seeds.
  const uint64_t runs = (spins + runSpins - 1) / runSpins;
  // The end of the range, seed + runs, is stored as well and must fit into 64 bits.
  if (seed > UINT64_MAX - runs) bad("--seed: the seed range passes 18446744073709551615");
  GameData d = loadData(a);
  const MachineData& m = machineOf(d, a.words[0]);
  ReelSet rs = reelsOf(m, stakeOf(a, m));
  const int threads = threadsOf(a);
  // Worked out before the simulation, so a machine without exact figures is refused before any
  // spins are played.
  const ExactFigures exact = exactOf(rs, threads);
  FastSimulator sim(rs);

  Simulation s{m.machine_name, dataFingerprint(rs.rules()), rs.rules().stake, runSpins, {{seed, seed + runs}}, {}};
  if (a.flags.count("--spin-log")) {
    // The log has one header with one seed, and its lines are numbered through, so it can hold
    // only a single run.
    if (runs != 1) bad("--spin-log: writes one run; give --spins at most --run-spins");
    const std::string file = a.flags.at("--spin-log");
    std::ofstream log(file, std::ios::binary | std::ios::trunc);
    if (!log) bad("--spin-log: cannot write " + file);
    log << slotmaths::spinLogHeader(seed, rs.rules(), std::nullopt);
    uint64_t n = 0;
    // Called for each spin while the totals gather in s.t. A stop picks a column of symbol
    // indices, which are turned into names for the log line.
    sim.runSeed(seed, spins, s.t, [&](const slotmaths::SpinRecord& r) {
      slotmaths::GridNames g;
      for (int reel = 0; reel < slotmaths::kReels; ++reel)
        for (int row = 0; row < slotmaths::kRows; ++row) g[reel][row] = rs.symbols()[rs.column(r.stops[reel])[row]];
      log << slotmaths::spinLogLine(++n, r, g, std::nullopt);
    });
    // Writes to the log are not checked one by one; a failed one leaves the stream in a failed
    // state, which shows here.
    if (!log) bad("--spin-log: cannot write " + file);
  } else {
    s.t = slotmaths::simulateSeeds(sim, seed, spins, runSpins, threads);
  }
  // Saved before the verdict, so the totals are kept even when the simulation disagrees and the
  // command returns 1.
  if (a.flags.count("--out")) writeSimulation(a.flags.at("--out"), s);
  return printSimulation(out, s, exact);
}

// The first file sets machine, data, stake and run length; each later one must match it before its
// totals are added.
int cmdMerge(const std::vector<std::string>& args, std::ostream& out) {
  Args a = parseArgs(args, 1, {"--data"});
  if (a.words.empty()) bad("merge: name the files written by simulate --out");
  Simulation all;
  for (std::size_t i = 0; i < a.words.size(); ++i) {
    Simulation s = readSimulation(a.words[i]);
    if (i == 0) {
      all = s;
      continue;
    }
    if (s.machine != all.machine || s.data != all.data || s.stake != all.stake || s.runSpins != all.runSpins)
      bad(a.words[i] + ": another machine, game data, stake or run length than " + a.words[0]);
    // Tests the new ranges against those of all earlier files. As ends are left out, 1 to 4 and 4
    // to 6 only touch and are accepted, while 1 to 4 and 3 to 6 share seed 3 and are refused.
    // Naming a file twice fails here too, which matters because repeated spins would narrow the
    // interval without adding knowledge.
    for (auto r : s.seeds)
      for (auto q : all.seeds)
        if (r.first < q.second && q.first < r.second)
          bad(a.words[i] + ": seeds " + std::to_string(r.first) + " to " + std::to_string(r.second - 1) +
              " were played already");
    all.seeds.insert(all.seeds.end(), s.seeds.begin(), s.seeds.end());
    all.t.add(s.t);
  }
  GameData d = loadData(a);
  const MachineData& m = machineOf(d, all.machine);
  // Passes the saved stake off as a --stake flag, so stakeOf and reelsOf rebuild the rules the
  // spins were played by.
  Args stake;
  stake.flags["--stake"] = std::to_string(all.stake);
  ReelSet rs = reelsOf(m, stakeOf(stake, m));
  // The files agree with each other by now, but the exact figure comes from the data just loaded,
  // and comparing it with spins played by other rules would mean nothing.
  if (dataFingerprint(rs.rules()) != all.data) bad("merge: the simulations were played on other game data than today's");
  std::sort(all.seeds.begin(), all.seeds.end());
  return printSimulation(out, all, exactOf(rs, 0));
}

int cmdCheck(const std::vector<std::string>& args, std::ostream& out) {
  Args a = parseArgs(args, 1, {"--threads"});
  if (a.words.size() != 1) bad("check: name one game data file");
  Args data;
  // loadData reads its path from the --data flag, so the plain word is handed over as one.
  data.flags["--data"] = a.words[0];
  GameData d = loadData(data);
  const int threads = threadsOf(a);
  int wrong = 0;
  for (const MachineData& m : d.machines) {
    ReelSet rs = reelsOf(m, m.stakes[0].base);
    const double exact = exactOf(rs, threads).returnRate * 100, stated = m.returnPercent;
    // The small extra keeps a gap of exactly 0.01 from failing through rounding. Stated 95.12
    // against exact 95.1268 passes; against 95.1310 it fails.
    const bool ok = std::fabs(stated - exact) <= kStatedReturnTolerance + 1e-9;
    char buf[320];
    std::snprintf(buf, sizeof buf, "machine %s: return_percent %.2f, exact return %.4f %%%s\n", m.machine_name.c_str(),
                  stated, exact, ok ? "" : ": more than 0.01 points apart");
    out << buf;
    // Goes on after a mismatch, so one run lists every machine that is off.
    if (!ok) ++wrong;
  }
  if (wrong) {
    out << a.words[0] << ": " << wrong << " machine(s) state a return that is not their exact one\n";
    return 1;
  }
  out << a.words[0] << ": every stated return is the exact one\n";
  return 0;
}

// Prints a table row per machine as soon as it is worked out and gathers the plot data on the way;
// the plots are written together at the end.
int cmdReport(const std::vector<std::string>& args, std::ostream& out) {
  Args a = parseArgs(args, 1, {"--out", "--spins", "--seed", "--data"});
  if (!a.words.empty()) bad("report: unexpected \"" + a.words[0] + "\"");
  const std::string dir = a.flags.count("--out") ? a.flags.at("--out") : "maths-report";
  const uint64_t spins = a.flags.count("--spins") ? wholeNumber("--spins", a.flags.at("--spins")) : 10000000;
  if (spins == 0) bad("--spins: must be at least 1");
  const uint64_t seed = a.flags.count("--seed") ? wholeNumber("--seed", a.flags.at("--seed")) : 1;
  GameData d = loadData(a);
  std::vector<MachinePlotData> plots;
  out << fairPlayTableHead();
  for (const MachineData& m : d.machines) {
    // Without flags, stakeOf gives the machine's first base stake.
    ReelSet rs = reelsOf(m, stakeOf(Args{}, m));
    const ExactFigures f = exactOf(rs, 0);
    out << fairPlayTableRow(m.machine_name, f);
    MachinePlotData p{m.machine_name, f, {}};
    // The return of one long run at checkpoints spaced evenly on a log scale.
    FastSimulator sim(rs);
    // The machine's name goes into the stream seed, so machines draw from streams of their own and
    // the same --seed repeats the same plots.
    platform::Random rng(platform::Random::streamSeed(seed, slotmaths::reelStreamName(m.machine_name)));
    // Kept outside the loop with the totals and the generator, so the pieces between checkpoints
    // join into one continuous run and each point shows the return since its start.
    slotmaths::CarriedValues state;
    SimTotals t;
    uint64_t done = 0;
    // Each checkpoint lies 12 % beyond the last and is cut to a whole number, the final one to
    // `spins`: for 120 spins they are 100, 112 and 120.
    for (double at = 100; done < spins; at *= 1.12) {
      const uint64_t to = std::min<uint64_t>(spins, uint64_t(at));
      if (to <= done) continue;
      sim.run(rng, to - done, t, state);
      done = to;
      // No return exists before the first paid spin, so no point is drawn.
      if (t.paidSpins) p.convergence.push_back({double(done), double(t.winStakes) / double(t.paidSpins)});
    }
    plots.push_back(std::move(p));
  }
  std::string why = writeReportPlots(dir, plots);
  if (!why.empty()) {
    // Sends out the finished table before the error message is written to the other stream.
    out.flush();
    throw std::runtime_error(why);
  }
  out << "\nplots: " << dir << "/<machine>-wins.png, " << dir << "/<machine>-return.png\n";
  return 0;
}

}  // namespace

// A Markdown table head; its seven columns must keep the order of the values in fairPlayTableRow.
std::string fairPlayTableHead() {
  return "| machine | return | paying spins | big wins (8x or more) | free spins | free-spin award | volatility |\n"
         "|---|---|---|---|---|---|---|\n";
}

// Formats one machine's exact figures, so a return rate of 0.9512 reads 95.1200 %. A machine that
// never awards free spins shows its award as 1 in infinity.
std::string fairPlayTableRow(const std::string& machine, const ExactFigures& f) {
  char buf[256];
  std::snprintf(buf, sizeof buf, "| %s | %.4f %% | %.2f %% | %.3f %% | %.2f %% of spins | 1 in %.1f paid spins | %.2f stakes |\n",
                machine.c_str(), f.returnRate * 100, f.hitRate * 100, f.bigWinRate * 100, f.freeSpinShare * 100,
                f.awardsPerPaidSpin > 0 ? 1 / f.awardsPerPaidSpin : INFINITY, f.sdStakes);
  return buf;
}

// Returns the exit code: 0 for success, 1 when figures disagree or the work fails, 2 for wrong
// input.
int runMathsCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  try {
    if (args.empty() || args[0] == "--help" || args[0] == "help") {
      (args.empty() ? err : out) << kUsage;
      // Help that was asked for is a success on the normal output; a missing command prints the
      // same text as an error.
      return args.empty() ? 2 : 0;
    }
    if (args[0] == "exact") return cmdExact(args, out);
    if (args[0] == "simulate") return cmdSimulate(args, out);
    if (args[0] == "merge") return cmdMerge(args, out);
    if (args[0] == "report") return cmdReport(args, out);
    if (args[0] == "check") return cmdCheck(args, out);
    // bad() throws, so control does not run off the end of the try block without a return value.
    bad("unknown command \"" + args[0] + "\" (exact, simulate, merge, report or check)");
  } catch (const BadInput& e) {
    err << "reelside-maths: " << e.message << "\n";
    return 2;
  } catch (const std::exception& e) {
    err << "reelside-maths: " << e.what() << "\n";
    return 1;
  }
}
