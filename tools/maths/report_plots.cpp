/*
 * Writes two data files per machine and one gnuplot script that draws both pictures from them,
 * then runs gnuplot once over the whole script. Data passes to gnuplot only through these files,
 * so they must be complete before it starts. The first failure ends the work and is returned as
 * text, leaving files already written in place.
 */
#include "tools/maths/report_plots.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

extern char** environ;

namespace {

// Runs gnuplot on the script with no shell in between; "" or what went wrong.
std::string runGnuplot(const std::string& script) {
  std::string prog = "gnuplot", arg = script;
  // The argument list takes writable char pointers, hence the local strings, and must end in null.
  char* argv[] = {prog.data(), arg.data(), nullptr};
  pid_t pid = 0;
  if (int e = posix_spawnp(&pid, "gnuplot", nullptr, nullptr, argv, environ); e != 0)
    return "cannot start gnuplot (install gnuplot-nox, as ./setup.sh does)";
  int status = 0;
  // A child killed by a signal has no exit code, so WIFEXITED is asked before WEXITSTATUS is read.
  if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return "gnuplot failed on " + script;
  return "";
}

}  // namespace

std::string writeReportPlots(const std::string& dir, const std::vector<MachinePlotData>& machines) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // A directory that already exists is no error here, and with `ec` a failure is reported instead
  // of thrown.
  fs::create_directories(dir, ec);
  if (ec) return "--out: cannot create " + dir + ": " + ec.message();
  const std::string script = (fs::path(dir) / "plots.gp").string();
  std::ofstream gp(script, std::ios::binary | std::ios::trunc);
  gp << "set terminal pngcairo size 960,600 enhanced font 'DejaVu Sans,11'\n"
        "set grid\nset key top right\n";
  for (const MachinePlotData& m : machines) {
    const fs::path wins = fs::path(dir) / (m.machine + "-wins.dat");
    const fs::path ret = fs::path(dir) / (m.machine + "-return.dat");
    std::ofstream w(wins, std::ios::binary | std::ios::trunc);
    w << "# win in stakes, probability of one spin\n";
    for (auto [x, p] : m.exact.winDistribution) w << x << " " << p << "\n";
    std::ofstream r(ret, std::ios::binary | std::ios::trunc);
    r << "# spins, return so far\n";
    for (auto [n, v] : m.convergence) r << n << " " << v << "\n";
    // A stream that could not be opened stays failed through its writes, so one test here covers
    // the opening too.
    if (!w || !r) return "--out: cannot write into " + dir;
    char exact[64];
    std::snprintf(exact, sizeof exact, "%.6f", m.exact.returnRate);
    // A log axis has no place for a win of zero, so the title carries that share: a hit rate of
    // 0.25 reads "no win: 75 %". In the second plot the bare number `exact` is a constant
    // function, drawn as a level line.
    gp << "set output '" << (fs::path(dir) / (m.machine + "-wins.png")).string() << "'\n"
       << "set title \"" << m.machine << ": one spin's win (exact; no win: "
       << (1 - m.exact.hitRate) * 100 << " %)\"\n"
       << "set logscale xy\nset xlabel 'win in stakes'\nset ylabel 'probability'\nset format y '10^{%L}'\n"
       << "plot '" << wins.string() << "' using 1:2 with impulses lw 2 title 'probability of the win', '"
       << wins.string() << "' using 1:2 with points pt 7 ps 0.6 notitle\n"
       << "unset logscale\nset format y '%g'\n"
       << "set output '" << (fs::path(dir) / (m.machine + "-return.png")).string() << "'\n"
       << "set title \"" << m.machine << ": return of one simulated run\"\n"
       << "set logscale x\nset xlabel 'spins played'\nset ylabel 'return'\n"
       << "plot '" << ret.string() << "' using 1:2 with lines lw 2 title 'simulated', " << exact
       << " with lines lw 2 dt 2 title 'exact " << m.exact.returnRate * 100 << " %'\n"
       << "unset logscale\n";
  }
  // Closing flushes the script before gnuplot reads it, and a failed flush shows in the test
  // below.
  gp.close();
  if (!gp) return "--out: cannot write " + script;
  return runGnuplot(script);
}
