#pragma once
// The engine context: scenes, the clock, random numbers, systems (physics,
// tweens, presentation) and the frame loop. One is current at a time; game code
// reaches it through engine() and the static facades.
//
// Sections: scenes and loading · spawning and destruction · finding · frame loop
// · systems · routines.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace qv {

class RoutineScheduler;

/// Something the frame loop drives besides behaviours: physics, tweens, drawing.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  /// Once per fixed step, after the behaviours' fixedUpdate.
  virtual void fixedStep(float /*dt*/) {}
  /// Once per frame, after the behaviours' update and the routines.
  virtual void frameStep(float /*dt*/, float /*unscaledDt*/) {}
  /// An object is about to be destroyed (its components' onDestroy already ran).
  virtual void objectDestroyed(GameObject& /*obj*/) {}
  /// A whole scene is about to go: its objects are marked as being destroyed and
  /// nothing of theirs has run yet (a system may drop what only they could hear).
  virtual void sceneUnloading(Scene& /*scene*/) {}
  /// Every scene has just been unloaded by a replacing load, before the new one
  /// is built (a system may start afresh, so a scene plays the same whatever came before).
  virtual void scenesReplaced() {}
  /// The scene's objects have all been destroyed (they are freed right after).
  virtual void sceneUnloaded(Scene& /*scene*/) {}
  /// Lower runs first within a phase.
  virtual int order() const { return 0; }
};

class Engine {
 public:
  explicit Engine(uint64_t seed = 1);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The engine of the running frame. Constructing an Engine makes it current.
  static Engine& current();
  static bool hasCurrent();
  void makeCurrent();

