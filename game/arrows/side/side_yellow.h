#pragma once
// The family's yellow arrows: they fly straight with a solid collider, are
// thrown back once by the surface of their bounce tag (the physics contact
// itself), turn their picture to the new heading and pass through everything
// afterwards. Also the yellow touch part and the moving yellow wall block.
#include <glm/glm.hpp>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "game/arrows/side/side_arrows.h"

namespace qv {
struct Collision2D;
}

class SideYellowArrow : public SideArrow {
 public:
  glm::vec3 aim{0.0f};
  int RandomMin = 0, RandomMax = 0;  // set at creation: the aim's free coordinate range
  qv::Ref<qv::Rigidbody2D> rg2d;
  qv::Ref<qv::Collider2D> col;  // solid until the bounce
  glm::vec3 diff{0.0f};         // flight direction
  float angle = 0;              // degrees between the up axis and diff
  qv::Ref<qv::GameObject> YA;   // the arrow's root, removed at the end
  bool isReflect = false;       // bounced
  float maxFlight = 12;         // seconds: an arrow that never found its bounce still goes

  void start() override;
  void update() override;
  void onCollisionEnter(qv::Collision2D& c) override;

  /// The picture's turn at the bounce for reference value s and aim coordinate r.
  virtual float turnFor(float s, float r) const = 0;

 protected:
  /// Takes the launcher's reference value, puts the arrow on its layer and draws the aim.
  virtual void prepare() = 0;
  /// The tag of the surface that throws it back.
  virtual const char* bounceTag() const = 0;
  virtual float reference() const = 0;
  virtual float aimCoordinate() const = 0;
  /// Handles one solid contact with a surface of tag `surface` (may be empty).
  virtual void contact(const char* surface);
  void bounce();
  void remove() override;

 private:
  float flown_ = 0;
};

/// From the top launcher; bounces on "Ground"; takes the black look in flight.
class YellowArrow : public SideYellowArrow {
 public:
  float y = 0;                            // aim height (template value)
  float x = 0;                            // documented field; nothing reads it
  float StartPosx = 0;                    // reference value of the turn: where the arrow started across
  float pp = 0;                           // the same value
  int ranX = 0;                           // aim x
  qv::Ref<qv::Component> arrowGenerator;  // the top launcher
  bool once = false;                      // tinted black

  void update() override;
  float turnFor(float s, float r) const override;

 protected:
  void prepare() override;
  const char* bounceTag() const override;
  float reference() const override { return StartPosx; }
  float aimCoordinate() const override { return static_cast<float>(ranX); }
};

/// From the left launcher; bounces on "RightWall".
class YellowLeft : public SideYellowArrow {
 public:
  float x = 0;          // aim x (template value)
  float StartPosy = 0;  // the launcher's height: the arrow's start height
  int pp = 0;
  int ranY = 0;  // aim height
  qv::Ref<qv::Component> arrowGenerator;
  int whereGene = 0;  // documented field; nothing reads it

  float turnFor(float s, float r) const override;

 protected:
  void prepare() override;
  const char* bounceTag() const override;
  float reference() const override { return StartPosy; }
  float aimCoordinate() const override { return static_cast<float>(ranY); }
  void contact(const char* surface) override;
};

/// From the right launcher; bounces on "LeftWall", only as its first solid contact.
class YellowRight : public SideYellowArrow {
 public:
  float x = 0;
  float StartPosy = 0;
  int pp = 0;
  int ranY = 0;
  qv::Ref<qv::Component> arrowGenerator;

  float turnFor(float s, float r) const override;

 protected:
  void prepare() override;
  const char* bounceTag() const override;
  float reference() const override { return StartPosy; }
  float aimCoordinate() const override { return static_cast<float>(ranY); }
  void contact(const char* surface) override;
};

/// The yellow arrow's touch part: the character's touch removes the whole arrow.
class YellowRef : public qv::Behaviour {
 public:
  qv::Ref<qv::GameObject> YA;
  void onTriggerEnter(qv::Collider2D& other) override;
};

/// A block that runs six 12-s laps of a closed path over the stage, then goes.
class YellowWall : public qv::Behaviour {
 public:
  /// The path's corners, world units: the top run and the bottom run.
  static constexpr float kTopY = 3, kBottomY = 0, kHalfRun = 4;

  void start() override;
};
