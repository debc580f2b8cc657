#pragma once
// An event with listeners of two kinds:
//  - persistent listeners, set in the scene data: a target component and one of its methods.
//    They are copied with their component (the target redirected when it lies in the copied
//    hierarchy) and survive RemoveAllListeners;
//  - listeners added by code, which are not copied and are all removed by RemoveAllListeners.
// Invoke calls the persistent listeners first, then the code listeners, each once, in the order
// they were added, and allocates nothing. Changes made while it runs (from a listener, also from
// a nested Invoke):
//  - a listener added is first called by the next Invoke;
//  - a listener removed (RemoveListener, RemoveAllListeners, assignment) is not called again,
//    not even later in the running Invoke; a listener may remove itself.
#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/core/NotCopied.h"
#include "platform/core/Ref.h"
#include "platform/core/RefVisitor.h"

namespace bl {

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  Event() = default;
  // Persistent listeners are settings (copied, pending ones included); the rest starts fresh.
  Event(const Event& other)
      : listeners_(other.listeners_), addedPersistent_(other.addedPersistent_),
        addedListeners_(other.addedListeners_), nextId_(other.nextId_), invoking_(other.invoking_),
        hasRemoved_(other.hasRemoved_) {
    other.CopyPersistentTo(persistent_);
  }
  Event& operator=(const Event& other) {
    if (this == &other) return *this;
    std::vector<Persistent> copied;
    other.CopyPersistentTo(copied);
    RemoveAllListeners();
    if (invoking_ > 0) {
      // Entries may be running: they stay in place, marked, until the Invoke ends.
      for (Persistent& p : persistent_) p.removed = true;
      hasRemoved_ = true;
      addedPersistent_ = std::move(copied);
    } else {
      persistent_ = std::move(copied);
      addedPersistent_.clear();
    }
    return *this;
  }

  int AddListener(Listener listener) {
    (invoking_ > 0 ? addedListeners_ : listeners_).push_back({++nextId_, std::move(listener)});
    return nextId_;
  }
  void RemoveListener(int id) {
    if (id <= 0) return;
    std::erase_if(addedListeners_, [id](const auto& l) { return l.first == id; });
    if (invoking_ == 0) {
      std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
      return;
    }
    for (auto& l : listeners_)
      if (l.first == id) {
        l.first = 0;
        hasRemoved_ = true;
      }
  }
  void RemoveAllListeners() {
    addedListeners_.clear();
    if (invoking_ == 0) {
      listeners_.clear();
      return;
    }
    for (auto& l : listeners_) l.first = 0;
    hasRemoved_ = true;
  }

  template <class T>
  void AddPersistentListener(T& target, void (T::*method)(Args...)) {
    Persistent p;
    p.target.handle = target.Handle();
    p.call = [method](Object& o, Args... args) { (static_cast<T&>(o).*method)(args...); };
    (invoking_ > 0 ? addedPersistent_ : persistent_).push_back(std::move(p));
  }
  // A persistent call with fixed arguments: target.method(bound...).
  template <class T, class... Bound>
  void AddPersistentCall(T& target, void (T::*method)(Bound...), Bound... bound) {
    Persistent p;
    p.target.handle = target.Handle();
    p.call = [method, bound...](Object& o, Args...) { (static_cast<T&>(o).*method)(bound...); };
    (invoking_ > 0 ? addedPersistent_ : persistent_).push_back(std::move(p));
  }

  void Invoke(Args... args) {
    // Nothing below resizes the two lists while this runs, so entries stay where they are.
    ++invoking_;
    const size_t persistentCount = persistent_.size();
    const size_t listenerCount = listeners_.size();
    for (size_t i = 0; i < persistentCount; ++i) {
      Persistent& p = persistent_[i];
      if (p.removed) continue;
      if (Object* o = p.target.GetObject()) p.call(*o, args...);
    }
    for (size_t i = 0; i < listenerCount; ++i)
      if (listeners_[i].first != 0) listeners_[i].second(args...);
    if (--invoking_ == 0) Settle();
  }

  size_t ListenerCount() const {
    const auto live = std::count_if(listeners_.begin(), listeners_.end(), [](const auto& l) { return l.first != 0; });
    return static_cast<size_t>(live) + addedListeners_.size();
  }
  size_t PersistentListenerCount() const {
    const auto live = std::count_if(persistent_.begin(), persistent_.end(), [](const auto& p) { return !p.removed; });
    return static_cast<size_t>(live) + addedPersistent_.size();
  }
  void VisitRefs(RefVisitor& v) {
    for (auto& p : persistent_) v(p.target);
    for (auto& p : addedPersistent_) v(p.target);
  }

 private:
  struct Persistent {
    RefBase target;
    std::function<void(Object&, Args...)> call;
    bool removed = false;
  };

  void CopyPersistentTo(std::vector<Persistent>& out) const {
    out.clear();
    for (const Persistent& p : persistent_)
      if (!p.removed) out.push_back(p);
    out.insert(out.end(), addedPersistent_.begin(), addedPersistent_.end());
  }
  // After the outermost Invoke: drop what was removed, append what was added.
  void Settle() {
    if (hasRemoved_) {
      std::erase_if(listeners_, [](const auto& l) { return l.first == 0; });
      std::erase_if(persistent_, [](const Persistent& p) { return p.removed; });
      hasRemoved_ = false;
    }
    if (!addedListeners_.empty()) {
      std::move(addedListeners_.begin(), addedListeners_.end(), std::back_inserter(listeners_));
      addedListeners_.clear();
    }
    if (!addedPersistent_.empty()) {
      std::move(addedPersistent_.begin(), addedPersistent_.end(), std::back_inserter(persistent_));
      addedPersistent_.clear();
    }
  }

  std::vector<Persistent> persistent_;
  // Code listeners and the invoke bookkeeping are run-time state: a copy starts without them.
  NotCopied<std::vector<std::pair<int, Listener>>> listeners_;
  // Added while an Invoke runs; joined once it ends.
  NotCopied<std::vector<Persistent>> addedPersistent_;
  NotCopied<std::vector<std::pair<int, Listener>>> addedListeners_;
  NotCopied<int> nextId_;
  NotCopied<int> invoking_;
  NotCopied<bool> hasRemoved_;
};

}  // namespace bl
