/*
 * Builds small physics scenes in a line or two per object and turns contact callbacks into text
 * that a test can count. The fixture makes the scene in its constructor; a test then creates
 * objects, attaches colliders and bodies, and calls Steps to run the simulation. ContactLog
 * components append to their journals during those steps, and the test reads them afterwards.
 * Bodies get no gravity unless asked, so they move only by what the test gives them.
 */
#pragma once
// Shared helpers for the physics tests: a scene, quick object builders and a behaviour that
// writes every contact report it gets into a journal.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "tests/support/EngineFixture.h"

namespace bl::test {

// Records "<own object>:<enter|exit|hit>:<other object>" lines.
class ContactLog : public Behaviour {
  BL_COMPONENT(ContactLog)

 public:
  // Behind a shared pointer, so a test that keeps its own copy can still read the lines after the
  // component is gone.
  std::shared_ptr<std::vector<std::string>> lines = std::make_shared<std::vector<std::string>>();
  std::vector<Collision> collisions;  // copies; pointers are only good inside the callback
  std::vector<std::string> collisionTransformTags;
  // Runs after the line is noted, and for trigger enters only; solid hits do not call it.
  std::function<void(ContactLog&, Collider&)> onEnter;  // optional extra work in the handler

  void OnTriggerEnter(Collider& other) override {
    Note("enter", other);
    if (onEnter) onEnter(*this, other);
  }
  void OnTriggerExit(Collider& other) override { Note("exit", other); }
  void OnCollisionEnter(const Collision& c) override {
    Note("hit", *c.collider);
    collisions.push_back(c);
    // The tag is read while the transform pointer is still good. An entry is added even without a
    // transform, so the indexes match those of collisions.
    collisionTransformTags.push_back(c.transform ? c.transform->gameObject().tag() : "");
  }
  int Count(const std::string& line) const {
    int n = 0;
    for (const auto& l : *lines) n += l == line;
    return n;
  }

 private:
  void Note(const char* what, Collider& other) {
    lines->push_back(gameObject().name() + ":" + what + ":" + other.gameObject().name());
  }
};

class PhysicsTest : public EngineTest {
 protected:
  PhysicsTest() { MakeScene(); }

  PhysicsWorld& World() { return Physics::World(); }

  // The position is in world space even under a parent: a child asked for at (-1, 5, 0) below an
  // unrotated, unscaled root at (0, 5, 0) gets the local position (-1, 0, 0).
  GameObject& Object(const std::string& name, const Vec3& position = Vec3(0), Transform* parent = nullptr) {
    GameObject& o = GameObject::Create(name, parent);
    o.transform().SetPosition(position);
    return o;
  }
  SphereCollider& Sphere(GameObject& o, float radius, bool trigger = false) {
    auto& c = o.AddComponent<SphereCollider>();
    c.SetRadius(radius);
    c.SetTrigger(trigger);
    return c;
  }
  BoxCollider& Box(GameObject& o, const Vec3& size, bool trigger = false) {
    auto& c = o.AddComponent<BoxCollider>();
    c.SetSize(size);
    c.SetTrigger(trigger);
    return c;
  }
  CapsuleCollider& Capsule(GameObject& o, float radius, float height) {
    auto& c = o.AddComponent<CapsuleCollider>();
    c.SetRadius(radius);
    c.SetHeight(height);
    return c;
  }
  Rigidbody& Body(GameObject& o, bool gravity = false) {
    auto& rb = o.AddComponent<Rigidbody>();
    rb.SetUseGravity(gravity);
    return rb;
  }
  ContactLog& Log(GameObject& o) { return o.AddComponent<ContactLog>(); }

  // Frames of exactly one fixed step each.
  void Steps(int count) { Frames(count, PhysicsWorld::kDefaultFixedTimeStep); }
};

}  // namespace bl::test
