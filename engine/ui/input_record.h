#pragma once
// One input as the interface layer received it, in the order it arrived: the
// unit a session recording keeps and a replay feeds back through a router.
// Plain data with no dependencies, so readers of recordings need nothing else.
#include <string>

namespace qv {

struct InputRecord {
  enum class Kind {
    PointerDown,  // id, x, y: a finger or the mouse went down at screen pixels
    PointerMove,  // id, x, y
    PointerUp,    // id, x, y
    Scroll,       // x, y (where), dx, dy (screen pixels)
    KeyDown,      // name: the key's name ("Left", "P", "Escape")
    KeyUp,        // name
    Hold,         // name: a scripted press of the button object with that name
    Unhold,       // name: its release
    ReleaseAll,   // every held pointer and key let go
    Focus,        // id: 1 the window gained focus, 0 it lost it
    ScreenSize,   // the screen took a new size: width() x height() pixels
  };
  Kind kind = Kind::PointerDown;
  int id = 0;
  float x = 0, y = 0, dx = 0, dy = 0;
  std::string name;

  /// ScreenSize keeps the new size in whole pixels.
  static InputRecord screenSize(int w, int h) {
    InputRecord r;
    r.kind = Kind::ScreenSize;
    r.id = w;
    r.x = static_cast<float>(h);
    return r;
  }
  int width() const { return id; }
  int height() const { return static_cast<int>(x); }

  bool operator==(const InputRecord&) const = default;
};

}  // namespace qv
