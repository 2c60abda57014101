// The engine, in this order: the Time facade, named layers, construction and
// systems, scene loading, the object lifecycle (live, awake, enable, start),
// spawning and destruction, finding, and the frame loop.
#include "engine/core/engine.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/main_thread.h"
#include "engine/routine/routine_scheduler.h"

namespace qv {
namespace {
// The engine the static Time functions read. It is null until an engine exists, so those functions
// need one to be current.
Engine* g_current = nullptr;
}

// --- Time facade ------------------------------------------------------------
float Time::deltaTime() {
  // In a fixed step this is the fixed length, so movement code reads the same call in
  // fixedUpdate() and update(). The flag also covers the systems' fixedStep(), and so whatever
  // hooks they call from there.
  const Clock& c = Engine::current().clock();
  return c.inFixedStep ? c.fixedDeltaTime : c.deltaTime;
}
float Time::unscaledDeltaTime() { return Engine::current().clock().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return Engine::current().clock().fixedDeltaTime; }
double Time::time() { return Engine::current().clock().time; }
double Time::unscaledTime() { return Engine::current().clock().unscaledTime; }
float Time::timeScale() { return Engine::current().clock().timeScale; }
// Negative scales become 0. frame() works out deltaTime once at its start, so a change made during
// a frame counts from the next one.
void Time::setTimeScale(float s) { Engine::current().clock().timeScale = s < 0 ? 0 : s; }
long Time::frameCount() { return Engine::current().clock().frameCount; }
float Time::wallDeltaTime() { return Engine::current().clock().wallDeltaTime; }
bool Time::isPaused() { return Engine::current().clock().paused; }

// --- layers -------------------------------------------------------------------
namespace {
std::vector<std::string>& layerTable() {
  static std::vector<std::string> t{"Default"};
  return t;
}
}  // namespace

// Looks a layer up and adds it if it is new. Layers are not removed here, so an index stays good
// for the whole process and is shared by all engines; "Default" is 0.
int layerNamed(const std::string& name) {
  auto& t = layerTable();
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] == name) return static_cast<int>(i);
  }
  t.push_back(name);
  return static_cast<int>(t.size() - 1);
}

// An index out of range gives an empty name. The reference points into the table, so do not keep
// it across a layerNamed() call that may add a layer and move the strings.
const std::string& layerName(int index) {
  static const std::string none;
  auto& t = layerTable();
  return index >= 0 && static_cast<size_t>(index) < t.size() ? t[index] : none;
}

// --- construction -------------------------------------------------------------
Engine::Engine(uint64_t seed) : random_(seed), routines_(std::make_unique<RoutineScheduler>(clock_)) {
  previous_ = g_current;
  g_current = this;
  // Hooks fill these all through play (a hit destroys an arrow, a spawn waits
  // for start): room for a busy frame from the start, so they do not grow then.
  constexpr size_t kHookListRoom = 64;
  pendingStarts_.reserve(kHookListRoom);
  pendingDestroys_.reserve(kHookListRoom);
  destroyBatch_.reserve(kHookListRoom);
  pendingComponentDestroys_.reserve(kHookListRoom);
  delayedDestroys_.reserve(kHookListRoom);
}

Engine::~Engine() {
  Engine* self = g_current;
  g_current = this;  // objects' onDestroy may reach engine() while tearing down
  while (!scenes_.empty()) {
    // Scenes go first, newest to oldest, because unloading still calls the routines and the
    // systems that are released below.
    unloadScene(*scenes_.back());
    scenes_.pop_back();
  }
  routines_.reset();
  systemOrder_.reset();
  systems_.clear();
  // Goes back to the previous engine only if this one was current when destruction began;
  // otherwise the engine that was current stays so.
  g_current = (self == this) ? previous_ : self;
}

Engine& Engine::current() { return *g_current; }
bool Engine::hasCurrent() { return g_current != nullptr; }
void Engine::makeCurrent() { g_current = this; }

