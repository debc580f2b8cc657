#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/EngineFixture.h"

namespace bl::test {
namespace {

class Counter : public Behaviour {
  BL_COMPONENT(Counter)
 public:
  int hits = 0;
  void Hit(int) { ++hits; }
};

using EventTest = EngineTest;

TEST_F(EventTest, ListenersChangedDuringAnInvokeFollowTheRules) {
  // Added during an invoke: first called by the next one. Removed during an invoke: not called
  // from then on, not even later in the same invoke.
  Event<int> e;
  std::vector<std::string> calls;
  int idB = 0, idC = 0;
  const std::string tag(64, 'b');  // heap-held, so a listener freed while running is caught
  e.AddListener([&](int v) {
    calls.push_back("a" + std::to_string(v));
    if (v == 1) {
      e.RemoveListener(idC);
      e.AddListener([&](int w) { calls.push_back("d" + std::to_string(w)); });
    }
  });
  idB = e.AddListener([&, tag](int v) {
    if (v == 1) e.RemoveListener(idB);  // itself, while running
    calls.push_back(tag.substr(0, 1) + std::to_string(v));
  });
  idC = e.AddListener([&](int v) { calls.push_back("c" + std::to_string(v)); });
  EXPECT_EQ(e.ListenerCount(), 3u);
  e.Invoke(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1"}));
  EXPECT_EQ(e.ListenerCount(), 2u);
  calls.clear();
  e.Invoke(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"a2", "d2"}));

  // Nested invokes see the same rules; the list is tidied once the outermost one ends.
  Event<> n;
  std::vector<std::string> order;
  int depth = 0, idZ = 0;
  n.AddListener([&] {
    order.push_back("x");
    if (depth++ == 0) n.Invoke();
    --depth;
  });
  n.AddListener([&] {
    order.push_back("y");
    n.RemoveListener(idZ);
  });
  idZ = n.AddListener([&] { order.push_back("z"); });
  n.Invoke();
  EXPECT_EQ(order, (std::vector<std::string>{"x", "x", "y", "y"}));
  EXPECT_EQ(n.ListenerCount(), 2u);

  // Scene-data listeners added during an invoke also wait for the next one.
  Counter& counter = GameObject::Create("Counter").AddComponent<Counter>();
  Event<int> p;
  p.AddListener([&](int) {
    if (p.PersistentListenerCount() == 0) p.AddPersistentListener(counter, &Counter::Hit);
  });
  p.Invoke(0);
  EXPECT_EQ(counter.hits, 0);
  p.Invoke(0);
  EXPECT_EQ(counter.hits, 1);
}

TEST_F(EventTest, InvokeAllocatesNothing) {
  Counter& counter = GameObject::Create("Counter").AddComponent<Counter>();
  Event<int> e;
  e.AddPersistentListener(counter, &Counter::Hit);
  int sum = 0;
  for (int i = 0; i < 3; ++i) e.AddListener([&sum](int v) { sum += v; });
  e.Invoke(1);
  const long before = AllocationCount();
  for (int i = 0; i < 100; ++i) e.Invoke(1);
  EXPECT_EQ(AllocationCount(), before);
  EXPECT_EQ(sum, 303);
  EXPECT_EQ(counter.hits, 101);
}

struct Probe {
  int* formatted;
};
std::ostream& operator<<(std::ostream& out, const Probe& p) {
  ++*p.formatted;
  return out << "probe";
}

TEST(LogTest, ASuppressedLineIsNeitherFormattedNorAllocated) {
  int formatted = 0;
  Log::SetMinimumLevel(LogLevel::Warning);
  const long before = AllocationCount();
  for (int i = 0; i < 10; ++i) {
    Log::Debug("TEST", "value ", Probe{&formatted}, " ", i);
    Log::Info("TEST", "value ", Probe{&formatted}, " ", i);
  }
  const long after = AllocationCount();
  Log::SetMinimumLevel(LogLevel::Info);
  EXPECT_EQ(formatted, 0);
  EXPECT_EQ(after, before);

  LogCapture capture;  // takes every level
  Log::Debug("TEST", Probe{&formatted});
  EXPECT_EQ(formatted, 1);
  EXPECT_TRUE(capture.Contains("probe"));
}

}  // namespace
}  // namespace bl::test
