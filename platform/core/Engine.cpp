#include "platform/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <unordered_map>

#include "platform/core/Log.h"

namespace bl {

namespace {
// Set by the constructor and cleared as the destructor's last step, so hooks run during teardown
// can still call Engine::Current().
Engine* current = nullptr;

template <class Fn>
void ForEachBehaviour(GameObject& object, Fn&& fn) {
  // Index loop: a hook may add components to the object.
  for (size_t i = 0; i < object.components().size(); ++i)
    if (auto* b = dynamic_cast<Behaviour*>(object.components()[i].get())) fn(*b);
}
}  // namespace

// Marks lifecycle calls being delivered; the outermost one runs what was deferred meanwhile.
class Engine::Delivery {
 public:
  explicit Delivery(Engine& engine) : engine_(engine) { ++engine_.deliveryDepth_; }
  ~Delivery() {
    // The destructions run by RunDeferred open Delivery scopes of their own, so this point is
    // reached again while it is working; runningDeferred_ turns those inner calls into no-ops.
    if (--engine_.deliveryDepth_ == 0 && !engine_.deferred_.empty()) engine_.RunDeferred();
  }
  Delivery(const Delivery&) = delete;
  Delivery& operator=(const Delivery&) = delete;

 private:
  Engine& engine_;
};

Engine::Engine() {
  assert(!current && "only one bl::Engine may exist at a time");
  current = this;
  // This scene is kept outside scenes_, so loading or unloading other scenes never touches it and
  // lookups by index or name do not find it.
  persistentScene_ = std::make_unique<Scene>("DontDestroyOnLoad");
  persistentScene_->loaded_ = true;
  persistentScene_->persistent_ = true;
  templates_ = std::make_unique<TemplateStore>(*this);
  tweens_ = std::make_unique<TweenManager>();
}

Engine::~Engine() {
  tearingDown_ = true;
  // Scenes first (their behaviours get OnDisable/OnDestroy), then everything else, then the
  // systems those behaviours talked to, newest first.
  while (!scenes_.empty()) UnloadScene(*scenes_.back());
  const std::vector<GameObject*> persistentRoots = persistentScene_->roots_;
  DestroyTrees(persistentRoots, persistentScene_.get());
  componentGraveyard_.clear();
  graveyard_.clear();
  objects_.clear();
  graveyard_.clear();
  tweens_.reset();
  routines_.reset();
  while (!systems_.empty()) systems_.pop_back();
  templates_.reset();
  current = nullptr;
}

Engine& Engine::Current() {
  assert(current && "no live bl::Engine");
  return *current;
}

bool Engine::Exists() { return current != nullptr; }

// ---------------------------------------------------------------------------------------------
// Frame

void Engine::Frame(float unscaledDelta) {
  if (!(unscaledDelta >= 0)) unscaledDelta = 0;  // NaN or negative
  clock_.frameCount++;
  RunPhase(FramePhase::Input);
  clock_.unscaledDeltaTime = unscaledDelta;
  clock_.deltaTime = std::min(unscaledDelta, clock_.maximumDeltaTime) * clock_.timeScale;
  clock_.time += clock_.deltaTime;
  clock_.unscaledTime += unscaledDelta;

  ProcessSceneLoads();
  RunStarts();
  RunPhase(FramePhase::Physics);
  RunPhase(FramePhase::EarlyUpdate);
  for (size_t i = 0; i < updateList_.size(); ++i) {
    Behaviour* b = updateList_[i];
    if (!b) continue;
    b->Update();
    if (b->noUpdate_ && b->updateIndex_ >= 0) {
      updateList_[static_cast<size_t>(b->updateIndex_)] = nullptr;
      b->updateIndex_ = -1;
      updateListHasHoles_ = true;
    }
  }
  routines_->Step(clock_.frameCount, clock_.time);
  tweens_->Step(clock_.deltaTime);
  RunPhase(FramePhase::Animation);
  for (size_t i = 0; i < lateList_.size(); ++i) {
    Behaviour* b = lateList_[i];
    if (!b) continue;
    b->LateUpdate();
    if (b->noLateUpdate_ && b->lateIndex_ >= 0) {
      lateList_[static_cast<size_t>(b->lateIndex_)] = nullptr;
      b->lateIndex_ = -1;
      updateListHasHoles_ = true;
    }
  }
  RunPhase(FramePhase::Camera);
  RunPhase(FramePhase::Render);
  ProcessDestroyQueue();
  CompactUpdateList();
  // Components before objects: a component's destructor may still look at its object.
  componentGraveyard_.clear();
  graveyard_.clear();
  unloadedScenes_.clear();
}

void Engine::RunFrames(int count, float unscaledDelta) {
  for (int i = 0; i < count; ++i) Frame(unscaledDelta);
}

void Engine::RunPhase(FramePhase phase) {
  auto& list = phaseSystems_[static_cast<size_t>(phase)];
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i]) list[i]->OnPhase(phase);
}

