#include "engine/sdl/window_loop.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/quote.h"
#include "engine/present/camera.h"
#include "engine/sdl/audio_player.h"
#include "engine/sdl/body_interpolation.h"
#include "engine/sdl/font_locator.h"
#include "engine/sdl/sprite_store.h"
#include "engine/sdl/text_cache.h"
#include "engine/sdl/ui_renderer.h"
#include "engine/sdl/world_renderer.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/ui_input_field.h"

namespace qv::sdl {
namespace {

// SDL's subsystems for the length of one run, shut down in reverse order.
struct SdlSession {
  bool sdl = false, ttf = false, img = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  ~SdlSession() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (img) IMG_Quit();
    if (ttf) TTF_Quit();
    if (sdl) SDL_Quit();
  }
};

bool saveScreenshot(SDL_Renderer* r, const std::string& path, std::string& error) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(r, &w, &h);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  bool ok = s && SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0 &&
            IMG_SavePNG(s, path.c_str()) == 0;
  if (!ok) error = "cannot write screenshot " + quoted(path, 200) + ": " + SDL_GetError();
  if (s) SDL_FreeSurface(s);
  return ok;
}

// Input: SDL events to the pointer router and the focused text field.
class InputBridge {
 public:
  InputBridge(SDL_Window* w, SDL_Renderer* r, UiRenderer& ui)
      : window_(w), renderer_(r), router_([&ui](const GameObject& o) { return ui.nativeSize(o); }) {}

  bool quit = false;

  void pump(Engine& e) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) handle(e, ev);
    UIInputField* f = router_.focusedField();
    if (f && !f->isFocused()) f = nullptr;
    if (f && !SDL_IsTextInputActive()) SDL_StartTextInput();
    if (!f && SDL_IsTextInputActive()) SDL_StopTextInput();
  }

 private:
  // Window coordinates to drawable pixels (they differ on high-density screens).
  glm::vec2 toPixels(float x, float y) const {
    int ww = 1, wh = 1, pw = 1, ph = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &pw, &ph);
    return {x * pw / std::max(1, ww), y * ph / std::max(1, wh)};
  }

  void handle(Engine& e, const SDL_Event& ev) {
    UIInputField* field = router_.focusedField();
    if (field && !field->isFocused()) field = nullptr;
    switch (ev.type) {
      case SDL_QUIT: quit = true; break;
      case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) router_.releaseAll();
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;  // touches come as fingers
        mouse_ = toPixels(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
        if (ev.type == SDL_MOUSEBUTTONDOWN) router_.pointerDown(e, PointerRouter::kMouse, mouse_);
        else router_.pointerUp(e, PointerRouter::kMouse, mouse_);
        break;
      case SDL_MOUSEMOTION:
        if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
        mouse_ = toPixels(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y));
        router_.pointerMove(e, PointerRouter::kMouse, mouse_);
        break;
      case SDL_MOUSEWHEEL:
        if (ev.wheel.which == SDL_TOUCH_MOUSEID) break;
        router_.scroll(e, mouse_, {-ev.wheel.preciseX * 60.0f, -ev.wheel.preciseY * 60.0f});
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        const glm::vec2 p{ev.tfinger.x * Screen::width(), ev.tfinger.y * Screen::height()};
        const int id = static_cast<int>(ev.tfinger.fingerId & 0x7fffffff);
        if (ev.type == SDL_FINGERDOWN) router_.pointerDown(e, id, p);
        else if (ev.type == SDL_FINGERUP) router_.pointerUp(e, id, p);
        else router_.pointerMove(e, id, p);
        break;
      }
      case SDL_TEXTINPUT:
        if (field) {
          field->composition.clear();
          field->insert(ev.text.text);
        }
        break;
      case SDL_TEXTEDITING:
        if (field) field->composition = ev.edit.text;
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        if (field) {
          if (ev.type == SDL_KEYDOWN && ev.key.keysym.sym == SDLK_BACKSPACE && field->composition.empty()) field->backspace();
          if (ev.type == SDL_KEYDOWN && (ev.key.keysym.sym == SDLK_RETURN || ev.key.keysym.sym == SDLK_KP_ENTER)) field->submit();
          if (ev.type == SDL_KEYDOWN && ev.key.keysym.sym == SDLK_ESCAPE) field->blur();
          break;  // typing never presses game buttons
        }
        if (ev.key.repeat) break;
        const std::string name = SDL_GetKeyName(ev.key.keysym.sym);
        if (ev.type == SDL_KEYDOWN) router_.keyDown(e, name);
        else router_.keyUp(e, name);
        break;
      }
      default: break;
    }
  }

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  PointerRouter router_;
  glm::vec2 mouse_{0, 0};
};

}  // namespace

