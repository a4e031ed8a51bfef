// reelside-maths: the machines' exact long-run figures, the fast simulator
// with its confidence interval, merging simulations run apart, and the
// report with its table and plots. `runMathsCli` is the whole program; main
// only hands it the command line.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "machine/maths/exact_model.h"

// Runs one command. Exit codes: 0 done, 1 a simulation disagrees with the
// exact figure or a file cannot be written, 2 bad input (named on `err`).
int runMathsCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The README's fair-play table: its head and one row per machine, as the
// report writes them.
std::string fairPlayTableHead();
std::string fairPlayTableRow(const std::string& machine, const slotmaths::ExactFigures& f);
