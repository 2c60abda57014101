#pragma once
// What each event family hands the director: its announced events (in its own
// block of event numbers), the members it gives the double event, and its rare
// events. One file per family fills these in.
#include <vector>

#include "engine/core/scene.h"
#include "game/scenes/run_events.h"

namespace scenes {

/// The members the double event combines; each family fills in its own.
struct DubbleMembers {
  qv::Template hand, sun, Ball, Tamago, kumo, bird, Bomb, Dark, Kursol;
  std::vector<qv::Template> stages;
};

struct EventFamilies {
  std::vector<EventEntry> list;  // announced events; the index is the event number
  DubbleMembers dubble;
  std::vector<qv::Template> rare;  // the first entry is the one the rare timer spawns
};

// One per family, called in this order (scenes/run_events.cpp).
void addStageEvents(EventFamilies& f);   // scenes/stage_events.cpp: the stage moves
void addSkyEvents(EventFamilies& f);     // scenes/sky_events.cpp: sun, night, clouds, birds, crows
void addStormEvents(EventFamilies& f);   // scenes/storm_events.cpp: volleys, black storm, beams, button
void addGroundEvents(EventFamilies& f);  // scenes/ground_events.cpp: bombs, shoes, balls, cars, fire, decoy
void addFieldEvents(EventFamilies& f);   // scenes/field_events.cpp: cursors, darkness, flood, doors

}  // namespace scenes
