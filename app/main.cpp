// The quiver executable: the game, or a headless run of it.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/calendar.h"
#include "engine/platform/quote.h"
#include "engine/platform/settings.h"
#include "engine/store/device_storage.h"
#include "game/run/run_debug.h"
#include "game/scenes/house_ads.h"
#include "game/scenes/run_events.h"
#include "game/skills/skill_numbers.h"
#include "headless/headless_runner.h"
#ifdef QUIVER_HAS_SDL
#include "app/game_window.h"
#endif

namespace {

// Kept by hand beside the option loop in main. The ranges for --skill and --ability are written
// out here, while main checks against the counts in the skills namespace, so a changed count needs
// an edit here too.
constexpr const char* kUsage =
    "usage: quiver [--scene NAME] [--seed N] [--input FILE] [--assets DIR] [--data-dir DIR] [--verbose]"
    " [--size WxH]      play in a window\n"
    "       quiver --screenshot PATH --seconds S [--scene NAME] [--input FILE] [--seed N] [--assets DIR]"
    " [--data-dir DIR] [--size WxH]\n"
    "       quiver --headless [--scene NAME] [--seconds S] [--seed N] [--input FILE] [--dt STEP]"
    " [--data-dir DIR] [--verbose]\n"
    "       quiver --list-events\n"
    "replays for every mode: --record FILE (write the session), --replay FILE (play one back; no --input);\n"
    "--bot: the autoplayer plays (in the window, an attract mode); headless: --random-presser presses "
    "blindly,\n"
    "--sample-every S prints \"sample <seconds> <live objects> <resident KiB>\" to stderr every S seconds,\n"
    "--runs N ends a headless session once N runs have ended (their results shown);\n"
    "in a window --time-lapse N runs the clock N times faster (1 to 100; long sessions for tests)\n"
    "run switches for every mode: --event N|NAME (always event N), --events-all [FROM] (every event in\n"
    "turn from FROM, default 0), --invulnerable (zero hearts do not end the run), --rare-at S (the first\n"
    "rare event drops S whole seconds in), --date YYYY-MM-DD (the calendar date the game sees, default:\n"
    "today), --skill N (special move N in force, 0 to 6), --ability N (ability N in force, 0 to 3)";

// Hands back the exit code, so a caller can print and leave with one return. Messages go to
// stderr, which keeps stdout for results.
int fail(const std::string& msg) {
  std::fprintf(stderr, "quiver: %s\n", msg.c_str());
  return 2;
}

// An empty string fails because strtod then leaves end at s. Negative numbers, "inf" and "nan"
// pass, so limits are a matter for the caller.
bool parseDouble(const char* s, double& out) {
  char* end = nullptr;
  out = std::strtod(s, &end);
  return end && *end == '\0' && end != s;
}

// Accepts null, so the result of value() can be passed straight in. The limit is tested while the
// number is still a long, before it is narrowed to int, and out keeps its old value on failure.
bool parseIndex(const char* s, int& out) {
  if (!s || !*s || *s == '-') return false;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(s, &end, 10);
  if (!end || *end != '\0' || errno != 0 || v > 1000000) return false;
  out = static_cast<int>(v);
  return true;
}

// Looks at the first character only: "12abc" counts as a number, and parseIndex then refuses it.
bool isNumber(const char* s) { return s && *s >= '0' && *s <= '9'; }

// "1280x720": a window size within what a window can be.
bool parseSize(const char* s, int& w, int& h) {
  if (!s) return false;
  char* end = nullptr;
  const long lw = std::strtol(s, &end, 10);
  if (!end || *end != 'x' || end == s) return false;
  const char* hs = end + 1;
  const long lh = std::strtol(hs, &end, 10);
  if (!end || *end != '\0' || end == hs) return false;
  // Checked as long, before narrowing. A number too big for long comes back from strtol as the
  // largest long, so this test refuses it without errno. Width and height are written only once
  // both are good.
  if (lw < 480 || lh < 270 || lw > 8192 || lh > 8192) return false;
  w = static_cast<int>(lw);
  h = static_cast<int>(lh);
  return true;
}

// The minus sign is refused up front because strtoull would accept it and wrap: "-1" would become
// 18446744073709551615. errno catches numbers too large for 64 bits.
bool parseSeed(const char* s, uint64_t& out) {
  if (!s || !*s || *s == '-') return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtoull(s, &end, 10);
  return end && *end == '\0' && errno == 0;
}

}  // namespace

