#pragma once
// Bullet side of the physics world. Only the physics module's .cpp files include this:
// PhysicsWorld.cpp (construction, settings, the public face), WorldRegistration.cpp (colliders,
// bodies and their shapes), WorldStep.cpp (sync, steps, write-back), WorldContacts.cpp (the
// broadphase filter, pairs and reports), WorldQueries.cpp (rays and overlaps) and SphereTests.cpp
// (direct sphere-capsule and sphere-box tests).
//
// Bullet objects we own:
//   body    - one btRigidBody per enabled Rigidbody. Its shape is the body's solid colliders (the
//             collider's own shape when there is one, a compound otherwise). A body without solid
//             colliders is kept out of Bullet's world and integrated by hand ("free body").
//   static  - one btCollisionObject per solid collider without a body.
//   trigger - one btCollisionObject (no contact response) per trigger collider; it follows its
//             body before every step, or its transform when it has no body.
// Every object's user pointer is an ObjTag, which the broadphase filter and the contact scan read.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace bl::physics_detail {

inline constexpr uint32_t kNone = 0xFFFFFFFFu;

inline btVector3 ToBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 ToVec(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat ToQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(const Vec3& p, const Quat& q) { return btTransform(ToBt(q), ToBt(p)); }
inline bool IsFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool IsFinite(const Quat& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

struct BodyRec;
struct ColliderRec;

// Room for any one collider's shape.
struct ShapeCell {
  alignas(16) unsigned char bytes[std::max({sizeof(btBoxShape), sizeof(btSphereShape), sizeof(btCapsuleShape)})];
};

// Ends an object made in a SlotStorage cell; the cell stays.
struct InPlace {
  template <class T>
  void operator()(T* p) const {
    p->~T();
  }
};

// Room for Bullet objects of one type by slot, in chunks: neighbouring slots are neighbours in
// memory, and the loops over bodies (ours by slot, Bullet's in the order they entered) read them
// in that order. A slot's cell stays when its object ends, for the next one of that slot.
template <class T>
class SlotStorage {
 public:
  void* At(uint32_t slot) {
    const size_t chunk = slot / kChunk;
    while (chunks_.size() <= chunk) chunks_.push_back(std::make_unique<Cell[]>(kChunk));
    return &chunks_[chunk][slot % kChunk];
  }

 private:
  static constexpr uint32_t kChunk = 256;
  struct alignas(alignof(T)) Cell {
    unsigned char bytes[sizeof(T)];
  };
  std::vector<std::unique_ptr<Cell[]>> chunks_;
};

enum class ObjKind : uint8_t { Body, Static, Trigger };

struct ObjTag {
  ObjKind kind = ObjKind::Static;
  int layer = 0;
  BodyRec* body = nullptr;          // Body: itself; Trigger: the body it follows, if any
  ColliderRec* collider = nullptr;  // Static and Trigger: their collider
  uint32_t slot = kNone;            // the collider's slot; a body's while it has one volume
};

enum class Role : uint8_t { Pending, Solid, Static, Trigger };

struct ColliderRec {
  Collider* collider = nullptr;  // nullptr while the slot is free
  GameObject* owner = nullptr;     // the collider's object and transform, kept to spare the
  Transform* transform = nullptr;  // per-step lookups through the component
  ObjectHandle handle;             // the collider's, for its pairs
  uint32_t id = kNone;
  uint32_t reg = 0;              // registration serial, new for every OnEnable
  Role role = Role::Pending;
  bool queued = false;           // in the pending list
  bool shapeQueued = false;      // in the dirty-shape list
  BodyRec* body = nullptr;       // Solid and Trigger roles
  std::unique_ptr<btCollisionShape, InPlace> shape;  // in shapeRoom_
  std::unique_ptr<btCollisionObject, InPlace> object;  // Static and Trigger roles, in objectRoom_
  ObjTag tag;
  btTransform local;             // volume pose in the body's (or own) object frame, world units
  btTransform ghostFromBody;     // Trigger on a body: its pose in the body frame (comInv * local)
  bool ghostIsBody = false;      // ghostFromBody is the identity: the trigger sits on the body frame
  bool onBodyObject = true;      // lives on its body's own object
  glm::mat4 chain{1.f};          // local placements from the body's object down to this one
  Vec3 scale{1};                 // lossyScale the shape was built for
  Transform* parent = nullptr;   // parent when attached, to notice re-parenting
  Vec3 lastPos{0};               // own transform pose last synced (Static, bodiless Trigger)
  Quat lastRot{1, 0, 0, 0};
  uint64_t poseStamp = 0;        // the transform's change stamp when last synced
  uint32_t watch = kNone;        // index in the watched list
  uint32_t pairHead = kNone;     // first pair record involving this collider
  uint32_t stamp = 0;            // query de-duplication
};

struct BodyRec {
  Rigidbody* rb = nullptr;  // nullptr while the slot is free
  GameObject* owner = nullptr;  // the body's object and transform
  Transform* transform = nullptr;
  uint32_t id = kNone;
  std::unique_ptr<btRigidBody, InPlace> body;  // in bodyRoom_
  std::unique_ptr<btCompoundShape> compound;
  std::vector<ColliderRec*> solids;    // compound child order
  std::vector<ColliderRec*> triggers;
  btTransform com = btTransform::getIdentity();     // body frame in the object frame
  float linearDampingPerStep = 1.f;  // velocity factor per fixed step
  float dampingStep = 0.f;           // the step length that factor was made for
  ObjTag tag;
  bool inWorld = false;
  bool queued = false;      // in the dirty-body list
  bool kinematic = false;
};

// What the loops of every step read and write of one body, in an array indexed by body slot
// (WorldImpl::hot_): the sync's change check, the pre-step velocity, the free flight, the
// following triggers and the write-back walk it in slot order without visiting the records.
struct alignas(16) BodyHot {
  btRigidBody* body = nullptr;  // nullptr: a free slot
  Transform* transform = nullptr;
  btCollisionObject* follower = nullptr;  // the body's one trigger, when it sits on the body frame
  uint64_t poseStamp = 0;       // the transform's change stamp when last synced or written
  uint64_t collidersStamp = 0;  // ... when the colliders on the body's own object were last in step
  bool kinematic = false;
  bool inWorld = false;
  bool followMany = false;      // triggers other than one `follower`: through the record
  bool childColliders = false;  // colliders on objects below the body's, with stamps of their own
  bool comIsIdentity = true;
  bool straight = false;        // outside Bullet's world: flies straight on (FliesStraight)
  Quat lastRot{1, 0, 0, 0};     // object pose last synced or written
  Vec3 lastPos{0};
  btVector3 preStepVelocity{0, 0, 0};
  btTransform lastWritten = btTransform::getIdentity();  // Bullet pose when last written back
  btTransform comInv = btTransform::getIdentity();       // object frame in the body frame
};

// A collider whose transform no body watches for it (static, a trigger without a body, one on an
// object below its body's), in a dense list the sync polls.
struct Watched {
  Transform* transform = nullptr;
  uint64_t stamp = 0;  // when last seen in step (may lag: it only costs a look)
  uint32_t slot = kNone;
};

// Open-addressing map from a collider pair key to a pair record index; no allocation once
// grown to the working set.
class PairTable {
 public:
  PairTable();
  uint32_t Find(uint64_t key) const;
  void Insert(uint64_t key, uint32_t value);
  void Erase(uint64_t key);
  size_t size() const { return count_; }

 private:
  struct Slot {
    uint64_t key;
    uint32_t value;
  };
  static constexpr uint64_t kEmpty = ~0ull;
  static uint64_t Hash(uint64_t k);
  void Grow();
  std::vector<Slot> slots_;
  size_t count_ = 0;
  size_t mask_ = 0;
};

// One touching pair of colliders. Lives from the step where they first touch until its last
// queued report has been delivered.
struct PairRec {
  uint64_t key = 0;
  uint64_t serial = 0;
  uint32_t a = kNone, b = kNone;  // collider slots, a < b
  uint32_t regA = 0, regB = 0;
  ObjectHandle handleA, handleB;
  uint32_t nextA = kNone, prevA = kNone, nextB = kNone, prevB = kNone;
  uint32_t seen = 0;
  bool live = false;
  bool trigger = false;
  bool inTable = false;
  bool enterQueued = false;
  bool cancelled = false;
  bool exitQueued = false;
  bool deliveredA = false;
  bool deliveredB = false;
};

struct ContactData {
  int count = 0;
  btVector3 onA[Collision::kMaxContacts];
  btVector3 onB[Collision::kMaxContacts];
  btVector3 normalOnB[Collision::kMaxContacts];  // from b toward a
  float distance[Collision::kMaxContacts] = {};
  btVector3 velA{0, 0, 0}, velB{0, 0, 0};
};

// Trigger reports carry no contact points: only a solid enter points into the contact list.
struct Event {
  enum Type : uint8_t { Enter, Exit } type = Enter;
  uint8_t sides = 3;  // exits: bit 0 tells side a, bit 1 side b
  uint32_t pair = kNone;
  uint32_t contacts = kNone;  // solid enters: index into the step's contact list
  uint64_t serial = 0;
};

// Who may meet whom. The layers are Bullet's group and mask bits on each broadphase proxy (group
// 1 << layer, mask that layer's row of the matrix), tested first and inline; most candidate pairs
// (bullet against bullet) end there. Then the rules of bodies: something must move, and parts of
// one body never meet. They read two numbers each object carries (SetFilterIndices), not the
// records: its body (slot + 1, 0 for none) and whether it is a trigger or a dynamic body.
class LayerFilter final : public btOverlapFilterCallback {
 public:
  static constexpr int kFilterTrigger = 1;
  static constexpr int kFilterDynamic = 2;
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};
// Before an object enters the world, and when its body turns kinematic or back. The third
// number is the collider's slot (the tag's), for the contact scan.
void SetFilterIndices(btCollisionObject& o, const ObjTag& tag);

// Routes Bullet's own allocations through operator new, so the allocation counter of the tests
// and benchmarks sees them; installed once, before the first world allocates anything.
struct BulletAllocations {
  BulletAllocations();
};

// Bullet's pools of contact manifolds and pair algorithms, twice its default: past them Bullet
// allocates on every new pair. Battles up to 800 monsters with 2,000 bullets stay nearly inside
// (the battle benchmark); every slot is resident memory (about 1 KB each), so no larger.
btDefaultCollisionConstructionInfo BattlePools();

// Spheres against capsules and boxes by direct tests instead of Bullet's general one
// (SphereTests.cpp).
struct SphereTestsCreateFunc final : btCollisionAlgorithmCreateFunc {
  btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                 const btCollisionObjectWrapper* w0,
                                                 const btCollisionObjectWrapper* w1) override;
};
void UseSphereTests(btCollisionDispatcher& dispatcher, SphereTestsCreateFunc& create);

// No gravity, force, damping or turn: a body outside Bullet's world then only flies straight (a
// bullet), and its step is one sum.
inline bool FliesStraight(const btRigidBody& body) {
  return body.getGravity().isZero() && body.getTotalForce().isZero() && body.getTotalTorque().isZero() &&
         body.getLinearDamping() <= 0 && body.getAngularVelocity().isZero();
}

class WorldImpl {
 public:
  explicit WorldImpl(Engine& engine);
  ~WorldImpl();

  // --- registration, from the components ---
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c, bool quiet);
  void ColliderShapeChanged(Collider& c);
  void ColliderTriggerChanged(Collider& c);
  void AddBody(Rigidbody& rb);
  void RemoveBody(Rigidbody& rb);
  void BodySettingsChanged(BodyRec& b);  // mass, kinematic, gravity, damping, constraints
  void BodyMotionChanged(BodyRec& b) { RefreshHot(b); }  // a force or a turn given by code
  void ApplyMassProps(BodyRec& b);

  // --- frame ---
  void Frame(float deltaTime);
  void Flush();

  // --- queries ---
  bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask, bool hitTriggers,
               RaycastHit& out);
  int OverlapSphere(const Vec3& center, float radius, uint32_t layerMask, std::vector<Collider*>& out,
                    bool hitTriggers);
  ColliderRec* Resolve(const ObjTag& tag, int childIndex) const;

  // --- settings ---
  void SetGravity(const Vec3& g);
  void SetLayerCollision(int a, int b, bool collide);
  bool LayersCollide(int a, int b) const { return (layerRows_[a] >> b) & 1u; }

  Engine& engine;
  uint64_t seenHierarchyVersion_ = 0;
  Vec3 gravity{0, -9.81f, 0};
  float fixedStep = PhysicsWorld::kDefaultFixedTimeStep;
  int maxSteps = PhysicsWorld::kDefaultMaxStepsPerFrame;
  uint64_t stepCount = 0;
  uint64_t bodyRebuilds = 0;  // for tests: shape changes must not rebuild every frame

 private:
  ColliderRec* Rec(const Collider& c) const;
  BodyRec* FindBody(const Collider& c) const;
  void QueuePending(ColliderRec& c);
  void QueueBody(BodyRec& b);
  void Attach(ColliderRec& c);
  void Detach(ColliderRec& c);
  void RebuildShape(ColliderRec& c);
  void RebuildBody(BodyRec& b);
  void RemoveBodyFromWorld(BodyRec& b);
  void UpdateGhostOffsets(BodyRec& b);
  void IntegrateFree(btRigidBody& body, uint32_t slot, float dt);
  BodyHot& Hot(const BodyRec& b) { return hot_[b.id]; }
  void RefreshHot(BodyRec& b);
  void Watch(ColliderRec& c);
  void Unwatch(ColliderRec& c);
  void SyncCollider(ColliderRec& c, bool hierarchyChanged, bool layersChanged);
  void SyncBody(uint32_t slot, bool layersChanged);
  int Group(int layer) const { return static_cast<int>(1u << layer); }
  int Mask(int layer) const { return static_cast<int>(layerRows_[layer]); }
  void AddObject(btCollisionObject& o, int layer);
  void AddBodyToWorld(BodyRec& b);
  void RemoveObject(btCollisionObject& o);
  void ReAdd(btCollisionObject& o, int layer);
  void Refilter(btCollisionObject& o, int layer);
  btTransform ObjectPose(const Transform& t) const;
  static glm::mat4 Chain(const Transform& t, const Transform* bodyObject);
  btTransform LocalPose(const ColliderRec& c, const Transform* bodyObject) const;
  void SyncFromScene();
  void Step();
  void WriteBack();
  void ScanContacts();
  void Drain();
  void DeliverEnter(uint32_t pairIndex, const Event& ev);
  void DeliverExit(uint32_t pairIndex, const Event& ev);
  void WakePartners(ColliderRec& c);
  Rigidbody* BodyOf(const ColliderRec& c) const;

  // pairs
  uint32_t NewPair(ColliderRec& a, ColliderRec& b, bool trigger);
  void UnlinkPair(uint32_t index);
  void MaybeFreePair(uint32_t index);
  void DropPairsOf(ColliderRec& c, uint8_t exitSides);
  uint32_t& NextOf(PairRec& p, uint32_t collider) { return p.a == collider ? p.nextA : p.nextB; }
  uint32_t& PrevOf(PairRec& p, uint32_t collider) { return p.a == collider ? p.prevA : p.prevB; }

  uint32_t layerRows_[32];
  LayerFilter filter_;
  BulletAllocations allocations_;  // first: before any of Bullet's objects allocate
  btDefaultCollisionConfiguration config_;
  SphereTestsCreateFunc sphereTests_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_;

  double accumulator_ = 0;
  uint32_t stepSerial_ = 0;
  uint32_t nextReg_ = 1;
  uint32_t queryStamp_ = 0;

  // Before the records, which end the objects in them.
  SlotStorage<btCollisionObject> objectRoom_;  // by collider slot
  SlotStorage<btRigidBody> bodyRoom_;          // by body slot
  SlotStorage<ShapeCell> shapeRoom_;           // by collider slot
  std::vector<std::unique_ptr<ColliderRec>> colliders_;
  std::vector<uint32_t> freeColliders_;
  std::vector<std::unique_ptr<BodyRec>> bodies_;
  std::vector<uint32_t> freeBodies_;
  std::vector<BodyHot> hot_;  // by body slot
  std::vector<Watched> watched_;
  std::vector<uint32_t> changedColliders_, changedBodies_;  // the sync's scratch
  std::vector<uint32_t> pending_;
  std::vector<uint32_t> dirtyShapes_;
  std::vector<uint32_t> dirtyBodies_;

  PairTable table_;
  std::vector<PairRec> pairs_;
  std::vector<uint32_t> freePairs_;
  uint64_t nextPairSerial_ = 1;
  std::vector<Event> events_;
  std::vector<ContactData> contacts_;  // of the solid enters in events_
  bool draining_ = false;
  uint64_t seenLayerVersion_ = ~0ull;

  std::vector<Collider*> scratch_;
  btSphereShape querySphere_{1.f};
  btCollisionObject queryObject_;
};

}  // namespace bl::physics_detail
