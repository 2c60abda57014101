#pragma once
// The run scene's collision layers. The character meets the world through
// three parts: its solid body (stage only), its damage body and near-miss zone
// (everything but the stage), and its pickup trigger, which invincibility never
// switches off and which meets only pickups and near-miss sensors.
namespace scenes::layers {

inline constexpr const char* kStage = "Stage";
inline constexpr const char* kPlayer = "Player";            // the solid body
inline constexpr const char* kPlayerZones = "PlayerZones";  // damage body, near-miss zone
inline constexpr const char* kPlayerPickup = "PlayerPickup";
/// Every item, heart and bonus template goes on this layer: it is taken through
/// the pickup trigger alone, so one touch is one pickup, invincible or not.
inline constexpr const char* kItems = "Items";
/// Arrows' near-miss sensors: they also meet the pickup trigger, so a sensor
/// that crosses an invincible character still counts as having touched it.
inline constexpr const char* kKaihiSensor = "KaihiSensor";

/// Sets the run scene's layer matrix on the current physics world.
void setupRunLayers();

}  // namespace scenes::layers
