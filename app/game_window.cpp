#include "app/game_window.h"

#include "app/input_script.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/quote.h"
#include "engine/sdl/window_loop.h"
#include "engine/ui/ui_button.h"
#include "game/run/world_manager.h"
#include "game/scenes/scene_registry.h"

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

  qv::Engine engine(opt.seed);
  scenes::registerAll(engine);
  const std::string scene = opt.scene.empty() ? scenes::firstScene() : opt.scene;
  if (!engine.hasScene(scene)) {
    error = "unknown scene: " + qv::quoted(scene);
    return 2;
  }
  WorldManager::resetForProcessStart();

  playInputScript(engine, script);
  engine.loadNow(scene);

  qv::sdl::WindowOptions w;
  w.assetDir = opt.assetDir.empty() ? defaultAssetDir() : opt.assetDir;
  w.width = opt.width;
  w.height = opt.height;
  w.seconds = opt.seconds;
  if (shot) {
    w.hidden = true;
    w.fixedFrameStep = 1.0 / 60.0;
    w.screenshotPath = opt.screenshotPath;
    w.silent = true;
  }
  return qv::sdl::runWindow(engine, w, error);
}

}  // namespace app
