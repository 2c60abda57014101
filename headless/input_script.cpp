#include "headless/input_script.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/bounded_file.h"
#include "engine/platform/quote.h"
#include "engine/present/camera.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_input_field.h"
#include "game/run/run_names.h"

namespace headless {

std::string buttonObjectFor(const std::string& target) {
  if (target == "right") return object::RightButton;
  if (target == "left") return object::LeftButton;
  if (target == "jump") return object::JumpButton;
  if (target == "down") return object::DownButton;
  return "";
}

namespace {
bool parseCoordinate(const std::string& word, double& out) {
  char* end = nullptr;
  out = std::strtod(word.c_str(), &end);
  return !word.empty() && end && *end == '\0' && std::isfinite(out) && std::fabs(out) < 1e6;
}

bool parseSeconds(const std::string& word, double& out) {
  if (word.empty()) return false;
  char* end = nullptr;
  out = std::strtod(word.c_str(), &end);
  return end && *end == '\0' && std::isfinite(out) && out >= 0;
}
}  // namespace

bool parseInputScript(const std::string& text, InputScript& out, std::string& error) {
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  out.events.clear();
  const std::string usage =
      "expected \"<seconds> <press|release> <right|left|jump|down>\", \"<seconds> tap <name>\", "
      "\"<seconds> point <x> <y>\", \"<seconds> touch <x> <y>\", \"<seconds> key <key name>\" or "
      "\"<seconds> type <text>\"";
  while (std::getline(in, raw)) {
    ++lineNo;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::istringstream words(raw);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty() || w[0][0] == '#') continue;
    InputEvent e;
    e.line = lineNo;
    const std::string where = "input line " + std::to_string(lineNo) + ": ";
    if (!parseSeconds(w[0], e.at)) {
      error = where + "expected a time in seconds, got " + qv::quoted(w[0]);
      return false;
    }
    if (w.size() >= 3 && w[1] == "type") {
      // The rest of the line, as typed into the field being edited.
      e.action = w[1];
      e.target = raw.substr(raw.find("type") + 5);
      out.events.push_back(e);
      continue;
    }
    if (w.size() == 3 && w[1] == "tap") {
      // A tap names the button's scene object itself, e.g. "StartB".
      e.action = w[1];
      e.target = w[2];
      out.events.push_back(e);
      continue;
    }
    if (w.size() >= 2 && (w[1] == "point" || w[1] == "touch")) {
      if (w.size() != 4 || !parseCoordinate(w[2], e.x) || !parseCoordinate(w[3], e.y)) {
        error = where + "expected \"<seconds> " + w[1] + " <x> <y>\" with x and y in " +
                (w[1] == "point" ? "screen pixels" : "world units");
        return false;
      }
      e.action = w[1];
      out.events.push_back(e);
      continue;
    }
    if (w.size() >= 3 && w[1] == "key") {
      // SDL key names may hold spaces ("Left Shift").
      e.action = w[1];
      for (size_t i = 2; i < w.size(); ++i) e.target += (i > 2 ? " " : "") + w[i];
      out.events.push_back(e);
      continue;
    }
    if (w.size() != 3 || (w[1] != "press" && w[1] != "release")) {
      error = where + usage;
      return false;
    }
    e.action = w[1];
    e.target = w[2];
    if (buttonObjectFor(e.target).empty()) {
      error = where + "unknown button " + qv::quoted(e.target) + " (right, left, jump or down)";
      return false;
    }
    out.events.push_back(e);
  }
  std::stable_sort(out.events.begin(), out.events.end(),
                   [](const InputEvent& a, const InputEvent& b) { return a.at < b.at; });
  return true;
}

bool loadInputScript(const std::string& path, InputScript& out, std::string& error) {
  std::string text, why;
  if (!qv::readBoundedFile(path, kMaxInputBytes, text, why)) {
    error = "cannot read input file " + qv::quoted(path) + ": " + why;
    return false;
  }
  return parseInputScript(text, out, error);
}

namespace {

// The finger id of scripted touches, apart from the mouse and real fingers.
constexpr int kScriptFinger = 1 << 20;

void touch(qv::Engine& engine, qv::PointerRouter& router, glm::vec2 at) {
  router.pointerDown(engine, kScriptFinger, at);
  router.pointerUp(engine, kScriptFinger, at);
}

void apply(qv::Engine& engine, qv::PointerRouter& router, const InputEvent& e, const KeyInput& keys) {
  if (e.action == "key") {
    // The mode's own key path when it has one (a window's events), else the key routing.
    if (keys) {
      keys(e.target);
    } else {
      router.keyDown(engine, e.target);
      router.keyUp(engine, e.target);
    }
    return;
  }
  if (e.action == "point") {
    touch(engine, router, {static_cast<float>(e.x), static_cast<float>(e.y)});
    return;
  }
  if (e.action == "touch") {
    // A world point, seen through the camera the player sees the stage with.
    if (const qv::Camera* cam = qv::Camera::main()) {
      touch(engine, router, cam->worldToScreen({static_cast<float>(e.x), static_cast<float>(e.y), 0.0f}));
    }
    return;
  }
  if (e.action == "type") {
    if (qv::UIInputField* f = router.focusedField()) f->insert(e.target);
    return;
  }
  if (e.action == "press") {
    router.hold(engine, buttonObjectFor(e.target));  // a held button, like a key
    return;
  }
  if (e.action == "release") {
    router.unhold(engine, buttonObjectFor(e.target));
    return;
  }
  // A tap on a button or input field that is not in the scene or not active does nothing.
  qv::GameObject* obj = engine.find(e.target);
  if (!obj || !obj->activeInHierarchy()) return;
  auto* b = obj->getComponent<qv::UIButton>();
  auto* field = obj->getComponent<qv::UIInputField>();
  if (!b && !field) return;
  {
    const glm::vec2 at = qv::RectLayout::rectOf(*obj).centre();
    // A field is reached when nothing is drawn over it there.
    const bool reached = b ? router.buttonAt(engine, at) == b : router.elementAt(engine, at) == obj;
    if (!reached) {
      qv::Log::write("input line " + std::to_string(e.line) + ": " + qv::quoted(e.target) +
                     " is covered or off screen; not tapped");
      return;
    }
    touch(engine, router, at);
  }
}

struct Player {
  size_t next = 0;
  qv::PointerRouter router;  // sizes come from rectangles: the same in every mode
};

}  // namespace

void playInputScript(qv::Engine& engine, const InputScript& script, KeyInput keys,
                     std::function<void(const qv::InputRecord&)> listener) {
  auto state = std::make_shared<Player>();
  state->router.setListener(std::move(listener));
  engine.addInputHook([&engine, &script, state, keys] {
    // The wall clock: a paused game must still get the key that resumes it.
    const double now = engine.clock().wallTime;
    while (state->next < script.events.size() && script.events[state->next].at <= now + 1e-9) {
      apply(engine, state->router, script.events[state->next++], keys);
    }
  });
}

}  // namespace headless
