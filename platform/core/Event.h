#pragma once
// An event with listeners of two kinds:
//  - persistent listeners, set in the scene data: a target component and one of its methods.
//    They are copied with their component (the target redirected when it lies in the copied
//    hierarchy) and survive RemoveAllListeners;
//  - listeners added by code, which are not copied and are all removed by RemoveAllListeners.
// Invoke calls the persistent listeners first, then the code listeners, each once; listeners
// added or removed during an invocation take effect from the next one.
#include <functional>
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

  int AddListener(Listener listener) {
    listeners_.push_back({++nextId_, std::move(listener)});
    return nextId_;
  }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }

  template <class T>
  void AddPersistentListener(T& target, void (T::*method)(Args...)) {
    Persistent p;
    p.target.handle = target.Handle();
    p.call = [method](Object& o, Args... args) { (static_cast<T&>(o).*method)(args...); };
    persistent_.push_back(std::move(p));
  }
  // A persistent call with fixed arguments: target.method(bound...).
  template <class T, class... Bound>
  void AddPersistentCall(T& target, void (T::*method)(Bound...), Bound... bound) {
    Persistent p;
    p.target.handle = target.Handle();
    p.call = [method, bound...](Object& o, Args...) { (static_cast<T&>(o).*method)(bound...); };
    persistent_.push_back(std::move(p));
  }

  void Invoke(Args... args) {
    // Copies, so that handlers may rebind this event while it runs.
    auto persistent = persistent_;
    std::vector<std::pair<int, Listener>> listeners = listeners_;
    for (auto& p : persistent)
      if (Object* o = p.target.GetObject()) p.call(*o, args...);
    for (auto& l : listeners) l.second(args...);
  }

  size_t ListenerCount() const { return listeners_.size(); }
  size_t PersistentListenerCount() const { return persistent_.size(); }
  void VisitRefs(RefVisitor& v) {
    for (auto& p : persistent_) v(p.target);
  }

 private:
  struct Persistent {
    RefBase target;
    std::function<void(Object&, Args...)> call;
  };
  std::vector<Persistent> persistent_;
  NotCopied<std::vector<std::pair<int, Listener>>> listeners_;
  NotCopied<int> nextId_;
};

}  // namespace bl