void Engine::addSystem(std::type_index key, std::unique_ptr<EngineSystem> s) {
  EngineSystem* raw = s.get();
  systems_.emplace(key, std::move(s));
  // A new list, so a phase walking the old one (a system made mid-phase) keeps it.
  auto order = std::make_shared<std::vector<EngineSystem*>>(systemOrder_ ? *systemOrder_
                                                                         : std::vector<EngineSystem*>());
  order->push_back(raw);
  // Lower order runs first, and the stable sort keeps equal orders in creation order. A system at
  // -1000000 and one at 1000000 therefore bracket those in between.
  std::stable_sort(order->begin(), order->end(),
                   [](EngineSystem* a, EngineSystem* b) { return a->order() < b->order(); });
  systemOrder_ = std::move(order);
}

// --- scenes -----------------------------------------------------------------------
void Engine::registerScene(const std::string& name, SceneBuilder builder) {
  builders_[name] = std::move(builder);
}

bool Engine::hasScene(const std::string& name) const { return builders_.count(name) > 0; }

// Only queues the load: true means the name is known, not that the scene exists yet. The check
// here is what lets applyPendingLoads() look the builder up with at().
bool Engine::load(const std::string& name) {
  if (!hasScene(name)) {
    Log::write("scene not registered: " + name);
    return false;
  }
  pendingLoads_.push_back({name, PendingLoad::Replace});
  return true;
}

bool Engine::loadAdditive(const std::string& name) {
  if (!hasScene(name)) {
    Log::write("scene not registered: " + name);
    return false;
  }
  pendingLoads_.push_back({name, PendingLoad::Additive});
  return true;
}

// The name is not checked: if no loaded scene has it when the queue is applied, nothing happens.
void Engine::unload(const std::string& name) { pendingLoads_.push_back({name, PendingLoad::Unload}); }

// The oldest scene still loaded. Additive scenes line up behind it, and the next one takes over if
// it is unloaded.
Scene* Engine::activeScene() const { return scenes_.empty() ? nullptr : scenes_.front().get(); }

Scene* Engine::sceneNamed(const std::string& name) const {
  for (const auto& s : scenes_) {
    if (s->name() == name) return s.get();
  }
  return nullptr;
}

bool Engine::loadNow(const std::string& name) {
  if (!load(name)) return false;
  // This applies every load queued so far, in request order, not just this one. Starts run too, so
  // the scene is ready to play on return.
  applyPendingLoads();
  runPendingStarts();
  return true;
}

void Engine::applyPendingLoads() {
  // Loads requested while applying (from awake) wait for the next frame.
  std::vector<PendingLoad> loads;
  loads.swap(pendingLoads_);
  for (const auto& l : loads) {
    if (l.kind == PendingLoad::Unload) {
      for (size_t i = 0; i < scenes_.size(); ++i) {
        // Only the first scene with this name goes; a second copy loaded additively needs its own
        // unload.
        if (scenes_[i]->name() == l.name) {
          unloadScene(*scenes_[i]);
          scenes_.erase(scenes_.begin() + static_cast<long>(i));
          break;
        }
      }
      continue;
    }
    if (l.kind == PendingLoad::Replace) {
      while (!scenes_.empty()) {
        unloadScene(*scenes_.back());
        scenes_.pop_back();
      }
      // Drops time left over from the old scenes, which would otherwise bring the new scene's
      // first fixed step forward.
      fixedAccumulator_ = 0;
      clock_.paused = false;  // a new scene never starts paused
      const auto systems = systemsNow();
      for (EngineSystem* sys : *systems) sys->scenesReplaced();
    }
    // The scene joins the list before its builder runs. After a Replace it is the active scene at
    // once, but during an additive build a spawn without a parent still goes to the front scene.
    scenes_.push_back(std::make_unique<Scene>(l.name));
    Scene& s = *scenes_.back();
    builders_.at(l.name)(s);
    // Objects go live in creation order, once the whole scene exists, so awake
    // can find any other object of the scene.
    for (size_t i = 0; i < s.objects_.size(); ++i) {
      GameObject& o = *s.objects_[i];
      // Only roots are started here, as goLive() goes down to the children itself. Objects that an
      // earlier awake spawned may already be live and are passed over.
      if (!o.live_ && !o.parentObject()) goLive(o);
    }
  }
}

