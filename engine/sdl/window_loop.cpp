// The desktop and page window, in this order:
//   SdlSession, saveScreenshot   SDL's subsystems for one run; the screenshot writer
//   InputBridge                  SDL events to the pointer router, keys and text fields
//   makeRenderer ... picturesShown   renderer choice, window placement, quiet sound probing,
//                                the first frame's pictures
//   WindowSession                one session as a coroutine that yields after each frame
//   pushKey, startWindow, runWindow   the public calls
//   windowSession                the session: open the window, then per frame input, steps, drawing
#include "engine/sdl/window_loop.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/frame_step.h"
#include "engine/core/log.h"
#include "engine/platform/quote.h"
#include "engine/platform/target.h"
#include "engine/present/camera.h"
#include "engine/present/sprite_renderer.h"
#include "engine/routine/coroutine.h"
#include "engine/sdl/audio_player.h"
#include "engine/sdl/body_interpolation.h"
#include "engine/sdl/font_locator.h"
#include "engine/sdl/gamepad_input.h"
#include "engine/sdl/picture_prefetch.h"
#include "engine/sdl/renderer_choice.h"
#include "engine/sdl/sprite_store.h"
#include "engine/sdl/text_cache.h"
#include "engine/sdl/text_entry.h"
#include "engine/sdl/ui_renderer.h"
#include "engine/sdl/world_renderer.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_input_field.h"

namespace qv::sdl {
namespace {

// SDL's subsystems for the length of one run, shut down in reverse order.
struct SdlSession {
  bool sdl = false, ttf = false, img = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Surface* frame = nullptr;  // the software renderer's target when nothing is shown
  ~SdlSession() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (frame) SDL_FreeSurface(frame);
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
  bool toggleFullscreen = false;  // F11 was pressed this frame
  bool live = true;               // the player's input reaches the game (not during a replay)
  PointerRouter& router() { return router_; }

  void pump(Engine& e) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) handle(e, ev);
    UIInputField* f = router_.focusedField();
    if (f && !f->isFocused()) f = nullptr;
    if (f && !textEntryOn()) setTextEntry(true);
    if (!f && textEntryOn()) setTextEntry(false);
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
    if (!live && ev.type != SDL_QUIT && ev.type != SDL_WINDOWEVENT) {
      // A replay plays its own inputs: the player may only close the window or leave fullscreen.
      if (ev.type == SDL_KEYDOWN && !ev.key.repeat && ev.key.keysym.sym == SDLK_F11) toggleFullscreen = true;
      if (ev.type == SDL_KEYDOWN && ev.key.keysym.sym == SDLK_ESCAPE) quit = true;
      return;
    }
    switch (ev.type) {
      case SDL_QUIT:
        quit = true;
        break;
      case SDL_WINDOWEVENT:
        if (!live) break;
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST || ev.window.event == SDL_WINDOWEVENT_MINIMIZED) {
          router_.focus(e, false);  // the game pauses itself
        } else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
          router_.focus(e, true);
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT)
          break;  // touches come as fingers
        mouse_ = toPixels(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
        if (ev.type == SDL_MOUSEBUTTONDOWN)
          router_.pointerDown(e, PointerRouter::kMouse, mouse_);
        else
          router_.pointerUp(e, PointerRouter::kMouse, mouse_);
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
        if (ev.type == SDL_FINGERDOWN)
          router_.pointerDown(e, id, p);
        else if (ev.type == SDL_FINGERUP)
          router_.pointerUp(e, id, p);
        else
          router_.pointerMove(e, id, p);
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
          if (ev.type == SDL_KEYDOWN && ev.key.keysym.sym == SDLK_BACKSPACE && field->composition.empty())
            field->backspace();
          if (ev.type == SDL_KEYDOWN &&
              (ev.key.keysym.sym == SDLK_RETURN || ev.key.keysym.sym == SDLK_KP_ENTER))
            field->submit();
          if (ev.type == SDL_KEYDOWN && ev.key.keysym.sym == SDLK_ESCAPE) field->blur();
          break;  // typing never presses game buttons
        }
        if (ev.key.repeat) break;
        if (ev.key.keysym.sym == SDLK_F11) {
          if (ev.type == SDL_KEYDOWN) toggleFullscreen = true;
          break;
        }
        const std::string name = SDL_GetKeyName(ev.key.keysym.sym);
        if (ev.type == SDL_KEYDOWN)
          router_.keyDown(e, name);
        else
          router_.keyUp(e, name);
        break;
      }
      default:
        gamepads_.handle(e, router_, ev);
        break;
    }
  }

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  PointerRouter router_;
  GamepadInput gamepads_;  // controllers hold buttons through the same router as keys
  glm::vec2 mouse_{0, 0};
};