void Engine::Subscribe(FramePhase phase, EngineSystem& system) {
  auto& list = phaseSystems_[static_cast<size_t>(phase)];
  // Systems in a phase run in the order they subscribed; subscribing again to the same phase keeps
  // the first position.
  if (std::find(list.begin(), list.end(), &system) == list.end()) list.push_back(&system);
}

void Engine::Unsubscribe(EngineSystem& system) {
  for (auto& list : phaseSystems_) std::erase(list, &system);
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

namespace {
// Keeps the larger of two emptied buffers (a nested pass may have left one of its own).
template <class T>
void KeepSpare(std::vector<T>& spare, std::vector<T>& used) {
  used.clear();
  if (used.capacity() > spare.capacity()) spare = std::move(used);
}
}  // namespace

// Lists a parent before its children, which gives the order in which hooks reach a tree.
void Engine::CollectSubtree(GameObject& root, std::vector<GameObject*>& out) {
  out.push_back(&root);
  for (Transform* child : root.transform().children()) CollectSubtree(child->gameObject(), out);
}

// Updates flags from the top down and calls no hooks. The parent's own flag must already be right,
// as it is read rather than recomputed.
void Engine::RefreshActive(GameObject& root) {
  const Transform* parent = root.transform().parent();
  const bool parentActive = parent ? parent->gameObject().activeInHierarchy_ : true;
  root.activeInHierarchy_ = parentActive && root.activeSelf_;
  for (Transform* child : root.transform().children()) RefreshActive(child->gameObject());
}

void Engine::Activate(Behaviour& b) {
  if (!b.IsAlive() || b.IsBeingDestroyed()) return;
  if (!b.awoken_) {
    // Set before the call, so that an Awake which leads back here does not run a second time.
    // Awake does not depend on enabled_: a disabled behaviour on an active object still wakes.
    b.awoken_ = true;
    b.Awake();
  }
  // Awake may have changed anything tested here. If it switched the behaviour off and on again, a
  // nested call has already delivered OnEnable, and enabledCalled_ stops a second one.
  if (!b.IsAlive() || b.IsBeingDestroyed() || b.enabledCalled_ || !b.enabled_ || !b.gameObject().activeInHierarchy())
    return;
  // Set before OnEnable, so that a behaviour disabling itself inside the hook passes through
  // Deactivate and gets its matching OnDisable.
  b.enabledCalled_ = true;
  b.OnEnable();
  if (!b.enabledCalled_) return;  // OnEnable turned it off again
  // A behaviour that has not started joins the update list from RunStarts, after its Start; one
  // that is merely re-enabled goes back in directly.
  if (!b.started_) QueueStart(b);
  else AddToUpdateList(b);
}

// Does nothing unless an OnEnable is outstanding. The flag is cleared and the slot emptied before
// the hook, so calls made from OnDisable find the behaviour already off.
void Engine::Deactivate(Behaviour& b) {
  if (!b.enabledCalled_) return;
  b.enabledCalled_ = false;
  RemoveFromUpdateList(b);
  b.OnDisable();
}

void Engine::QueueStart(Behaviour& b) {
  if (b.startQueued_) return;
  b.startQueued_ = true;
  // A handle is stored instead of a pointer, so a behaviour destroyed while it waits simply fails
  // to resolve in RunStarts.
  startQueue_.push_back(b.Handle());
}

void Engine::RunStarts() {
  // Starts may create objects whose behaviours start in this same pass.
  while (!startQueue_.empty()) {
    std::vector<ObjectHandle> batch = std::move(spareStartBatch_);
    batch.clear();
    // Swapping empties the queue before any Start runs; behaviours queued meanwhile form the next
    // batch of the outer loop and do not disturb the one being walked.
    batch.swap(startQueue_);
    for (const ObjectHandle& h : batch) {
      auto* b = static_cast<Behaviour*>(registry_.Resolve(h));
      if (!b) continue;
      // Cleared even if the behaviour is skipped below. One that was disabled while waiting has
      // started_ still false, so enabling it later queues it afresh.
      b->startQueued_ = false;
      if (b->started_ || !b->enabledCalled_) continue;
      b->started_ = true;
      {
        // The scope closes before the check that follows, so a destruction requested inside Start
        // has normally been carried out by then. The pointer is still readable because the
        // graveyard holds the memory.
        Delivery delivery(*this);
        b->Start();
      }
      if (b->IsAlive() && b->enabledCalled_) AddToUpdateList(*b);
    }
    KeepSpare(spareStartBatch_, batch);
  }
}

void Engine::AddToUpdateList(Behaviour& b) {
  if (b.updateIndex_ < 0 && !b.noUpdate_) {
    b.updateIndex_ = static_cast<int32_t>(updateList_.size());
    updateList_.push_back(&b);
  }
  if (b.lateIndex_ < 0 && !b.noLateUpdate_) {
    b.lateIndex_ = static_cast<int32_t>(lateList_.size());
    lateList_.push_back(&b);
  }
}

void Engine::RemoveFromUpdateList(Behaviour& b) {
  if (b.updateIndex_ >= 0) {
    updateList_[static_cast<size_t>(b.updateIndex_)] = nullptr;
    b.updateIndex_ = -1;
    updateListHasHoles_ = true;
  }
  if (b.lateIndex_ >= 0) {
    lateList_[static_cast<size_t>(b.lateIndex_)] = nullptr;
    b.lateIndex_ = -1;
    updateListHasHoles_ = true;
  }
}

void Engine::CompactUpdateList() {
  if (!updateListHasHoles_) return;
  std::erase(updateList_, nullptr);
  for (size_t i = 0; i < updateList_.size(); ++i) updateList_[i]->updateIndex_ = static_cast<int32_t>(i);
  std::erase(lateList_, nullptr);
  for (size_t i = 0; i < lateList_.size(); ++i) lateList_[i]->lateIndex_ = static_cast<int32_t>(i);
  updateListHasHoles_ = false;
}

void Engine::StartLifecycle(GameObject& root) {
  Delivery delivery(*this);
  std::vector<GameObject*> objects;
  CollectSubtree(root, objects);
  // The whole tree is marked before the first Awake, so a component that a hook adds to any active
  // object in it is activated by OnComponentAdded.
  for (GameObject* o : objects) o->lifecycleStarted_ = true;
  RefreshActive(root);
  std::vector<ObjectHandle> handles;
  handles.reserve(objects.size());
  for (GameObject* o : objects) handles.push_back(o->Handle());
  for (const ObjectHandle& h : handles) {
    auto* o = static_cast<GameObject*>(registry_.Resolve(h));
    if (!o || !o->activeInHierarchy()) continue;
    // A component added by a hook can be reached twice, once from OnComponentAdded and once by
    // this loop; the flags in Activate make the second visit harmless. Activity is tested again
    // for each behaviour because an earlier hook may have switched the object off.
    ForEachBehaviour(*o, [&](Behaviour& b) {
      if (o->activeInHierarchy()) Activate(b);
    });
  }
}

void Engine::OnComponentAdded(Component& component) {
  GameObject& o = component.gameObject();
  // Nothing is lost by returning: the behaviour is activated with the rest of its object when the
  // lifecycle starts or the object becomes active.
  if (!o.lifecycleStarted_ || !o.activeInHierarchy()) return;
  if (auto* b = dynamic_cast<Behaviour*>(&component)) {
    Delivery delivery(*this);
    Activate(*b);
  }
}

void Engine::OnBehaviourEnabledChanged(Behaviour& b) {
  GameObject& o = b.gameObject();
  // A behaviour that has not woken needs no hook here, since the pass that wakes it reads enabled_
  // itself.
  if (!o.lifecycleStarted_ || !o.activeInHierarchy() || !b.awoken_) return;
  Delivery delivery(*this);
  if (b.enabled_) Activate(b);
  else Deactivate(b);
}

void Engine::OnActiveChanged(GameObject& object) {
  if (!object.lifecycleStarted_ || object.isTemplate_) {
    RefreshActive(object);
    return;
  }
  // Every object below follows its root: a change that leaves the root as it was (a re-parent
  // between active parents) changes nothing, and must not cost the lists below.
  const Transform* parent = object.transform().parent();
  if (((parent ? parent->gameObject().activeInHierarchy_ : true) && object.activeSelf_) == object.activeInHierarchy_)
    return;
  Delivery delivery(*this);
  // The spare buffers are moved out before use. A hook that changes activity re-enters this
  // function and then works on vectors of its own, not on the lists being walked here; KeepSpare
  // later retains the larger buffer.
  std::vector<GameObject*> objects = std::move(spareSubtree_);
  objects.clear();
  CollectSubtree(object, objects);
  std::vector<std::pair<ObjectHandle, bool>> before = std::move(spareWasActive_);
  before.clear();
  before.reserve(objects.size());
  // The old state is recorded for each object because a subtree need not change as one. When a
  // root is switched on, a child whose own activeSelf_ is false was inactive before and still is,
  // so it is skipped.
  for (GameObject* o : objects) before.emplace_back(o->Handle(), o->activeInHierarchy());
  RefreshActive(object);
  for (auto& [h, wasActive] : before) {
    auto* o = static_cast<GameObject*>(registry_.Resolve(h));
    if (!o || !o->lifecycleStarted_) continue;
    const bool nowActive = o->activeInHierarchy();
    if (nowActive == wasActive) continue;
    if (nowActive) {
      ForEachBehaviour(*o, [&](Behaviour& b) { if (o->activeInHierarchy()) Activate(b); });
    } else {
      ForEachBehaviour(*o, [&](Behaviour& b) {
        // Routines stop even for a behaviour that is disabled, because they depend on the object's
        // activity and not on enabled_.
        routines_->StopAll(b);
        Deactivate(b);
      });
    }
  }
  KeepSpare(spareSubtree_, objects);
  KeepSpare(spareWasActive_, before);
}

// ---------------------------------------------------------------------------------------------
// Objects

GameObject& Engine::NewObject(std::string name) {
  auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
  GameObject& o = *owned;
  // Remembers the position in objects_, so Bury can take the object out without searching.
  o.ownerIndex_ = objects_.size();
  objects_.push_back(std::move(owned));
  o.Attach(std::make_unique<Transform>());
  if (batchDepth_ > 0) batchObjects_.push_back(o.Handle());
  return o;
}

Scene& Engine::DefaultScene() {
  if (Scene* s = ActiveScene()) return *s;
  // With no scene loaded, parentless objects still need one to belong to, so it is made on demand.
  auto scene = std::make_unique<Scene>("Default");
  scene->loaded_ = true;
  scenes_.push_back(std::move(scene));
  return *scenes_.back();
}

bool Engine::RefusesNewObject(std::string_view name, const Scene* scene, const Transform* parent,
                              const char* verb) const {
  if (tearingDown_) {
    Log::Warning("CORE", "cannot ", verb, " '", name, "': the engine is shutting down");
    return true;
  }
  // A parent settles the question by itself; the scene argument is looked at only when there is no
  // parent.
  if (parent) {
    const GameObject& p = parent->gameObject();
    const char* why = p.destroying_ ? "it is being destroyed"
                      : !p.IsAlive() ? "it is destroyed"
                      : (p.scene_ && !p.scene_->loaded_) ? "its scene is not loaded"
                                                         : nullptr;
    if (why) Log::Warning("CORE", "cannot ", verb, " '", name, "' under '", p.name(), "': ", why);
    return why != nullptr;
  }
  if (scene && !scene->loaded_) {
    Log::Warning("CORE", "cannot ", verb, " '", name, "' in scene '", scene->name(), "': it is not loaded");
    return true;
  }
  return false;
}

GameObject& Engine::CreateObject(std::string name, Scene* scene, Transform* parent) {
  if (RefusesNewObject(name, scene, parent, "create")) {
    // The caller gets an object that is already gone: anything added to it never runs.
    GameObject& refused = NewObject(std::move(name));
    // Burying releases the handles while the graveyard keeps the memory, so the returned reference
    // is usable until the graveyard is next emptied.
    Bury(refused);
    return refused;
  }
  GameObject& o = NewObject(std::move(name));
  if (parent) {
    o.isTemplate_ = parent->gameObject().isTemplate_;
    o.transform().SetParent(parent, false);
  } else {
    Scene& target = scene ? *scene : DefaultScene();
    SetSceneRecursive(o, &target);
    AddRoot(o, &target);
  }
  RefreshActive(o);
  // Under a parent whose lifecycle has not started, the new object waits and is started together
  // with that parent's tree.
  const bool parentLive = !parent || parent->gameObject().lifecycleStarted_;
  if (batchDepth_ == 0 && !o.isTemplate_ && parentLive) StartLifecycle(o);
  return o;
}

void Engine::AddRoot(GameObject& object, Scene* scene) {
  object.scene_ = scene;
  if (scene) scene->roots_.push_back(&object);
}

void Engine::RemoveRoot(GameObject& object) {
  if (!object.scene_) return;
  auto& roots = object.scene_->roots_;
  // Search from the back: run-time objects are added last and tend to die young.
  for (size_t i = roots.size(); i-- > 0;)
    if (roots[i] == &object) {
      roots.erase(roots.begin() + static_cast<ptrdiff_t>(i));
      return;
    }
}

void Engine::SetSceneRecursive(GameObject& object, Scene* scene) {
  object.scene_ = scene;
  for (Transform* child : object.transform().children()) SetSceneRecursive(child->gameObject(), scene);
}

namespace {
class RemapVisitor final : public RefVisitor {
 public:
  explicit RemapVisitor(const std::unordered_map<uint64_t, Object*>& map) : map_(map) {}
  void Visit(RefBase& ref) override {
    // A reference to something inside the copied tree is moved to its copy. One that points
    // outside the tree has no entry in the map and keeps its target.
    auto it = map_.find(ref.handle.serial);
    if (it != map_.end() && ref.handle.slot != 0) ref.handle = it->second->Handle();
  }

 private:
  const std::unordered_map<uint64_t, Object*>& map_;
};
}  // namespace

GameObject* Engine::CopyHierarchy(const GameObject& original, Transform* parent) {
  std::unordered_map<uint64_t, Object*> map;
  std::vector<Component*> copies;
  // Pre-order copy; each copy is linked under its parent's copy as it is made.
  auto copyObject = [&](auto& self, const GameObject& src, Transform* dstParent) -> GameObject& {
    GameObject& dst = NewObject(src.name_);
    dst.tag_ = src.tag_;
    dst.layer_ = src.layer_;
    dst.activeSelf_ = src.activeSelf_;
    Transform& dt = dst.transform();
    const Transform& st = src.transform();
    dt.localPosition_ = st.localPosition_;
    dt.localRotation_ = st.localRotation_;
    dt.localScale_ = st.localScale_;
    map.emplace(src.Handle().serial, &dst);
    map.emplace(st.Handle().serial, &dt);
    for (size_t i = 0; i < src.components_.size(); ++i) {
      const Component* c = src.components_[i].get();
      if (c == src.transform_) continue;
      std::unique_ptr<Component> clone = c->Clone();
      Component* raw = clone.get();
      map.emplace(c->Handle().serial, raw);
      copies.push_back(raw);
      clone->owner_ = &dst;
      dst.components_.push_back(std::move(clone));
      ++dst.componentVersion_;
    }
    if (dstParent) {
      dt.parent_ = dstParent;
      dstParent->children_.push_back(&dt);
    }
    for (const Transform* child : st.children_) self(self, child->gameObject(), &dt);
    return dst;
  };
  GameObject& root = copyObject(copyObject, original, nullptr);
  RemapVisitor remap(map);
  for (Component* c : copies) c->VisitRefs(remap);

  if (parent) {
    root.transform_->parent_ = parent;
    parent->children_.push_back(root.transform_);
    SetSceneRecursive(root, parent->gameObject().scene_);
  } else {
    Scene& target = DefaultScene();
    SetSceneRecursive(root, &target);
    AddRoot(root, &target);
  }
  RefreshActive(root);
  return &root;
}

GameObject* Engine::Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                                Transform* parent) {
  if (!original.IsAlive()) {
    Log::Warning("CORE", "cannot copy '", original.name(), "': it is destroyed");
    return nullptr;
  }
  if (RefusesNewObject(original.name(), nullptr, parent, "copy")) return nullptr;
  GameObject* copy = CopyHierarchy(original, parent);
  // The pose is set before the lifecycle starts, so Awake and OnEnable already see the object in
  // its place.
  copy->transform().SetPosition(position);
  copy->transform().SetRotation(rotation);
  if (batchDepth_ == 0) StartLifecycle(*copy);
  return copy;
}

