#pragma once
// Scripted input for headless, screenshot and window runs: one event a line,
// "<seconds> <action> <args>".
//   1.5 press right      2.0 release right      4.0 tap StartB      5.0 point 960 540
//   9.0 key P            3.0 touch 2.5 1.0
// A tap touches the screen at the named button's centre and a point at screen
// pixels (origin top-left), both through the same hit test as a finger: a
// button under a panel, off screen or inactive is not reached. A key presses
// and releases a keyboard key by its SDL name, the way a real key goes. A
// touch touches the stage at a world point (units), through the main camera
// and the same hit test: on a button it presses the button. A tap on an input
// field focuses it; "type <text>" then enters the rest of the line into it.
// Blank lines and lines starting with '#' are skipped.
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/input_record.h"

namespace qv {
class Engine;
}

namespace headless {

struct InputEvent {
  double at = 0;        // seconds of real run time
  std::string action;   // press | release | tap | point | touch | key
  std::string target;   // right | left | jump | down, a button object's name for tap, a key name for key
  double x = 0, y = 0;  // point: screen pixels; touch: world units
  int line = 0;
};

struct InputScript {
  std::vector<InputEvent> events;  // sorted by time, stable for equal times
};

/// Parses a script; on a malformed line returns false and sets `error` to a
/// message naming the line.
bool parseInputScript(const std::string& text, InputScript& out, std::string& error);
/// Largest input file read.
constexpr size_t kMaxInputBytes = 16 << 20;
/// Reads and parses a file; a missing, unreadable or oversized file, or a
/// folder, is an error too.
bool loadInputScript(const std::string& path, InputScript& out, std::string& error);

/// Name of the button object a target maps to ("right" -> "RightButton"), or "".
std::string buttonObjectFor(const std::string& target);

/// Presses and releases a keyboard key by its SDL name ("P", "Escape", "F11")
/// through whatever handles the mode's real keys.
using KeyInput = std::function<void(const std::string& key)>;

/// Feeds a script to an engine: every event is applied in the input step of
/// the first frame whose run time (paused frames included) has reached it.
/// The script must outlive the engine's frames.
/// `listener`, if set, hears every input the script gives (session recording).
void playInputScript(qv::Engine& engine, const InputScript& script, KeyInput keys = {},
                     std::function<void(const qv::InputRecord&)> listener = {});

}  // namespace headless
