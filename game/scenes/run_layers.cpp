#include "game/scenes/run_layers.h"

#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"
#include "game/run/run_names.h"
#include "game/skills/skill_names.h"

using namespace qv;

namespace scenes::layers {

void setupRunLayers() {
  auto& w = engine().system<PhysicsWorld>();
  const int stage = layerNamed(layer::Stage);
  const int player = layerNamed(layer::Player);
  const int zones = layerNamed(layer::PlayerZones);
  const int pickup = layerNamed(layer::PlayerPickup);
  const int items = layerNamed(layer::Items);
  const int sensors = layerNamed(layer::KaihiSensor);
  // The near-miss and damage zones are kept off the stage so they never raise
  // contact flags, and off the items, which the pickup trigger alone takes.
  w.setLayerCollision(stage, zones, false);
  w.setLayerCollision(items, zones, false);
  // Pickups drift through the stage's pieces and wall blocks without meeting them.
  w.setLayerCollision(items, stage, false);
  // An arrow reacts to the character, the stage's surfaces and what it bursts
  // on; another arrow, a sensor or an item means nothing to it.
  const int arrows = layerNamed(layer::Arrows);
  w.setLayerCollision(arrows, arrows, false);
  w.setLayerCollision(arrows, items, false);
  const int home = layerNamed(layer::BallHome);
  for (int other = 0; other < PhysicsWorld::kMaxLayers; ++other) {
    if (other != home) w.setLayerCollision(home, other, false);
    // The solid body meets only the stage.
    if (other != stage) w.setLayerCollision(player, other, false);
    // The pickup trigger meets items and near-miss sensors, nothing that hurts.
    if (other != items && other != sensors) w.setLayerCollision(pickup, other, false);
    // A near-miss sensor looks only for the character's zone and bodies.
    if (other != zones && other != pickup) w.setLayerCollision(sensors, other, false);
  }
}

}  // namespace scenes::layers
