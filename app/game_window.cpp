#include "app/game_window.h"

#include <SDL.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/quote.h"
#include "engine/present/camera.h"
#include "engine/sdl/window_loop.h"
#include "engine/ui/ui_button.h"
#include "game/bot/auto_player.h"
#include "game/online/ticket_fetcher.h"
#include "game/replay/run_tape.h"
#include "game/replay/run_ticket.h"
#include "game/run/run_debug.h"
#include "game/run/world_manager.h"
#include "game/scenes/process_state.h"
#include "game/scenes/scene_registry.h"
#include "game/title/player_options.h"
#include "headless/input_script.h"
#include "headless/replay_session.h"

namespace app {

std::string defaultAssetDir() {
#ifdef QUIVER_DEFAULT_ASSETS
  return QUIVER_DEFAULT_ASSETS;
#else
  return "assets";
#endif
}

int runGameWindow(const WindowRunOptions& opt, std::string& error) {
  const bool shot = !opt.screenshotPath.empty();
  replay::Replay loaded;
  const bool replaying = !opt.replayPath.empty();
  if (replaying) {
    if (!headless::loadReplayFile(opt.replayPath, loaded, error)) return 2;
    if (!opt.inputPath.empty() || opt.bot) {
      error = "--replay plays its own inputs: it cannot be combined with --input or --bot";
      return 2;
    }
  }
  if (shot && !replaying && !(opt.seconds > 0 && opt.seconds <= 3600)) {
    error = "--screenshot needs --seconds greater than 0 and at most 3600";
    return 2;
  }
  headless::InputScript script;
  if (!opt.inputPath.empty() && !headless::loadInputScript(opt.inputPath, script, error)) return 2;
  for (const auto& e : script.events) {
    if (e.action == "key" && SDL_GetKeyFromName(e.target.c_str()) == SDLK_UNKNOWN) {
      error = "input line " + std::to_string(e.line) + ": unknown key " + qv::quoted(e.target) +
              " (SDL key names: P, Escape, F11, Space, ...)";
      return 2;
    }
  }
  options::loadAndApply();

  // What the window's frames reach lives on the heap: in a page the frames run
  // after this function has returned. The player outlives the engine: the
  // scene's last saves land in its scratch store.
  struct Session {
    explicit Session(uint64_t seed) : engine(seed) {}
    std::unique_ptr<headless::SessionPlayer> player;
    qv::Engine engine;
    headless::SessionRecorder recorder;
    headless::InputScript script;  // scripted presses read it frame by frame
    qv::sdl::WindowPlacement placement;
    int rc = -1;  // -1 while the window runs
    std::string error;
  };
  auto session = std::make_shared<Session>(replaying ? loaded.seed : opt.seed);
  std::unique_ptr<headless::SessionPlayer>& player = session->player;
  qv::Engine& engine = session->engine;
  scenes::registerAll(engine);
  const std::string scene = replaying ? loaded.scene : opt.scene.empty() ? scenes::firstScene() : opt.scene;
  if (!engine.hasScene(scene)) {
    error = "unknown scene: " + qv::quoted(scene);
    return 2;
  }
  scenes::resetProcessState();
  // The autoplayer's mark goes on every run it plays, kept runs too (a replay puts its own back).
  RunDebug::bot = opt.bot;
  if (replaying) {
    player = std::make_unique<headless::SessionPlayer>(std::move(loaded));
    if (!player->applyStart(engine, error)) return 2;
  }
  headless::SessionRecorder& recorder = session->recorder;
  const bool recording = !opt.recordPath.empty();
  // Only a live session asks for run tickets: a recorded or replayed one must
  // play the same whatever a server answers (its runs cannot be sent).
  TicketFetcher::enabled = !replaying && !recording;
  replay::RunTicket::reset();
  if (recording)
    recorder.begin(engine, scene, replaying ? player->replay().seed : opt.seed,
                   opt.bot || (player && player->bot()));
  auto listener = headless::sessionListener(engine, recording ? &recorder : nullptr);

  bot::HandBack handBack;
  if (player) {
    player->attach(engine, listener);
  } else {
    // A scripted key is queued as a real key event, so it goes wherever one goes.
    session->script = std::move(script);
    headless::playInputScript(
        engine, session->script, [](const std::string& key) { qv::sdl::pushKey(key); }, listener);
    if (opt.bot) handBack = bot::attachAutoPlayer(engine, listener);
  }
  if (player && player->replay().loadInFirstFrame)
    engine.load(scene);  // a run kept from a session loads in its first frame, as it did then
  else
    engine.loadNow(scene);

  qv::sdl::WindowOptions w;
  w.assetDir = opt.assetDir.empty() ? defaultAssetDir() : opt.assetDir;
  w.width = opt.width;
  w.height = opt.height;
  w.seconds = opt.seconds;
  w.timeLapse = opt.timeLapse;
  // The demo plays until a player touches the screen or presses a key.
  w.onInput = [listener, handBack](const qv::InputRecord& r) {
    if (handBack &&
        (r.kind == qv::InputRecord::Kind::PointerDown || r.kind == qv::InputRecord::Kind::KeyDown))
      handBack();
    if (listener) listener(r);
  };
  const options::PlayerOptions& saved = options::current();
  if (!shot) {
    // Play opens where the player left the window, in the mode they left it in.
    if (!opt.sizeGiven) {
      w.width = saved.windowW;
      w.height = saved.windowH;
    }
    w.x = saved.windowX;
    w.y = saved.windowY;
    w.fullscreen = saved.fullscreen;
    w.onFullscreenKey = [](bool on) { options::setFullscreen(on); };
    w.placementOut = &session->placement;
  }
  if (shot) {
    w.hidden = true;
    w.fixedFrameStep = 1.0 / 60.0;
    w.screenshotPath = opt.screenshotPath;
    w.silent = true;
  }
  if (player) {
    headless::SessionPlayer* p = player.get();
    w.frameStep = [p](float& dt) { return p->nextStep(dt); };
    // A screenshot of a replay is its last frame (or the one at --seconds).
    w.frames = !shot ? 0 : static_cast<long>(opt.seconds > 0 ? p->framesWithin(opt.seconds) : p->frames());
  }
  const std::string recordPath = opt.recordPath;
  qv::sdl::startWindow(engine, w, [session, shot, recordPath](int rc, const std::string& windowError) {
    session->rc = rc;
    session->error = windowError;
    const qv::sdl::WindowPlacement& p = session->placement;
    if (rc == 0 && !shot && !session->player) options::setWindowPlacement(p.x, p.y, p.width, p.height);
    if (!recordPath.empty() && !session->recorder.write(recordPath, session->error)) session->rc = 2;
  });
  if (session->rc < 0) return 0;  // a page: the session goes on in its animation frames
  error = session->error;
  return session->rc;
}

}  // namespace app
