// The replay text format, in this order: the words and number forms a line may
// hold, the Reader that parses and checks a file line by line, the Replay's own
// queries, then parseReplay / writeReplay and the version and step helpers.
#include "common/replay_file.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>

#include "common/number_text.h"
#include "common/simulation_version.h"

namespace replay {
namespace {

// The first line of a file is this word, one space and the format version; parseReplay compares
// the word together with its space, so a longer word with the same start is refused.
constexpr std::string_view kMagic = "quiver-replay";
constexpr size_t kMaxNameLength = 64;     // keys, scene and button names
constexpr size_t kMaxValueLength = 4096;  // a bool array of the shop, a key name
constexpr size_t kTicketLength = 32;      // 128 bits in hex
// A `q` line holds one character per frame: '!' is a step of 0 ticks, '~' of 93.
constexpr char kFirstTickChar = '!';
// 126 - 33 = 93 in ASCII, so a step of 94 ticks or more has no character and goes on a `t` line.
constexpr int kMaxCharTicks = '~' - kFirstTickChar;
constexpr size_t kMaxTickLine = 4096;  // characters a `q` line holds before the next begins
constexpr uint64_t kRunLineFrom = 8;   // equal steps in a row from which a `t` line is shorter

using Kind = qv::InputRecord::Kind;

// Input line words, one per kind (the order of the enum).
struct KindWord {
  Kind kind;
  std::string_view word;
};
// Read in both directions: wordOf() for writing, Reader::readInput for parsing. A kind without a
// row here is written as "?", which the reader refuses.
constexpr KindWord kKindWords[] = {
    {Kind::PointerDown, "down"}, {Kind::PointerMove, "move"},  {Kind::PointerUp, "up"},
    {Kind::Scroll, "scroll"},    {Kind::KeyDown, "keydown"},   {Kind::KeyUp, "keyup"},
    {Kind::Hold, "hold"},        {Kind::Unhold, "unhold"},     {Kind::ReleaseAll, "releaseall"},
    {Kind::Focus, "focus"},      {Kind::ScreenSize, "screen"},
};

std::string_view wordOf(Kind k) {
  for (const auto& kw : kKindWords) {
    if (kw.kind == k) return kw.word;
  }
  return "?";
}

// Shortest text that reads back as the same float / double.
template <class T>
std::string exact(T v) {
  return qv::shortestText(v);
}

// Whole numbers through the C++ library, floating-point ones through the helper
// that reads the same on every target.
template <class T>
auto readAny(const char* first, const char* last, T& out) {
  // Both branches end in a std::from_chars_result so readNumber can unpack either one the same
  // way.
  if constexpr (std::is_floating_point_v<T>) {
    const qv::NumberRead r = qv::readNumber(first, last, out);
    return std::from_chars_result{r.ptr, r.ec};
  } else {
    return std::from_chars(first, last, out);
  }
}

// True only when the whole word is one finite number: "12x" fails although its start reads as 12.
// `out` may already hold that 12 then, so callers must drop it on false.
template <class T>
bool readNumber(std::string_view w, T& out) {
  if (w.empty()) return false;
  auto [end, ec] = readAny(w.data(), w.data() + w.size(), out);
  if (ec != std::errc() || end != w.data() + w.size()) return false;
  // The floating-point reader accepts "inf" and "nan". Refusing them here lets callers check
  // ranges with a plain `< 0`, which a NaN would slip past.
  if constexpr (std::is_floating_point_v<T>) return std::isfinite(out);
  return true;
}

// Exactly eight digits, so the value cannot overflow 32 bits and leading zeros are required.
// Digits of either case are accepted.
bool readHex32(std::string_view w, uint32_t& out) {
  if (w.size() != 8) return false;
  auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), out, 16);
  return ec == std::errc() && end == w.data() + w.size();
}

std::string hex32(uint32_t v) {
  char buf[9];
  static constexpr char digits[] = "0123456789abcdef";
  // Filled from the last digit to the first, four bits a turn, so leading zeros stay: 0x1f gives
  // "0000001f", the width readHex32 insists on.
  for (int i = 7; i >= 0; --i, v >>= 4) buf[i] = digits[v & 0xf];
  buf[8] = '\0';
  return buf;
}

