#include "game/scenes/event_families.h"

namespace scenes {

void addSkyEvents(EventFamilies&) {}

}  // namespace scenes
