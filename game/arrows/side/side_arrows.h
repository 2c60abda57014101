#pragma once
// The side launchers' black, blue, green and red arrows. Each is written for its
// edge; none carries a warning pause but the blue ones, and none drops the black
// look once it has taken it.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/present/sprite_renderer.h"
#include "engine/routine/routine.h"

class ArrowGeneratorLeft;
class ArrowGeneratorRight;
class PlayerInformation;
namespace qv {
class Collider2D;
class Rigidbody2D;
}  // namespace qv

/// What every arrow of the family shares: the slow-down read at creation, the
/// black look of the storm, and its end on touching the character.
class SideArrow : public qv::Behaviour {
 public:
  float speed = 0;  // template value; its unit is the class's
  float SD = 0;     // replaces speed when arrows are slowed at creation
  qv::Ref<qv::SpriteRenderer> spriteRenderer;

  void onTriggerEnter(qv::Collider2D& other) override;

 protected:
  /// The shared creation steps: SD for speed when slowed; the black tint when
  /// `tints` and the storm is on.
  void launchRules(bool tints);
  /// Removes the arrow (the yellow ones their root).
  virtual void remove();
};

/// Black and blue: glide to an aim on the far side in `speed` seconds.
class SideGlideArrow : public SideArrow {
 public:
  glm::vec3 aim{0.0f};
  int RandomMin = 0, RandomMax = 0;  // set to -3 and 1 at creation: aim heights -3..0
  int x = 0;                         // aim x (template value)

  void start() override;

 protected:
  virtual bool isBlue() const { return false; }
  virtual void beforeGlide() {}
  virtual void endWarning() {}

 private:
  qv::Routine Glide();
};

class BlackLeft : public SideGlideArrow {};
class BlackRight : public SideGlideArrow {};

/// Blue: shows its warning line for 1 s, then glides.
class SideBlueArrow : public SideGlideArrow {
 public:
  qv::Template blueLine;         // the warning line
  qv::Ref<qv::GameObject> line;  // its copy, a child of the arrow

 protected:
  bool isBlue() const override { return true; }
  void beforeGlide() override;
  void endWarning() override;
};

class BlueLeft : public SideBlueArrow {};
class BlueRight : public SideBlueArrow {};

/// Green: zig-zags by its two legs, each in `speed` seconds, until it leaves.
class SideGreenArrow : public SideArrow {
 public:
  glm::vec3 bendR{0.0f}, bendL{0.0f};  // the two legs

  void start() override;
  void update() override;

 protected:
  /// The start place; the left one moves itself to its launcher's x.
  virtual void place() {}

 private:
  qv::Routine ZigZag();
};

class GreenLeft : public SideGreenArrow {
 public:
  qv::Ref<ArrowGeneratorLeft> arrowGenerator;
  int whereGene = 0;  // documented field; nothing reads it

 protected:
  void place() override;
};

class GreenRight : public SideGreenArrow {
 public:
  qv::Ref<ArrowGeneratorRight> arrowGenerator;  // documented and looked up; nothing reads it

 protected:
  void place() override;
};

/// Red: flies at the target and re-aims every `homingtime` s; goes in the frame
/// of its last re-aim.
class RedLeft : public SideArrow {
 public:
  qv::Ref<PlayerInformation> PlayerInfo;
  glm::vec3 aim{0.0f};
  int homing = 0;        // re-aims done
  int homingLimit = 0;   // template value
  float homingtime = 0;  // seconds between re-aims (template value)
  qv::Ref<qv::Rigidbody2D> rg2d;
  float delta = 0;

  void start() override;
  void update() override;

 private:
  void reAim();
  void flyAt(glm::vec3 target);
};

/// No behaviour: the family keeps the name; no table holds it.
class RedRight : public qv::Behaviour {};