// Names are plain printable words: no spaces, no control bytes.
bool plainWord(std::string_view w, size_t maxLength = kMaxNameLength) {
  if (w.empty() || w.size() > maxLength) return false;
  // The unsigned type matters: bytes from 0x80 up, as in UTF-8 names, would be negative in a
  // signed char and count as control bytes. The length limit counts bytes, not characters.
  for (unsigned char c : w) {
    if (c <= ' ' || c == 0x7f) return false;
  }
  return true;
}

// Key names may hold single spaces ("Left Shift") but no other control bytes.
bool plainText(std::string_view w) {
  if (w.empty() || w.size() > kMaxNameLength || w.front() == ' ' || w.back() == ' ') return false;
  for (unsigned char c : w) {
    if (c < ' ' || c == 0x7f) return false;
  }
  return true;
}

// The words are views into `line`, valid only while its bytes live. Runs of spaces count as one
// separator, and a line of spaces alone gives an empty list. Tabs do not separate words.
std::vector<std::string_view> split(std::string_view line) {
  std::vector<std::string_view> w;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    if (i > start) w.push_back(line.substr(start, i - start));
  }
  return w;
}

// The rest of a line after its first `n` words, as written (key names with spaces).
std::string_view restAfter(std::string_view line, size_t n) {
  size_t i = 0;
  for (size_t k = 0; k < n; ++k) {
    while (i < line.size() && line[i] == ' ') ++i;
    while (i < line.size() && line[i] != ' ') ++i;
  }
  // Drops just one separating space and keeps the rest untouched: "keydown Left Shift" with n = 1
  // gives "Left Shift". A second space stays in front, and plainText then refuses the name.
  if (i < line.size() && line[i] == ' ') ++i;
  return line.substr(i);
}

// Checks that the text fits its type; the parsed number is thrown away, because the replay keeps
// the value as text.
bool validStored(const StoredValue& v) {
  if (v.type == "int") {
    int n = 0;
    return readNumber(v.value, n);
  }
  if (v.type == "float") {
    float f = 0;
    return readNumber(v.value, f);
  }
  if (v.type == "bools") {
    if (v.value.size() > kMaxValueLength) return false;
    // An empty value could not be written as such, since split() never yields an empty word; "-"
    // stands in its place.
    if (v.value == "-") return true;  // an empty array
    for (char c : v.value) {
      if (c != '0' && c != '1') return false;
    }
    return !v.value.empty();
  }
  return false;
}

// Parses what lies between the version line and the end line, in two phases: header lines in any
// order until `frames`, then steps and inputs in the order they happened. The first line that
// breaks a rule ends the parse with an error.
class Reader {
 public:
  // The body is not copied, so its bytes must outlive the Reader. It must be empty or end in a
  // newline, because next() relies on finding one.
  Reader(std::string_view body, int version) : body_(body), version_(version) {}

