// The report's plots: per machine, the distribution of one spin's win in
// stakes (log scales) and the return of a simulated run converging on the
// exact figure. Drawn by gnuplot (Debian's gnuplot-nox), run without a shell.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "machine/maths/exact_model.h"

struct MachinePlotData {
  std::string machine;
  slotmaths::ExactFigures exact;
  std::vector<std::pair<double, double>> convergence;  // (spins played, return so far)
};

// Writes DIR/<machine>-wins.png and DIR/<machine>-return.png (and the data and
// script they are drawn from). Returns "" or what went wrong.
std::string writeReportPlots(const std::string& dir, const std::vector<MachinePlotData>& machines);
