#include "headless/headless_runner.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/main_thread.h"
#include "engine/platform/advertising.h"
#include "engine/platform/browser.h"
#include "engine/platform/quote.h"
#include "engine/present/camera.h"
#include "engine/store/device_storage.h"
#include "engine/ui/ui_button.h"
#include "game/bot/auto_player.h"
#include "game/online/ticket_fetcher.h"
#include "game/replay/build_id.h"
#include "game/replay/run_tape.h"
#include "game/replay/run_ticket.h"
#include "game/run/hp_manager.h"
#include "game/run/run_debug.h"
#include "game/run/run_names.h"
#include "game/run/run_record.h"
#include "game/run/world_manager.h"
#include "game/scenes/process_state.h"
#include "game/scenes/scene_registry.h"
#include "game/skills/set_abillity_manager.h"
#include "game/skills/set_skill_manager.h"
#include "game/title/player_options.h"
#include "headless/replay_session.h"

namespace headless {
namespace {

constexpr double kMaxSeconds = 24 * 3600;
constexpr double kMinDt = 1e-4;           // 10 000 frames a second of game time
constexpr long kMaxFrames = 100'000'000;  // a day at 1/1000 s; hours of work for the runner

// Resident memory of this process in KiB (Linux), or -1.
long residentKiB() {
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return -1;
  long size = 0, resident = 0;
  const int n = std::fscanf(f, "%ld %ld", &size, &resident);
  std::fclose(f);
  return n == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

std::string number(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

// Names from the game's templates, made safe inside a JSON string.
std::string jsonText(const std::string& s) {
  std::string out;
  for (const char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) < 0x20) continue;
    out += c;
  }
  return out;
}

}  // namespace

std::string HeadlessResult::toJson() const {
  std::ostringstream o;
  o << "{\"scene\":\"" << scene << "\",\"frames\":" << frames << ",\"sim_seconds\":" << number(simSeconds)
    << ",\"wall_seconds\":" << number(wallSeconds) << ",\"score\":" << score << ",\"play_time\":" << playTime
    << ",\"objects\":" << objects << ",\"peak_objects\":" << peakObjects
    << ",\"arrows_spawned\":" << arrowsSpawned << ",\"near_misses\":" << nearMisses;
  if (hasCharacter)
    o << ",\"x\":" << number(x) << ",\"y\":" << number(y);
  else
    o << ",\"x\":null,\"y\":null";
  o << ",\"run_scores\":[";
  for (size_t i = 0; i < runScores.size(); ++i) o << (i ? "," : "") << runScores[i];
  o << "],\"near_misses_total\":" << nearMissesTotal;
  o << ",\"game_over\":" << (gameOver ? "true" : "false") << ",\"hearts\":" << hearts
    << ",\"game_over_at\":" << number(gameOverAt);
  o << ",\"events\":[";
  for (size_t i = 0; i < events.size(); ++i)
    o << (i ? "," : "") << "{\"name\":\"" << events[i].name << "\",\"at\":" << number(events[i].at)
      << ",\"until\":" << number(events[i].until) << "}";
  o << "],\"hits\":[";
  for (size_t i = 0; i < hits.size(); ++i) {
    const Hit& h = hits[i];
    o << (i ? "," : "") << "{\"cause\":\"" << jsonText(h.cause) << "\",\"event\":\"" << jsonText(h.event)
      << "\",\"at\":" << number(h.at) << ",\"lost\":" << h.lost << ",\"hearts\":" << h.hearts
      << ",\"game_over\":" << (h.gameOver ? "true" : "false") << "}";
  }
  o << "],\"items_spawned\":" << itemsSpawned << ",\"items_picked\":" << itemsPicked
    << ",\"bonus_spawned\":" << bonusSpawned << ",\"bonus_paid\":" << bonusPaid;
  o << ",\"title_visits\":" << titleVisits << ",\"ads_opened\":" << adsOpened
    << ",\"ads_closed\":" << adsClosed << ",\"rewards_earned\":" << rewardsEarned;
  auto numberOrNull = [](int v) { return v < 0 ? std::string("null") : std::to_string(v); };
  o << ",\"skill\":" << numberOrNull(skill) << ",\"ability\":" << numberOrNull(ability)
    << ",\"shots_fired\":" << shotsFired << ",\"warps\":" << warps;
  if (bot) o << ",\"bot\":true";
  o << "}";
  return o.str();
}

bool runHeadless(const HeadlessOptions& opt, HeadlessResult& out, std::string& error) {
  // A replay brings its own frames, steps, seed and starting scene.
  replay::Replay loaded;
  const replay::Replay* rp = opt.replay;
  if (!rp && !opt.replayPath.empty()) {
    if (!loadReplayFile(opt.replayPath, loaded, error)) return false;
    rp = &loaded;
  }
  if (rp) {
    const std::string mismatch = replay::versionMismatch(*rp);
    if (!mismatch.empty()) {
      error = mismatch;
      return false;
    }
    if (!opt.inputPath.empty() || opt.bot || opt.randomPresser) {
      error = "--replay plays its own inputs: it cannot be combined with --input or --bot";
      return false;
    }
  } else {
    if (!(opt.seconds > 0) || opt.seconds > kMaxSeconds) {
      error = "--seconds must be greater than 0 and at most 86400";
      return false;
    }
    if (!(opt.dt >= kMinDt) || opt.dt > 0.5) {
      error = "--dt must be at least 0.0001 and at most 0.5";
      return false;
    }
    if (opt.seconds / opt.dt > static_cast<double>(kMaxFrames)) {
      error = "--seconds / --dt asks for more than 100000000 frames";
      return false;
    }
  }
  InputScript script;
  if (!opt.inputPath.empty() && !loadInputScript(opt.inputPath, script, error)) return false;

  qv::DeviceStorage::setDataDir(opt.dataDir);
  options::loadAndApply();
  // Headless runs never start a browser.
  qv::BrowserOpener::replace(std::make_unique<qv::RecordingBrowser>());
  qv::Log::clear();
  qv::Log::setEcho(opt.verbose);
  qv::Screen::setSize(1920, 1080);  // the headless screen
  // The player outlives the engine: the scene's last saves land in its scratch store.
  std::unique_ptr<SessionPlayer> player;
  qv::Engine engine(rp ? rp->seed : opt.seed);
  scenes::registerAll(engine);
  const std::string scene = rp ? rp->scene : opt.scene.empty() ? scenes::firstScene() : opt.scene;
  if (!engine.hasScene(scene)) {
    error = "unknown scene: " + qv::quoted(scene);
    return false;
  }
  scenes::resetProcessState();
  // The autoplayer's mark goes on every run it plays, kept runs too (a replay puts its own back).
  RunDebug::bot = opt.bot;
  // Headless sessions never ask a server: their runs stay the same whatever one answers.
  TicketFetcher::enabled = false;
  replay::RunTicket::reset();
  if (!opt.ticket.empty() && !rp) replay::RunTicket::offer(opt.ticket);

  if (rp) {
    player = std::make_unique<SessionPlayer>(*rp);
    if (!player->applyStart(engine, error)) return false;
  }
  SessionRecorder recorder;
  const bool recording = !opt.recordPath.empty();
  if (recording)
    recorder.begin(engine, scene, rp ? rp->seed : opt.seed, opt.bot || (player && player->bot()));
  auto listener = sessionListener(engine, recording ? &recorder : nullptr);
  if (player) {
    player->attach(engine, listener);
  } else {
    // Keys go to the script's key routing, which holds the buttons that list them.
    playInputScript(engine, script, {}, listener);
    if (opt.bot) bot::attachAutoPlayer(engine, listener);
    if (opt.randomPresser)
      bot::attachRandomPresser(engine, static_cast<unsigned>(opt.seed * 2654435761u), listener);
  }
  out.bot = opt.bot || (player && player->bot());

  const auto wallStart = std::chrono::steady_clock::now();
  // A run kept from a session loads in its first frame, as it did then.
  if (rp && rp->loadInFirstFrame)
    engine.load(scene);
  else
    engine.loadNow(scene);
  const std::string title = scenes::firstScene();
  const qv::Scene* lastTitle = nullptr;  // a fresh title scene is a new visit
  auto countTitle = [&] {
    const qv::Scene* s = engine.activeScene();
    if (s && s->name() == title && s != lastTitle) out.titleVisits++;
    if (s && s->name() == title)
      lastTitle = s;
    else
      lastTitle = nullptr;
  };
  countTitle();
  std::shared_ptr<RunRecord> record = RunRecord::share();  // the last run's
  double nextSample = 0;
  double simSeconds = 0;  // the engine's own clock is set back while a kept run plays
  const long frames =
      player ? static_cast<long>(player->frames()) : static_cast<long>(opt.seconds / opt.dt + 0.5);
  size_t peak = engine.objectCount();
  // A session may hold several runs: note each run's score when its game over
  // completes, and every near miss before the title's booking zeroes the count.
  bool wasOver = WorldManager::isGameOver;
  int lastNear = WorldManager::KamikaihiNum;
  for (long i = 0; i < frames; ++i) {
    float dt = static_cast<float>(opt.dt);
    if (player)
      player->nextStep(dt);
    else if (opt.stepOf)
      dt = opt.stepOf(i);
    const double before = engine.clock().unscaledTime;
    engine.frame(dt);
    // Run time, not paused time; a kept run played back sets the clock back once.
    const double after = engine.clock().unscaledTime;
    simSeconds += after >= before ? after - before : dt;
    countTitle();
    // The report reads the last run's record, which it keeps past its scene.
    if (std::shared_ptr<RunRecord> now = RunRecord::share()) record = std::move(now);
    if (record) record->noteEnds();
    peak = std::max(peak, engine.objectCount());
    if (opt.sampleEvery > 0 && simSeconds >= nextSample) {
      std::fprintf(stderr, "sample %.0f %zu %ld\n", simSeconds, engine.objectCount(), residentKiB());
      nextSample += opt.sampleEvery;
    }
    if (WorldManager::isGameOver && !wasOver) out.runScores.push_back(WorldManager::score);
    wasOver = WorldManager::isGameOver;
    if (WorldManager::KamikaihiNum > lastNear) out.nearMissesTotal += WorldManager::KamikaihiNum - lastNear;
    lastNear = WorldManager::KamikaihiNum;
    if (opt.runs > 0 && static_cast<int>(out.runScores.size()) >= opt.runs) {
      out.frames = i + 1;
      break;
    }
  }
  const auto wallEnd = std::chrono::steady_clock::now();

  // The scene the session ended in (a scripted session may go title, run, title).
  out.scene = engine.activeScene() ? engine.activeScene()->name() : scene;
  if (out.frames == 0) out.frames = frames;
  out.simSeconds = simSeconds;
  out.wallSeconds = std::chrono::duration<double>(wallEnd - wallStart).count();
  out.score = WorldManager::score;
  out.playTime = WorldManager::PlayTime;
  out.objects = engine.objectCount();
  out.peakObjects = peak;
  static const RunRecord none;  // no run: reported as zeros
  const RunRecord& ran = record ? *record : none;
  out.arrowsSpawned = ran.arrowsSpawned;
  out.nearMisses = WorldManager::KamikaihiNum;
  for (const RunRecord::Spawn& e : ran.events) out.events.push_back({std::string(e.name), e.at, e.until});
  for (const RunRecord::Hit& h : ran.hits)
    out.hits.push_back({std::string(h.cause), std::string(h.event), h.at, h.lost, h.hearts, h.gameOver});
  out.itemsSpawned = ran.itemsSpawned;
  out.itemsPicked = ran.itemsPicked;
  out.bonusSpawned = ran.bonusSpawned;
  out.bonusPaid = ran.bonusPaid;
  const qv::AdStats& ads = qv::MobileAds::stats();
  out.adsOpened = ads.opened;
  out.adsClosed = ads.closed;
  out.rewardsEarned = ads.rewardsEarned;
  if (qv::GameObject* p = engine.findWithTag(tag::Player)) {
    out.hasCharacter = true;
    out.x = p->transform().position().x;
    out.y = p->transform().position().y;
  }
  if (auto* skills = engine.findComponent<SetSkillManager>()) {
    const int n = skills->skillInForce();
    out.skill = skills::isSkill(n) ? n : -1;
    out.shotsFired = skills->shotsFired();
    out.warps = skills->warps();
  }
  if (auto* abilities = engine.findComponent<SetAbillityManager>()) {
    const int n = abilities->abilityInForce();
    out.ability = skills::isAbility(n) ? n : -1;
  }
  if (qv::GameObject* h = engine.findWithTag(tag::HPmanage)) {
    if (auto* hp = h->getComponent<HPmanager>()) {
      out.hearts = static_cast<int>(hp->HPnum);
      out.gameOver = hp->gameOverStarted();
      out.gameOverAt = hp->gameOverAt();
    }
  }
  if (recording && !recorder.write(opt.recordPath, error)) return false;
  return true;
}

bool replayToResult(std::string_view bytes, HeadlessResult& out, std::string& error) {
  replay::ParseResult res = replay::parseReplay(bytes);
  if (!res.replay) {
    error = res.error;
    return false;
  }
  HeadlessOptions opt;
  opt.replay = &*res.replay;
  return runHeadless(opt, out, error);
}

}  // namespace headless