  ParseResult run() {
    Replay r;
    // Each flag serves twice: a repeated line fails its branch's condition and falls through to
    // "unexpected header line", and the `frames` line checks that the required ones were seen.
    bool haveSim = false, haveBuild = false, haveSeed = false, haveRng = false, haveClock = false,
         haveScene = false, haveScreen = false, inFrames = false;
    // Frames read so far, which is also the index of the next frame; inputs are stamped with it.
    uint64_t frames = 0;
    std::string_view line;
    while (next(line)) {
      const auto w = split(line);
      if (w.empty()) return fail("blank line");
      const std::string_view key = w[0];
      if (!inFrames) {
        if (key == "build" && w.size() == 2 && plainWord(w[1]) && !haveBuild) {
          r.build = w[1];
          haveBuild = true;
        } else if (key == "sim" && w.size() == 2 && version_ >= 2 && !haveSim) {
          // Zero is refused because Replay::sim uses 0 to mark a version 1 file, and
          // versionMismatch depends on that.
          if (!readNumber(w[1], r.sim) || r.sim < 1) return fail("sim needs a version from 1");
          haveSim = true;
        } else if (key == "ticket" && w.size() == 2 && version_ >= 2 && r.ticket.empty()) {
          if (!hexWord(w[1], kTicketLength)) return fail("ticket needs 32 hex digits");
          r.ticket = w[1];
        } else if (key == "seed" && w.size() == 2 && !haveSeed) {
          if (!readNumber(w[1], r.seed)) return fail("seed is not a whole number");
          haveSeed = true;
        } else if (key == "rng" && w.size() == 5 && !haveRng) {
          for (int i = 0; i < 4; ++i) {
            if (!readHex32(w[1 + i], r.rng[i])) return fail("rng needs four 8-digit hex words");
          }
          if ((r.rng[0] | r.rng[1] | r.rng[2] | r.rng[3]) == 0) return fail("rng state is all zero");
          haveRng = true;
        } else if (key == "clock" && w.size() == 6 && !haveClock) {
          StartClock& c = r.clock;
          // A single condition covers parsing and ranges; the || order makes sure each field has
          // been read before it is compared with zero.
          if (!readNumber(w[1], c.time) || !readNumber(w[2], c.unscaledTime) ||
              !readNumber(w[3], c.wallTime) || !readNumber(w[4], c.frameCount) ||
              !readNumber(w[5], c.timeScale) || c.frameCount < 0 || c.timeScale < 0 || c.time < 0 ||
              c.unscaledTime < 0 || c.wallTime < 0)
            return fail("clock needs time, unscaled time, wall time, frame count and time scale");
          haveClock = true;
        } else if (key == "scene" && w.size() == 2 && plainWord(w[1]) && !haveScene) {
          r.scene = w[1];
          haveScene = true;
        } else if (key == "screen" && w.size() == 3 && !haveScreen) {
          if (!readNumber(w[1], r.screenWidth) || !readNumber(w[2], r.screenHeight) || r.screenWidth < 16 ||
              r.screenHeight < 16 || r.screenWidth > 16384 || r.screenHeight > 16384)
            return fail("screen needs a width and height from 16 to 16384");
          haveScreen = true;
        } else if (key == "load" && w.size() == 2 && w[1] == "first-frame" && !r.loadInFirstFrame) {
          r.loadInFirstFrame = true;
        } else if (key == "date" && w.size() == 2 && r.date.empty()) {
          if (!calendarDate(w[1])) return fail("date needs YYYY-MM-DD");
          r.date = w[1];
        } else if ((key == "loadout" || key == "switch") && w.size() == 3) {
          if (!plainWord(w[1]) || !plainWord(w[2], kMaxValueLength))
            return fail(std::string(key) + " needs a name and a value");
          auto& list = key == "loadout" ? r.loadout : r.switches;
          // A second entry with the same name would never be found, as valueIn() returns the first
          // match, so the file is refused instead.
          for (const Entry& e : list) {
            if (e.key == w[1]) return fail(std::string(key) + " " + std::string(w[1]) + " is given twice");
          }
          list.push_back({std::string(w[1]), std::string(w[2])});
        } else if (key == "store" && w.size() == 4) {
          // The line gives type, key, value while StoredValue holds key, type, value, hence the
          // swapped indexes.
          StoredValue v{std::string(w[2]), std::string(w[1]), std::string(w[3])};
          if (!plainWord(w[2]) || !validStored(v))
            return fail("store needs int, float or bools, a key and its value");
          for (const StoredValue& e : r.store) {
            if (e.key == v.key) return fail("store " + v.key + " is given twice");
          }
          r.store.push_back(std::move(v));
        } else if (key == "frames" && w.size() == 1) {
          // Version 1 files name the build they were tied to; later ones the simulation.
          if (!((version_ >= 2 ? haveSim : haveBuild) && haveSeed && haveRng && haveClock && haveScene &&
                haveScreen))
            return fail(std::string("the header lacks one of ") + (version_ >= 2 ? "sim" : "build") +
                        ", seed, rng, clock, scene, screen");
          // From here on header words are no longer recognised, and there is no way back to the
          // header.
          inFrames = true;
        } else {
          return fail("unexpected header line");
        }
        continue;
      }
      if (key == "t") {
        // The count stays 1 when the line has no third word, which is how writeReplay writes a
        // single frame.
        StepRun run{0, 1};
        if ((w.size() != 2 && w.size() != 3) || !readNumber(w[1], run.dt) || run.dt < 0 ||
            (w.size() == 3 && (!readNumber(w[2], run.count) || run.count == 0)))
          return fail("a step line is \"t <seconds> [<frames>]\"");
        if (run.dt > 3600) return fail("a frame step over an hour");
        // Compared by subtraction because a sum could wrap: with 10 frames read, a count of 2^64 -
        // 1 would add up to 9 and pass. `frames` never exceeds kMaxFrames, so the difference
        // cannot go below zero.
        if (run.count > kMaxFrames - frames) return fail("more than 100000000 frames");
        frames += run.count;
        // Neighbouring equal steps are joined, as addFrame does, so a run that the writer broke up
        // around an input becomes one StepRun again.
        if (!r.steps.empty() && r.steps.back().dt == run.dt)
          r.steps.back().count += run.count;
        else
          r.steps.push_back(run);
        continue;
      }
      if (key == "q" && version_ >= 2) {
        if (w.size() != 2 || w[1].size() > kMaxTickLine)
          return fail("a tick line is \"q <one character a frame>\"");
        if (w[1].size() > kMaxFrames - frames) return fail("more than 100000000 frames");
        for (char c : w[1]) {
          // For example 'A' is 65 - 33 = 32 ticks, or 32/2048 = 0.015625 s. Bytes above '~' fall
          // outside the range whether char is signed or not.
          const int ticks = c - kFirstTickChar;
          if (ticks < 0 || ticks > kMaxCharTicks) return fail("a tick line holds a character out of range");
          r.addFrame(static_cast<float>(ticks) / kStepTicksPerSecond);
        }
        frames += w[1].size();
        continue;
      }
      qv::InputRecord in;
      if (!readInput(line, w, in)) return fail("unknown or malformed input line");
      // An input belongs to the frame that follows it: after 40 frames have been read, it is
      // stamped 40, the index of the 41st.
      r.inputs.push_back({frames, std::move(in)});
    }
    if (!inFrames) return fail("no frames section");
    // Checking the last input is enough, since the stamps never decrease. A stamp equal to the
    // total means no frame follows to receive the input.
    if (!r.inputs.empty() && r.inputs.back().frame >= frames) return fail("an input after the last frame");
    if (frames != declaredFrames)
      return fail("the end line counts " + std::to_string(declaredFrames) + " frames, the file holds " +
                  std::to_string(frames));
    return {std::move(r), ""};
  }

