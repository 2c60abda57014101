#include "game/replay/run_tape.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "common/replay_file.h"
#include "common/run_bounds.h"
#include "common/simulation_version.h"
#include "common/ticket_random.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/calendar.h"
#include "engine/present/camera.h"
#include "engine/store/device_storage.h"
#include "engine/store/file_sync.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/ui_button.h"
#include "game/replay/build_id.h"
#include "game/replay/replay_names.h"
#include "game/replay/replay_state.h"
#include "game/replay/run_ticket.h"
#include "game/run/run_debug.h"
#include "game/run/run_mode.h"
#include "game/run/run_names.h"
#include "game/run/title_return.h"
#include "game/run/world_manager.h"

namespace replay {
namespace {

struct Tape {
  qv::Engine* engine = nullptr;
  // The clock as the previous frame left it: where a run built in this frame starts.
  StartClock beforeFrame, lastSeen;
  long hookFrame = -1;  // the frame whose input step has run

  bool recording = false;
  Replay run;

  std::optional<Replay> last;  // the last run recorded in this process
  // Playback of a kept run.
  std::optional<Replay> watch;
  std::optional<Replay> own;  // the player's loadout and switches, put back when the watching ends
  bool watchPending = false, watching = false, loadRequested = false;
  bool watchEnded = false;  // the watched run reached its results
  size_t stepRun = 0;
  uint64_t inRun = 0, frame = 0, input = 0;
  std::unique_ptr<qv::PointerRouter> router;
};

Tape& tape() {
  static Tape t;
  return t;
}

std::string dateText(const qv::CalendarDate& d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
  return buf;
}

bool writeFile(const std::string& path, const std::string& bytes) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  const std::string tmp = path + ".part";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) return false;
  }
  std::filesystem::rename(tmp, path, ec);
  if (!ec) qv::persistWrittenFiles();  // a page keeps its files only once copied
  return !ec;
}

// The score a kept best run reached (a loadout-free note in its switches).
int keptScore(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return -1;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ParseResult p = parseReplay(bytes);
  if (!p.replay || !versionMismatch(*p.replay).empty()) return -1;  // another build's best is no rival
  const std::string* s = p.replay->switchValue(kScoreSwitch);
  return s ? std::atoi(s->c_str()) : -1;
}

qv::UIButton* liveButton(qv::Engine& e, const char* name) {
  qv::GameObject* o = e.find(name);
  return o && o->activeInHierarchy() ? o->getComponent<qv::UIButton>() : nullptr;
}

// While a kept run plays back, the player reaches only the way back: the
// overlay's, and at the end the results panel's two buttons.
bool admitDuringWatch(qv::Engine& e, const qv::InputRecord& r) {
  using K = qv::InputRecord::Kind;
  if (r.kind == K::ScreenSize) return true;
  qv::UIButton* back = liveButton(e, object::ReplayBackB);
  qv::UIButton* toTitle = tape().watchEnded ? liveButton(e, object::ToTitleB) : nullptr;
  qv::UIButton* again = tape().watchEnded ? liveButton(e, object::ReplayB) : nullptr;
  // Playing the mode oneself, after watching it.
  qv::UIButton* retry = tape().watchEnded ? liveButton(e, object::RetryB) : nullptr;
  auto admitted = [&](const qv::UIButton* b) {
    return b && (b == back || b == toTitle || b == again || b == retry);
  };
  if (!back && !toTitle && !again && !retry) return false;
  if (r.kind == K::PointerDown || r.kind == K::PointerUp) {
    qv::PointerRouter probe;
    return admitted(probe.buttonAt(e, {r.x, r.y}));
  }
  if (r.kind == K::KeyDown || r.kind == K::KeyUp) {
    // A key goes to the first button that lists it: only when that is the way back
    // (the run's pause button shares Escape and comes first).
    qv::UIButton* first = nullptr;
    e.forEachObject([&](qv::GameObject& o) {
      if (first || !o.activeInHierarchy()) return;
      auto* ob = o.getComponent<qv::UIButton>();
      if (!ob || !ob->interactable || !ob->enabled()) return;
      for (const auto& k : ob->keys) {
        if (k == r.name) first = ob;
      }
    });
    return admitted(first);
  }
  return false;
}

