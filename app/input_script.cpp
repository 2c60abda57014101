/*
 * Turns a text of timed button presses into input on the game's on-screen buttons. Loading a file
 * hands its text to the parser, which checks each line and leaves the events sorted by time.
 * Playing registers an engine hook that walks that list once, front to back, so the list must be
 * sorted before playback starts.
 */
#include "app/input_script.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/ui/ui_button.h"
#include "game/run/run_names.h"

namespace app {

// The empty string marks an unknown word; the parser tests for it to refuse the line.
std::string buttonObjectFor(const std::string& target) {
  if (target == "right") return object::RightButton;
  if (target == "left") return object::LeftButton;
  if (target == "jump") return object::JumpButton;
  if (target == "down") return object::DownButton;
  return "";
}

namespace {
// The whole word must be consumed, so "1.5s" fails, and strtod's "inf" and "nan" are refused too.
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
  // A reused script starts empty. After a failure it holds the events read before the bad line,
  // still unsorted.
  out.events.clear();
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
      error = where + "expected a time in seconds, got \"" + w[0] + "\"";
      return false;
    }
    if (w.size() == 3 && w[1] == "tap") {
      // A tap names the button's scene object itself, e.g. "StartB".
      e.action = w[1];
      // The name is not checked here, as no scene is at hand; apply() looks it up when the tap is
      // due.
      e.target = w[2];
      out.events.push_back(e);
      continue;
    }
    if (w.size() != 3 || (w[1] != "press" && w[1] != "release")) {
      error = where + "expected \"<seconds> <press|release> <right|left|jump|down>\" or \"<seconds> tap <name>\"";
      return false;
    }
    e.action = w[1];
    e.target = w[2];
    if (buttonObjectFor(e.target).empty()) {
      error = where + "unknown button \"" + e.target + "\" (right, left, jump or down)";
      return false;
    }
    out.events.push_back(e);
  }
  // Stable, so events with equal times keep their file order: a press and release both at 2 stay
  // in that order.
  std::stable_sort(out.events.begin(), out.events.end(),
                   [](const InputEvent& a, const InputEvent& b) { return a.at < b.at; });
  return true;
}

bool loadInputScript(const std::string& path, InputScript& out, std::string& error) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    error = "cannot read input file: " + path;
    return false;
  }
  std::stringstream ss;
  ss << f.rdbuf();
  if (f.bad()) {
    error = "cannot read input file: " + path;
    return false;
  }
  return parseInputScript(ss.str(), out, error);
}

namespace {
void apply(qv::Engine& engine, const InputEvent& e) {
  // A tap on a button that is not in the scene or not active does nothing.
  qv::GameObject* obj = engine.find(e.action == "tap" ? e.target : buttonObjectFor(e.target));
  auto* b = obj ? obj->getComponent<qv::UIButton>() : nullptr;
  if (!b) return;
  if (e.action == "tap") b->tap();
  else if (e.action == "press") b->press();
  else b->release();
}
}  // namespace

// The hook keeps references to the engine and script, so both must outlive its calls. The position
// is shared, so copies of the hook advance together.
void playInputScript(qv::Engine& engine, const InputScript& script) {
  auto next = std::make_shared<size_t>(0);
  engine.addInputHook([&engine, &script, next] {
    const double now = engine.clock().unscaledTime;
    // Fires every event due by now, several in one frame if needed. The small margin absorbs
    // rounding: ten steps of 0.1 add up to just under 1, yet an event at 1 still fires.
    while (*next < script.events.size() && script.events[*next].at <= now + 1e-9) {
      apply(engine, script.events[(*next)++]);
    }
  });
}

}  // namespace app
