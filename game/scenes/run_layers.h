#pragma once
// The run scene's collision layer matrix. The layers' names and what each is
// for are in run/run_names.h (layer::Stage, layer::PlayerPickup, ...).
namespace scenes::layers {

/// Sets the run scene's layer matrix on the current physics world.
void setupRunLayers();

}  // namespace scenes::layers
