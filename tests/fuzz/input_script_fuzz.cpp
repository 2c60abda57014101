// The scripted-input reader: any text either parses into sorted, finite events
// or is refused with one line that names the line it stopped at.
#include <cmath>

#include "headless/input_script.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = fuzz::bytes(data, size);
  headless::InputScript script;
  std::string error;
  if (!headless::parseInputScript(text, script, error)) {
    FUZZ_CHECK(fuzz::oneLine(error), error);
    FUZZ_CHECK(error.rfind("input line ", 0) == 0, error);
    return 0;
  }
  double last = 0;
  for (const auto& e : script.events) {
    FUZZ_CHECK(std::isfinite(e.at) && e.at >= last, "event time " + std::to_string(e.at));
    FUZZ_CHECK(std::isfinite(e.x) && std::isfinite(e.y), "point coordinates");
    FUZZ_CHECK(!e.action.empty() && e.line > 0, "event without action or line");
    last = e.at;
  }
  return 0;
}
