// libFuzzer entry: see game_data_check.h for what each input must satisfy.
#include "fuzz/game_data_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) { return checkGameData(data, size); }