GameObject* Engine::Instantiate(const GameObject& original, Transform* parent) {
  if (!original.IsAlive()) {
    Log::Warning("CORE", "cannot copy '", original.name(), "': it is destroyed");
    return nullptr;
  }
  if (RefusesNewObject(original.name(), nullptr, parent, "copy")) return nullptr;
  GameObject* copy = CopyHierarchy(original, parent);
  if (batchDepth_ == 0) StartLifecycle(*copy);
  return copy;
}

void Engine::Destroy(GameObject& object) {
  if (!object.IsAlive() || object.destroyQueued_) return;
  object.destroyQueued_ = true;
  destroyQueue_.push_back(object.Handle());
}

void Engine::Destroy(Component& component) {
  if (!component.IsAlive()) return;
  if (dynamic_cast<Transform*>(&component)) {
    Log::Warning("CORE", "a Transform cannot be destroyed on its own ('", component.gameObject().name(), "')");
    return;
  }
  // Components have no queued flag, so one may be listed twice; once it is destroyed, the later
  // handle no longer resolves and is skipped.
  destroyQueue_.push_back(component.Handle());
}

void Engine::DestroyImmediate(GameObject& object) { DestroyNow(object); }

void Engine::DestroyImmediate(Component& component) {
  if (dynamic_cast<Transform*>(&component)) {
    Log::Warning("CORE", "a Transform cannot be destroyed on its own ('", component.gameObject().name(), "')");
    return;
  }
  DestroyComponentNow(component);
}