// The recorded step of the next frame; the first also puts the run's starting clock back.
bool watchStep(float& dt) {
  Tape& t = tape();
  if (!t.watching || !t.watch) return false;
  const Replay& w = *t.watch;
  while (t.stepRun < w.steps.size() && t.inRun >= w.steps[t.stepRun].count) {
    ++t.stepRun;
    t.inRun = 0;
  }
  if (t.stepRun >= w.steps.size()) return false;  // played out: the frozen results stay on screen
  if (t.frame == 0) {
    qv::Clock& c = t.engine->clock();
    c.time = w.clock.time;
    c.unscaledTime = w.clock.unscaledTime;
    // The wall clock runs on (scripted input counts it); nothing of the run reads it.
    c.frameCount = w.clock.frameCount;
    c.timeScale = w.clock.timeScale;
  }
  dt = w.steps[t.stepRun].dt;
  ++t.inRun;
  ++t.frame;
  return true;
}

void frameHook() {
  Tape& t = tape();
  qv::Engine& e = *t.engine;
  const qv::Clock& c = e.clock();
  t.beforeFrame = t.lastSeen;
  t.lastSeen = {c.time, c.unscaledTime, c.wallTime, c.frameCount, c.timeScale};
  t.hookFrame = c.frameCount;
  if (t.recording) t.run.addFrame(c.wallDeltaTime);
  if (t.watchPending && !t.watching && e.activeScene() && e.activeScene()->name() == scene::StartScene) {
    // The title has booked the run: the playback starts with the next frame.
    t.watchPending = false;
    t.watching = true;
    t.stepRun = t.inRun = t.frame = t.input = 0;
    t.loadRequested = false;
    t.watchEnded = false;
    t.router = std::make_unique<qv::PointerRouter>();
    t.router->setUngated(true);
    qv::PointerRouter::setGate(admitDuringWatch);
    e.setStepSource(watchStep);
    // Nobody needs to watch the recorded pause: its frames run without being drawn.
    e.setCatchUp(RunTape::pausedWhileWatching);
    qv::Log::write("replay: watching");
    return;
  }
  if (!t.watching || t.frame == 0) return;
  if (!t.loadRequested) {
    // The kept run's first frame: its scene loads here, as the start button's did.
    t.loadRequested = true;
    e.load(t.watch->scene);
    e.loadAdditive(scene::ReplayOverlay);
  }
  const uint64_t f = t.frame - 1;
  const Replay& w = *t.watch;
  while (t.input < w.inputs.size() && w.inputs[t.input].frame <= f)
    t.router->apply(e, w.inputs[t.input++].input);
}

}  // namespace

void RunTape::install(qv::Engine& engine) {
  Tape& t = tape();
  t.engine = &engine;
  const qv::Clock& c = engine.clock();
  t.lastSeen = t.beforeFrame = {c.time, c.unscaledTime, c.wallTime, c.frameCount, c.timeScale};
  t.hookFrame = -1;
  engine.addInputHook(frameHook);
}

void RunTape::hear(const qv::InputRecord& in) {
  Tape& t = tape();
  if (!t.recording) return;
  const uint64_t n = t.run.frameCount();
  t.run.inputs.push_back({n ? n - 1 : 0, in});
}

void RunTape::runStarting() {
  Tape& t = tape();
  // Only the engine the tape was installed on (scene tests build runs without one).
  if (!t.engine || !qv::Engine::hasCurrent() || t.engine != &qv::Engine::current()) return;
  qv::Engine& e = *t.engine;
  if (t.watching && t.watch) {
    // The kept run's own start: loadout, switches and random state as they were
    // (the player's own records stay as they are).
    std::string error;
    if (!applyLoadoutAndSwitches(*t.watch, error)) qv::Log::write("replay: " + error);
    e.random().setState({{t.watch->rng[0], t.watch->rng[1], t.watch->rng[2], t.watch->rng[3]}});
    t.recording = false;
    return;
  }
  // A run that cannot be lost is a test of the game, not a run to keep (nor a best to beat).
  t.recording = false;
  if (RunDebug::invulnerable) return;
  Replay& r = t.run;
  r = Replay{};
  r.sim = kSimulationVersion;
  r.build = gameBuild();
  // A ticket from the board's server picks the run's random stream, so the
  // board knows it was not chosen; a run without one plays on the stream as it is.
  if (!RunMode::isSide) {
    if (auto ticket = RunTicket::take()) {
      if (auto st = ticketRandomState(*ticket)) {
        e.random().setState({{(*st)[0], (*st)[1], (*st)[2], (*st)[3]}});
        r.ticket = *ticket;
      }
    }
  }
  const qv::Random::State st = e.random().state();
  for (int i = 0; i < 4; ++i) r.rng[i] = st.s[i];
  const qv::Clock& c = e.clock();
  const bool inFrame = t.hookFrame == c.frameCount;
  r.loadInFirstFrame = inFrame;
  r.clock =
      inFrame ? t.beforeFrame : StartClock{c.time, c.unscaledTime, c.wallTime, c.frameCount, c.timeScale};
  if (inFrame) r.clock.timeScale = c.timeScale;
  r.scene = scene::SampleScene;
  r.screenWidth = qv::Screen::width();
  r.screenHeight = qv::Screen::height();
  r.date = dateText(qv::CalendarClock::current().today());
  captureRunState(r, qv::DeviceStorage::saves());
  // This frame is the run's first: its step is known already.
  if (inFrame) r.addFrame(c.wallDeltaTime);
  t.recording = true;
}

