// libFuzzer entry: see settings_check.h for what each input must satisfy.
#include "fuzz/settings_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) { return checkSettings(data, size); }
