#pragma once
// The engine context: owns every object, the loaded scenes, the template store, the clock, the
// random generator, routines, tweens and the engine systems (physics, animation, rendering...)
// that modules plug in. Exactly one exists at a time (Engine::Current()); tests make one each.
//
// Frame order (Frame): input -> clock -> finished scene loads (create, then completion
// callbacks) -> Start of new behaviours -> physics -> early update (UI events) -> Update ->
// routines -> tweens -> animation -> LateUpdate -> camera -> render -> end-of-frame destruction.
//
// While the engine delivers lifecycle calls (Awake, OnEnable, Start, OnDisable, OnDestroy), a
// DestroyImmediate or UnloadScene asked for from inside them waits until the outermost delivery
// has finished, then runs before control returns to whoever started it. Objects and behaviours
// being destroyed refuse to be re-activated, re-parented, given components, children or routines
// (one log line each), so a tree is never half destroyed.
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Scene.h"
#include "platform/core/Templates.h"
#include "platform/core/Tween.h"

namespace bl {

enum class FramePhase : uint8_t { Input, Physics, EarlyUpdate, Animation, Camera, Render, Count };

// A module's per-engine state (the physics world, the animator list...). Made on first use by
// Engine::System<T>(), destroyed after every object, in reverse order of creation.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void OnPhase(FramePhase) {}
};

class ObjectRegistry {
 public:
  ObjectHandle Register(Object& object);
  void Release(Object& object);
  Object* Resolve(const ObjectHandle& handle) const {
    if (handle.slot >= slots_.size()) return nullptr;
    const Slot& s = slots_[handle.slot];
    return s.serial == handle.serial ? s.object : nullptr;
  }

 private:
  struct Slot {
    Object* object = nullptr;
    uint64_t serial = 0;
  };
  std::vector<Slot> slots_{Slot{}};  // slot 0 is "none"
  std::vector<uint32_t> free_;
};

struct FrameClock {
  float maximumDeltaTime = 0.1f;  // longer frames are clamped, so a hitch cannot tunnel bodies
  float timeScale = 1.f;
  float deltaTime = 0.f;
  float unscaledDeltaTime = 0.f;
  double time = 0.0;          // scaled seconds since start
  double unscaledTime = 0.0;
  uint64_t frameCount = 0;
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The live engine; asserts there is one.
  static Engine& Current();
  static bool Exists();

  // One frame of `unscaledDelta` seconds.
  void Frame(float unscaledDelta);
  void RunFrames(int count, float unscaledDelta = 1.f / 60.f);

