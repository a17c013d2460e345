// libFuzzer target: see CheckPgBinaryValue in checks/FuzzChecks.h.
#include "FuzzChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  return fuzzchecks::RunFuzzInput(fuzzchecks::CheckPgBinaryValue, data, size);
}
