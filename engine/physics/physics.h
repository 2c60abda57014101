#pragma once
// Everything game code needs for 2D physics in one include.
#include "engine/physics/collider_2d.h"
#include "engine/physics/colliders_2d.h"
#include "engine/physics/collision_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody_2d.h"
