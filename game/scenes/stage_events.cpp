#include "game/scenes/event_families.h"

namespace scenes {

void addStageEvents(EventFamilies&) {}

}  // namespace scenes
