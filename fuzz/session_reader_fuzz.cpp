// libFuzzer entry: see session_reader_check.h for what each input must satisfy.
#include "fuzz/session_reader_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  return checkSessionReader(data, size);
}