void Engine::ProcessDestroyQueue() {
  while (!destroyQueue_.empty()) {
    std::vector<ObjectHandle> batch = std::move(spareDestroyBatch_);
    batch.clear();
    // Objects that OnDisable or OnDestroy hooks pass to Destroy land in the emptied queue and are
    // handled by another turn of the outer loop, within the same frame.
    batch.swap(destroyQueue_);
    for (const ObjectHandle& h : batch) {
      Object* o = registry_.Resolve(h);
      if (!o) continue;
      if (auto* go = dynamic_cast<GameObject*>(o)) DestroyNow(*go);
      else DestroyComponentNow(*static_cast<Component*>(o));
    }
    KeepSpare(spareDestroyBatch_, batch);
  }
}

void Engine::RunDeferred() {
  if (runningDeferred_) return;  // the loop below picks up what its own steps defer
  runningDeferred_ = true;
  for (size_t i = 0; i < deferred_.size(); ++i) {
    // Copied by value, because the steps below may append to deferred_ and move its storage.
    const Deferred d = deferred_[i];
    if (d.unload) {
      UnloadScene(*d.unload);
    } else if (Object* o = registry_.Resolve(d.target)) {
      if (auto* go = dynamic_cast<GameObject*>(o)) DestroyNow(*go);
      else DestroyComponentNow(*static_cast<Component*>(o));
    }
  }
  deferred_.clear();
  runningDeferred_ = false;
}