  // --- scenes ---
  void RegisterScene(const std::string& name, SceneBuilder builder);
  bool HasScene(std::string_view name) const;
  // Builds the scene at the scene-load step of a later frame (after `SetLoadDelayFrames` more
  // frames). An unknown name logs a line and returns nullptr. A non-additive load unloads every
  // loaded scene first.
  std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name, bool additive = true);
  // Builds now (start-up and tests). nullptr for an unknown name.
  Scene* LoadScene(const std::string& name, bool additive = true);
  void SetLoadDelayFrames(int frames) { loadDelayFrames_ = frames < 0 ? 0 : frames; }
  // Immediate: the scene's objects are destroyed now as one tree (every OnDisable, then every
  // OnDestroy). Objects can no longer be created in or moved into it.
  void UnloadScene(Scene& scene);
  int SceneCount() const { return static_cast<int>(scenes_.size()); }
  // Loaded scenes in load order; nullptr out of range.
  Scene* GetSceneAt(int index) const;
  Scene* GetSceneByName(std::string_view name) const;
  // Where copies without a parent go: the first loaded scene unless set.
  Scene* ActiveScene() const;
  void SetActiveScene(Scene* scene) { activeScene_ = scene; }
  // Root objects only (a child, an object being destroyed or an unloaded target scene is refused
  // with a log line).
  void MoveObjectToScene(GameObject& object, Scene& scene);
  void DontDestroyOnLoad(GameObject& object);
  Scene& PersistentScene() { return *persistentScene_; }

  // --- objects ---
  // Refused (log line; the object returned is already destroyed and never runs) under a parent
  // that is being destroyed, in a scene that is not loaded, or while the engine shuts down.
  GameObject& CreateObject(std::string name, Scene* scene, Transform* parent = nullptr);
  // Copy of a template or a live object with all its components and state; Refs into the
  // original are redirected to the copy, other Refs kept. Without a parent the copy is a root of
  // the active scene; with one, it joins the parent's scene. nullptr (log line) when CreateObject
  // would refuse.
  GameObject* Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                          Transform* parent = nullptr);
  GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
  void Destroy(GameObject& object);      // at the end of the frame, children included
  void Destroy(Component& component);    // the Transform cannot be destroyed alone
  // Now, or right after the lifecycle calls being delivered (see the top of this file).
  void DestroyImmediate(GameObject& object);
  void DestroyImmediate(Component& component);
  template <class T>
  std::vector<T*> FindObjectsOfType() const {
    std::vector<T*> out;
    ForEachLoadedRoot([&](GameObject& root) { root.GetComponentsInChildren(out, false); });
    return out;
  }
  template <class T>
  T* FindObjectOfType() const {
    T* found = nullptr;
    ForEachLoadedRoot([&](GameObject& root) { if (!found) found = root.GetComponentInChildren<T>(); });
    return found;
  }

  TemplateStore& Templates() { return *templates_; }
  ObjectRegistry& Registry() { return registry_; }
  RoutineScheduler& Routines() { return *routines_; }
  TweenManager& Tweens() { return *tweens_; }

  // --- time, random, quit ---
  FrameClock& Time() { return clock_; }
  const FrameClock& Time() const { return clock_; }
  std::mt19937& Rng() { return rng_; }
  void Seed(uint32_t seed) { rng_.seed(seed); }
  void RequestQuit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }

  // --- systems ---
  template <class T>
  T& System() {
    auto it = systemIndex_.find(std::type_index(typeid(T)));
    if (it != systemIndex_.end()) return static_cast<T&>(*systems_[it->second]);
    auto owned = std::make_unique<T>(*this);
    T& ref = *owned;
    systemIndex_.emplace(std::type_index(typeid(T)), systems_.size());
    systems_.push_back(std::move(owned));
    return ref;
  }
  template <class T>
  T* FindSystem() const {
    auto it = systemIndex_.find(std::type_index(typeid(T)));
    return it == systemIndex_.end() ? nullptr : static_cast<T*>(systems_[it->second].get());
  }
  // Systems run in subscription order within a phase.
  void Subscribe(FramePhase phase, EngineSystem& system);
  void Unsubscribe(EngineSystem& system);

  // --- lifecycle plumbing used by GameObject/Behaviour ---
  void OnComponentAdded(Component& component);
  void OnActiveChanged(GameObject& object);
  void OnBehaviourEnabledChanged(Behaviour& behaviour);
  // Grows whenever any object changes parent, so systems that cache what lies above an object
  // (a collider's body) can tell cheaply whether to look again.
  uint64_t HierarchyVersion() const { return hierarchyVersion_; }

 private:
  friend class TemplateStore;
  friend class Scene;
  friend class Transform;
  friend class GameObject;
  class Delivery;
  void ForEachLoadedRoot(const std::function<void(GameObject&)>& fn) const;
  GameObject& NewObject(std::string name);
  void AddRoot(GameObject& object, Scene* scene);
  void RemoveRoot(GameObject& object);
  void SetSceneRecursive(GameObject& object, Scene* scene);
  void StartLifecycle(GameObject& root);
  void RefreshActive(GameObject& root);
  void Activate(Behaviour& b);
  void Deactivate(Behaviour& b);
  void QueueStart(Behaviour& b);
  void AddToUpdateList(Behaviour& b);
  void RemoveFromUpdateList(Behaviour& b);
  void CompactUpdateList();
  void RunStarts();
  void ProcessSceneLoads();
  Scene& BuildScene(const std::string& name, bool additive);
  void DestroyNow(GameObject& object);
  // The trees under `roots` as one step: flag, OnDisable, OnDestroy, unlink, release.
  // `wholeScene`: the roots are all of that scene's, cleared at once.
  void DestroyTrees(std::span<GameObject* const> roots, Scene* wholeScene);
  void Bury(GameObject& object);  // releases it and moves it to the graveyard
  void DestroyComponentNow(Component& component);
  void DiscardComponent(std::unique_ptr<Component> component);
  void RunDeferred();
  // Each logs one line when refusing.
  bool RefusesNewObject(std::string_view name, const Scene* scene, const Transform* parent, const char* verb) const;
  bool MayReparent(const Transform& child, const Transform* newParent) const;
  void ProcessDestroyQueue();
  void RunPhase(FramePhase phase);
  // A copy linked under `parent` (or a root of the active scene) keeping the local placement;
  // its lifecycle has not started.
  GameObject* CopyHierarchy(const GameObject& original, Transform* parent);
  Scene& DefaultScene();
  void EndBatch();
  static void CollectSubtree(GameObject& root, std::vector<GameObject*>& out);

  ObjectRegistry registry_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<std::unique_ptr<GameObject>> graveyard_;           // freed at the end of the frame
  std::vector<std::unique_ptr<Component>> componentGraveyard_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  std::unique_ptr<Scene> persistentScene_;
  std::vector<std::unique_ptr<Scene>> unloadedScenes_;
  Scene* activeScene_ = nullptr;
  std::unordered_map<std::string, SceneBuilder> sceneBuilders_;
  std::vector<std::shared_ptr<SceneLoadOperation>> pendingLoads_;
  int loadDelayFrames_ = 0;
  int batchDepth_ = 0;
  uint64_t hierarchyVersion_ = 0;
  std::vector<ObjectHandle> batchObjects_;  // created while a batch is being built

  std::vector<Behaviour*> updateList_;  // Update, in start order
  std::vector<Behaviour*> lateList_;    // LateUpdate, in start order
  bool updateListHasHoles_ = false;
  std::vector<ObjectHandle> startQueue_;
  std::vector<ObjectHandle> destroyQueue_;
  // The buffers of the last batches taken off the two queues, handed back to them so that a
  // frame that starts or destroys something does not allocate a fresh queue.
  std::vector<ObjectHandle> spareStartBatch_;
  std::vector<ObjectHandle> spareDestroyBatch_;
  // The same for the lists of an activation change or a destruction (a nested one makes its own).
  std::vector<GameObject*> spareSubtree_;
  std::vector<std::pair<ObjectHandle, bool>> spareWasActive_;
  // Asked for while lifecycle calls were being delivered; run once the outermost delivery ends.
  struct Deferred {
    ObjectHandle target;
    Scene* unload = nullptr;
  };
  std::vector<Deferred> deferred_;
  int deliveryDepth_ = 0;
  bool runningDeferred_ = false;

  std::unique_ptr<TemplateStore> templates_;
  std::unique_ptr<RoutineScheduler> routines_ = std::make_unique<RoutineScheduler>();
  std::unique_ptr<TweenManager> tweens_;
  FrameClock clock_;
  std::mt19937 rng_{12345u};
  bool quitRequested_ = false;
  bool tearingDown_ = false;

  std::vector<std::unique_ptr<EngineSystem>> systems_;
  std::unordered_map<std::type_index, size_t> systemIndex_;
  std::vector<EngineSystem*> phaseSystems_[static_cast<size_t>(FramePhase::Count)];
};

