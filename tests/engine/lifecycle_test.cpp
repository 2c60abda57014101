/*
 * Drives a real Engine one frame() at a time and checks when spawns, destroys, activation changes,
 * scene loads and hook sleeps take effect. Recorder components append their hook calls to one
 * shared journal, so comparing it with an expected list checks order as well as occurrence. Tests
 * usually request a change between frames, check what holds at once, then run a frame and check
 * again. The fixture empties the journal and supplies a new engine for each test; extra clears
 * inside a test drop the entries made by its setup.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/routine/routine.h"

using namespace qv;

namespace {
std::vector<std::string> journal;

struct Recorder : Behaviour {
  std::string id;
  int field = 0;
  void awake() override { journal.push_back(id + ".awake"); }
  void onEnable() override { journal.push_back(id + ".enable"); }
  void start() override { journal.push_back(id + ".start field=" + std::to_string(field)); }
  void update() override { journal.push_back(id + ".update"); }
  void onDisable() override { journal.push_back(id + ".disable"); }
  void onDestroy() override { journal.push_back(id + ".destroy"); }
};

Template recorderTemplate(const std::string& id) {
  // The id is captured by value, so the template doesn't depend on the caller's string staying
  // alive. It is set while the object is being built; the expected "a.awake" holds only if awake()
  // runs after this function, as an earlier call would log ".awake".
  return {id, [id](GameObject& o) { o.addComponent<Recorder>().id = id; }};
}

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    journal.clear();
    Log::setEcho(false);
  }
  Engine engine_{1};
};
}  // namespace

TEST_F(LifecycleTest, AwakeBeforeSpawnerContinuesStartBeforeFirstFrame) {
  GameObject& o = engine_.spawn(recorderTemplate("a"));
  journal.push_back("spawner.next-line");
  o.getComponent<Recorder>()->field = 7;  // a spawner sets fields right after spawning
  engine_.frame(0.016f);
  const std::vector<std::string> want{"a.awake", "a.enable", "spawner.next-line", "a.start field=7",
                                      "a.update"};
  EXPECT_EQ(journal, want);
}

TEST_F(LifecycleTest, DestroyTakesEffectAtFrameEndAndRefsReadEmpty) {
  GameObject& o = engine_.spawn(recorderTemplate("a"));
  Ref<GameObject> ref(o);
  // One reference to the object and one to its component, because both must read empty once the
  // object goes.
  Ref<Recorder> comp(o.getComponent<Recorder>());
  engine_.frame(0.016f);
  engine_.destroy(&o);
  EXPECT_TRUE(ref.alive());  // still usable for the rest of the frame
  engine_.frame(0.016f);
  EXPECT_FALSE(ref.alive());
  EXPECT_FALSE(comp.alive());
  EXPECT_EQ(comp.get(), nullptr);
  EXPECT_EQ(journal.back(), "a.destroy");
  EXPECT_EQ(engine_.objectCount(), 0u);
}

TEST_F(LifecycleTest, DereferencingARefWhoseTargetDiedAborts) {
  GameObject& o = engine_.spawn(recorderTemplate("a"));
  Ref<Recorder> comp(o.getComponent<Recorder>());
  comp->field = 3;  // alive: reads through
  EXPECT_EQ((*comp).field, 3);
  engine_.destroy(&o);
  engine_.frame(0.016f);
  ASSERT_EQ(comp.get(), nullptr);  // the checked read stays quiet
  // EXPECT_DEATH runs the statement in a child process, so the abort doesn't end this test. The
  // two messages tell a target that died from a reference that was never set.
  EXPECT_DEATH(comp->field = 4, "dereferenced after its target was destroyed");
  Ref<Recorder> empty;
  EXPECT_DEATH((*empty).field = 4, "dereferenced while empty");
}

TEST_F(LifecycleTest, DelayedDestroyCountsGameTime) {
  GameObject& o = engine_.spawn(recorderTemplate("a"));
  Ref<GameObject> ref(o);
  engine_.destroy(&o, 0.5f);
  for (int i = 0; i < 20; ++i) engine_.frame(0.02f);  // 0.4 s
  EXPECT_TRUE(ref.alive());
  // At scale 0 these 50 frames add no game time, though they would be a full second unscaled. The
  // count stays at 0.4 s until the scale is restored, and six more frames bring it to 0.52 s, past
  // the 0.5 s delay.
  Time::setTimeScale(0);
  for (int i = 0; i < 50; ++i) engine_.frame(0.02f);
  EXPECT_TRUE(ref.alive());
  Time::setTimeScale(1);
  for (int i = 0; i < 6; ++i) engine_.frame(0.02f);
  EXPECT_FALSE(ref.alive());
}

TEST_F(LifecycleTest, DeactivationDisablesChildrenAndSkipsUpdates) {
  GameObject& parent = engine_.spawn("p", [](GameObject& o) {
    o.addComponent<Recorder>().id = "p";
    o.createChild("c").addComponent<Recorder>().id = "c";
  });
  // Lets both recorders wake and start first, so that clearing the journal leaves only what
  // deactivation causes.
  engine_.frame(0.016f);
  journal.clear();
  parent.setActive(false);
  engine_.frame(0.016f);
  EXPECT_EQ(journal, (std::vector<std::string>{"p.disable", "c.disable"}));
  // find() passes over inactive objects, and a child counts as inactive when its parent is.
  // Reactivating the parent makes the child findable without a frame in between.
  EXPECT_EQ(engine_.find("c"), nullptr);
  parent.setActive(true);
  EXPECT_NE(engine_.find("c"), nullptr);
}

TEST_F(LifecycleTest, SceneLoadReplacesAtFrameBoundaryAndFindsByTagAndName) {
  engine_.registerScene("A", [](Scene& s) {
    auto& o = s.create("alpha");
    o.setTag("First");
    o.addComponent<Recorder>().id = "alpha";
  });
  engine_.registerScene("B", [](Scene& s) { s.create("beta").setTag("Second"); });
  // loadNow() takes effect before it returns, while load() below only accepts the request and
  // swaps scenes in the next frame.
  ASSERT_TRUE(engine_.loadNow("A"));
  EXPECT_NE(engine_.findWithTag("First"), nullptr);
  EXPECT_TRUE(engine_.load("B"));
  EXPECT_NE(engine_.find("alpha"), nullptr);  // not before the frame boundary
  engine_.frame(0.016f);
  EXPECT_EQ(engine_.find("alpha"), nullptr);
  EXPECT_NE(engine_.find("beta"), nullptr);
  EXPECT_FALSE(engine_.load("Nowhere"));
  EXPECT_TRUE(Log::contains("scene not registered: Nowhere"));
  // Adds A beside B instead of replacing it, hence two scenes; unloading A also waits for a frame.
  engine_.loadAdditive("A");
  engine_.frame(0.016f);
  EXPECT_EQ(engine_.scenes().size(), 2u);
  engine_.unload("A");
  engine_.frame(0.016f);
  EXPECT_EQ(engine_.scenes().size(), 1u);
  EXPECT_EQ(engine_.findWithTag("First"), nullptr);
}

// Objects woken by an earlier object's hook still get that hook in the same
// pass (by activation or by moving under an active parent); objects spawned
// during the pass wait for the next frame.
TEST_F(LifecycleTest, ObjectsWokenMidPassRunInItSpawnedOnesWait) {
  struct Waker : Behaviour {
    GameObject* wake = nullptr;
    GameObject* move = nullptr;
    bool go = false;
    void update() override {
      if (!go) return;
      // Cleared first so the waking happens in one pass only; the following frame must show plain
      // updates.
      go = false;
      journal.push_back("waker.update");
      wake->setActive(true);
      move->transform().setParent(nullptr, false);
      Engine::current().spawn(recorderTemplate("late"));
    }
  };
  // The waker is spawned first so that its update comes before those of b and c, which can then
  // still join the same pass.
  GameObject& a = engine_.spawn("a", [](GameObject& o) { o.addComponent<Waker>(); });
  GameObject& b = engine_.spawn(recorderTemplate("b"));
  GameObject& holder = engine_.spawn("holder", [](GameObject&) {});
  GameObject& c = engine_.spawn(recorderTemplate("c"));
  engine_.frame(0.016f);  // b and c start
  b.setActive(false);
  c.transform().setParent(&holder.transform(), false);
  holder.setActive(false);
  engine_.frame(0.016f);
  auto* w = a.getComponent<Waker>();
  w->wake = &b;
  w->move = &c;
  w->go = true;
  journal.clear();
  engine_.frame(0.016f);
  // Activation and spawning log their hooks at once, inside the waker's update, and the updates of
  // b and c follow. The list has no c.enable: c gets its update back by leaving the inactive
  // holder.
  const std::vector<std::string> want{"waker.update", "b.enable", "late.awake",
                                      "late.enable",  "b.update", "c.update"};
  EXPECT_EQ(journal, want);
  journal.clear();
  engine_.frame(0.016f);
  // The late object starts before any update of this frame and updates last, having been spawned
  // last.
  const std::vector<std::string> next{"late.start field=0", "b.update", "c.update", "late.update"};
  EXPECT_EQ(journal, next);
}

namespace {
// Sleeps its update while it has no work; poke() gives it work.
struct Napper : Behaviour {
  int calls = 0;
  bool work = false;
  void update() override {
    ++calls;
    // Sleeps only when a call finds no work. One poke therefore gives two calls: the first uses up
    // the work, the second finds none and sleeps.
    if (!work) sleepHook(Hook::Update);
    work = false;
  }
  void poke() {
    work = true;
    wakeHook(Hook::Update);
  }
};
struct Poker : Behaviour {
  Ref<Napper> target;
  bool fire = false;
  void update() override {
    if (fire) target->poke();
    fire = false;
  }
};
}  // namespace

// A hook woken during a pass runs in that pass when its object comes later,
// and from the next frame when it came earlier; a sleeping hook is not called.
TEST_F(LifecycleTest, SleepingHooksWakeInThePassThatWokeThem) {
  for (bool napperFirst : {false, true}) {
    SCOPED_TRACE(napperFirst ? "napper first" : "poker first");
    Napper* napper = nullptr;
    Poker* poker = nullptr;
    // The component is added right after its object is spawned, so the order of these two calls
    // decides which update runs first.
    auto makeNapper = [&] { napper = &engine_.spawn("n", [](GameObject& o) {}).addComponent<Napper>(); };
    auto makePoker = [&] { poker = &engine_.spawn("p", [](GameObject& o) {}).addComponent<Poker>(); };
    if (napperFirst) {
      makeNapper();
      makePoker();
    } else {
      makePoker();
      makeNapper();
    }
    poker->target = napper;
    engine_.frame(0.02f);
    engine_.frame(0.02f);
    EXPECT_EQ(napper->calls, 1);  // slept after its first call
    poker->fire = true;
    engine_.frame(0.02f);
    // With the poker first, the napper's turn is still to come and calls goes from 1 to 2 in this
    // frame. With the napper first, its turn has passed and the call waits for the next frame.
    EXPECT_EQ(napper->calls, napperFirst ? 1 : 2);
    engine_.frame(0.02f);
    EXPECT_EQ(napper->calls, napperFirst ? 2 : 3);  // one call more, then asleep again
    engine_.frame(0.02f);
    EXPECT_EQ(napper->calls, 3);
    // Removes both objects before the second round, so that it starts with only its own pair.
    engine_.destroy(&napper->gameObject());
    engine_.destroy(&poker->gameObject());
    engine_.frame(0.02f);
  }
}

TEST(RandomTest, RangesFollowTheGameConventions) {
  Random r(42);
  bool sawLow = false;
  for (int i = 0; i < 2000; ++i) {
    int v = r.range(4, 6);
    ASSERT_TRUE(v == 4 || v == 5);  // upper bound excluded
    // Without this, a range that returned only 5 would pass.
    sawLow |= v == 4;
    float f = r.range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
  }
  EXPECT_TRUE(sawLow);
  // An empty integer range gives back its low bound.
  EXPECT_EQ(r.range(3, 3), 3);
  Random a(7), b(7);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(a.nextU32(), b.nextU32());
}

// The count is kept as objects come and go: it must agree with a walk at every
// turn (a child, a parent and child destroyed twice over, a scene replaced).
TEST_F(LifecycleTest, ObjectCountAgreesWithAWalkThroughSpawnsDestroysAndUnloads) {
  auto walked = [&] {
    size_t n = 0;
    // Objects marked for destruction are left out of the walk, so the kept count must drop at
    // destroy(), before the frame that removes them.
    engine_.forEachObject([&](GameObject& o) { n += o.isDestroying() ? 0 : 1; });
    return n;
  };
  engine_.registerScene("Crowd", [](Scene& s) {
    for (int i = 0; i < 3; ++i) s.create("c" + std::to_string(i)).createChild("leaf");
  });
  engine_.registerScene("Empty", [](Scene&) {});
  engine_.loadNow("Crowd");
  // Three parents with one leaf each.
  EXPECT_EQ(engine_.objectCount(), 6u);
  GameObject& a = engine_.spawn(recorderTemplate("a"));
  GameObject& kid = a.createChild("kid");
  EXPECT_EQ(engine_.objectCount(), walked());
  engine_.destroy(&kid);
  // The kid is already marked when its parent takes it along, so it must not be subtracted again:
  // 8 objects go down to 6, not 5.
  engine_.destroy(&a);
  engine_.destroy(&a);  // twice: counted once
  EXPECT_EQ(engine_.objectCount(), walked());
  engine_.frame(0.016f);
  EXPECT_EQ(engine_.objectCount(), 6u);
  EXPECT_EQ(engine_.objectCount(), walked());
  engine_.loadNow("Empty");
  EXPECT_EQ(engine_.objectCount(), 0u);
  EXPECT_EQ(engine_.objectCount(), walked());
}
