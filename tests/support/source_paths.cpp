/*
 * Hands the tests the paths that the build passes in as REELSIDE_ macros, through plain functions.
 */
#include "support/source_paths.h"

namespace testing_support {

const std::string& sourceDir() {
  static const std::string dir = REELSIDE_SOURCE_DIR;
  return dir;
}

const char* gameExecutable() { return REELSIDE_EXECUTABLE; }
const char* soakExecutable() { return REELSIDE_SOAK_EXECUTABLE; }

}  // namespace testing_support