// Short forms for game code.
inline GameObject* Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                               Transform* parent = nullptr) {
  return Engine::Current().Instantiate(original, position, rotation, parent);
}
inline GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr) {
  return Engine::Current().Instantiate(original, parent);
}
// Copies the component's object and returns the matching component of the copy.
template <class T>
T* Instantiate(const T& originalComponent, const Vec3& position, const Quat& rotation, Transform* parent = nullptr) {
  const GameObject& original = originalComponent.gameObject();
  GameObject* copy = Engine::Current().Instantiate(original, position, rotation, parent);
  if (!copy) return nullptr;
  const auto& from = original.components();
  for (size_t i = 0; i < from.size(); ++i)
    if (from[i].get() == &originalComponent) return static_cast<T*>(copy->components()[i].get());
  return nullptr;
}
inline void Destroy(GameObject& object) { Engine::Current().Destroy(object); }
inline void Destroy(Component& component) { Engine::Current().Destroy(component); }
inline void Destroy(GameObject* object) { if (object) Engine::Current().Destroy(*object); }
template <class T>
std::vector<T*> FindObjectsOfType() { return Engine::Current().FindObjectsOfType<T>(); }
template <class T>
T* FindObjectOfType() { return Engine::Current().FindObjectOfType<T>(); }

}  // namespace bl
