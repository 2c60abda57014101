// The replay reader: any bytes either read as a replay, which writes back to
// bytes that read as the same replay, or are refused with one line.
#include "game/replay/replay_file.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes = fuzz::bytes(data, size);
  replay::ParseResult r = replay::parseReplay(bytes);
  if (!r.replay) {
    FUZZ_CHECK(fuzz::oneLine(r.error), r.error);
    return 0;
  }
  FUZZ_CHECK(r.replay->frameCount() <= replay::kMaxFrames, "frame count");
  const std::string again = replay::writeReplay(*r.replay);
  replay::ParseResult back = replay::parseReplay(again);
  FUZZ_CHECK(back.replay.has_value(), back.error);
  FUZZ_CHECK(*back.replay == *r.replay, "a replay written back reads differently");
  (void)replay::buildMismatch(*r.replay, "fuzz-build");
  return 0;
}
