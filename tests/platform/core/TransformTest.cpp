// Cached world values and change stamps: every way a pose can change must reach the cache and
// the stamp of the node and of everything below it, and nothing else.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/EngineFixture.h"

namespace bl {
namespace {

// World values straight from the local ones, walking the chain on every call.
Mat4 ChainMatrix(const Transform& t) {
  // Read right to left: scale first, then rotation, then translation. Parents multiply from the
  // left, so the outermost one is applied last.
  const Mat4 local = glm::translate(Mat4(1.f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
                     glm::scale(Mat4(1.f), t.localScale());
  return t.parent() ? ChainMatrix(*t.parent()) * local : local;
}
Quat ChainRotation(const Transform& t) {
  return t.parent() ? ChainRotation(*t.parent()) * t.localRotation() : t.localRotation();
}
// A plain product per component. It leaves out the shear that a rotated child gets under a
// non-uniformly scaled parent, which the matrix does carry.
Vec3 ChainScale(const Transform& t) { return t.parent() ? ChainScale(*t.parent()) * t.localScale() : t.localScale(); }

::testing::AssertionResult Near(const float* got, const float* want, int n, const char* what) {
  for (int i = 0; i < n; ++i) {
    // Absolute up to a magnitude of 1 and relative above it: an expected 50 allows a difference of
    // 0.005.
    const float tolerance = 1e-4f * std::max(1.f, std::abs(want[i]));
    // Written as a negated comparison so that a NaN on either side fails; a plain greater-than
    // test would let it pass.
    if (!(std::abs(got[i] - want[i]) <= tolerance))
      return ::testing::AssertionFailure() << what << "[" << i << "] is " << got[i] << ", the chain gives " << want[i];
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult MatchesChain(const Transform& t) {
  const Mat4 m = ChainMatrix(t);
  const Mat4 got = t.LocalToWorldMatrix();
  // Equal, not near: the cached matrix takes the full products' very roundings (a zero may differ
  // in sign only), so a faster way to build it changes no seeded run.
  for (int i = 0; i < 16; ++i)
    if (!(got[i / 4][i % 4] == m[i / 4][i % 4]))
      return ::testing::AssertionFailure() << "matrix[" << i << "] is " << got[i / 4][i % 4] << ", the chain gives "
                                           << m[i / 4][i % 4];
  const Vec3 p = t.position(), wantP = t.parent() ? Vec3(ChainMatrix(*t.parent()) * Vec4(t.localPosition(), 1.f))
                                                  : t.localPosition();
  if (auto r = Near(&p.x, &wantP.x, 3, "position"); !r) return r;
  Quat q = t.rotation(), wantQ = ChainRotation(t);
  if (glm::dot(q, wantQ) < 0) q = -q;
  if (auto r = Near(&q.x, &wantQ.x, 4, "rotation"); !r) return r;
  const Vec3 s = t.lossyScale(), wantS = ChainScale(t);
  if (auto r = Near(&s.x, &wantS.x, 3, "lossyScale"); !r) return r;
  const Vec3 probe(0.3f, -1.f, 2.f);
  const Vec3 local = t.InverseTransformPoint(probe), wantLocal = Vec3(glm::inverse(m) * Vec4(probe, 1.f));
  return Near(&local.x, &wantLocal.x, 3, "InverseTransformPoint");
}

// Euler angles to a rotation takes the three axis turns' product; zero turns skip their sine and
// cosine, which must leave every bit as the full product has it, zeros' signs included.
TEST(EulerToQuatTest, MatchesTheFullProductBitForBit) {
  const float angles[] = {0.f, -0.f, 1e-30f, -3.5f, 45.f, 90.f, -90.f, 179.99f, 180.f, -270.f, 720.f};
  for (float x : angles)
    for (float y : angles)
      for (float z : angles) {
        const Vec3 r = glm::radians(Vec3(x, y, z));
        const Quat want = glm::normalize(glm::angleAxis(r.y, kUp) * glm::angleAxis(r.x, kRight) *
                                         glm::angleAxis(r.z, kForward));
        const Quat got = EulerToQuat({x, y, z});
        ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0) << x << " " << y << " " << z;
      }
}

class TransformTest : public test::EngineTest {
 protected:
  // Create puts objects into the active scene, so the scene has to exist before the first Make.
  TransformTest() { MakeScene(); }
  static Transform& Make(const char* name, Transform* parent = nullptr) {
    return GameObject::Create(name, parent).transform();
  }
};

// Random changes of every kind on a small forest, with reads in between that fill the caches
// partly; after each change a few nodes are compared with the uncached chain, and a node whose
// world pose moved since its stamp was last read must show a new stamp.
TEST_F(TransformTest, CachedWorldValuesAndStampsFollowEveryKindOfChange) {
  // The fixed seed repeats the same sequence of operations from run to run, so the step number in
  // a failure message can be found again.
  std::mt19937 rng(99);
  auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  // n must be at least 1, since n - 1 would wrap around for 0.
  auto pick = [&](size_t n) { return static_cast<size_t>(std::uniform_int_distribution<size_t>(0, n - 1)(rng)); };
  auto vec = [&](float r) { return Vec3(uniform(-r, r), uniform(-r, r), uniform(-r, r)); };

  std::vector<Transform*> nodes;
  for (int i = 0; i < 12; ++i) {
    // The first three nodes are roots. Each later one picks its parent among the nodes already
    // made, so the starting forest cannot contain a loop.
    Transform* parent = i < 3 ? nullptr : nodes[pick(nodes.size())];
    nodes.push_back(&Make(("N" + std::to_string(i)).c_str(), parent));
  }
  // The stamp and world matrix from the node's last check. They are stored together, so a later
  // difference in one can be held against the other.
  struct Seen {
    uint64_t stamp;
    Mat4 world;
  };
  std::vector<Seen> seen;
  for (Transform* t : nodes) seen.push_back({t->changeStamp(), ChainMatrix(*t)});

  for (int op = 0; op < 3000; ++op) {
    Transform& t = *nodes[pick(nodes.size())];
    std::string what;
    switch (pick(9)) {
      case 0: t.SetLocalPosition(vec(5)); what = "SetLocalPosition"; break;
      case 1: t.SetLocalEulerAngles(vec(180)); what = "SetLocalEulerAngles"; break;
      case 2: {
        // Near 1, so that twelve levels stay well conditioned for the comparison.
        const float u = uniform(0.8f, 1.25f);
        t.SetLocalScale(pick(2) ? Vec3(u) : Vec3(u, uniform(0.8f, 1.25f), uniform(0.8f, 1.25f)));
        what = "SetLocalScale";
        break;
      }
      case 3: t.SetPosition(vec(10)); what = "SetPosition"; break;
      case 4: t.SetRotation(EulerToQuat(vec(180))); what = "SetRotation"; break;
      case 5: {
        Transform* p = pick(4) == 0 ? nullptr : nodes[pick(nodes.size())];
        // Taking a parent from below t would close a loop, so t becomes a root instead.
        if (p && p->IsChildOf(t)) p = nullptr;
        const bool keep = pick(2);
        t.SetParent(p, keep);
        what = std::string("SetParent, keep ") + (keep ? "world" : "local");
        break;
      }
      case 6: t.Translate(vec(1)); what = "Translate"; break;
      case 7: t.LookAt(vec(10)); what = "LookAt"; break;
      default: {  // reads only, each filling one cached value
        const Transform& r = *nodes[pick(nodes.size())];
        switch (pick(5)) {
          case 0: (void)r.position(); break;
          case 1: (void)r.rotation(); break;
          case 2: (void)r.lossyScale(); break;
          case 3: (void)r.WorldToLocalMatrix(); break;
          default: (void)r.forward(); break;
        }
        what = "a read";
      }
    }
    // Checking every node would refill all caches at each step. With two, the others carry stale
    // or half-filled caches through several changes before they are read.
    for (int k = 0; k < 2; ++k) {
      const size_t i = pick(nodes.size());
      const Transform& n = *nodes[i];
      ASSERT_TRUE(MatchesChain(n)) << n.gameObject().name() << " after " << what << " on " << t.gameObject().name()
                                   << " (step " << op << ")";
      // Read after MatchesChain has already refreshed the cached values: that refresh must not
      // hide the change from someone who watches only the stamp.
      const uint64_t stamp = n.changeStamp();
      const Mat4 world = ChainMatrix(n);
      ASSERT_GE(stamp, seen[i].stamp);
      // The comparison is exact and works one way only. A moved node needs a new stamp, but a new
      // stamp with an unchanged matrix is allowed, for instance when a value was changed and then
      // restored.
      if (world != seen[i].world) {
        ASSERT_NE(stamp, seen[i].stamp) << n.gameObject().name() << " moved without a new stamp, after " << what
                                        << " on " << t.gameObject().name() << " (step " << op << ")";
      }
      seen[i] = {stamp, world};
    }
  }
}

TEST_F(TransformTest, ChangeStampGrowsForTheNodeItsDescendantsAndNothingElse) {
  Transform& root = Make("R");
  Transform& child = Make("C", &root);
  Transform& grandchild = Make("G", &child);
  Transform& sibling = Make("S", &root);
  Transform& other = Make("O");
  root.SetPosition({1, 2, 3});
  child.SetLocalPosition({0, 1, 0});
  const std::vector<std::pair<char, Transform*>> all = {
      {'R', &root}, {'C', &child}, {'G', &grandchild}, {'S', &sibling}, {'O', &other}};

  struct Case {
    const char* what;
    std::function<void()> change;
    const char* grows;  // the nodes whose stamp must grow; every other one must stay
  };
  // The cases run in order on the same nodes and build on each other: the last one expects only O
  // to grow because the case before it took the child away from there.
  const Case cases[] = {
      {"root moves", [&] { root.SetLocalPosition({4, 0, 0}); }, "RCGS"},
      {"child turns", [&] { child.SetLocalEulerAngles({0, 30, 0}); }, "CG"},
      {"grandchild scales", [&] { grandchild.SetLocalScale({2, 1, 1}); }, "G"},
      {"root moves twice", [&] { root.Translate({1, 0, 0}); root.Translate({1, 0, 0}); }, "RCGS"},
      {"equal values written", [&] {
         child.SetLocalPosition(child.localPosition());
         child.SetLocalRotation(child.localRotation());
         child.SetLocalScale(child.localScale());
         // This root has no parent, so its world position equals its local one and no conversion
         // can round it into a different value.
         root.SetPosition(root.position());
       }, ""},
      {"everything read", [&] {
         for (auto& [name, t] : all) {
           (void)t->position();
           (void)t->LocalToWorldMatrix();
           (void)t->WorldToLocalMatrix();
           (void)t->lossyScale();
         }
       }, ""},
      {"sibling order changed", [&] { sibling.SetAsFirstSibling(); }, ""},
      {"child moved under another root, keeping its world placement", [&] { child.SetParent(&other, true); }, "CG"},
      {"child moved back, keeping its local placement", [&] { child.SetParent(&root, false); }, "CG"},
      {"the other root moves, no longer above anything", [&] { other.SetPosition({0, 0, 9}); }, "O"},
  };
  for (const Case& c : cases) {
    // Taken afresh for each case, so growth left over from an earlier case cannot satisfy this
    // one.
    std::vector<uint64_t> before;
    for (auto& [name, t] : all) before.push_back(t->changeStamp());
    c.change();
    for (size_t i = 0; i < all.size(); ++i) {
      // Looks up the node's letter in the list: "CG" selects the child and the grandchild, and an
      // empty list selects nobody, so all five stamps must stay.
      const bool mustGrow = std::string(c.grows).find(all[i].first) != std::string::npos;
      const uint64_t after = all[i].second->changeStamp();
      if (mustGrow) EXPECT_GT(after, before[i]) << all[i].first << " after: " << c.what;
      else EXPECT_EQ(after, before[i]) << all[i].first << " after: " << c.what;
    }
  }

  // A reader of the deepest node alone sees every change above it, though nobody reads between.
  uint64_t last = grandchild.changeStamp();
  // The root's x goes through 0, 1 and 2, starting from a different value, so each round is a real
  // change; writing an equal value would leave the stamp alone.
  for (int i = 0; i < 3; ++i) {
    root.SetLocalPosition({static_cast<float>(i), 0, 0});
    child.SetLocalPosition({0, static_cast<float>(i), 0});
    const uint64_t now = grandchild.changeStamp();
    EXPECT_GT(now, last) << "round " << i;
    last = now;
  }
}

TEST_F(TransformTest, CopiesMadeUnderAParentWhoseValuesWereReadStartAtTheirOwnPlacement) {
  Transform& original = Make("Original");
  original.SetLocalPosition({0, 0, 2});
  Transform& part = Make("Part", &original);
  part.SetLocalPosition({1, 0, 0});
  Transform& holder = Make("Holder");
  holder.SetPosition({10, 0, 0});
  holder.SetEulerAngles({0, 90, 0});
  (void)holder.LocalToWorldMatrix();  // the holder's caches are filled before the copies arrive

  GameObject* copy = Instantiate(original.gameObject(), &holder);
  ASSERT_NE(copy, nullptr);
  Transform& copyPart = *copy->transform().GetChild(0);
  EXPECT_TRUE(MatchesChain(copy->transform()));
  EXPECT_TRUE(MatchesChain(copyPart));
  // The copy keeps its local placement under the holder, whose yaw of 90 turns +Z to +X and +X to
  // -Z. The copy's (0, 0, 2) becomes (2, 0, 0) and the part's (1, 0, 0) becomes (0, 0, -1); added
  // to (10, 0, 0) that gives (12, 0, -1).
  EXPECT_NEAR(glm::distance(copyPart.position(), Vec3(12, 0, -1)), 0.f, 1e-4f);

  // This overload takes a world placement, so the holder's offset and yaw do not show: the part
  // sits at (0, 5, 0) + (1, 0, 0).
  GameObject* placed = Instantiate(original.gameObject(), Vec3(0, 5, 0), IdentityRotation(), &holder);
  ASSERT_NE(placed, nullptr);
  EXPECT_NEAR(glm::distance(placed->transform().GetChild(0)->position(), Vec3(1, 5, 0)), 0.f, 1e-4f);

  // Reading the stamp first gives a baseline; moving the holder must then reach a node two levels
  // down that joined the hierarchy as part of a copy.
  const uint64_t stamp = copyPart.changeStamp();
  holder.SetPosition({20, 0, 0});
  EXPECT_GT(copyPart.changeStamp(), stamp);
  EXPECT_TRUE(MatchesChain(copyPart));
  EXPECT_TRUE(MatchesChain(*original.GetChild(0))) << "the original is not touched by moving its copy's parent";
}

TEST_F(TransformTest, ReadsAndWritesAllocateNothing) {
  Transform& root = Make("Root");
  std::vector<Transform*> chain{&root};
  // The chain is built before the count is taken, because creating objects and growing the vector
  // may allocate.
  for (int i = 0; i < 6; ++i) chain.push_back(&Make("Link", chain.back()));
  Transform& leaf = *chain.back();
  const long before = test::AllocationCount();
  float sum = 0;
  for (int i = 0; i < 100; ++i) {
    root.SetLocalPosition({static_cast<float>(i), 0, 0});
    // Turning a node in the middle, between writes to the root and the leaf, makes the changes
    // enter the chain at three depths.
    chain[3]->SetLocalEulerAngles({0, static_cast<float>(i), 0});
    leaf.SetPosition({0, 1, static_cast<float>(i)});
    // Adding up the results gives every read a use; the final check needs only a finite sum, not a
    // particular value.
    sum += leaf.position().x + leaf.rotation().w + leaf.lossyScale().y + leaf.WorldToLocalMatrix()[3][0] +
           static_cast<float>(leaf.changeStamp() & 1u);
  }
  EXPECT_EQ(test::AllocationCount(), before);
  EXPECT_TRUE(std::isfinite(sum));
}

}  // namespace
}  // namespace bl
