#include "app/game_window.h"

#include <SDL.h>

#include "app/input_script.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/quote.h"
#include "engine/sdl/window_loop.h"
#include "engine/ui/ui_button.h"
#include "game/run/world_manager.h"
#include "game/scenes/process_state.h"
#include "game/scenes/scene_registry.h"
#include "game/title/player_options.h"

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
  if (shot && !(opt.seconds > 0 && opt.seconds <= 3600)) {
    error = "--screenshot needs --seconds greater than 0 and at most 3600";
    return 2;
  }
  InputScript script;
  if (!opt.inputPath.empty() && !loadInputScript(opt.inputPath, script, error)) return 2;
  for (const auto& e : script.events) {
    if (e.action == "key" && SDL_GetKeyFromName(e.target.c_str()) == SDLK_UNKNOWN) {
      error = "input line " + std::to_string(e.line) + ": unknown key " + qv::quoted(e.target) +
              " (SDL key names: P, Escape, F11, Space, ...)";
      return 2;
    }
  }
  options::loadAndApply();

  qv::Engine engine(opt.seed);
  scenes::registerAll(engine);
  const std::string scene = opt.scene.empty() ? scenes::firstScene() : opt.scene;
  if (!engine.hasScene(scene)) {
    error = "unknown scene: " + qv::quoted(scene);
    return 2;
  }
  scenes::resetProcessState();

  // A scripted key is queued as a real key event, so it goes wherever one goes.
  playInputScript(engine, script, [](const std::string& key) { qv::sdl::pushKey(key); });
  engine.loadNow(scene);

  qv::sdl::WindowOptions w;
  w.assetDir = opt.assetDir.empty() ? defaultAssetDir() : opt.assetDir;
  w.width = opt.width;
  w.height = opt.height;
  w.seconds = opt.seconds;
  const options::PlayerOptions& saved = options::current();
  qv::sdl::WindowPlacement placement;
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
    w.placementOut = &placement;
  }
  if (shot) {
    w.hidden = true;
    w.fixedFrameStep = 1.0 / 60.0;
    w.screenshotPath = opt.screenshotPath;
    w.silent = true;
  }
  const int rc = qv::sdl::runWindow(engine, w, error);
  if (rc == 0 && !shot)
    options::setWindowPlacement(placement.x, placement.y, placement.width, placement.height);
  return rc;
}

}  // namespace app
