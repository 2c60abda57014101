#pragma once
// The run scene "SampleScene": stage, character, camera, registry, score clock
// the four on-screen buttons, arrows, items and events.
#include <functional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/present/sprite_renderer.h"
#include "game/scenes/run_events.h"

class PlayerInformation;

namespace scenes {

/// What tells the two run modes apart.
struct RunParts {
  std::function<void(qv::Scene&, PlayerInformation&)> arrows;  // the launchers
  std::vector<EventEntry> events;                              // the director's list
  bool ownClocks = true;                                       // the rare-event timer and the wall blocks
};

/// Builds the run scene into an empty scene.
void buildSampleScene(qv::Scene& scene);
/// The same with another list of events (tests).
void buildSampleScene(qv::Scene& scene, const std::vector<EventEntry>& events);

/// Builds a run scene of either mode: stage, character, hearts, items, director, pause.
void buildRunScene(qv::Scene& scene, const RunParts& parts);

/// Makes `o` a water area (tagged "water") of the given world size, the one
/// the character's water rules react to; returns its look.
qv::SpriteRenderer& makeWaterArea(qv::GameObject& o, glm::vec2 size);
/// A water area as a template (tests).
qv::Template waterAreaTemplate(glm::vec2 size);

}  // namespace scenes