void Engine::DestroyNow(GameObject& object) {
  if (!object.IsAlive() || object.destroying_) return;
  // A hook is running somewhere up the stack and may still be using this object or walking its
  // tree, so the work is kept as a handle for RunDeferred.
  if (deliveryDepth_ > 0) {
    deferred_.push_back({object.Handle()});
    return;
  }
  GameObject* root = &object;
  DestroyTrees(std::span<GameObject* const>(&root, 1), nullptr);
}

// Takes trees apart in fixed stages: mark, disable, OnDestroy, unlink, release. With wholeScene
// set, the caller passes that scene's roots and its root list is cleared in one go; otherwise each
// root is removed from its scene separately.
void Engine::DestroyTrees(std::span<GameObject* const> roots, Scene* wholeScene) {
  Delivery delivery(*this);
  std::vector<GameObject*> objects = std::move(spareSubtree_);
  objects.clear();
  for (GameObject* root : roots) CollectSubtree(*root, objects);
  // From here the trees are fixed: their objects refuse every change (see Engine.h).
  for (GameObject* o : objects) o->destroying_ = true;

  // Every behaviour in the trees is disabled before the first OnDestroy runs, and no handle is
  // released until the hooks are done, so references between objects dying together still resolve
  // inside them.
  for (GameObject* o : objects)
    ForEachBehaviour(*o, [&](Behaviour& b) {
      routines_->StopAll(b);
      Deactivate(b);
    });
  for (GameObject* o : objects)
    ForEachBehaviour(*o, [&](Behaviour& b) {
      if (b.awoken_ && !b.destroyedCalled_) {
        b.destroyedCalled_ = true;
        b.OnDestroy();
      }
    });

  // Unlink the trees, then free every slot so Refs test false from here on.
  for (GameObject* root : roots) {
    Transform& t = root->transform();
    if (t.parent_) {
      std::erase(t.parent_->children_, &t);
      t.parent_ = nullptr;
    } else if (!wholeScene) {
      RemoveRoot(*root);
    }
  }
  if (wholeScene) wholeScene->roots_.clear();
  for (GameObject* o : objects)
    if (o->IsAlive()) Bury(*o);
  KeepSpare(spareSubtree_, objects);
}