  // The count from the end line. It must be set before run(), which compares it with the frames
  // actually found.
  uint64_t declaredFrames = 0;

 private:
  bool next(std::string_view& line) {
    if (pos_ >= body_.size()) return false;
    const size_t nl = body_.find('\n', pos_);
    line = body_.substr(pos_, nl - pos_);  // the body always ends in a newline
    pos_ = nl + 1;
    // Counts body lines from 1, so fail() names the line just handed out.
    ++lineNo_;
    return true;
  }

  // parseReplay finds and raises the number in this message, so the "replay line <n>:" form must
  // stay the same in both places.
  ParseResult fail(const std::string& why) const {
    return {std::nullopt, "replay line " + std::to_string(lineNo_) + ": " + why};
  }

  // Checks shape and ranges only; the day is not compared with the month's length, so "2023-02-31"
  // passes.
  static bool calendarDate(std::string_view d) {
    if (d.size() != 10 || d[4] != '-' || d[7] != '-') return false;
    int y = 0, m = 0, day = 0;
    return readNumber(d.substr(0, 4), y) && readNumber(d.substr(5, 2), m) &&
           readNumber(d.substr(8, 2), day) && m >= 1 && m <= 12 && day >= 1 && day <= 31;
  }

  // `w` must be the non-empty split of `line`. On false `in` may be partly filled, and run()
  // discards it.
  static bool readInput(std::string_view line, const std::vector<std::string_view>& w, qv::InputRecord& in) {
    const KindWord* kw = nullptr;
    for (const auto& k : kKindWords) {
      if (k.word == w[0]) kw = &k;
    }
    if (!kw) return false;
    in.kind = kw->kind;
    switch (kw->kind) {
      case Kind::PointerDown:
      case Kind::PointerMove:
      case Kind::PointerUp:
        return w.size() == 4 && readNumber(w[1], in.id) && readNumber(w[2], in.x) && readNumber(w[3], in.y);
      case Kind::Scroll:
        return w.size() == 5 && readNumber(w[1], in.x) && readNumber(w[2], in.y) && readNumber(w[3], in.dx) &&
               readNumber(w[4], in.dy);
      case Kind::KeyDown:
      case Kind::KeyUp:
        // Taken from the raw line because split() has cut a name such as "Left Shift" into two
        // words.
        in.name = restAfter(line, 1);
        return w.size() >= 2 && plainText(in.name);
      case Kind::Hold:
      case Kind::Unhold:
        if (w.size() != 2 || !plainWord(w[1])) return false;
        in.name = w[1];
        return true;
      case Kind::ReleaseAll:
        return w.size() == 1;
      case Kind::Focus:
        // The text is compared first, so only the exact words "0" and "1" pass, not "01" or "2".
        return w.size() == 2 && (w[1] == "0" || w[1] == "1") && readNumber(w[1], in.id);
      case Kind::ScreenSize: {
        int width = 0, height = 0;
        // The same bounds as the header's screen line, so a resize during the run cannot leave the
        // range allowed at the start.
        if (w.size() != 3 || !readNumber(w[1], width) || !readNumber(w[2], height) || width < 16 ||
            height < 16 || width > 16384 || height > 16384)
          return false;
        in = qv::InputRecord::screenSize(width, height);
        return true;
      }
    }
    return false;
  }

