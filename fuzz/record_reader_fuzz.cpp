// libFuzzer entry: see record_reader_check.h for what each input must satisfy.
#include "fuzz/record_reader_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return checkRecordReader(data, size);
}
