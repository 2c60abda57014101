#pragma once
// Turns what Box2D reports during a step into Enter / Stay / Exit hooks after it.
// Box2D's listener only copies contacts out; the hooks run once Step has returned,
// in pair order (creation serials), so runs replay exactly. Per pair, Enter and
// Exit stay matched even when a collider vanishes in the middle of a contact.
#include <array>
#include <compare>
#include <cstdint>
#include <deque>
#include <glm/glm.hpp>
#include <map>

#include <box2d/box2d.h>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace qv {

class Collider2D;
class Rigidbody2D;

/// A contact copied out of Box2D, oriented from the pair's lower serial to the higher.
struct ContactSample {
  std::array<glm::vec2, b2_maxManifoldPoints> points{};
  int pointCount = 0;
  glm::vec2 normal{0.0f};            // from lo toward hi
  glm::vec2 relativeVelocity{0.0f};  // hi minus lo
};

struct PairKey {
  uint64_t lo = 0;
  uint64_t hi = 0;
  bool trigger = false;  // a switch of kind is a different pair: exit of one, enter of the other
  auto operator<=>(const PairKey&) const = default;
};

struct Touch {
  Collider2D* lo = nullptr;
  Collider2D* hi = nullptr;
  ContactSample sample;
};

using TouchMap = std::map<PairKey, Touch>;

class ContactTracker : public b2ContactListener {
 public:
  /// Records the pair a and b as touching in map (either order; the first record wins).
  static void addTouch(TouchMap& map, Collider2D& a, Collider2D& b, bool trigger, const ContactSample& s);

  /// Starts recording for the step about to run.
  void beginStep();
  /// After Step: adds Box2D's touching contacts and the extra touches, then
  /// dispatches exits, enters and stays.
  void finishStep(b2World& world, const TouchMap& extra);
  /// Ends every pair of a collider that is leaving the world: Exit at once, or
  /// right after the hook that is running. The leaving side hears it only if its
  /// object is not being destroyed.
  void endPairsOf(const Collider2D& c);

  // Box2D listener: runs inside Step, so it only copies data out.
  void BeginContact(b2Contact* contact) override;
  void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;

 private:
  enum class Phase { Enter, Stay, Exit };
  struct Pair {
    Ref<Collider2D> lo, hi;
    Ref<Rigidbody2D> rbLo, rbHi;  // bodies as of the last touch, for the exit's report
    ContactSample sample;
    uint64_t id = 0;
    bool entered = false;  // Enter delivered: only then does an Exit follow
  };
  struct Event {
    Phase phase;
    PairKey key;
    Pair pair;
    bool goneLo = false;  // this side is the one leaving the world
    bool goneHi = false;
  };

  void post(Event ev);
  void drain();
  void deliver(const Event& ev);
  void deliverSide(const Event& ev, bool loSide);

  bool inStep_ = false;
  TouchMap stepTouches_;
  std::map<PairKey, Pair> pairs_;
  std::deque<Event> queue_;
  bool draining_ = false;
  uint64_t nextId_ = 1;
};

}  // namespace qv
