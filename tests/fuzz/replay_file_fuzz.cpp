// The replay reader: any bytes either read as a replay that writes back to
// bytes reading as the same replay (files of the current version), or are
// refused with one line. The input is
// tried as it is and, so the line reader is reached past the checksum, once more
// with a valid end line in place of its own.
#include <cstdio>

#include "common/replay_file.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

void check(const std::string& bytes) {
  const replay::ParseResult p = replay::parseReplay(bytes);
  if (!p.replay) {
    FUZZ_CHECK(fuzz::oneLine(p.error), p.error);
    return;
  }
  FUZZ_CHECK(p.replay->frameCount() <= replay::kMaxFrames, "too many frames");
  // A version 1 file is read only to be refused by name; this build writes it
  // again as the current version, which is not the same file.
  if (p.replay->sim == 0) return;
  const replay::ParseResult again = replay::parseReplay(replay::writeReplay(*p.replay));
  FUZZ_CHECK(again.replay && *again.replay == *p.replay,
             "written replay reads back differently: " + again.error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = fuzz::bytes(data, size);
  check(text);
  // Resealed: everything before the last "end " line, with its frames counted by the reader.
  std::string body =
      text.substr(0, text.rfind("\nend ") == std::string::npos ? text.size() : text.rfind("\nend ") + 1);
  if (!body.empty() && body.back() != '\n') body += '\n';
  for (unsigned long frames : {0ul, 1ul, 60ul}) {
    char end[64];
    std::snprintf(end, sizeof end, "end %lu %08x\n", frames, replay::crc32(body));
    check(body + end);
  }
  return 0;
}