  // Lowercase digits only, unlike readHex32. The word stays text, as 32 digits exceed the integer
  // types used here.
  static bool hexWord(std::string_view w, size_t length) {
    if (w.size() != length) return false;
    for (char c : w) {
      if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
  }

  std::string_view body_;
  int version_ = 1;
  size_t pos_ = 0;
  int lineNo_ = 0;
};

}  // namespace

uint64_t Replay::frameCount() const {
  uint64_t n = 0;
  for (const StepRun& s : steps) n += s.count;
  return n;
}

double Replay::seconds() const {
  double t = 0;
  // Widened to double before multiplying, so long runs do not lose precision to float.
  for (const StepRun& s : steps) t += static_cast<double>(s.dt) * static_cast<double>(s.count);
  return t;
}

namespace {
// The pointer leads into the list itself and is good only until that list changes; null means the
// key is absent.
const std::string* valueIn(const std::vector<Entry>& list, const std::string& key) {
  for (const Entry& e : list) {
    if (e.key == key) return &e.value;
  }
  return nullptr;
}
}  // namespace

const std::string* Replay::loadoutValue(const std::string& key) const { return valueIn(loadout, key); }
const std::string* Replay::switchValue(const std::string& key) const { return valueIn(switches, key); }

void Replay::addFrame(float dt) {
  // Steps must be exactly equal to join; a rounding tolerance would change the replayed time.
  if (!steps.empty() && steps.back().dt == dt)
    steps.back().count++;
  else
    steps.push_back({dt, 1});
}

