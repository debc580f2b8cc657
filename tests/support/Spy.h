/*
 * Lifecycle hooks pass their names to Note(), which appends them to the journal, so spies sharing
 * one journal leave a single list in call order.
 */
#pragma once
// A behaviour that records which lifecycle hooks ran, in order, into a shared journal.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

namespace bl::test {

using Journal = std::vector<std::string>;

class Spy : public Behaviour {
  BL_COMPONENT(Spy)

 public:
  // Starts out private to this spy; assign the same pointer to several to interleave their
  // entries. Must not be null, as Note() dereferences it unchecked.
  std::shared_ptr<Journal> journal = std::make_shared<Journal>();
  std::string label = "spy";
  // False leaves out Update and LateUpdate only.
  bool recordUpdates = true;

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { if (recordUpdates) Note("Update"); }
  void LateUpdate() override { if (recordUpdates) Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  // With the default label, Awake() adds "spy.Awake".
  void Note(const std::string& what) { journal->push_back(label + "." + what); }
};

}  // namespace bl::test