void Engine::Bury(GameObject& object) {
  for (auto& c : object.components_) registry_.Release(*c);
  registry_.Release(object);
  const size_t index = object.ownerIndex_;
  assert(index < objects_.size() && objects_[index].get() == &object);
  std::unique_ptr<GameObject> owned = std::move(objects_[index]);
  // The last object fills the gap, so removal costs the same at any position. With five objects,
  // burying index 1 moves the one at index 4 there and sets its ownerIndex_ to 1.
  if (index != objects_.size() - 1) {
    objects_[index] = std::move(objects_.back());
    objects_[index]->ownerIndex_ = index;
  }
  objects_.pop_back();
  graveyard_.push_back(std::move(owned));
}

void Engine::DestroyComponentNow(Component& component) {
  if (!component.IsAlive() || component.destroying_) return;
  GameObject& owner = component.gameObject();
  if (owner.destroying_) return;  // it goes with its object
  if (deliveryDepth_ > 0) {
    deferred_.push_back({component.Handle()});
    return;
  }
  Delivery delivery(*this);
  component.destroying_ = true;
  if (auto* b = dynamic_cast<Behaviour*>(&component)) {
    routines_->StopAll(*b);
    Deactivate(*b);
    if (b->awoken_ && !b->destroyedCalled_) {
      b->destroyedCalled_ = true;
      b->OnDestroy();
    }
  }
  auto& list = owner.components_;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == &component) {
      registry_.Release(component);
      componentGraveyard_.push_back(std::move(list[i]));
      list.erase(list.begin() + static_cast<ptrdiff_t>(i));
      ++owner.componentVersion_;
      return;
    }
}