uint32_t crc32(std::string_view bytes) {
  // Built once, on the first call. Each entry is the effect of one byte value shifted through
  // eight bits, lowest bit first, so the loop below handles a whole byte per lookup.
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) c = table[(c ^ b) & 0xff] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Checks run from the outside in: size, first word, version, end line, checksum, then the
// contents. The version comes before the end line and checksum so that a newer format is reported
// as newer, not as damaged.
ParseResult parseReplay(std::string_view bytes) {
  auto refuse = [](const std::string& why) { return ParseResult{std::nullopt, why}; };
  if (bytes.size() > kMaxReplayBytes) return refuse("replay file is larger than 256 MiB");
  const size_t firstEnd = bytes.find('\n');
  // Without any newline this takes the whole text, so the first word and version are still judged
  // before the file is called truncated.
  const std::string_view first = bytes.substr(0, firstEnd);
  if (first.substr(0, kMagic.size() + 1) != std::string(kMagic) + " ")
    return refuse("not a replay file (it does not start with \"quiver-replay\")");
  int version = 0;
  if (!readNumber(first.substr(kMagic.size() + 1), version) || version < 1)
    return refuse("damaged replay file: bad format version");
  if (version > kFormatVersion)
    return refuse("replay format version " + std::to_string(version) + " is newer than this build reads (" +
                  std::to_string(kFormatVersion) + ")");
  // The last line: "end <frames> <crc32 of everything before it>".
  if (firstEnd == std::string_view::npos || bytes.empty() || bytes.back() != '\n')
    return refuse("truncated replay file: it has no end line");
  // The search starts before the final newline to find the one that opens the last line. If there
  // is none, npos + 1 wraps to 0.
  const size_t lastStart = bytes.rfind('\n', bytes.size() - 2) + 1;
  const std::string_view last = bytes.substr(lastStart, bytes.size() - 1 - lastStart);
  const auto w = split(last);
  uint64_t frames = 0;
  uint32_t sum = 0;
  // A start at or before the first newline means that the version line is also the last line, so
  // there is no end line.
  if (lastStart <= firstEnd || w.size() != 3 || w[0] != "end")
    return refuse("truncated replay file: it has no end line");
  if (!readNumber(w[1], frames) || !readHex32(w[2], sum)) return refuse("damaged replay file: bad end line");
  // Covers the version line too. It runs before the Reader, so altered bytes give this message
  // rather than a puzzling line error.
  if (crc32(bytes.substr(0, lastStart)) != sum) return refuse("damaged replay file: checksum mismatch");
  Reader reader(bytes.substr(firstEnd + 1, lastStart - firstEnd - 1), version);
  reader.declaredFrames = frames;
  ParseResult res = reader.run();
  if (!res.replay) {
    // Reader lines count from the line after the version line.
    const std::string prefix = "replay line ";
    if (res.error.rfind(prefix, 0) == 0) {
      const size_t colon = res.error.find(':');
      int n = 0;
      if (readNumber(std::string_view(res.error).substr(prefix.size(), colon - prefix.size()), n))
        res.error = prefix + std::to_string(n + 1) + res.error.substr(colon);
    }
  }
  return res;
}