  // --- scenes and loading -------------------------------------------------
  void registerScene(const std::string& name, SceneBuilder builder);
  bool hasScene(const std::string& name) const;
  /// Replaces every loaded scene at the next frame boundary.
  bool load(const std::string& name);
  /// Adds a scene on top of the loaded ones at the next frame boundary.
  bool loadAdditive(const std::string& name);
  /// Removes a loaded scene at the next frame boundary.
  void unload(const std::string& name);
  /// Applies a load right now (tests and the first scene of a run).
  bool loadNow(const std::string& name);
  Scene* activeScene() const;
  Scene* sceneNamed(const std::string& name) const;
  const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }

  // --- spawning and destruction -------------------------------------------
  /// Makes a fresh copy of the template in the active scene (or under parent);
  /// its awake and onEnable run before this returns.
  GameObject& spawn(const Template& t, glm::vec3 position = glm::vec3(0), float rotation = 0,
                    GameObject* parent = nullptr);
  /// Builds an object with a one-off builder (for scene code that needs no template).
  GameObject& spawn(const std::string& name, const std::function<void(GameObject&)>& build,
                    glm::vec3 position = glm::vec3(0), float rotation = 0, GameObject* parent = nullptr);
  /// Destroys at the end of the frame (or after delay seconds of game time).
  void destroy(GameObject* obj, float delay = 0);
  void destroy(Component* c);
  /// Makes the objects of a scene being built live: awake and onEnable in order.
  void goLive(GameObject& obj);

  // --- finding (active objects only, in scene then creation order) --------
  GameObject* findWithTag(const std::string& tag) const;
  std::vector<GameObject*> findAllWithTag(const std::string& tag) const;
  GameObject* find(const std::string& name) const;
  template <class T>
  T* findComponent() const {
    T* found = nullptr;
    forEachObject([&](GameObject& o) {
      if (!found && o.activeInHierarchy()) found = o.getComponent<T>();
    });
    return found;
  }
  /// Every object in every scene, in order; includes inactive ones.
  void forEachObject(const std::function<void(GameObject&)>& fn) const;
  size_t objectCount() const;

  // --- frame loop -----------------------------------------------------------
  /// Runs one frame of dt real seconds (see DESIGN.md for the order of steps).
  void frame(float dt);
  /// Set: called first in every frame, before the clock moves; it may replace the
  /// frame's step (a replay's recorded one) and the clock. Returning false
  /// removes it and the frame keeps the step it was given.
  void setStepSource(std::function<bool(float& dt)> source) { stepSource_ = std::move(source); }
  bool hasStepSource() const { return static_cast<bool>(stepSource_); }
  /// Set: while it returns true after a frame, the window runs the next frame
  /// at once, without drawing between them (a played-back stretch nobody needs
  /// to watch). Headless runs step every frame anyway.
  void setCatchUp(std::function<bool()> more) { catchUp_ = std::move(more); }
  bool catchingUp() const { return catchUp_ && catchUp_(); }
  /// Called in step 1 of every frame: input dispatch.
  void addInputHook(std::function<void()> hook) { inputHooks_.push_back(std::move(hook)); }
  /// Pause: from the start of the next frame, game time, real time, physics,
  /// routines, tweens and update() stand still (only components that update
  /// while paused run); input and scene loads still work. A request made in
  /// the middle of a frame never cuts that frame short, so a paused run
  /// replays exactly like one that never paused.
  void setPaused(bool on) { pauseRequest_ = on ? 1 : 0; }
  bool paused() const { return clock_.paused; }
  /// The next frame stands still (paused now and not resuming, or pausing).
  bool pausedNext() const { return pauseRequest_ >= 0 ? pauseRequest_ == 1 : clock_.paused; }
  /// Tells every live component that the window gained or lost focus.
  void sendApplicationFocus(bool focused);
  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  Random& random() { return random_; }
  /// At most this many fixed steps per frame; the excess time is dropped so a
  /// long frame never spirals.
  int maxFixedStepsPerFrame = 8;

  // --- systems ----------------------------------------------------------------
  template <class T>
  T& system() {
    auto it = systems_.find(std::type_index(typeid(T)));
    if (it != systems_.end()) return static_cast<T&>(*it->second);
    auto s = std::make_unique<T>(*this);
    T& ref = *s;
    addSystem(std::type_index(typeid(T)), std::move(s));
    return ref;
  }
  template <class T>
  T* findSystem() const {
    auto it = systems_.find(std::type_index(typeid(T)));
    return it == systems_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  RoutineScheduler& routines() { return *routines_; }

  // --- lifecycle plumbing (used by GameObject / Component) -------------------
  void componentAttached(Component& c);
  void activationChanged(GameObject& obj, bool nowActive);
  void componentEnabledChanged(Component& c);

 private:
  void addSystem(std::type_index key, std::unique_ptr<EngineSystem> s);
  /// The systems in order, held for a phase: one made during the phase joins the next.
  std::shared_ptr<const std::vector<EngineSystem*>> systemsNow() const {
    static const auto none = std::make_shared<const std::vector<EngineSystem*>>();
    return systemOrder_ ? systemOrder_ : none;
  }
  void pausedFrame();
  void applyPendingLoads();
  void runPendingStarts();
  /// One pass of a per-frame hook over every scene (see frame()).
  template <Component::Hook H>
  void callAll();
  template <Component::Hook H>
  void callHooksOf(GameObject& o);
  void flushDestroys();
  void destroyNow(GameObject& obj);
  /// Flags the object as going (once) and takes it out of its scene's count.
  void markDestroying(GameObject& obj);
  void unloadScene(Scene& s);
  void enableTree(GameObject& obj);
  void disableTree(GameObject& obj);
  void awakeComponent(Component& c);
  void enableComponent(Component& c);
  void disableComponent(Component& c);

  struct PendingLoad {
    std::string name;
    enum Kind { Replace, Additive, Unload } kind;
  };
  struct DelayedDestroy {
    Ref<GameObject> obj;
    double at;
  };

  Clock clock_;
  Random random_;
  std::map<std::string, SceneBuilder> builders_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  std::vector<PendingLoad> pendingLoads_;
  std::vector<Ref<Component>> pendingStarts_;
  std::vector<Ref<GameObject>> pendingDestroys_;
  std::vector<Ref<GameObject>> destroyBatch_;  // the requests being carried out
  std::vector<Ref<Component>> pendingComponentDestroys_;
  std::vector<DelayedDestroy> delayedDestroys_;
  std::vector<std::function<void()>> inputHooks_;
  std::function<bool(float& dt)> stepSource_;
  std::function<bool()> catchUp_;
  std::map<std::type_index, std::unique_ptr<EngineSystem>> systems_;
  std::shared_ptr<const std::vector<EngineSystem*>> systemOrder_;  // replaced, never changed in place
  std::unique_ptr<RoutineScheduler> routines_;
  double fixedAccumulator_ = 0;
  int pauseRequest_ = -1;  // -1 none, 0 resume, 1 pause: applied at the next frame's start
  Engine* previous_ = nullptr;
};

inline Engine& engine() { return Engine::current(); }

/// Named collision layers; index 0 is "Default". Names map to stable indices.
int layerNamed(const std::string& name);
const std::string& layerName(int index);

}  // namespace qv
