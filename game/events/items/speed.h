#pragma once
// One item: drifts in from the right edge at a random height and gives the
// character its power when touched (the character reacts to the item's tag; a
// life item adds the heart itself). Every item template carries this.
#include <array>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/routine/routine.h"

namespace qv {
class Rigidbody2D;
}
class HPmanager;

class Speed : public qv::Behaviour {
 public:
  enum class Items { speed = 0, jumpFever = 1, time = 2, life = 3, star = 4, kakasi = 5 };
  enum class HartType { move = 0, stop = 1 };

  Items item = Items::speed;
  float speed = 10;  // seconds of a straight crossing
  int x = 0;         // target x of the time and scarecrow items
  bool isLife = false;
  HartType hartType = HartType::move;
  std::vector<glm::vec2> hartPos;  // standing spots of a `stop` heart
  bool isrotation = false;
  qv::Ref<qv::Rigidbody2D> rg2d;
  std::array<int, 6> posi{-1, 0, 1, 2, 3, 4};  // crossing heights
  glm::vec3 aim{0.0f};
  float RandomMin = -3, RandomMax = 1;  // target heights of the time and scarecrow items
  qv::Ref<HPmanager> hPmanager;

  // Flight shapes (a scene can retune them; these are the crossing rules).
  float startX = 9, endX = -8;  // crossings run right to left, edge to edge
  float jumpPower = 2;          // jump fever's hops
  int jumpCount = 7;
  float jumpSeconds = 10;
  float standSeconds = 8;    // a standing heart's steady time
  float turnPerStep = 0.5f;  // degrees per physics step of a spinning item

  void start() override;
  void fixedUpdate() override;
  void onTriggerEnter(qv::Collider2D& other) override;

  /// A standing heart: stays standSeconds, blinks, goes 2.5 s later.
  qv::Routine DestroyObj2();

 private:
  qv::Routine Blink();
};
