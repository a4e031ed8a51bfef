// Where the tests find the source tree and the programs of this build. Set
// by the build in source_paths.cpp alone, so that every other test object
// is the same in every clone of the tree.
#pragma once

#include <string>

namespace testing_support {

// The source folder, without a slash at the end.
const std::string& sourceDir();
// The game and the soak tool of this build.
const char* gameExecutable();
const char* soakExecutable();

}  // namespace testing_support
