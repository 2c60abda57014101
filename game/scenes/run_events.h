#pragma once
// The run scene's events: the director's list, the announcer with its letter
// slots, the spawner, the rare-event timer and the wall blocks.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/scene.h"

class PlayerInformation;

namespace scenes {

/// One entry of the director's list: the event template (named as its class)
/// and its announcement, a short Japanese title of at most kLetterSlots characters.
struct EventEntry {
  qv::Template tmpl;
  std::string title;
};

/// Letter slots of the announcement (the longest title).
inline constexpr int kLetterSlots = 7;

/// The events the director picks from, in event-number order. Every event
/// family adds its entries here (see game/README.md).
std::vector<EventEntry> runEvents();

/// The number of the event whose template is called `name` (its class name),
/// or -1; tests and the runner find events by name, as numbers shift when a
/// family adds one.
int eventNumber(const std::string& name);

/// A block built like the stage, inactive until placed: a solid body and thin
/// contact strips tagged as floor, ceiling and walls, so the character stands,
/// clings and kicks off it and bouncing arrows bounce.
qv::GameObject& stageBlock(qv::GameObject& holder, const char* name, glm::vec2 size, const char* sprite);

/// Builds the director, announcer and spawner, and with `ownClocks` the rare
/// timer and the wall blocks.
void addEvents(qv::Scene& scene, PlayerInformation& info, const std::vector<EventEntry>& events,
               bool ownClocks = true);

}  // namespace scenes
