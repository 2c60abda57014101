#pragma once
// Turns what Box2D reports during a step into Enter / Stay / Exit hooks after it.
// Box2D's listener only copies contacts out; the hooks run once Step has returned,
// in pair order (creation serials), so runs replay exactly. Per pair, Enter and
// Exit stay matched even when a collider vanishes in the middle of a contact.
//
// Pairs live in a table of reusable slots that only creation, the exit and the
// hooks read. Each step works on compact, sorted lists instead: the step's
// touches are sorted by pair and merged with the pairs that touched last step,
// which yields the enters, stays and exits in pair order without a lookup per
// touch. A stay nobody listens to is passed over without opening its slot.
// The table shrinks again once a crowd has thinned out, so the pairs in use stay
// close together.
// Every collider lists the slots it is part of, so ending a collider's pairs
// costs its own contacts, never a search of all pairs. A steady step allocates
// nothing: the table, the lists and the event queue keep their capacity.
#include <box2d/box2d.h>

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/physics/collision_2d.h"
#include "engine/physics/pair_link.h"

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

class ContactTracker : public b2ContactListener {
 public:
  ContactTracker();
  /// Starts recording for the step about to run.
  void beginStep();
  /// After Step: adds Box2D's touching contacts.
  void endStep(b2World& world);
  /// Records a and b as touching in this step (either order; the first record
  /// of a pair in a step wins): Box2D's contacts, then overlaps found by hand.
  void touch(Collider2D& a, Collider2D& b, bool trigger, const ContactSample& s);
  /// Dispatches exits, enters and stays for the step just recorded.
  void dispatch();
  /// Ends every pair of a collider that is leaving the world: Exit at once, or
  /// right after the hook that is running. The leaving side hears it only if its
  /// object is not being destroyed.
  void endPairsOf(Collider2D& c);

  /// Frees, in one pass, every pair no side of which can hear an exit (both
  /// objects being destroyed): a scene unload ends them all without a search per collider.
  void dropUnheard();
  /// Every collider has left at once and none can hear anything (its world
  /// went whole): every pair is freed. The colliders' own lists are emptied by the caller.
  void dropAll();
  /// Slots the pair table holds, in use or free (for benchmarks and tests).
  size_t tableSize() const { return slots_.size(); }
  /// Neither inside a step nor delivering hooks.
  bool idle() const { return !inStep_ && !draining_ && !walking_; }

  // Box2D listener: runs inside Step, so it only copies data out.
  void BeginContact(b2Contact* contact) override;
  void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;

 private:
  enum class Phase { Enter, Stay, Exit };
  struct PairData {
    Ref<Collider2D> lo, hi;
    Ref<Rigidbody2D> rbLo, rbHi;  // bodies as of the last touch, for the exit's report
    ContactSample sample;
  };
  struct Slot {
    PairData data;
    uint64_t loSerial = 0, hiSerial = 0;
    uint32_t loAt = 0, hiAt = 0;  // where the pair sits in each collider's list
    bool trigger = false;         // a switch of kind is a different pair: exit of one, enter of the other
    bool entered = false;         // Enter delivered: only then does an Exit follow
    uint64_t id = 0;              // 0: free; a fresh id per pair, so a queued event can tell its pair ended
  };
  /// Pair order: lower serial, higher serial, solid before trigger.
  struct Key {
    uint64_t lo = 0;
    uint64_t hi = 0;  // higher serial << 1 | trigger
    bool operator==(const Key&) const = default;
    auto operator<=>(const Key&) const = default;
  };
  /// One record of a pair in this step, in the order they came.
  struct Touch {
    Collider2D* lo;
    Collider2D* hi;
    uint32_t sample;  // into samples_; none for a trigger (its hooks get no sample)
    bool silent;      // a stay of it would reach no listener
  };
  struct Ordered {
    Key key;
    uint32_t touch;  // into touches_; breaks ties, so the first record of a pair wins
  };
  /// A pair that touched in the last step, in pair order.
  struct Live {
    Key key;
    uint32_t slot;  // kDead once the pair has ended since
    bool enter;     // new in that step
    bool silent;    // a stay no component of either side listens to, as of silentEpoch_
  };
  struct Event {  // an exit; enters and stays are read from live_
    Phase phase;
    bool trigger;
    bool goneLo = false;  // this side is the one leaving the world
    bool goneHi = false;
    uint32_t slot;
    uint32_t exit = UINT32_MAX;  // the pair (its slot is already free) in exits_
  };
  static constexpr uint32_t kDead = UINT32_MAX;
  static constexpr uint32_t kNoSample = UINT32_MAX;

  void record(b2Contact* c);
  static Key keyOf(const Slot& p);
  uint32_t newSlot(Collider2D& lo, Collider2D& hi, bool trigger);
  void freeSlot(uint32_t slot);
  /// Once most of the table is free (a crowd has thinned out), the pairs in use
  /// move into the holes at its front and the rest of the table goes.
  void packSlots();
  /// Marks the pair's entry in live_ ended, so neither the walk nor the next merge sees it.
  void markDead(uint32_t slot);
  void unlinkAt(Collider2D& c, uint32_t at);
  /// An exit only matters while one side's object stays: hooks never reach a side being destroyed.
  bool exitHeard(const Slot& p) const;
  /// Whether any component of the collider's object or its body's object may use the hook.
  bool hears(Collider2D& c, Component::Hook hook);
  /// Puts order_ in pair order (ties: the order the records came in).
  void sortOrder();
  /// Sorts the step's touches and merges them with live_: exits queued, live_ rebuilt.
  void merge();
  Event exitOf(uint32_t slot);
  void drain();
  void deliver(const Event& ev);
  void deliverLive(const Live& e);
  void deliverSide(Phase phase, bool trigger, const PairData& p, bool loSide);
  /// Pair lists that outgrew a collider's first room are kept when it goes and
  /// handed to the next list that fills up, so crowded steps reuse them.
  void keepLinks(Collider2D& c);
  void growLinks(PoolVector<PairLink>& list);

  bool inStep_ = false;
  uint64_t step_ = 0;
  std::vector<Slot> slots_;
  // Free slots below top_; the slots from top_ on are free too (never used, or all dropped at once).
  std::vector<uint32_t> freeSlots_;
  uint32_t top_ = 0;

  std::vector<Touch> touches_;  // this step's records, in the order they came
  std::vector<Ordered> order_;
  std::vector<Ordered> rising_, rest_;  // sortOrder's two streams
  size_t searchFrom_ = 0;               // touches before this one came from Box2D's listener
  std::vector<ContactSample> samples_;
  std::vector<Live> live_, nextLive_;
  uint64_t silentEpoch_ = 0;   // Component::hierarchyEpoch() when live_'s silent marks were made
  uint64_t reattachSeen_ = 0;  // Collider2D::reattached_ as of the last merge
  std::vector<Event> queue_;
  std::vector<PairData> exits_;  // payloads of the queued exits; emptied with the queue
  size_t queueHead_ = 0;
  // The enters and stays of the last merge are delivered from live_ once the
  // queue reaches walkAt_ (after the merge's exits, before exits queued by hooks).
  bool walking_ = false;
  size_t walkAt_ = 0;
  size_t walkPos_ = 0;
  bool draining_ = false;
  uint64_t nextId_ = 1;
  Collision2D collision_;  // reused: its contact list keeps its capacity
  std::vector<PoolVector<PairLink>> spareLinks_;
};

}  // namespace qv