// Software drawing of a hidden window goes into a surface of our own: the same
// pixels as on screen, without a window framebuffer that SDL may show through a
// GL texture of the whole frame.
bool makeRenderer(SdlSession& s, const WindowOptions& opt, bool& vsync, std::string& error) {
  const bool screenshot = !opt.screenshotPath.empty();
  const bool software =
      opt.renderer == RendererChoice::Software || (opt.renderer == RendererChoice::Auto && screenshot);
  if (!software) {
    // A sped-up clock must not wait for the display either: its frames are the measure.
    const bool noWait = opt.fixedFrameStep > 0 || opt.timeLapse > 1;
    const Uint32 flags = SDL_RENDERER_ACCELERATED | (noWait ? 0 : SDL_RENDERER_PRESENTVSYNC);
    s.renderer = createAcceleratedRenderer(s.window, flags);
    SDL_RendererInfo info;
    if (s.renderer && SDL_GetRendererInfo(s.renderer, &info) == 0) {
      vsync = info.flags & SDL_RENDERER_PRESENTVSYNC;
      Log::write(std::string("renderer: ") + info.name +
                 (info.flags & SDL_RENDERER_ACCELERATED ? "" : " (not accelerated)"));
    }
    if (s.renderer) return true;
    Log::write(std::string("renderer: no accelerated renderer (") + SDL_GetError() +
               "), drawing in software");
  }
  if (opt.hidden) {
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(s.window, &w, &h);
    s.frame = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, w), std::max(1, h), 32,
                                             SDL_GetWindowPixelFormat(s.window));
    if (s.frame) s.renderer = SDL_CreateSoftwareRenderer(s.frame);
  } else {
    s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!s.renderer) error = std::string("cannot create a renderer: ") + SDL_GetError();
  return s.renderer != nullptr;
}

// A saved position is used only if the window's middle lands on a display
// (a monitor may have been unplugged since).
bool onSomeDisplay(int x, int y, int w, int h) {
  if (x == INT_MIN || y == INT_MIN) return false;
  const SDL_Point mid{x + w / 2, y + h / 2};
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect r;
    if (SDL_GetDisplayBounds(i, &r) == 0 && SDL_PointInRect(&mid, &r)) return true;
  }
  return false;
}

// The sound library's device probing writes pages of errors straight to stderr
// on a machine without sound; the game reports that case in one line itself.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(2);
    const int null = open("/dev/null", O_WRONLY);
    if (saved_ >= 0 && null >= 0) dup2(null, 2);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, 2);
      close(saved_);
    }
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

// The pictures of every active sprite and interface image: what the first frame draws.
std::vector<std::string> picturesShown(const Engine& engine) {
  std::vector<std::string> names;
  engine.forEachObject([&](GameObject& o) {
    if (!o.activeInHierarchy()) return;
    if (auto* r = o.getComponent<SpriteRenderer>(); r && r->isActiveAndEnabled() && !r->sprite.empty())
      names.push_back(r->sprite);
    if (auto* i = o.getComponent<UIImage>(); i && i->isActiveAndEnabled() && !i->sprite.empty())
      names.push_back(i->sprite);
  });
  return names;
}

