#include "game/scenes/event_families.h"

namespace scenes {

void addStormEvents(EventFamilies&) {}

}  // namespace scenes
