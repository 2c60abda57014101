/*
 * Turns a live session into a Replay value and plays one back. When recording, begin() stores the
 * starting state and adds a hook that appends a frame per input step, the listener stamps inputs
 * with the newest frame, and write() serialises the result. When playing, loadReplayFile() checks
 * the bytes, applyStart() restores the state and attach() adds the hook that feeds the inputs.
 * nextStep() must run before each frame, because that hook reads the cursor it advances.
 */
#include "headless/replay_session.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/simulation_version.h"
#include "engine/core/engine.h"
#include "engine/platform/bounded_file.h"
#include "engine/platform/calendar.h"
#include "engine/platform/quote.h"
#include "engine/present/camera.h"
#include "engine/store/device_storage.h"
#include "game/replay/build_id.h"
#include "game/replay/replay_state.h"
#include "game/replay/run_tape.h"
#include "game/run/run_debug.h"

namespace headless {
namespace {

// Zero-padded, so year 2024, month 3, day 7 gives "2024-03-07"; applyStart() parses this text
// back.
std::string dateText(const qv::CalendarDate& d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
  return buf;
}

}  // namespace

void SessionRecorder::begin(qv::Engine& engine, const std::string& scene, uint64_t seed, bool bot) {
  replay::Replay& r = *replay_;
  // Reset in place rather than replaced, so listeners handed out earlier still write to the same
  // replay.
  r = replay::Replay{};
  r.sim = replay::kSimulationVersion;
  r.build = replay::gameBuild();
  r.seed = seed;
  const qv::Random::State st = engine.random().state();
  for (int i = 0; i < 4; ++i) r.rng[i] = st.s[i];
  const qv::Clock& c = engine.clock();
  r.clock = {c.time, c.unscaledTime, c.wallTime, c.frameCount, c.timeScale};
  r.scene = scene;
  r.screenWidth = qv::Screen::width();
  r.screenHeight = qv::Screen::height();
  r.date = dateText(qv::CalendarClock::current().today());
  if (bot) RunDebug::bot = true;
  replay::captureGameState(r, qv::DeviceStorage::saves());
  auto rp = replay_;
  // The hook shares ownership of the replay but holds the engine by reference. A second begin() on
  // the same engine would add a second hook and count each frame twice.
  engine.addInputHook([rp, &engine] { rp->addFrame(engine.clock().wallDeltaTime); });
}

std::function<void(const qv::InputRecord&)> SessionRecorder::listener() {
  auto rp = replay_;
  return [rp](const qv::InputRecord& in) {
    // Inputs land in the frame whose input step is running (the first, before any).
    const uint64_t n = rp->frameCount();
    // With three frames noted, the input gets frame 2.
    rp->inputs.push_back({n ? n - 1 : 0, in});
  };
}

std::function<void(const qv::InputRecord&)> sessionListener(qv::Engine& engine, SessionRecorder* recorder) {
  replay::RunTape::install(engine);
  auto fileListener = recorder ? recorder->listener() : std::function<void(const qv::InputRecord&)>{};
  return [fileListener](const qv::InputRecord& in) {
    if (fileListener) fileListener(in);
    replay::RunTape::hear(in);
  };
}

bool SessionRecorder::write(const std::string& path, std::string& error) const {
  const std::string bytes = replay::writeReplay(*replay_);
  const std::string tmp = path + ".part";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Forces buffered bytes out so the check below also sees a late write failure; a failed open
    // shows up there too.
    out.flush();
    if (!out) {
      error = "cannot write replay file " + qv::quoted(path, 200);
      std::error_code ec;
      std::filesystem::remove(tmp, ec);
      return false;
    }
  }
  std::error_code ec;
  // The stream's scope has ended, so the file is closed before it is renamed.
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    error = "cannot write replay file " + qv::quoted(path, 200) + ": " + ec.message();
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

bool loadReplayFile(const std::string& path, replay::Replay& out, std::string& error) {
  std::string bytes, why;
  if (!qv::readBoundedFile(path, replay::kMaxReplayBytes, bytes, why)) {
    error = "cannot read replay file " + qv::quoted(path, 200) + ": " + why;
    return false;
  }
  replay::ParseResult res = replay::parseReplay(bytes);
  if (!res.replay) {
    error = qv::quoted(path, 200) + ": " + res.error;
    return false;
  }
  const std::string mismatch = replay::versionMismatch(*res.replay);
  if (!mismatch.empty()) {
    error = qv::quoted(path, 200) + ": " + mismatch;
    return false;
  }
  // `out` is assigned only after every check has passed, so a failure leaves it as it was.
  out = std::move(*res.replay);
  return true;
}

SessionPlayer::~SessionPlayer() {
  if (scratchDir_.empty()) return;
  // Storage is closed before the folder under it is deleted.
  qv::DeviceStorage::close();
  std::error_code ec;
  std::filesystem::remove_all(scratchDir_, ec);
}

bool SessionPlayer::applyStart(qv::Engine& engine, std::string& error) {
  const replay::Replay& r = replay_;
  std::string tmpl = (std::filesystem::temp_directory_path() / "quiver-replay-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) {
    error = "cannot make a scratch folder for the replay's records";
    return false;
  }
  // Kept before the steps that can fail, so the destructor removes the folder even when this
  // returns false.
  scratchDir_ = tmpl;
  qv::DeviceStorage::setDataDir(scratchDir_);
  if (!replay::applyGameState(r, qv::DeviceStorage::saves(), error)) return false;
  if (!r.date.empty()) {
    const auto d = qv::CalendarClock::parse(r.date);
    if (!d) {
      error = "replay date " + r.date + " is not a calendar day";
      return false;
    }
    qv::CalendarClock::replace(std::make_unique<qv::FixedCalendar>(*d));
  }
  // Playback restores the generator's state itself; the recorded seed is not used here.
  engine.random().setState({{r.rng[0], r.rng[1], r.rng[2], r.rng[3]}});
  qv::Clock& c = engine.clock();
  c.time = r.clock.time;
  c.unscaledTime = r.clock.unscaledTime;
  c.wallTime = r.clock.wallTime;
  c.frameCount = r.clock.frameCount;
  c.timeScale = r.clock.timeScale;
  qv::Screen::setSize(r.screenWidth, r.screenHeight);
  return true;
}

void SessionPlayer::attach(qv::Engine& engine, std::function<void(const qv::InputRecord&)> listener) {
  if (listener) router_->setListener(std::move(listener));
  auto cur = cursor_;
  auto router = router_;
  // A plain pointer into this player, which must therefore outlive the engine's frames.
  const replay::Replay* r = &replay_;
  engine.addInputHook([cur, router, r, &engine] {
    // The frame now running is the one nextStep handed out last.
    const uint64_t frame = cur->frame ? cur->frame - 1 : 0;
    // Relies on inputs being ordered by frame. After three steps handed out, frame is 2, and every
    // pending input stamped 2 or lower is applied once.
    while (cur->input < r->inputs.size() && r->inputs[cur->input].frame <= frame)
      router->apply(engine, r->inputs[cur->input++].input);
  });
}

bool SessionPlayer::nextStep(float& dt) {
  Cursor& c = *cursor_;
  // Skips finished and zero-length runs. Runs of 0.25 twice and 0.5 once yield 0.25, 0.25, 0.5,
  // then false with `dt` untouched.
  while (c.run < replay_.steps.size() && c.inRun >= replay_.steps[c.run].count) {
    ++c.run;
    c.inRun = 0;
  }
  if (c.run >= replay_.steps.size()) return false;
  dt = replay_.steps[c.run].dt;
  ++c.inRun;
  ++c.frame;
  return true;
}

uint64_t SessionPlayer::framesWithin(double seconds) const {
  double t = 0;
  uint64_t n = 0;
  for (const replay::StepRun& s : replay_.steps) {
    for (uint64_t k = 0; k < s.count; ++k) {
      t += s.dt;
      ++n;
      // The small margin absorbs rounding in the sum. With steps of 0.25, 0.6 seconds gives 3
      // frames; zero seconds still gives 1 if any frame exists.
      if (t + 1e-9 >= seconds) return n;
    }
  }
  return n;
}

bool SessionPlayer::bot() const {
  const std::string* v = replay_.switchValue(replay::kBotSwitch);
  return v && *v == "1";
}

}  // namespace headless