// One window session as a coroutine that suspends after each frame: its state
// lives in the coroutine's frame on the heap, so the same code runs as a loop on
// the desktop and one animation frame at a time in a page.
class WindowSession {
 public:
  struct promise_type {
    int rc = 0;
    std::exception_ptr failure;
    WindowSession get_return_object() {
      return WindowSession(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_value(int v) { rc = v; }
    void unhandled_exception() { failure = std::current_exception(); }
  };
  explicit WindowSession(std::coroutine_handle<promise_type> h) : h_(h) {}
  WindowSession(WindowSession&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  WindowSession(const WindowSession&) = delete;
  WindowSession& operator=(const WindowSession&) = delete;
  ~WindowSession() {
    if (h_) h_.destroy();
  }
  /// Runs the next frame; false once the session has ended.
  bool next() {
    if (!h_.done()) h_.resume();
    return !h_.done();
  }
  bool done() const { return h_.done(); }
  /// The result once done; an exception the session threw is thrown here.
  int rc() const {
    if (h_.promise().failure) std::rethrow_exception(h_.promise().failure);
    return h_.promise().rc;
  }

 private:
  std::coroutine_handle<promise_type> h_;
};

WindowSession windowSession(Engine& engine, WindowOptions opt, std::string* errorOut);

}  // namespace

bool pushKey(const std::string& name) {
  const SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
  if (key == SDLK_UNKNOWN) return false;
  SDL_Event ev{};
  ev.type = SDL_KEYDOWN;
  ev.key.state = SDL_PRESSED;
  ev.key.keysym.sym = key;
  ev.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  SDL_PushEvent(&ev);
  ev.type = SDL_KEYUP;
  ev.key.state = SDL_RELEASED;
  SDL_PushEvent(&ev);
  return true;
}

void startWindow(Engine& engine, WindowOptions opt,
                 std::function<void(int rc, const std::string& error)> ended) {
  struct Running {
    std::string error;
    std::optional<WindowSession> session;
    std::function<void(int, const std::string&)> ended;
  };
  auto run = std::make_shared<Running>();
  run->ended = std::move(ended);
  run->session.emplace(windowSession(engine, std::move(opt), &run->error));
  auto finish = [run] {
    const int rc = run->session->rc();
    run->session.reset();  // the window closes before the caller hears the result
    run->ended(rc, run->error);
  };
  if (run->session->done()) return finish();
  target::runFrames([run, finish] {
    if (run->session->next()) return true;
    finish();
    return false;
  });
}

int runWindow(Engine& engine, const WindowOptions& opt, std::string& error) {
  int result = -1;
  startWindow(engine, opt, [&](int rc, const std::string& e) {
    result = rc;
    error = e;
  });
  return result;
}

namespace {

WindowSession windowSession(Engine& engine, WindowOptions opt, std::string* errorOut) {
  std::string& error = *errorOut;
  namespace fs = std::filesystem;
  using clock = std::chrono::steady_clock;
  const auto started = clock::now();
  std::error_code ec;
  if (!fs::is_directory(opt.assetDir + "/art", ec)) {
    error = "asset folder not found: " + quoted(opt.assetDir + "/art", 200) +
            " (build the quiver_assets target or pass --assets DIR)";
    co_return 3;
  }
  // The first scene's pictures decode on other cores while the window opens.
  SdlSession s;
  s.img = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
  std::unique_ptr<PicturePrefetch> prefetch;
  if (s.img && opt.screenshotPath.empty() && target::workerThreads()) {
    PictureFit fit;  // sized for the window asked for; a fullscreen one's size is not known yet
    fit.readZoomTable(opt.assetDir + "/art");
    if (!opt.fullscreen) fit.setScreen(opt.width, opt.height);
    prefetch =
        std::make_unique<PicturePrefetch>(opt.assetDir + "/art", picturesShown(engine), std::move(fit));
  }
  // fontconfig reads its caches (about 5 ms) while SDL opens the display and the renderer.
  struct FontLookup {
    FontFile file;
    std::string error;
    bool found = false;
  };
  auto fontLookup = std::async(target::workerThreads() ? std::launch::async : std::launch::deferred, [] {
    FontLookup f;
    f.found = findJapaneseFont(f.file, f.error);
    return f;
  });

  if (opt.silent) SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");  // naming a driver would otherwise turn batching off
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
  const bool fixed = opt.fixedFrameStep > 0;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // a software frame is never copied through GL

  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "0");  // a game out of focus is paused
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot open a display: ") + SDL_GetError();
    co_return 5;
  }
  s.sdl = true;
  s.ttf = TTF_Init() == 0;
  if (!s.ttf || !s.img) {
    error = std::string("cannot start SDL_ttf / SDL_image: ") + SDL_GetError();
    co_return 5;
  }
  Uint32 flags =
      SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (opt.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
  const bool placed = onSomeDisplay(opt.x, opt.y, opt.width, opt.height);
  s.window = SDL_CreateWindow(opt.title.c_str(), placed ? opt.x : SDL_WINDOWPOS_CENTERED,
                              placed ? opt.y : SDL_WINDOWPOS_CENTERED, opt.width, opt.height, flags);
  if (!s.window) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    co_return 5;
  }
  SDL_SetWindowMinimumSize(s.window, 480, 270);
  WindowPlacement placement;
  placement.width = opt.width;
  placement.height = opt.height;
  SDL_GetWindowPosition(s.window, &placement.x, &placement.y);
  bool fullscreen = false;
  // A window coming back from fullscreen takes a few frames to get its size back.
  constexpr int kSettleFrames = 30;
  int settle = 0;
  auto setFullscreen = [&](bool on) {
    if (on == fullscreen) return;
    if (on && !(SDL_GetWindowFlags(s.window) & SDL_WINDOW_MAXIMIZED)) {
      // Remember the windowed placement to come back to (and to save).
      SDL_GetWindowPosition(s.window, &placement.x, &placement.y);
      SDL_GetWindowSize(s.window, &placement.width, &placement.height);
    }
    settle = kSettleFrames;
    if (SDL_SetWindowFullscreen(s.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
      fullscreen = on;
      if (!on) {
        // Back to the remembered window: not every window manager restores it.
        SDL_SetWindowSize(s.window, placement.width, placement.height);
        if (onSomeDisplay(placement.x, placement.y, placement.width, placement.height))
          SDL_SetWindowPosition(s.window, placement.x, placement.y);
      }
    } else {
      Log::write(std::string("fullscreen: ") + SDL_GetError());
    }
    Screen::setFullscreen(fullscreen);
  };
  Screen::setFullscreen(false);
  if (opt.fullscreen && !opt.hidden) setFullscreen(true);
  bool vsync = false;
  if (!makeRenderer(s, opt, vsync, error)) co_return 5;
  SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_BLEND);
  setTextEntry(false);  // on until a text field takes focus

