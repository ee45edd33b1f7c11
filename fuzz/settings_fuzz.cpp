// A settings file's text, read by the settings reader (see save_fuzz.h).
#include "fuzz/fuzz_support.h"
#include "fuzz/save_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::ReadWriteRead<SaveRecords::GameSettings>(data, size, "settings.save");
}
