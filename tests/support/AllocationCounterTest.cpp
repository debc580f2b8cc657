// Each form of operator new is counted once and pairs with its own delete. Under
// AddressSanitizer a form the counter left to the runtime shows up as a new/delete mismatch.
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <vector>

namespace {

// The 64-byte alignment is above what plain operator new promises on common platforms, so new and
// delete of Wide go through the std::align_val_t overloads.
struct alignas(64) Wide {
  char bytes[64];
};

// Escapes a pointer, so the compiler cannot drop a new/delete pair it sees as unused.
void* volatile g_sink = nullptr;
template <class T>
T* Keep(T* p) {
  // Storing to a volatile object is a visible side effect, so the allocation behind p has to
  // happen. Returning p with its type unchanged lets the caller delete it in the same expression.
  g_sink = p;
  return p;
}

bool AlignedTo(const void* p, std::size_t alignment) { return reinterpret_cast<std::uintptr_t>(p) % alignment == 0; }

TEST(AllocationCounter, EveryFormOfNewIsCountedAndFreedByItsDelete) {
  struct Case {
    const char* form;
    std::function<void()> run;
  };
  // Building this table may itself allocate, for the vector and the std::function objects, so it
  // is finished before the first count is read.
  const std::vector<Case> cases = {
      {"new T", [] { delete Keep(new int(1)); }},
      {"new T[]", [] { delete[] Keep(new int[3]); }},
      {"nothrow new T", [] { delete Keep(new (std::nothrow) int(1)); }},
      {"nothrow new T[]", [] { delete[] Keep(new (std::nothrow) int[3]); }},
      {"aligned new T",
       [] {
         Wide* w = Keep(new Wide);
         EXPECT_TRUE(AlignedTo(w, 64));
         delete w;
       }},
      {"aligned new T[]",
       [] {
         Wide* w = Keep(new Wide[2]);
         EXPECT_TRUE(AlignedTo(w, 64));
         delete[] w;
       }},
      {"aligned nothrow new T",
       [] {
         Wide* w = Keep(new (std::nothrow) Wide);
         EXPECT_TRUE(AlignedTo(w, 64));
         delete w;
       }},
      {"aligned nothrow new T[]", [] { delete[] Keep(new (std::nothrow) Wide[2]); }},
      {"operator new, sized delete", [] { ::operator delete(::operator new(24), 24); }},
      {"operator new[], sized delete[]", [] { ::operator delete[](::operator new[](24), 24); }},
      {"nothrow operator new, nothrow delete",
       [] { ::operator delete(::operator new(24, std::nothrow), std::nothrow); }},
      {"aligned operator new, sized aligned delete",
       [] {
         // 200 is not a multiple of 256, so this covers a size that does not fill whole alignment
         // units.
         void* p = ::operator new(200, std::align_val_t(256));
         EXPECT_TRUE(AlignedTo(p, 256));
         ::operator delete(p, 200, std::align_val_t(256));
       }},
      {"aligned operator new[], aligned nothrow delete[]",
       [] {
         void* p = ::operator new[](200, std::align_val_t(128), std::nothrow);
         ::operator delete[](p, std::align_val_t(128), std::nothrow);
       }},
      {"zero bytes", [] { ::operator delete(::operator new(0)); }},
  };
  for (const Case& c : cases) {
    // The count is read afresh for each case and compared as a difference, so earlier allocations
    // do not matter. Everything inside run() is included: a passing EXPECT_TRUE must not allocate,
    // or the difference would exceed 1.
    const long before = bl::test::AllocationCount();
    c.run();
    EXPECT_EQ(bl::test::AllocationCount() - before, 1) << c.form;
  }
}

}  // namespace
