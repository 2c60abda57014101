#include "game/scenes/event_families.h"

namespace scenes {

void addGroundEvents(EventFamilies&) {}

}  // namespace scenes