int runWindow(Engine& engine, const WindowOptions& opt, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(opt.assetDir + "/art", ec)) {
    error = "asset folder not found: " + quoted(opt.assetDir + "/art", 200) +
            " (build the quiver_assets target or pass --assets DIR)";
    return 3;
  }
  FontFile fontFile;
  if (!findJapaneseFont(fontFile, error)) return 4;

  if (opt.silent) SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");  // naming a driver would otherwise turn batching off
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
  const bool fixed = opt.fixedFrameStep > 0;
  if (fixed) SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");  // the same pixels on every machine

  SdlSession s;
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot open a display: ") + SDL_GetError();
    return 5;
  }
  s.sdl = true;
  s.ttf = TTF_Init() == 0;
  s.img = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
  if (!s.ttf || !s.img) {
    error = std::string("cannot start SDL_ttf / SDL_image: ") + SDL_GetError();
    return 5;
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (opt.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
  s.window = SDL_CreateWindow(opt.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, opt.width,
                              opt.height, flags);
  if (!s.window) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return 5;
  }
  SDL_SetWindowMinimumSize(s.window, 480, 270);
  bool vsync = false;
  if (!fixed) {
    s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    SDL_RendererInfo info;
    if (s.renderer && SDL_GetRendererInfo(s.renderer, &info) == 0) vsync = info.flags & SDL_RENDERER_PRESENTVSYNC;
  }
  if (!s.renderer) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
  if (!s.renderer) {
    error = std::string("cannot create a renderer: ") + SDL_GetError();
    return 5;
  }
  SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_BLEND);
  SDL_StopTextInput();  // on until a text field takes focus

  auto sprites = std::make_unique<SpriteStore>(s.renderer, opt.assetDir + "/art");
  auto text = std::make_unique<TextCache>(s.renderer, fontFile.path, fontFile.index);
  if (!text->open(error)) return 4;
  WorldRenderer world(s.renderer, *sprites);
  UiRenderer ui(s.renderer, *sprites, *text);
  InputBridge input(s.window, s.renderer, ui);

  // Sound is optional: without a device, sources keep their states silently.
  std::unique_ptr<AudioPlayer> audio;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    audio = std::make_unique<AudioPlayer>(opt.assetDir + "/sound");
    audio->open();
  } else {
    Log::write(std::string("audio: no device, playing silently (") + SDL_GetError() + ")");
  }

  auto updateScreen = [&] {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(s.renderer, &w, &h);
    if (w > 0 && h > 0 && (w != Screen::width() || h != Screen::height())) Screen::setSize(w, h);
  };
  updateScreen();
  BodyInterpolation& interp = engine.system<BodyInterpolation>();
  engine.addInputHook([&] {
    input.pump(engine);
    updateScreen();
  });

  const long frames = fixed && opt.seconds > 0 ? std::lround(opt.seconds / opt.fixedFrameStep) : -1;
  using clock = std::chrono::steady_clock;
  auto last = clock::now();
  const auto begin = last;
  int rc = 0;
  for (long i = 0; !input.quit && (frames < 0 || i < frames); ++i) {
    float dt;
    if (fixed) {
      dt = static_cast<float>(opt.fixedFrameStep);
    } else {
      const auto now = clock::now();
      dt = std::min(0.1f, std::chrono::duration<float>(now - last).count());
      last = now;
      if (opt.seconds > 0 && std::chrono::duration<double>(now - begin).count() >= opt.seconds) break;
    }
    engine.frame(dt);
    const bool minimised = SDL_GetWindowFlags(s.window) & SDL_WINDOW_MINIMIZED;
    if (minimised) {
      // Nothing to draw; the game keeps running at a gentle pace.
      if (!fixed) SDL_Delay(16);
      continue;
    }
    const auto drawStart = clock::now();
    world.draw(engine, &interp, engine.clock().deltaTime);
    ui.draw(engine);
    world.drawFlash(engine);
    if (opt.onFrameDrawn) {
      SDL_RenderFlush(s.renderer);
      opt.onFrameDrawn(std::chrono::duration<double>(clock::now() - drawStart).count(), world.lastSpriteCount(),
                       opt.user);
    }
    const bool lastFrame = frames >= 0 && i + 1 == frames;
    if (lastFrame && !opt.screenshotPath.empty() && !saveScreenshot(s.renderer, opt.screenshotPath, error)) {
      rc = 6;
      break;
    }
    SDL_RenderPresent(s.renderer);
    if (!fixed && !vsync) {
      // No vsync on this display: hold frames to about 60 per second.
      const float spent = std::chrono::duration<float>(clock::now() - last).count();
      if (spent < 1.0f / 60) SDL_Delay(static_cast<Uint32>((1.0f / 60 - spent) * 1000));
    }
  }
  audio.reset();
  return rc;
}

}  // namespace qv::sdl