// Takes over the component and kills its handle at once; the memory is released with the
// graveyard.
void Engine::DiscardComponent(std::unique_ptr<Component> component) {
  registry_.Release(*component);
  componentGraveyard_.push_back(std::move(component));
}

bool Engine::MayReparent(const Transform& child, const Transform* newParent) const {
  const GameObject& o = child.gameObject();
  if (o.destroying_ || !o.IsAlive()) {
    Log::Warning("CORE", "cannot re-parent '", o.name(), "': it is ", o.destroying_ ? "being destroyed" : "destroyed");
    return false;
  }
  if (!newParent) return true;
  const GameObject& p = newParent->gameObject();
  if (p.destroying_ || !p.IsAlive()) {
    Log::Warning("CORE", "cannot parent '", o.name(), "' under '", p.name(), "': it is ",
                 p.destroying_ ? "being destroyed" : "destroyed");
    return false;
  }
  return true;
}

// Visits the loaded scenes in load order, then the persistent one. The live lists are iterated
// directly, so the callback must not add, remove or move root objects or load and unload scenes.
void Engine::ForEachLoadedRoot(const std::function<void(GameObject&)>& fn) const {
  for (const auto& scene : scenes_)
    for (GameObject* root : scene->roots_) fn(*root);
  for (GameObject* root : persistentScene_->roots_) fn(*root);
}

// ---------------------------------------------------------------------------------------------
// Scenes

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) { sceneBuilders_[name] = std::move(builder); }

bool Engine::HasScene(std::string_view name) const { return sceneBuilders_.count(std::string(name)) > 0; }

std::shared_ptr<SceneLoadOperation> Engine::LoadSceneAsync(const std::string& name, bool additive) {
  if (!HasScene(name)) {
    Log::Warning("SCENE", "no scene named '", name, "' to load");
    return nullptr;
  }
  auto op = std::make_shared<SceneLoadOperation>();
  op->sceneName_ = name;
  op->additive_ = additive;
  // The load falls at least one frame after the request. Asked for at frame 10 with a delay of 2,
  // it is due at frame 13; with no delay, at frame 11.
  op->dueFrame_ = clock_.frameCount + 1 + static_cast<uint64_t>(loadDelayFrames_);
  pendingLoads_.push_back(op);
  return op;
}

Scene* Engine::LoadScene(const std::string& name, bool additive) {
  if (!HasScene(name)) {
    Log::Warning("SCENE", "no scene named '", name, "' to load");
    return nullptr;
  }
  return &BuildScene(name, additive);
}

void Engine::EndBatch() {
  if (--batchDepth_ > 0) return;
  std::vector<ObjectHandle> created;
  // The list is taken over first, because hooks run below may open another batch that fills
  // batchObjects_ again.
  created.swap(batchObjects_);
  for (const ObjectHandle& h : created) {
    auto* o = static_cast<GameObject*>(registry_.Resolve(h));
    // Starting a tree marks all its objects, so descendants that come later in the list are
    // skipped here.
    if (!o || o->lifecycleStarted_ || o->isTemplate_) continue;
    // Start from the topmost object of the batch, so a whole tree goes in hierarchy order.
    Transform* top = &o->transform();
    while (top->parent() && !top->parent()->gameObject().lifecycleStarted_ && !top->parent()->gameObject().isTemplate_)
      top = top->parent();
    StartLifecycle(top->gameObject());
  }
}