  auto sprites = std::make_unique<SpriteStore>(s.renderer, opt.assetDir + "/art");
  auto fitPictures = [&] {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(s.renderer, &w, &h);
    sprites->setScreen(w, h);
  };
  fitPictures();
  if (prefetch) sprites->adoptPrefetch(std::move(prefetch));
  const FontLookup font = fontLookup.get();
  if (!font.found) {
    error = font.error;
    co_return 4;
  }
  auto text = std::make_unique<TextCache>(s.renderer, font.file.path, font.file.index);
  if (!text->open(error)) co_return 4;
  WorldRenderer world(s.renderer, *sprites);
  UiRenderer ui(s.renderer, *sprites, *text);
  InputBridge input(s.window, s.renderer, ui);
  input.live = !opt.frameStep;
  if (opt.onInput) input.router().setListener(opt.onInput);

  // Sound is optional: without a device, sources keep their states silently.
  std::unique_ptr<AudioPlayer> audio;
  std::string noSound;
  {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      audio = std::make_unique<AudioPlayer>(opt.assetDir + "/sound");
      if (!audio->open(noSound)) audio.reset();
    } else {
      noSound = SDL_GetError();
    }
  }
  if (!audio) Log::write("no sound device found: playing without sound (" + noSound + ")");
  bool earlySounds = audio != nullptr;
  // Controllers are optional too, and open once the first frame is out (about 2 ms):
  // those already plugged in then arrive as events, like hot-plugged ones.
  auto openControllers = [] {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
      Log::write(std::string("controllers unavailable: ") + SDL_GetError());
  };

  auto updateScreen = [&] {
    if (!input.live) {
      // The replayed session's screen: its hit tests and layout, drawn scaled into this window.
      SDL_RenderSetLogicalSize(s.renderer, Screen::width(), Screen::height());
      return;
    }
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(s.renderer, &w, &h);
    if (w > 0 && h > 0 && (w != Screen::width() || h != Screen::height())) input.router().screenSize(w, h);
  };
  updateScreen();  // the window's size, heard as the session's first input
  BodyInterpolation& interp = engine.system<BodyInterpolation>();
  engine.addInputHook([&] {
    input.pump(engine);
    updateScreen();
  });

