// The settings reader around the TOML library: any text either gives values
// or a one-line reason, never a crash, a hang or an exception.
#include "engine/platform/settings.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > qv::Settings::kMaxBytes) return 0;  // the file reader refuses these unread
  qv::Settings::setForTesting({});
  std::string problem;
  if (!qv::Settings::parse(fuzz::bytes(data, size), "settings.toml", &problem)) {
    FUZZ_CHECK(fuzz::oneLine(problem), problem);
    return 0;
  }
  (void)qv::Settings::get("backend.url");
  return 0;
}