// Reads the options left to right, stopping at the first bad one with exit code 2, then sets up
// the data folder, settings and calendar, and last hands over to the window or the headless
// runner. Switches for RunDebug are stored as they are read; the others wait in locals until the
// loop is done.
int main(int argc, char** argv) {
  headless::HeadlessOptions opt;
  const int eventCount = static_cast<int>(scenes::runEvents().size());
  // With no events registered every number is out of range, even the default 0 of --events-all, so
  // rangeError has separate words for that case instead of "0 to -1".
  auto eventInRange = [eventCount](int n) { return n >= 0 && n < eventCount; };
  auto rangeError = [eventCount](const std::string& what, int n) {
    return what + " " + std::to_string(n) + " is out of range: " +
           (eventCount ? "events are 0 to " + std::to_string(eventCount - 1)
                       : std::string("no event is registered"));
  };
  bool headless = false;
  std::string screenshot, assets;
  // Tells a typed --seconds from the default already in opt.seconds; a window run without the
  // option has no time limit.
  bool secondsGiven = false;
  std::optional<qv::CalendarDate> date;
  int width = 1280, height = 720;
  bool sizeGiven = false;
  double timeLapse = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Moves i past the value, so the loop does not read it again as an option. It gives null at
    // the end of the line, and takes the next word whatever it looks like: "--scene --bot" asks
    // for a scene called "--bot".
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "--headless") {
      headless = true;
    } else if (a == "--verbose") {
      opt.verbose = true;
    } else if (a == "--scene" || a == "--input" || a == "--data-dir" || a == "--record" || a == "--replay") {
      const char* v = value();
      // An empty value is refused because later code takes an empty path or scene as "not given".
      // The chained conditional below picks the string that receives the value.
      if (!v || !*v) return fail(a + " needs a value");
      (a == "--scene"    ? opt.scene
       : a == "--input"  ? opt.inputPath
       : a == "--record" ? opt.recordPath
       : a == "--replay" ? opt.replayPath
                         : opt.dataDir) = v;
    } else if (a == "--bot") {
      opt.bot = true;
    } else if (a == "--random-presser") {
      opt.randomPresser = true;
    } else if (a == "--screenshot" || a == "--assets") {
      const char* v = value();
      if (!v) return fail(a + " needs a value");
      (a == "--screenshot" ? screenshot : assets) = v;
    } else if (a == "--seconds" || a == "--dt" || a == "--sample-every") {
      if (a == "--seconds") secondsGiven = true;
      const char* v = value();
      double d = 0;
      if (!v || !parseDouble(v, d)) return fail(a + " needs a number");
      // Written as a negation so that "nan" fails as well; d <= 0 would let it through.
      if (a == "--sample-every" && !(d > 0)) return fail("--sample-every needs a number of seconds above 0");
      (a == "--seconds" ? opt.seconds : a == "--dt" ? opt.dt : opt.sampleEvery) = d;
    } else if (a == "--runs") {
      const char* v = value();
      int n = 0;
      // parseIndex accepts 0, which later means no limit on runs, so it is turned down here.
      if (!parseIndex(v, n) || n < 1) return fail("--runs needs a whole number of 1 or more");
      opt.runs = n;
    } else if (a == "--time-lapse") {
      const char* v = value();
      if (!v || !parseDouble(v, timeLapse) || !(timeLapse >= 1 && timeLapse <= 100))
        return fail("--time-lapse needs a factor from 1 to 100");
    } else if (a == "--date") {
      const char* v = value();
      // A missing value and a malformed date both end up as an empty optional and share one
      // message.
      date = v ? qv::CalendarClock::parse(v) : std::nullopt;
      if (!date) return fail("--date needs a calendar date as YYYY-MM-DD");
    } else if (a == "--size") {
      if (!parseSize(value(), width, height))
        return fail("--size needs WIDTHxHEIGHT, from 480x270 to 8192x8192");
      sizeGiven = true;
    } else if (a == "--seed") {
      const char* v = value();
      if (!v || !parseSeed(v, opt.seed)) return fail("--seed needs a whole number of 0 or more");
    } else if (a == "--event") {
      // A number, or the event's class name as --list-events prints it.
      const char* v = value();
      int n = 0;
      // The first character decides: a digit means a number, anything else a name. So "-1" is
      // looked up as a name, while a missing or empty value falls through to parseIndex, which
      // refuses it.
      if (v && *v && !isNumber(v)) {
        n = scenes::eventNumber(v);
        if (n < 0) return fail("--event " + qv::quoted(v) + " names no event (see --list-events)");
      } else if (!parseIndex(v, n)) {
        return fail("--event needs an event number or name (see --list-events)");
      }
      if (!eventInRange(n)) return fail(rangeError("--event", n));
      RunDebug::event = n;
    } else if (a == "--events-all") {
      int from = 0;
      // The number is optional, so the next word is inspected before it is consumed. "--events-all
      // 3" starts from 3; in "--events-all --bot" the second word stays for the next turn of the
      // loop and the start is 0.
      if (i + 1 < argc && isNumber(argv[i + 1]) && !parseIndex(argv[++i], from))
        return fail("--events-all takes an event number to start from");
      if (!eventInRange(from)) return fail(rangeError("--events-all", from));
      RunDebug::eventsAllFrom = from;
    } else if (a == "--invulnerable") {
      RunDebug::invulnerable = true;
    } else if (a == "--rare-at") {
      int at = -1;
      if (!parseIndex(value(), at)) return fail("--rare-at needs a whole number of seconds");
      RunDebug::rareAt = at;
    } else if (a == "--skill" || a == "--ability") {
      // The special move or ability in force for every run, by its number.
      const bool skill = a == "--skill";
      // The highest number allowed is one below the count, since numbering starts at 0.
      const int count = skill ? skills::kSkillCount : skills::kAbilityCount;
      const char* v = value();
      int n = 0;
      if (!parseIndex(v, n) || n >= count)
        return fail(a + " needs a number from 0 to " + std::to_string(count - 1) + ", got " +
                    (v ? qv::quoted(v) : std::string("nothing")));
      (skill ? RunDebug::skill : RunDebug::ability) = n;
    } else if (a == "--list-events") {
      // Acts at once, so options after it are not read. The index printed first is the number
      // --event takes.
      const auto events = scenes::runEvents();
      for (size_t k = 0; k < events.size(); ++k)
        std::printf("%zu %s %s\n", k, events[k].tmpl.name.c_str(), events[k].title.c_str());
      return 0;
    } else if (a == "--help" || a == "-h") {
      std::printf("%s\n", kUsage);
      return 0;
    } else {
      return fail("unknown option " + qv::quoted(a) + " (see --help)");
    }
  }
  // The game's own debug lines reach the terminal only when asked for.
  qv::Log::setEcho(opt.verbose);
  // Every file the game writes, and its external settings, live in the data folder.
  qv::DeviceStorage::setDataDir(opt.dataDir);
  // The folder must be set before this check and before the settings path is built, as both depend
  // on it. A folder that cannot be written only earns a warning, and the run goes on.
  std::string why;
  if (!qv::DeviceStorage::checkWritable(why)) {
    std::fprintf(stderr, "quiver: data folder %s cannot be written (%s); records are kept in memory only\n",
                 qv::quoted(qv::DeviceStorage::dataDir(), 200).c_str(), why.c_str());
  }
  const std::string settingsPath = qv::DeviceStorage::dataDir() + "/settings.toml";
  // A settings file that fails to load does not stop the run either.
  if (!qv::Settings::load(settingsPath, &why)) {
    std::fprintf(stderr, "quiver: settings file %s ignored: %s\n", qv::quoted(settingsPath, 200).c_str(),
                 qv::quoted(why, 200).c_str());
  }
  scenes::installAdvertising();
  if (date) qv::CalendarClock::replace(std::make_unique<qv::FixedCalendar>(*date));
  // These combinations are tested after the loop, so the order of options on the command line
  // makes no difference.
  if (opt.randomPresser && !headless) return fail("--random-presser is for headless runs");
  if (opt.runs > 0 && !headless) return fail("--runs is for headless runs");
  if (!opt.replayPath.empty() && (!opt.inputPath.empty() || opt.bot || opt.randomPresser))
    return fail("--replay plays its own inputs: it cannot be combined with --input or --bot");
  if (!headless) {
#ifdef QUIVER_HAS_SDL
    // Only a typed value is judged. A typed 0 is refused, although 0 is what the window gets when
    // the option is absent. A screenshot run without a replay has a tighter limit of 3600 in
    // runGameWindow.
    if (secondsGiven && !(opt.seconds > 0 && opt.seconds <= 86400)) {
      return fail("--seconds must be greater than 0 and at most 86400");
    }
    app::WindowRunOptions w;
    w.scene = opt.scene;
    w.seconds = secondsGiven ? opt.seconds : 0;
    w.screenshotPath = screenshot;
    w.inputPath = opt.inputPath;
    w.seed = opt.seed;
    w.assetDir = assets;
    w.width = width;
    w.height = height;
    // The size alone cannot show whether it was typed, as it starts at 1280x720. When this is
    // false, a play window opens at the remembered size instead.
    w.sizeGiven = sizeGiven;
    w.recordPath = opt.recordPath;
    w.replayPath = opt.replayPath;
    w.bot = opt.bot;
    w.timeLapse = timeLapse;
    std::string error;
    const int rc = app::runGameWindow(w, error);
    if (rc != 0) std::fprintf(stderr, "quiver: %s\n", error.c_str());
    return rc;
#else
    // Without SDL the window branch is compiled out, so a run lacking --headless ends here with
    // exit code 2.
    return fail("this build has no window (configured without QUIVER_WITH_SDL); use --headless");
#endif
  }

  // The result goes to stdout as JSON and errors go to stderr, so a script can read the output
  // directly.
  headless::HeadlessResult result;
  std::string error;
  if (!headless::runHeadless(opt, result, error)) return fail(error);
  std::printf("%s\n", result.toJson().c_str());
  return 0;
}
