#pragma once
// The kicked ball's body: a push at creation, one more at the character's first
// touch, and caps on the rightward and upward speed (leftward and downward are
// left as they are).
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace qv {
class Rigidbody2D;
}

class BallManager : public qv::Behaviour {
 public:
  qv::Ref<qv::Rigidbody2D> rg2d;
  float speed = 530;  // force per axis of each push
  float velLimitX = 0, velLimitY = 0;
  float velx = 0, vely = 0;  // the velocity read this frame
  bool a = false;            // the character's kick has been applied

  void start() override;
  void update() override;
  void onTriggerEnter(qv::Collider2D& other) override;
};