  constexpr long kScreenshotDrawnFrames = 60;
  const long frames = opt.frames > 0             ? opt.frames
                      : fixed && opt.seconds > 0 ? std::lround(opt.seconds / opt.fixedFrameStep)
                                                 : -1;
  auto last = clock::now();
  const auto begin = last;
  double owed = 0;   // measured time not yet given to a frame (under one tick)
  double given = 0;  // time given to frames so far
  int rc = 0;
  for (long i = 0; !input.quit && (frames < 0 || i < frames); ++i) {
    if (i > 0) co_await std::suspend_always{};  // the next frame
    if (i == 1) openControllers();
    float dt;
    if (opt.frameStep) {
      if (!opt.frameStep(dt)) break;  // the replay is over
    } else if (fixed) {
      dt = static_cast<float>(opt.fixedFrameStep);
    } else {
      const auto now = clock::now();
      const double lapse = std::max(1.0, opt.timeLapse);
      dt = measuredStep(owed, std::chrono::duration<double>(now - last).count() * lapse);
      last = now;
      given += dt;
      // Sped up, frames over the step cap lose time: the session's length is what its frames were given.
      const double ran = lapse > 1 ? given : std::chrono::duration<double>(now - begin).count();
      if (opt.seconds > 0 && ran >= opt.seconds) break;
    }
    engine.frame(dt);
    // At most 20 s of frames at 60 a second at a time: the window stays responsive.
    constexpr int kMaxCatchUpFrames = 1200;
    for (int n = 0; n < kMaxCatchUpFrames && engine.catchingUp(); ++n) engine.frame(dt);
    if (audio) audio->sync(engine.paused());
    if (input.toggleFullscreen) {
      input.toggleFullscreen = false;
      Screen::setFullscreen(!fullscreen);
      if (opt.onFullscreenKey) opt.onFullscreenKey(!fullscreen);
    }
    if (!opt.hidden && Screen::fullscreen() != fullscreen) setFullscreen(Screen::fullscreen());
    const Uint32 windowFlags = SDL_GetWindowFlags(s.window);
    if (settle > 0) {
      --settle;
    } else if (!fullscreen && !(windowFlags & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED))) {
      // The placement to remember: the last one the player saw as a plain window.
      SDL_GetWindowPosition(s.window, &placement.x, &placement.y);
      SDL_GetWindowSize(s.window, &placement.width, &placement.height);
    }
    const bool minimised = windowFlags & SDL_WINDOW_MINIMIZED;
    if (minimised) {
      // Nothing to draw; the game keeps running at a gentle pace.
      if (!fixed && !target::displayPacesFrames()) SDL_Delay(16);
      continue;
    }
    // A screenshot run draws only its last second: nothing earlier is ever seen, and
    // under a software renderer drawing costs far more than the simulation.
    if (frames >= 0 && !opt.screenshotPath.empty() && i + 1 < frames - kScreenshotDrawnFrames) continue;
    fitPictures();  // a window grown since keeps its pictures sharp
    const auto drawStart = clock::now();
    world.draw(engine, &interp, engine.clock().deltaTime);
    ui.draw(engine);
    world.drawFlash(engine);
    const bool lastFrame = frames >= 0 && i + 1 == frames;
    if (lastFrame && !opt.screenshotPath.empty() && !saveScreenshot(s.renderer, opt.screenshotPath, error)) {
      rc = 6;
      break;
    }
    SDL_RenderPresent(s.renderer);
    if (opt.onFrameDrawn) {
      opt.onFrameDrawn(std::chrono::duration<double>(clock::now() - drawStart).count(),
                       world.lastSpriteCount(), opt.user);
    }
    sprites->endPrefetch();  // the first drawn frame took what it shows
    if (i == 0) {
      const double ms = std::chrono::duration<double, std::milli>(clock::now() - started).count();
      SDL_RendererInfo info{};
      SDL_GetRendererInfo(s.renderer, &info);
      Log::write("first frame after " + std::to_string(std::lround(ms)) + " ms (" +
                 (info.name ? info.name : "?") + ")");
      if (opt.onFirstFrame) opt.onFirstFrame(ms / 1000, opt.user);
    }
    if (earlySounds) {
      earlySounds = false;  // after the first frame is shown: decoding music takes a while
      audio->startEarlySources(engine);
    }
    if ((!fixed || opt.frameStep) && !vsync && opt.timeLapse <= 1 && !target::displayPacesFrames()) {
      // No vsync on this display: hold frames to about 60 per second.
      const float spent = std::chrono::duration<float>(clock::now() - last).count();
      if (spent < 1.0f / 60) SDL_Delay(static_cast<Uint32>((1.0f / 60 - spent) * 1000));
    }
  }
  audio.reset();
  if (opt.placementOut) {
    placement.fullscreen = fullscreen;
    *opt.placementOut = placement;
  }
  co_return rc;
}

}  // namespace

}  // namespace qv::sdl