void Engine::unloadScene(Scene& s) {
  // The whole scene goes: mark it first, so no object reacts to another's end
  // (a sensor must not pay a near miss because the zone it was in was unloaded).
  for (auto& o : s.objects_) markDestroying(*o);
  const auto systems = systemsNow();
  for (EngineSystem* sys : *systems) sys->sceneUnloading(s);
  routines_->holdSweeps();
  routines_->stopAllIn(s);
  // Index loop: an onDestroy or exit hook may still spawn into this scene.
  for (size_t i = 0; i < s.objects_.size(); ++i) {
    GameObject& o = *s.objects_[i];
    if (!o.parentObject() && o.live_) destroyNow(o);
  }
  routines_->releaseSweeps();
  const auto after = systemsNow();
  for (EngineSystem* sys : *after) sys->sceneUnloaded(s);
  ++s.freed_;
  s.usersChanged();
  s.objects_.clear();
}

// --- lifecycle ------------------------------------------------------------------
void Engine::goLive(GameObject& obj) {
  if (obj.live_) return;
  // Set even when the object is inactive: its awake then waits for enableTree(), on the first
  // activation.
  obj.live_ = true;
  const bool active = obj.activeInHierarchy();
  for (size_t i = 0; i < obj.components_.size(); ++i) {
    Component& c = *obj.components_[i];
    if (active) awakeComponent(c);
  }
  if (active) {
    // A second loop, so every component of the object has been awoken before any of them is
    // enabled.
    for (size_t i = 0; i < obj.components_.size(); ++i) enableComponent(*obj.components_[i]);
  }
  // Walks a copy of the child list, because hooks may re-parent objects while it is being walked.
  for (Transform* ch : Transform::List(obj.transform().children())) goLive(ch->gameObject());
}

void Engine::awakeComponent(Component& c) {
  if (c.awoken_ || c.destroyed_) return;
  // Set before the call, so that an awake() which leads back here does not run twice.
  c.awoken_ = true;
  c.awake();
}

void Engine::enableComponent(Component& c) {
  if (c.enabledCalled_ || !c.enabled_ || c.destroyed_ || !c.awoken_) return;
  c.enabledCalled_ = true;
  c.onEnable();
  // A component switched off and on again before its start is queued twice; runPendingStarts()
  // sees started_ on the second entry and skips it.
  if (!c.started_) pendingStarts_.emplace_back(&c);
}

void Engine::disableComponent(Component& c) {
  // Pairs each onDisable with one delivered onEnable, so repeated calls, or calls on a component
  // that was never enabled, do nothing.
  if (!c.enabledCalled_) return;
  c.enabledCalled_ = false;
  c.onDisable();
}

void Engine::componentAttached(Component& c) {
  if (!c.owner_->activeInHierarchy()) return;
  awakeComponent(c);
  enableComponent(c);
}

void Engine::componentEnabledChanged(Component& c) {
  // On an inactive object only the enabled flag changes; enableTree() reads it when the object is
  // activated.
  if (!c.owner_->activeInHierarchy()) return;
  if (c.enabled_) {
    awakeComponent(c);
    enableComponent(c);
  } else {
    // Routines are left running here: disabling a component does not stop them, while deactivating
    // its object does, in disableTree().
    disableComponent(c);
  }
}

void Engine::activationChanged(GameObject& obj, bool nowActive) {
  if (nowActive) {
    enableTree(obj);
  } else {
    disableTree(obj);
  }
}