void RunTape::runOver(int score) {
  Tape& t = tape();
  if (t.watching && !t.watchEnded) {
    // The watched run's end: its results panel's buttons are the way on, the
    // overlay's own way back gives way to them.
    t.watchEnded = true;
    qv::Log::write("replay: the watched run is over");
    if (t.engine) {
      if (qv::GameObject* back = t.engine->find(object::ReplayBackB)) back->setActive(false);
    }
    return;
  }
  if (!t.recording || t.watching) return;
  t.recording = false;
  t.run.switches.push_back({kScoreSwitch, std::to_string(score)});
  t.last = t.run;
  const std::string bytes = writeReplay(t.run);
  if (!writeFile(lastPath(), bytes)) qv::Log::write("replay: cannot write " + lastPath());
  // The kept best goes with the main run's best score (the one the board sends);
  // a side-mode run has records of its own.
  if (RunMode::isSide || score <= keptScore(bestPath())) return;
  // A best the board would refuse is not kept: the board says why instead.
  const std::string why = records::runTooLong(score, t.run.seconds(), t.run.frameCount(), bytes.size());
  std::error_code ec;
  if (!why.empty()) {
    qv::Log::write("replay: the best run is not kept: " + why);
    if (!writeFile(bestNotePath(), std::to_string(score) + " " + why))
      qv::Log::write("replay: cannot write " + bestNotePath());
    return;
  }
  if (!writeFile(bestPath(), bytes)) qv::Log::write("replay: cannot write " + bestPath());
  std::filesystem::remove(bestNotePath(), ec);
}

bool RunTape::watchLast(const std::string& titleScene) {
  Tape& t = tape();
  if (t.watching) {
    if (!t.watch) return false;
    Replay again = *t.watch;
    endWatch();
    return watchReplay(std::move(again), titleScene);
  }
  if (!t.last) return false;
  return watchReplay(*t.last, titleScene);
}

bool RunTape::watchReplay(Replay r, const std::string& titleScene) {
  Tape& t = tape();
  if (t.watching || t.watchPending) return false;
  // Another player's run brings its own loadout; the player's comes back after.
  t.own = Replay{};
  captureGameState(*t.own, qv::DeviceStorage::saves());
  t.watch = std::move(r);
  t.watchPending = true;
  returnToTitle(titleScene);
  return true;
}

bool RunTape::watching() { return tape().watching; }

void RunTape::stopWatching(const std::string& titleScene) {
  if (!tape().watching) return;
  endWatch();
  qv::Log::write("replay: back to the title");
  returnToTitle(titleScene);
}

bool RunTape::pausedWhileWatching() {
  const Tape& t = tape();
  return t.watching && t.engine && t.engine->pausedNext();
}

void RunTape::endWatch() {
  Tape& t = tape();
  t.watching = false;
  t.watchEnded = false;
  t.watch.reset();
  if (t.own) {
    std::string error;
    if (!applyLoadoutAndSwitches(*t.own, error)) qv::Log::write("replay: " + error);
    t.own.reset();
  }
  qv::PointerRouter::setGate({});
  if (t.engine) {
    t.engine->setStepSource({});
    t.engine->setCatchUp({});
  }
  // The run played back is not a run of the player's: nothing of it is booked.
  WorldManager::isGameOver = false;
  WorldManager::PlayTime = 0;
  WorldManager::KamikaihiNum = 0;
}

std::string RunTape::lastPath() { return qv::DeviceStorage::dataDir() + "/replays/last.qvr"; }
std::string RunTape::bestPath() { return qv::DeviceStorage::dataDir() + "/replays/best.qvr"; }
std::string RunTape::bestNotePath() { return qv::DeviceStorage::dataDir() + "/replays/best-not-kept.txt"; }

void RunTape::reset() {
  Tape& t = tape();
  t.recording = false;
  t.last.reset();
  t.watch.reset();
  t.own.reset();
  t.watchPending = t.watching = t.watchEnded = false;
  qv::PointerRouter::setGate({});
}

}  // namespace replay
