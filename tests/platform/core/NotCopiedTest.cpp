#include "platform/core/NotCopied.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Math.h"

namespace bl {
namespace {

// What a component holds: settings that copy, state that starts afresh in every copy.
struct Holder {
  int setting = 1;
  NotCopied<int32_t, -1> index;
  NotCopied<bool> reported;
  NotCopied<float, 1> scale;
  NotCopied<Vec3, 1> base;
  NotCopied<std::vector<int>> cache;
  NotCopied<std::shared_ptr<std::string>> shared;
  NotCopied<const int*> seen;
};

// Each of these would copy run-time state, or quietly not do what it reads as.
static_assert(!std::is_copy_assignable_v<NotCopied<int>>);
static_assert(!std::is_copy_assignable_v<NotCopied<std::vector<int>>>);
static_assert(!std::is_convertible_v<const NotCopied<int>&, NotCopied<int>>);  // `auto i = index;`
static_assert(!std::is_convertible_v<const NotCopied<std::vector<int>>&, NotCopied<std::vector<int>>>);
static_assert(!std::is_constructible_v<NotCopied<int, -1>, int>);  // the fresh value is in the type only

TEST(NotCopiedTest, FreshValueComesFromTheTypeAndEveryCopyStartsThere) {
  Holder h;
  EXPECT_EQ(h.index, -1);
  EXPECT_FALSE(h.reported);
  EXPECT_EQ(h.scale, 1.f);
  EXPECT_EQ(Vec3(h.base), Vec3(1.f));
  EXPECT_TRUE(h.cache.empty());
  EXPECT_EQ(h.shared, nullptr);

  const int target = 5;
  h.setting = 9;
  h.index = 3;
  h.reported = true;
  h.scale = 2.5f;
  h.base = Vec3(4.f);
  h.cache = {1, 2};
  h.shared = std::make_shared<std::string>("cell");
  h.seen = &target;

  const Holder copy(h);
  EXPECT_EQ(copy.setting, 9);
  EXPECT_EQ(copy.index, -1);
  EXPECT_FALSE(copy.reported);
  EXPECT_EQ(copy.scale, 1.f);
  EXPECT_EQ(Vec3(copy.base), Vec3(1.f));
  EXPECT_TRUE(copy.cache.empty());
  EXPECT_EQ(copy.shared, nullptr);
  EXPECT_EQ(copy.seen.get(), nullptr);
  // The original keeps its state.
  EXPECT_EQ(h.index, 3);
  EXPECT_EQ(h.cache.size(), 2u);
  EXPECT_EQ(*h.shared, "cell");
  EXPECT_EQ(h.seen.get(), &target);
}

TEST(NotCopiedTest, ReadsAndWritesLikeTheValueItHolds) {
  Holder h;
  h.index = 4;
  ++h.index;
  h.index += 2;
  const int32_t i = h.index;
  EXPECT_EQ(i, 7);
  h.reported = !h.reported;
  EXPECT_TRUE(h.reported);
  EXPECT_EQ(std::min(h.scale.get(), 0.5f), 0.5f);
  h.base.x = 3.f;
  EXPECT_EQ(h.base * 2.f, Vec3(6.f, 2.f, 2.f));
  h.cache.push_back(8);
  int sum = 0;
  for (int v : h.cache) sum += v;
  EXPECT_EQ(sum, 8);
  h.shared = std::make_shared<std::string>("abc");
  EXPECT_EQ(h.shared->size(), 3u);  // a smart pointer is reached through
  const std::string s = "xyz";
  NotCopied<const std::string*> p;
  p = &s;
  EXPECT_EQ(p->size(), 3u);  // so is a plain one

  // Moving keeps the value (only copies start afresh).
  Holder moved(std::move(h));
  EXPECT_EQ(moved.index, 7);
  EXPECT_EQ(moved.cache.size(), 1u);
}

}  // namespace
}  // namespace bl
