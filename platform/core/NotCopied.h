#pragma once
// Per-instance run-time state inside a component (a system's list index, a cached pointer, a
// "reported once" flag). Copying a component copies its settings; a NotCopied member comes out
// of a copy as a fresh value, so copy constructors can be defaulted and a setting added later
// can never be forgotten by a hand-written one.
//
//   NotCopied<bool> reported_;                    // fresh value: false
//   NotCopied<int32_t, -1> systemIndex_;          // fresh value: -1
//   NotCopied<float, 1> scale_;                   // fresh value: 1.f (whole numbers: the web
//                                                 // compiler takes no float template arguments)
//   NotCopied<std::vector<Particle>> particles_;  // fresh value: empty
//
// The fresh value is given only through the template arguments, so a new instance and a copy
// always start alike. A class value (a container, a vector, a Ref) is the NotCopied itself: its
// members are used directly (get() and -> also reach it, where the class has no get() or -> of its own). A scalar or pointer converts to and from its type, and get() reads
// it where a conversion is not looked for (std::min, templates).
//
// Reading one into a local names the type (`int32_t i = systemIndex_;`); `auto i = systemIndex_;`
// does not compile, as it would be a copy. Assigning one NotCopied from another does not compile
// either (the meaning would be unclear); assign the value (`a.index_ = b.index_.get();`).
// Where a template needs the plain class type, name it: `const Vec2 raw = raw_;`.
#include <cstddef>
#include <type_traits>
#include <utility>

namespace bl {

namespace notcopied_detail {
// Set by checking tools to learn where NotCopied members lie inside an object being copied.
using CopySpy = void (*)(const void* at, std::size_t size, void* context);
struct Spy {
  CopySpy call = nullptr;
  void* context = nullptr;
};
inline thread_local Spy copySpy;

inline void ReportCopy(const void* at, std::size_t size) {
  if (const Spy& spy = copySpy; spy.call) spy.call(at, size, spy.context);
}

template <class T>
concept Extendable = std::is_class_v<T> && !std::is_final_v<T>;

// get() and -> reach a class value itself, as they do for scalars, unless the class has its own
// (a shared_ptr's get() and a Ref's -> keep their meaning). Separate bases, so that the class's
// own members are not hidden.
template <class T>
concept HasGet = requires(T& t) { t.get(); };
template <class T>
concept HasArrow = requires(T& t) { t.operator->(); };

template <class Self, class T, bool Give = !HasGet<T>>
struct GetAccess {};
template <class Self, class T>
struct GetAccess<Self, T, true> {
  T& get() { return static_cast<Self&>(*this); }
  const T& get() const { return static_cast<const Self&>(*this); }
};
template <class Self, class T, bool Give = !HasArrow<T>>
struct ArrowAccess {};
template <class Self, class T>
struct ArrowAccess<Self, T, true> {
  T* operator->() { return &static_cast<Self&>(*this); }
  const T* operator->() const { return &static_cast<const Self&>(*this); }
};
}  // namespace notcopied_detail

// Scalars, pointers and final classes: holds the value.
template <class T, auto... Initial>
class NotCopied {
 public:
  NotCopied() : value_(Fresh()) {}
  explicit NotCopied(const NotCopied&) : value_(Fresh()) { notcopied_detail::ReportCopy(this, sizeof *this); }
  NotCopied& operator=(const NotCopied&) = delete;
  NotCopied(NotCopied&&) noexcept = default;
  NotCopied& operator=(NotCopied&&) noexcept = default;
  NotCopied& operator=(T value) {
    value_ = std::move(value);
    return *this;
  }

  T& get() { return value_; }
  const T& get() const { return value_; }
  operator T&() { return value_; }              // NOLINT: reads like T
  operator const T&() const { return value_; }  // NOLINT
  // A pointer is reached through, as a plain pointer member would be.
  T operator->() const
    requires std::is_pointer_v<T>
  {
    return value_;
  }

 private:
  static T Fresh() { return T(Initial...); }
  T value_;
};

// Other classes: is the value, so its members are used as they are.
template <class T, auto... Initial>
  requires notcopied_detail::Extendable<T>
class NotCopied<T, Initial...> : public T,
                                  public notcopied_detail::GetAccess<NotCopied<T, Initial...>, T>,
                                  public notcopied_detail::ArrowAccess<NotCopied<T, Initial...>, T> {
 public:
  NotCopied() : T(Initial...) {}
  explicit NotCopied(const NotCopied&) : T(Initial...) { notcopied_detail::ReportCopy(this, sizeof *this); }
  NotCopied& operator=(const NotCopied&) = delete;
  NotCopied(NotCopied&&) noexcept(std::is_nothrow_move_constructible_v<T>) = default;
  NotCopied& operator=(NotCopied&&) noexcept(std::is_nothrow_move_assignable_v<T>) = default;
  NotCopied& operator=(const T& value) {
    T::operator=(value);
    return *this;
  }
  NotCopied& operator=(T&& value) {
    T::operator=(std::move(value));
    return *this;
  }
};

}  // namespace bl