Scene& Engine::BuildScene(const std::string& name, bool additive) {
  if (!additive) {
    // Newest first; from inside lifecycle calls the unloads wait (see Engine.h), so go by a list.
    std::vector<Scene*> loaded;
    for (const auto& s : scenes_) loaded.push_back(s.get());
    for (size_t i = loaded.size(); i-- > 0;) UnloadScene(*loaded[i]);
  }
  auto owned = std::make_unique<Scene>(name);
  // The reference stays valid when scenes_ grows, because the vector holds pointers to the scenes
  // and not the scenes themselves.
  Scene& scene = *owned;
  scene.loaded_ = true;
  scenes_.push_back(std::move(owned));
  // While the batch is open, new objects are only recorded. Their Awake runs from EndBatch, once
  // the builder has made the whole scene.
  ++batchDepth_;
  sceneBuilders_[name](scene);
  EndBatch();
  return scene;
}

void Engine::ProcessSceneLoads() {
  for (size_t i = 0; i < pendingLoads_.size();) {
    std::shared_ptr<SceneLoadOperation> op = pendingLoads_[i];
    if (clock_.frameCount < op->dueFrame_) {
      ++i;
      continue;
    }
    // Removed before building, since the builder and the hooks may request further loads. The
    // index stays put because the next entry moves into this position; op keeps the operation
    // alive.
    pendingLoads_.erase(pendingLoads_.begin() + static_cast<ptrdiff_t>(i));
    op->scene_ = &BuildScene(op->sceneName_, op->additive_);
    // Set before the listeners are called, so one that adds another listener has it run at once
    // instead of appended to a list that is finished with.
    op->done_ = true;
    auto listeners = std::move(op->listeners_);
    op->listeners_.clear();
    for (auto& l : listeners) l(*op);
  }
}

void SceneLoadOperation::AddCompletedListener(std::function<void(SceneLoadOperation&)> listener) {
  if (done_) listener(*this);
  else listeners_.push_back(std::move(listener));
}

void Engine::UnloadScene(Scene& scene) {
  auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& s) { return s.get() == &scene; });
  // The search compares addresses only, so a second unload request deferred for the same scene
  // ends in this warning.
  if (it == scenes_.end()) {
    Log::Warning("SCENE", "scene '", scene.name(), "' is not loaded");
    return;
  }
  if (deliveryDepth_ > 0) {
    deferred_.push_back({{}, &scene});
    return;
  }
  // The scene leaves scenes_ and is marked as not loaded before any hook runs, so an OnDestroy can
  // neither find it by name nor create objects in it.
  std::unique_ptr<Scene> owned = std::move(*it);
  scenes_.erase(it);
  owned->loaded_ = false;
  if (activeScene_ == owned.get()) activeScene_ = nullptr;
  const std::vector<GameObject*> roots = owned->roots_;
  DestroyTrees(roots, owned.get());
  // Kept until the end of the frame, so Scene pointers held by running code do not dangle at once.
  unloadedScenes_.push_back(std::move(owned));
}

Scene* Engine::GetSceneAt(int index) const {
  if (index < 0 || index >= SceneCount()) return nullptr;
  return scenes_[static_cast<size_t>(index)].get();
}

Scene* Engine::GetSceneByName(std::string_view name) const {
  for (const auto& s : scenes_)
    if (s->name_ == name) return s.get();
  return nullptr;
}

// Falls back to the scene that was loaded first when none has been chosen or the chosen one is
// gone; null means no scene is loaded.
Scene* Engine::ActiveScene() const {
  if (activeScene_ && activeScene_->loaded_) return activeScene_;
  return scenes_.empty() ? nullptr : scenes_.front().get();
}

void Engine::MoveObjectToScene(GameObject& object, Scene& scene) {
  const char* why = object.destroying_ ? "it is being destroyed"
                    : !object.IsAlive() ? "it is destroyed"
                    : !scene.loaded_    ? "that scene is not loaded"
                                        : nullptr;
  if (why) {
    Log::Warning("SCENE", "cannot move '", object.name(), "' to scene '", scene.name(), "': ", why);
    return;
  }
  if (object.transform().parent()) {
    Log::Warning("SCENE", "only root objects move between scenes; '", object.name(), "' has a parent");
    return;
  }
  if (object.scene_ == &scene) return;
  // Must come first: RemoveRoot searches the scene named by object.scene_, which the next call
  // overwrites.
  RemoveRoot(object);
  SetSceneRecursive(object, &scene);
  AddRoot(object, &scene);
}

void Engine::DontDestroyOnLoad(GameObject& object) {
  // Goes to the topmost parent, because MoveObjectToScene refuses an object that has one; called
  // on a child, this keeps the whole tree.
  MoveObjectToScene(object.transform().root().gameObject(), *persistentScene_);
}

}  // namespace bl
