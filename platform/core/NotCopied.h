#pragma once
// Per-instance run-time state inside a component (a system's list index, a cached pointer, a
// "reported once" flag). Copying a component copies its settings; a NotCopied member comes out
// of a copy as a fresh value, so copy constructors can be defaulted and a setting added later
// can never be forgotten by a hand-written one.
//
//   NotCopied<bool> reported_;            // fresh value: false
//   NotCopied<int32_t, -1> systemIndex_;  // fresh value: -1
#include <utility>

namespace bl {

template <class T, auto... Initial>
class NotCopied {
 public:
  NotCopied() : value_(Fresh()) {}
  NotCopied(T value) : value_(std::move(value)) {}  // NOLINT: implicit by design, reads like T
  NotCopied(const NotCopied&) : value_(Fresh()) {}
  NotCopied& operator=(const NotCopied&) { return *this; }  // the target keeps its own state
  NotCopied(NotCopied&&) noexcept = default;
  NotCopied& operator=(NotCopied&&) noexcept = default;
  NotCopied& operator=(T value) {
    value_ = std::move(value);
    return *this;
  }

  T& get() { return value_; }
  const T& get() const { return value_; }
  operator T&() { return value_; }              // NOLINT
  operator const T&() const { return value_; }  // NOLINT
  T* operator->() { return &value_; }
  const T* operator->() const { return &value_; }

 private:
  static T Fresh() { return T(Initial...); }
  T value_;
};

}  // namespace bl