void Engine::enableTree(GameObject& obj) {
  // Checked at every level, so a child that is switched off itself stays silent, with its whole
  // subtree, when its parent comes back.
  if (!obj.activeInHierarchy()) return;
  for (size_t i = 0; i < obj.components_.size(); ++i) awakeComponent(*obj.components_[i]);
  for (size_t i = 0; i < obj.components_.size(); ++i) enableComponent(*obj.components_[i]);
  for (Transform* ch : Transform::List(obj.transform().children())) enableTree(ch->gameObject());
}

void Engine::disableTree(GameObject& obj) {
  for (size_t i = 0; i < obj.components_.size(); ++i) {
    Component& c = *obj.components_[i];
    disableComponent(c);
    routines_->stopOwnedBy(&c);
  }
  for (Transform* ch : Transform::List(obj.transform().children())) disableTree(ch->gameObject());
}

void Engine::runPendingStarts() {
  // Index loop: objects spawned from start() are started in the same pass.
  for (size_t i = 0; i < pendingStarts_.size(); ++i) {
    Component* c = pendingStarts_[i].get();
    // A component that is disabled or inactive now loses its place in the queue, but started_
    // stays false, so enableComponent() queues it again later.
    if (!c || c->started_ || c->destroyed_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    c->start();
  }
  pendingStarts_.clear();
}

// --- spawning and destruction ---------------------------------------------------
GameObject& Engine::spawn(const Template& t, glm::vec3 position, float rotation, GameObject* parent) {
  return spawn(t.name, t.build, position, rotation, parent);
}

GameObject& Engine::spawn(const std::string& name, const std::function<void(GameObject&)>& build,
                          glm::vec3 position, float rotation, GameObject* parent) {
  // A child always lives in its parent's scene; without a parent the object goes to the active
  // scene.
  Scene* scene = parent ? &parent->scene() : activeScene();
  if (!scene) {
    // Spawning with no scene loaded: give the object a home rather than crash.
    scenes_.push_back(std::make_unique<Scene>("Untitled"));
    scene = scenes_.back().get();
  }
  GameObject& obj = scene->create(name);
  // The template fills the object before it goes live, so awake() sees its fields. Position and
  // rotation are set afterwards and so take precedence over the template's.
  if (build) build(obj);
  if (parent) obj.transform().setParent(&parent->transform(), false);
  obj.transform().setPosition(position);
  obj.transform().setRotation(rotation);
  // Under a parent that is not live yet the object waits, and goLive() on the parent reaches it
  // later.
  if (!parent || parent->live_) goLive(obj);
  return obj;
}

void Engine::destroy(GameObject* obj, float delay) {
  if (!obj) return;
  if (delay > 0) {
    delayedDestroys_.push_back({Ref<GameObject>(obj), clock_.time + delay});
    return;
  }
  if (obj->destroying_) return;
  markDestroying(*obj);
  pendingDestroys_.emplace_back(obj);
}

void Engine::destroy(Component* c) {
  if (!c || c->destroyed_) return;
  // Nothing is marked yet, so the component keeps getting its hooks until the flush. Repeated
  // requests are sorted out there.
  pendingComponentDestroys_.emplace_back(c);
}

void Engine::destroyNow(GameObject& obj) {
  for (Transform* ch : Transform::List(obj.transform().children())) destroyNow(ch->gameObject());
  for (size_t i = 0; i < obj.components_.size(); ++i) {
    Component& c = *obj.components_[i];
    if (c.destroyed_) continue;
    disableComponent(c);
    routines_->stopOwnedBy(&c);
  }
  for (size_t i = 0; i < obj.components_.size(); ++i) {
    Component& c = *obj.components_[i];
    if (c.destroyed_) continue;
    c.destroyed_ = true;
    Component::hierarchyChanged();
    if (c.awoken_) c.onDestroy();
  }
  const auto systems = systemsNow();
  for (EngineSystem* s : *systems) s->objectDestroyed(obj);
  markDestroying(obj);
  // Components die now so Refs read empty; the object itself leaves its scene in flush.
  obj.components_.clear();
  Component::hierarchyChanged();
  obj.transform().setParent(nullptr, false);
  obj.live_ = false;
}

void Engine::flushDestroys() {
  for (size_t i = 0; i < delayedDestroys_.size();) {
    if (clock_.time >= delayedDestroys_[i].at) {
      // If the object has already gone, the Ref gives null, destroy() ignores it and the entry is
      // simply dropped.
      destroy(delayedDestroys_[i].obj.get());
      delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  for (auto& r : pendingComponentDestroys_) {
    Component* c = r.get();
    if (!c || c->destroyed_) continue;
    disableComponent(*c);
    routines_->stopOwnedBy(c);
    c->destroyed_ = true;
    Component::hierarchyChanged();
    if (c->awoken_) c->onDestroy();
    auto& list = c->owner_->components_;
    // Removing the entry frees the component, so c must not be used after this.
    list.erase(std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }),
               list.end());
    Component::hierarchyChanged();
  }
  pendingComponentDestroys_.clear();
  // With no object to destroy, the sweep over all scenes below is skipped.
  if (pendingDestroys_.empty()) return;
  // onDestroy may request more destruction; loop until settled.
  // Two lists trade places, so both keep their room from frame to frame.
  while (!pendingDestroys_.empty()) {
    std::vector<Ref<GameObject>>& batch = destroyBatch_;
    batch.clear();
    batch.swap(pendingDestroys_);
    for (auto& r : batch) {
      // An object can be here after its end: if a parent and its child were both requested, the
      // parent's destroyNow() has taken the child, whose own entry then finds live_ false.
      if (GameObject* o = r.get(); o && o->live_)
        destroyNow(*o);
      else if (GameObject* o2 = r.get()) {
        // Never went live (built but not spawned): still unhook it.
        o2->transform().setParent(nullptr, false);
      }
    }
  }
  destroyBatch_.clear();
  for (auto& s : scenes_) {
    auto& v = s->objects_;
    const size_t before = v.size();
    // remove_if keeps the survivors in creation order, which the search by seq_ in callAll()
    // depends on.
    v.erase(std::remove_if(v.begin(), v.end(), [](const auto& o) { return o->destroying_; }), v.end());
    if (v.size() != before) {
      ++s->freed_;
      s->usersChanged();
    }
  }
}

// --- finding ------------------------------------------------------------------------
void Engine::forEachObject(const std::function<void(GameObject&)>& fn) const {
  for (const auto& s : scenes_) {
    // Visits inactive, not yet live and dying objects too, so callers filter for themselves. The
    // index loop lets fn spawn objects.
    for (size_t i = 0; i < s->objects_.size(); ++i) fn(*s->objects_[i]);
  }
}

GameObject* Engine::findWithTag(const std::string& tag) const {
  for (const auto& s : scenes_) {
    for (const auto& o : s->objects_) {
      // The first match wins, in scene order and then list order. Inactive objects are not found.
      if (o->live_ && !o->destroying_ && o->tag_ == tag && o->activeInHierarchy()) return o.get();
    }
  }
  return nullptr;
}

std::vector<GameObject*> Engine::findAllWithTag(const std::string& tag) const {
  std::vector<GameObject*> out;
  for (const auto& s : scenes_) {
    for (const auto& o : s->objects_) {
      if (o->live_ && !o->destroying_ && o->tag_ == tag && o->activeInHierarchy()) out.push_back(o.get());
    }
  }
  return out;
}

GameObject* Engine::find(const std::string& name) const {
  for (const auto& s : scenes_) {
    for (const auto& o : s->objects_) {
      if (o->live_ && !o->destroying_ && o->name_ == name && o->activeInHierarchy()) return o.get();
    }
  }
  return nullptr;
}

size_t Engine::objectCount() const {
  size_t n = 0;
  for (const auto& s : scenes_) n += s->standing_;
  return n;
}

void Engine::markDestroying(GameObject& obj) {
  if (obj.destroying_) return;
  obj.destroying_ = true;
  --obj.scene().standing_;
}

// --- frame loop ------------------------------------------------------------------------
void Engine::pausedFrame() {
  // Every clock but the wall clock stands still: no fixed steps, routines,
  // tweens or systems; only the components that update while paused run.
  clock_.deltaTime = 0;
  clock_.unscaledDeltaTime = 0;
  for (auto& hook : inputHooks_) hook();
  // A Replace load clears the pause here, so the update pass below then reaches all started
  // components, with deltaTime still 0.
  applyPendingLoads();
  runPendingStarts();
  callAll<Component::Hook::Update>();
  flushDestroys();
}

template <Component::Hook H>
void Engine::callAll() {
  // Index of the scene's list of objects that use this hook: 0 fixed update, 1 update, 2 late
  // update.
  constexpr int kind = H == Component::Hook::FixedUpdate ? 0 : H == Component::Hook::Update ? 1 : 2;
  for (size_t si = 0; si < scenes_.size(); ++si) {
    Scene& s = *scenes_[si];
    // The list is not rebuilt while it is walked; objects spawned during the
    // pass wait for the next one.
    const std::vector<GameObject*>& users = s.hookUsers(kind, H);
    const size_t n = users.size();
    // Limits taken before the pass: a changed freed_ means the pointers in users may be dead, and
    // objects numbered from seqEnd up were spawned during the pass.
    const uint64_t freed = s.freed_;
    const uint64_t seqEnd = s.nextSeq_;
    // The scene's pass state is saved and restored at the end, so a pass started inside another
    // does not spoil the outer one.
    const bool outerWoke = s.woke_;
    const uint64_t outerEnd = s.passSeqEnd_;
    s.woke_ = false;
    s.passSeqEnd_ = seqEnd;
    ++s.passing_;
    uint64_t lastSeq = 0;
    bool any = false;
    for (size_t i = 0; i < n && s.freed_ == freed && !s.woke_; ++i) {
      GameObject& o = *users[i];
      lastSeq = o.seq_;
      any = true;
      callHooksOf<H>(o);
    }
    // Goes on after the last object called. With users 2, 5 and 9, if 5 wakes 7, the walk
    // continues with 7 and 9; had it woken 3, that one would wait for the next pass.
    if (s.woke_ && s.freed_ == freed) {
      // Something was activated (or re-parented) mid-pass: the rest of the pass
      // walks every object, as an object that just woke may come later.
      auto& all = s.objects_;
      auto j = any ? std::upper_bound(all.begin(), all.end(), lastSeq,
                                      [](uint64_t q, const auto& p) { return q < p->seq_; })
                   : all.begin();
      for (size_t k = static_cast<size_t>(j - all.begin());
           k < all.size() && all[k]->seq_ < seqEnd && s.freed_ == freed; ++k)
        callHooksOf<H>(*all[k]);
    }
    --s.passing_;
    s.passSeqEnd_ = outerEnd;
    // Keeps a wake-up seen by this pass visible to the outer one, which must switch to the full
    // walk too.
    s.woke_ = s.woke_ || outerWoke;
  }
}

template <Component::Hook H>
void Engine::callHooksOf(GameObject& o) {
  if (!o.mayUse(H) || !o.live_ || o.destroying_ || !o.activeInHierarchy()) return;
  const auto& list = o.components_;
  const size_t cn = list.size();
  // Components added by a hook wait for the next pass, and the second test covers a list that
  // shrinks meanwhile. destroying_ is not tested again, so after destroy() on their own object the
  // remaining components still get this call.
  for (size_t ci = 0; ci < cn && ci < list.size(); ++ci) {
    Component& c = *list[ci];
    // The started_ test keeps an object spawned during a frame from updating before its start()
    // has run.
    if (!c.started_ || !c.enabled_ || c.destroyed_ || c.skips(H)) continue;
    if (clock_.paused && !c.updatesWhilePaused) continue;
    if constexpr (H == Component::Hook::FixedUpdate)
      c.fixedUpdate();
    else if constexpr (H == Component::Hook::Update)
      c.update();
    else
      c.lateUpdate();
    if (!o.activeInHierarchy()) break;
  }
}

void Engine::sendApplicationFocus(bool focused) {
  Engine* outer = g_current;
  // Focus changes can arrive outside frame(), so this engine is made current for the hooks to use
  // Time.
  g_current = this;
  forEachObject([focused](GameObject& o) {
    if (!o.live_ || o.destroying_ || !o.activeInHierarchy()) return;
    for (size_t i = 0; i < o.components_.size(); ++i) {
      Component& c = *o.components_[i];
      if (c.started_ && c.enabled_ && !c.destroyed_) c.onApplicationFocus(focused);
    }
  });
  g_current = outer ? outer : this;
}

void Engine::frame(float dt) {
  Engine* outer = g_current;
  g_current = this;
  // Called at the top of each frame, before the clock moves, and dropped the first time it returns
  // false.
  if (stepSource_ && !stepSource_(dt)) stepSource_ = nullptr;
  // Written as !(dt >= 0) so that NaN is caught along with negative values. The frame still runs,
  // with a step of 0.
  if (!(dt >= 0) || !std::isfinite(dt)) dt = 0;
  // -1 means no request, 0 resume and 1 pause. Taking it only here keeps a request made by a hook
  // from splitting the frame it was made in.
  if (pauseRequest_ >= 0) clock_.paused = pauseRequest_ == 1;
  pauseRequest_ = -1;
  clock_.frameCount++;
  // The wall clock moves before the pause test, so it is the one that runs on while paused.
  clock_.wallTime += dt;
  clock_.wallDeltaTime = dt;
  if (clock_.paused) {
    pausedFrame();
    g_current = outer ? outer : this;
    return;
  }
  clock_.unscaledDeltaTime = dt;
  clock_.deltaTime = dt * clock_.timeScale;
  clock_.time += clock_.deltaTime;
  clock_.unscaledTime += dt;

  // 1. results from worker threads (backend replies), then input
  MainThread::runPending();
  for (auto& hook : inputHooks_) hook();
  // 2. loads, then the creation step of everything spawned since the last frame
  applyPendingLoads();
  runPendingStarts();
  // 3. fixed steps (systems are copied per phase: one may be created mid-loop)
  fixedAccumulator_ += clock_.deltaTime;
  int steps = 0;
  const double fixed = clock_.fixedDeltaTime;
  // With a 1/60 s frame and a 0.02 s step, the first frame only saves up 0.0167; the second
  // reaches 0.0333, takes one step and keeps 0.0133. That makes 5 steps in 6 frames. The small
  // margin accepts a sum that rounding left just short.
  while (fixedAccumulator_ + 1e-9 >= fixed) {
    if (steps == maxFixedStepsPerFrame) {
      // After a long frame the backlog is thrown away, not carried over, so slow steps cannot pile
      // up more steps for the next frame; game physics falls behind the clock instead.
      fixedAccumulator_ = 0;
      break;
    }
    clock_.inFixedStep = true;
    callAll<Component::Hook::FixedUpdate>();
    const auto systems = systemsNow();
    for (EngineSystem* s : *systems) s->fixedStep(clock_.fixedDeltaTime);
    clock_.inFixedStep = false;
    fixedAccumulator_ -= fixed;
    ++steps;
  }
  // 4. frame steps
  callAll<Component::Hook::Update>();
  // Routines advance after every update() and before the systems' frame step, so lateUpdate() sees
  // the results of both.
  routines_->tick();
  const auto systems = systemsNow();
  for (EngineSystem* s : *systems) s->frameStep(clock_.deltaTime, clock_.unscaledDeltaTime);
  callAll<Component::Hook::LateUpdate>();
  // 5. deferred destruction
  flushDestroys();
  // If no engine was current before, this one stays so, and Time keeps working between frames.
  g_current = outer ? outer : this;
}

}  // namespace qv
