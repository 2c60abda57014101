#include "game/scenes/event_families.h"

namespace scenes {

void addFieldEvents(EventFamilies&) {}

}  // namespace scenes
