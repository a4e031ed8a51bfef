// reelside-maths: the machines' exact figures, simulator and report.
#include <iostream>
#include <string>
#include <vector>

#include "tools/maths/maths_cli.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return runMathsCli(args, std::cout, std::cerr);
}
