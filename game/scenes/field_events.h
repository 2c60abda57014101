#pragma once
// The whole-stage event templates, as the director's list carries them; tests
// build them alone to tune a value before spawning.
#include "engine/core/scene.h"

namespace scenes {

qv::Template cursorEvent();     // "Cursor": the homing cursors (its cursor template is "Cursol")
qv::Template darkFieldEvent();  // "DarkField": the darkness
qv::Template cupEvent();        // "Cup": the flood
qv::Template doorEvent();       // "DoorManager": the doors and their figures

}  // namespace scenes
