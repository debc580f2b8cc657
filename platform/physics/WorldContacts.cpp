// Contacts: the broadphase filter, the table of touching pairs, and the enter and exit reports
// collected during the steps and delivered after them.
#include <algorithm>

#include "platform/physics/World_internal.h"

namespace bl::physics_detail {

namespace {

// Calls `fn` on every active, enabled behaviour of `object` from component `start` on, stopping
// as soon as the object or `other` (the collider being reported) is gone: a handler may destroy
// anything. `look`: whether to make sure of both before the first behaviour (else the caller
// knows they are there). `hook` is the report's Behaviour::k...Hook: behaviours that leave it to
// the base are passed by. True when a handler ran (or `ran` came in true).
template <class Fn>
bool TellEach(const ObjectRegistry& registry, GameObject& object, const ObjectHandle& other, uint8_t hook, bool look,
              size_t start, bool ran, Fn&& fn) {
  const ObjectHandle self = object.Handle();
  // Only a handler can destroy anything: look again after each one that ran.
  for (size_t i = start; i < object.components().size(); ++i) {
    if (look && (!registry.Resolve(self) || !registry.Resolve(other))) return true;
    look = false;
    Behaviour* b = object.components()[i]->AsBehaviour();
    if (!b || !b->TakesContact(hook) || !b->IsAlive() || !b->IsActiveAndEnabled()) continue;
    fn(*b);
    look = b->TakesContact(hook);  // the base hook ran no code
    ran |= look;
  }
  return ran;
}

// TellEach from the start, over the object's cached receivers: the same calls in the same order,
// back to the full walk from the next component as soon as a handler changes the list.
template <class Fn>
bool TellObject(const ObjectRegistry& registry, GameObject& object, const ObjectHandle& other, uint8_t hook, bool look,
                Fn&& fn) {
  size_t count = 0;
  const uint8_t* receivers = object.ContactReceivers(count);
  if (!receivers) return TellEach(registry, object, other, hook, look, 0, false, fn);
  const ObjectHandle self = object.Handle();
  if (look && (!registry.Resolve(self) || !registry.Resolve(other))) return true;
  const uint32_t version = object.ComponentVersion();
  bool ran = false;
  for (size_t k = 0; k < count; ++k) {
    const size_t i = receivers[k];
    Behaviour* b = static_cast<Behaviour*>(object.components()[i].get());
    if (!b->TakesContact(hook) || !b->IsAlive() || !b->IsActiveAndEnabled()) continue;
    fn(*b);
    if (!b->TakesContact(hook)) continue;  // the base hook ran no code
    ran = true;
    if (!registry.Resolve(self) || !registry.Resolve(other)) return true;
    if (object.ComponentVersion() != version) return TellEach(registry, object, other, hook, false, i + 1, true, fn);
  }
  return ran;
}

// The collider's own object, then its body's object when that is another one. `rb` is the
// collider's body (attachedRigidbody). Both colliders are there when it is called (registered, or
// just resolved), and so are their objects and the body's.
// True when a handler ran.
template <class Fn>
bool Tell(const ObjectRegistry& registry, Collider& self, Rigidbody* rb, const ObjectHandle& other, uint8_t hook,
          Fn&& fn) {
  GameObject& own = self.gameObject();
  GameObject* bodyObject = rb && &rb->gameObject() != &own ? &rb->gameObject() : nullptr;
  const ObjectHandle bodyHandle = bodyObject ? bodyObject->Handle() : ObjectHandle{};
  const bool ran = TellObject(registry, own, other, hook, false, fn);
  if (bodyObject && (!ran || registry.Resolve(bodyHandle)))
    return TellObject(registry, *bodyObject, other, hook, ran, fn) || ran;
  return ran;
}

// A pair's handles are its colliders' own: what a live one resolves to is that collider.
Collider* ResolveCollider(const ObjectRegistry& registry, const ObjectHandle& h) {
  return static_cast<Collider*>(registry.Resolve(h));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// PairTable

PairTable::PairTable() {
  // The slot count must stay a power of two, as mask_ (255 here) replaces the modulo when probing.
  slots_.assign(256, Slot{kEmpty, 0});
  mask_ = slots_.size() - 1;
}

// Spreads the whole key into the low bits, the only ones the mask keeps. A pair key has the second
// collider's id in its low half, so without mixing, all pairs sharing that collider would start at
// the same slot.
uint64_t PairTable::Hash(uint64_t k) {
  k ^= k >> 33;
  k *= 0xff51afd7ed558ccdull;
  k ^= k >> 33;
  k *= 0xc4ceb9fe1a85ec53ull;
  k ^= k >> 33;
  return k;
}

uint32_t PairTable::Find(uint64_t key) const {
  // Linear probing that wraps at the end. It terminates for a missing key because Insert keeps at
  // least half of the slots empty.
  for (size_t i = Hash(key) & mask_;; i = (i + 1) & mask_) {
    if (slots_[i].key == key) return slots_[i].value;
    if (slots_[i].key == kEmpty) return kNone;
  }
}

void PairTable::Insert(uint64_t key, uint32_t value) {
  // Keeps the table at most half full: with 256 slots, the insert made while 128 are used sees 258
  // > 256 and doubles the table first.
  if ((count_ + 1) * 2 > slots_.size()) Grow();
  size_t i = Hash(key) & mask_;
  while (slots_[i].key != kEmpty && slots_[i].key != key) i = (i + 1) & mask_;
  // A key already present only has its value replaced, so the count must not change.
  if (slots_[i].key == kEmpty) ++count_;
  slots_[i] = {key, value};
}

void PairTable::Erase(uint64_t key) {
  size_t i = Hash(key) & mask_;
  while (slots_[i].key != key) {
    // Erasing an absent key does nothing.
    if (slots_[i].key == kEmpty) return;
    i = (i + 1) & mask_;
  }
  // Backward-shift deletion keeps probe chains intact without tombstones.
  size_t j = i;
  // Slot i is the hole. Later entries of the chain are moved back into it until an empty slot ends
  // the chain; each move makes a new hole at j.
  for (;;) {
    slots_[i].key = kEmpty;
    for (;;) {
      j = (j + 1) & mask_;
      if (slots_[j].key == kEmpty) {
        --count_;
        return;
      }
      const size_t home = Hash(slots_[j].key) & mask_;
      // True when home lies after the hole and up to j, going round the end, so the entry is still
      // reachable and stays. With i = 5 and j = 7, home 6 stays but home 5 moves, since a probe
      // from 5 would stop at the hole. The second form covers j having wrapped below i.
      const bool between = i <= j ? (i < home && home <= j) : (i < home || home <= j);
      if (!between) break;
    }
    slots_[i] = slots_[j];
    i = j;
  }
}

void PairTable::Grow() {
  std::vector<Slot> old;
  old.swap(slots_);
  slots_.assign(old.size() * 2, Slot{kEmpty, 0});
  mask_ = slots_.size() - 1;
  // Reset because Insert counts the entries again. The doubled table has room for all of them, so
  // Insert does not call Grow again here.
  count_ = 0;
  for (const Slot& s : old)
    if (s.key != kEmpty) Insert(s.key, s.value);
}

// ---------------------------------------------------------------------------------------------
// Broadphase filter: layers, then who may meet whom.

bool LayerFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
    return false;
  auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
  auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
  if (!o0 || !o1) return false;
  // Nothing here can move or report (no body on either side), or parts of one body.
  if (o0->getUserIndex() == o1->getUserIndex()) return false;
  return ((o0->getUserIndex2() | o1->getUserIndex2()) & (kFilterTrigger | kFilterDynamic)) != 0;
}

void SetFilterIndices(btCollisionObject& o, const ObjTag& tag) {
  o.setUserIndex(tag.body ? static_cast<int>(tag.body->id) + 1 : 0);
  int flags = 0;
  if (tag.kind == ObjKind::Trigger) flags |= LayerFilter::kFilterTrigger;
  if (tag.kind == ObjKind::Body && !tag.body->kinematic) flags |= LayerFilter::kFilterDynamic;
  o.setUserIndex2(flags);
  o.setUserIndex3(tag.slot == kNone ? -1 : static_cast<int>(tag.slot));
}

// --- contacts --------------------------------------------------------------------------------

uint32_t WorldImpl::NewPair(ColliderRec& a, ColliderRec& b, bool trigger) {
  uint32_t index;
  if (!freePairs_.empty()) {
    index = freePairs_.back();
    freePairs_.pop_back();
  } else {
    index = static_cast<uint32_t>(pairs_.size());
    pairs_.emplace_back();
  }
  PairRec& p = pairs_[index];
  p = PairRec{};
  p.key = (static_cast<uint64_t>(a.id) << 32) | b.id;
  p.serial = nextPairSerial_++;
  p.a = a.id;
  p.b = b.id;
  p.regA = a.reg;
  p.regB = b.reg;
  p.handleA = a.handle;
  p.handleB = b.handle;
  p.live = true;
  p.trigger = trigger;
  p.inTable = true;
  p.enterQueued = true;
  p.seen = stepSerial_;
  p.nextA = a.pairHead;
  if (a.pairHead != kNone) PrevOf(pairs_[a.pairHead], a.id) = index;
  a.pairHead = index;
  p.nextB = b.pairHead;
  if (b.pairHead != kNone) PrevOf(pairs_[b.pairHead], b.id) = index;
  b.pairHead = index;
  table_.Insert(p.key, index);
  return index;
}

void WorldImpl::UnlinkPair(uint32_t index) {
  PairRec& p = pairs_[index];
  // Takes the pair out of both lists and the table but keeps the record, which queued events may
  // still need. A second call does nothing.
  if (!p.inTable) return;
  auto unlink = [&](uint32_t collider, uint32_t next, uint32_t prev) {
    if (prev != kNone) NextOf(pairs_[prev], collider) = next;
    else colliders_[collider]->pairHead = next;
    if (next != kNone) PrevOf(pairs_[next], collider) = prev;
  };
  unlink(p.a, p.nextA, p.prevA);
  unlink(p.b, p.nextB, p.prevB);
  table_.Erase(p.key);
  p.inTable = false;
}

void WorldImpl::MaybeFreePair(uint32_t index) {
  PairRec& p = pairs_[index];
  // A slot is recycled only when the pair has left the table and no event refers to it. The live
  // test prevents it from entering the free list twice.
  if (!p.live || p.inTable || p.enterQueued || p.exitQueued) return;
  p.live = false;
  freePairs_.push_back(index);
}

// exitSides: 0 none, 1 the other side only (this collider goes away), 2 both sides.
void WorldImpl::DropPairsOf(ColliderRec& c, uint8_t exitSides) {
  // UnlinkPair moves pairHead on, so taking the head each time ends with an empty list.
  while (c.pairHead != kNone) {
    const uint32_t index = c.pairHead;
    {
      const PairRec& p = pairs_[index];
      ColliderRec& other = *colliders_[p.a == c.id ? p.b : p.a];
      // A sleeping body resting on this collider would not notice that its support is gone.
      if (other.body && other.body->inWorld && !other.body->kinematic) other.body->body->activate(true);
    }
    UnlinkPair(index);
    PairRec& p = pairs_[index];
    // Nobody has heard of this contact yet, so the pending Enter is dropped rather than followed
    // by an Exit.
    if (p.enterQueued) {
      p.cancelled = true;
    } else if (p.trigger && exitSides != 0 && !p.exitQueued && (p.deliveredA || p.deliveredB)) {
      Event ev;
      ev.type = Event::Exit;
      // Bit 1 tells a and bit 2 tells b. If only the other side is to hear and c is a, the value
      // is 2.
      ev.sides = exitSides == 2 ? 3 : (p.a == c.id ? 2 : 1);
      ev.pair = index;
      ev.serial = p.serial;
      p.exitQueued = true;
      events_.push_back(ev);
    }
    MaybeFreePair(index);
  }
}

void WorldImpl::WakePartners(ColliderRec& c) {
  for (uint32_t i = c.pairHead; i != kNone;) {
    const PairRec& p = pairs_[i];
    ColliderRec& other = *colliders_[p.a == c.id ? p.b : p.a];
    // Same wake rule as in DropPairsOf, but the pairs stay linked.
    if (other.body && other.body->inWorld && !other.body->kinematic) other.body->body->activate(true);
    i = p.a == c.id ? p.nextA : p.nextB;
  }
}

void WorldImpl::ScanContacts() {
  const int count = dispatcher_.getNumManifolds();
  for (int i = 0; i < count; ++i) {
    btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    // The object names its collider's slot (SetFilterIndices), except a body of several volumes,
    // whose tag tells the volume.
    auto slotOf = [&](const btCollisionObject& o, int child) {
      if (o.getUserIndex3() >= 0) return static_cast<uint32_t>(o.getUserIndex3());
      const auto* tag = static_cast<const ObjTag*>(o.getUserPointer());
      const ColliderRec* c = tag ? Resolve(*tag, child) : nullptr;
      return c ? c->id : kNone;
    };
    const btManifoldPoint& first = m->getContactPoint(0);
    const uint32_t s0 = slotOf(*o0, first.m_index0);
    const uint32_t s1 = slotOf(*o1, first.m_index1);
    if (s0 == kNone || s1 == kNone || s0 == s1) continue;
    const bool trigger = ((o0->getUserIndex2() | o1->getUserIndex2()) & LayerFilter::kFilterTrigger) != 0;
    if (trigger) {
      // Triggers count real overlap only, not Bullet's contact margin.
      bool overlapping = false;
      for (int k = 0; k < points && !overlapping; ++k) overlapping = m->getContactPoint(k).getDistance() <= 0;
      if (!overlapping) continue;
    }
    const bool swap = s0 > s1;
    const uint64_t key = swap ? (static_cast<uint64_t>(s1) << 32) | s0 : (static_cast<uint64_t>(s0) << 32) | s1;
    uint32_t index = table_.Find(key);
    if (index == kNone) {
      ColliderRec& a = *colliders_[swap ? s1 : s0];
      ColliderRec& b = *colliders_[swap ? s0 : s1];
      index = NewPair(a, b, trigger);
      Event ev;
      ev.type = Event::Enter;
      ev.pair = index;
      ev.serial = pairs_[index].serial;
      if (!trigger) {
        ev.contacts = static_cast<uint32_t>(contacts_.size());
        ContactData& d = contacts_.emplace_back();
        d.count = std::min(points, static_cast<int>(Collision::kMaxContacts));
        for (int k = 0; k < d.count; ++k) {
          const btManifoldPoint& pt = m->getContactPoint(k);
          d.onA[k] = swap ? pt.m_positionWorldOnB : pt.m_positionWorldOnA;
          d.onB[k] = swap ? pt.m_positionWorldOnA : pt.m_positionWorldOnB;
          d.normalOnB[k] = swap ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB;
          d.distance[k] = pt.getDistance();
        }
        auto velocity = [&](const ColliderRec& c) {
          if (!c.body) return btVector3(0, 0, 0);
          return c.body->kinematic ? c.body->body->getLinearVelocity() : Hot(*c.body).preStepVelocity;
        };
        d.velA = velocity(a);
        d.velB = velocity(b);
      }
      events_.push_back(ev);
    }
    pairs_[index].seen = stepSerial_;
  }
  // Pairs not seen in this step have separated.
  for (uint32_t i = 0; i < pairs_.size(); ++i) {
    PairRec& p = pairs_[i];
    if (!p.live || !p.inTable || p.seen == stepSerial_) continue;
    UnlinkPair(i);
    PairRec& q = pairs_[i];
    if (q.trigger && (q.enterQueued || q.deliveredA || q.deliveredB)) {
      Event ev;
      ev.type = Event::Exit;
      ev.sides = 3;
      ev.pair = i;
      ev.serial = q.serial;
      q.exitQueued = true;
      events_.push_back(ev);
    }
    MaybeFreePair(i);
  }
}

// The record's body is the collider's attachedRigidbody: a body found at attach, and the record
// dropped when that body leaves or another one comes in below. Only a re-parenting since the last
// sync can have changed it unseen; then (and for a collider without a body) it is looked up.
Rigidbody* WorldImpl::BodyOf(const ColliderRec& c) const {
  if (c.body && c.body->rb && engine.HierarchyVersion() == seenHierarchyVersion_) return c.body->rb;
  return c.collider->attachedRigidbody();
}

void WorldImpl::Drain() {
  if (draining_) return;
  draining_ = true;
  for (size_t i = 0; i < events_.size(); ++i) {
    const Event ev = events_[i];  // a copy: handlers may queue more
    if (ev.type == Event::Enter) DeliverEnter(ev.pair, ev);
    else DeliverExit(ev.pair, ev);
  }
  events_.clear();
  contacts_.clear();
  draining_ = false;
}

void WorldImpl::DeliverEnter(uint32_t index, const Event& ev) {
  if (!pairs_[index].live || pairs_[index].serial != ev.serial) return;
  pairs_[index].enterQueued = false;
  const ObjectRegistry& registry = engine.Registry();
  auto registered = [&](uint32_t id, uint32_t reg) {
    const ColliderRec& r = *colliders_[id];
    return r.collider && r.reg == reg;
  };
  for (int side = 0; side < 2; ++side) {
    PairRec& p = pairs_[index];
    if (p.cancelled || !registered(p.a, p.regA) || !registered(p.b, p.regB)) break;
    const bool selfIsA = side == 0;
    Collider& self = *colliders_[selfIsA ? p.a : p.b]->collider;
    Collider& other = *colliders_[selfIsA ? p.b : p.a]->collider;
    const ObjectHandle otherHandle = selfIsA ? p.handleB : p.handleA;
    (selfIsA ? p.deliveredA : p.deliveredB) = true;
    Rigidbody* selfBody = BodyOf(*colliders_[selfIsA ? p.a : p.b]);
    const uint32_t otherId = selfIsA ? p.b : p.a;
    const uint32_t otherReg = selfIsA ? p.regB : p.regA;
    if (p.trigger) {
      Tell(registry, self, selfBody, otherHandle, Behaviour::kTriggerEnterHook, [&](Behaviour& b) { b.OnTriggerEnter(other); });
      continue;
    }
    Tell(registry, self, selfBody, otherHandle, Behaviour::kCollisionEnterHook, [&](Behaviour& b) {
      const ContactData& d = contacts_[ev.contacts];  // looked up per call: handlers may add more
      // Built per call: an earlier handler may have changed the other side's body.
      Collision col;
      col.collider = &other;
      col.thisCollider = &self;
      const ColliderRec& otherRec = *colliders_[otherId];
      col.rigidbody = otherRec.collider == &other && otherRec.reg == otherReg
                          ? BodyOf(otherRec)
                          : other.attachedRigidbody();
      col.transform = col.rigidbody ? &col.rigidbody->transform() : &other.transform();
      col.gameObject = &col.transform->gameObject();
      col.relativeVelocity = ToVec(selfIsA ? d.velB - d.velA : d.velA - d.velB);
      col.contactCount = d.count;
      for (int k = 0; k < d.count; ++k) {
        ContactPoint& cp = col.contacts[static_cast<size_t>(k)];
        cp.point = ToVec((d.onA[k] + d.onB[k]) * 0.5f);
        cp.normal = ToVec(selfIsA ? d.normalOnB[k] : -d.normalOnB[k]);
        cp.separation = d.distance[k];
        cp.thisCollider = &self;
        cp.otherCollider = &other;
      }
      b.OnCollisionEnter(col);
    });
  }
  MaybeFreePair(index);
}

void WorldImpl::DeliverExit(uint32_t index, const Event& ev) {
  if (!pairs_[index].live || pairs_[index].serial != ev.serial) return;
  pairs_[index].exitQueued = false;
  const PairRec p = pairs_[index];
  const ObjectRegistry& registry = engine.Registry();
  // The side's body from its record while that is still this registration's; else looked up.
  auto body = [&](Collider& c, uint32_t id, uint32_t reg) {
    const ColliderRec& r = *colliders_[id];
    return r.collider == &c && r.reg == reg ? BodyOf(r) : c.attachedRigidbody();
  };
  Collider* a = ResolveCollider(registry, p.handleA);
  Collider* b = ResolveCollider(registry, p.handleB);
  bool ran = false;
  if (a && b && (ev.sides & 1) && p.deliveredA)
    ran = Tell(registry, *a, body(*a, p.a, p.regA), p.handleB, Behaviour::kTriggerExitHook,
               [&](Behaviour& x) { x.OnTriggerExit(*b); });
  if (ran) {  // a handler may have destroyed either
    a = ResolveCollider(registry, p.handleA);
    b = ResolveCollider(registry, p.handleB);
  }
  if (a && b && (ev.sides & 2) && p.deliveredB)
    Tell(registry, *b, body(*b, p.b, p.regB), p.handleA, Behaviour::kTriggerExitHook,
         [&](Behaviour& x) { x.OnTriggerExit(*a); });
  MaybeFreePair(index);
}

}  // namespace bl::physics_detail