// Fields go out as they stand, without checks: names and values must already meet the rules the
// Reader applies, or the result will not read back.
std::string writeReplay(const Replay& r) {
  std::string o;
  auto line = [&o](const std::string& s) {
    o += s;
    o += '\n';
  };
  line(std::string(kMagic) + " " + std::to_string(kFormatVersion));
  // The reader demands a sim line of at least 1, so a replay holding 0 gets this build's
  // simulation version.
  line("sim " + std::to_string(r.sim > 0 ? r.sim : kSimulationVersion));
  if (!r.build.empty()) line("build " + r.build);
  if (!r.ticket.empty()) line("ticket " + r.ticket);
  line("seed " + std::to_string(r.seed));
  line("rng " + hex32(r.rng[0]) + " " + hex32(r.rng[1]) + " " + hex32(r.rng[2]) + " " + hex32(r.rng[3]));
  line("clock " + exact(r.clock.time) + " " + exact(r.clock.unscaledTime) + " " + exact(r.clock.wallTime) +
       " " + std::to_string(r.clock.frameCount) + " " + exact(r.clock.timeScale));
  line("scene " + r.scene);
  if (r.loadInFirstFrame) line("load first-frame");
  line("screen " + std::to_string(r.screenWidth) + " " + std::to_string(r.screenHeight));
  if (!r.date.empty()) line("date " + r.date);
  for (const Entry& e : r.loadout) line("loadout " + e.key + " " + e.value);
  for (const Entry& e : r.switches) line("switch " + e.key + " " + e.value);
  for (const StoredValue& v : r.store) line("store " + v.type + " " + v.key + " " + v.value);
  line("frames");
  // `in` is the next input to write and `frame` the index of the next frame; both only move
  // forward, which relies on inputs being sorted by frame.
  size_t in = 0;
  uint64_t frame = 0;
  std::string ticks;  // the `q` line being filled
  auto flushTicks = [&] {
    if (ticks.empty()) return;
    line("q " + ticks);
    ticks.clear();
  };
  for (const StepRun& s : r.steps) {
    uint64_t left = s.count;
    const int k = stepTicks(s.dt);
    while (left > 0) {
      // Inputs come before the frame they land in; a run of steps breaks at each.
      if (in < r.inputs.size() && r.inputs[in].frame <= frame) flushTicks();
      // Writes every input due at this frame, several in a row if need be. The ticks were flushed
      // first because those characters stand for earlier frames.
      while (in < r.inputs.size() && r.inputs[in].frame <= frame) {
        const qv::InputRecord& i = r.inputs[in++].input;
        std::string l(wordOf(i.kind));
        switch (i.kind) {
          case Kind::PointerDown:
          case Kind::PointerMove:
          case Kind::PointerUp:
            l += " " + std::to_string(i.id) + " " + exact(i.x) + " " + exact(i.y);
            break;
          case Kind::Scroll:
            l += " " + exact(i.x) + " " + exact(i.y) + " " + exact(i.dx) + " " + exact(i.dy);
            break;
          case Kind::KeyDown:
          case Kind::KeyUp:
          case Kind::Hold:
          case Kind::Unhold:
            l += " " + i.name;
            break;
          case Kind::ReleaseAll:
            break;
          case Kind::Focus:
            // Any non-zero id becomes 1, as the reader takes only 0 or 1.
            l += i.id ? " 1" : " 0";
            break;
          case Kind::ScreenSize:
            l += " " + std::to_string(i.width()) + " " + std::to_string(i.height());
            break;
        }
        line(l);
      }
      uint64_t take = left;
      // Stops the run at the next input: 100 equal steps from frame 0 with an input at frame 40
      // are written as 40, the input, then 60. Inputs due now are already out, so the difference
      // is at least 1 and the loop always advances.
      if (in < r.inputs.size()) take = std::min<uint64_t>(left, r.inputs[in].frame - frame);
      // The piece's length decides, not the whole run's: seven steps of 32 ticks give "AAAAAAA" on
      // a `q` line, eight give "t 0.015625 8".
      if (k >= 0 && k <= kMaxCharTicks && take < kRunLineFrom) {
        // A window frame's step: one character each (a varying clock makes short runs).
        for (uint64_t i = 0; i < take; ++i) {
          if (ticks.size() == kMaxTickLine) flushTicks();
          ticks += static_cast<char>(kFirstTickChar + k);
        }
      } else {
        // Pending characters belong to earlier frames and must come out before this line.
        flushTicks();
        line("t " + exact(s.dt) + (take > 1 ? " " + std::to_string(take) : std::string()));
      }
      frame += take;
      left -= take;
    }
  }
  // The last frames may still be waiting in `ticks`; they must be in the text before the checksum
  // is taken.
  flushTicks();
  o += "end " + std::to_string(frame) + " ";
  // The checksum covers every byte before the end line.
  const uint32_t sum =
      crc32(std::string_view(o).substr(0, o.size() - ("end " + std::to_string(frame) + " ").size()));
  line(hex32(sum));
  return o;
}

std::string versionMismatch(const Replay& r) {
  if (r.sim == kSimulationVersion) return "";
  if (r.sim == 0)
    return "replay was recorded by build " + r.build + " in format version 1, which only that build plays";
  return "replay was recorded by simulation version " + std::to_string(r.sim) +
         " and cannot be played by simulation version " + std::to_string(kSimulationVersion) +
         " (another simulation may play the same inputs differently)";
}

int stepTicks(float dt) {
  // Written as a negation so that NaN is refused as well. The upper bound keeps the cast to int in
  // range, at most 2048 ticks.
  if (!(dt >= 0) || dt > 1) return -1;
  const float t = dt * kStepTicksPerSecond;  // exact: a power of two
  const int k = static_cast<int>(t);
  // A step counts only if nothing was cut off: 0.015625 s is exactly 32 ticks, while 0.016 s is
  // about 32.77 and gives -1, so writeReplay spells it out on a `t` line.
  return static_cast<float>(k) == t ? k : -1;
}

}  // namespace replay
