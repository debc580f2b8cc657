// Environment dressing: each record's group hidden, then a few random props shown; the order of
// the records and missing or empty groups.
#include <gtest/gtest.h>

#include "game/flow/EnviromentManager.h"
#include "platform/core/Log.h"
#include "tests/game/GameFixture.h"

namespace gametest {
namespace {

using Kind = EnviromentObject::Type;

// Tests fill `level` and `groups` first and call Dress last, because Dress copies the group list
// into the manager.
class EnviromentTest : public GameTest {
 protected:
  EnviromentTest() {
    MakeSaveStore();
    level = MakeLevel("Level01", {}, 0);
    MakeCatalogue({level});
  }
  void Record(Kind kind, int count) {
    auto data = std::make_shared<EnviromentData>();
    data->objectType = kind;
    data->objectCount = count;
    level->enviromentDatas.push_back(data);
  }
  // A group of `props` props, all shown as authored.
  bl::GameObject& Group(Kind kind, int props) {
    bl::GameObject& parent = scene->CreateObject("Group");
    for (int i = 0; i < props; ++i) scene->CreateObject("Prop", &parent.transform());
    groups.push_back({&parent, kind});
    return parent;
  }
  // Builds the manager over the groups and runs its first frame.
  void Dress() {
    bl::GameObject& o = scene->CreateObject("Environment");
    // The object stays inactive while the component is added, so the group list is in place before
    // the manager wakes.
    o.SetActive(false);
    o.AddComponent<EnviromentManager>().enviromenstObject = groups;
    o.SetActive(true);
    Frames(1);
  }
  // Counts the direct children by their own active flag, so a hidden parent does not change the
  // result.
  static int Shown(const bl::GameObject& group) {
    int n = 0;
    for (const bl::Transform* child : group.transform().children()) n += child->gameObject().activeSelf() ? 1 : 0;
    return n;
  }

  std::shared_ptr<LevelInfo> level;
  bl::Scene* scene = &MakeScene("Level01");
  std::vector<EnviromentObject> groups;
};

TEST_F(EnviromentTest, ARecordHidesItsGroupAndShowsUpToItsCountOfRandomProps) {
  bl::GameObject& stones = Group(Kind::Stone, 10);
  bl::GameObject& untouched = Group(Kind::Grass, 4);
  bl::GameObject& none = Group(Kind::Water, 5);
  none.SetActive(false);
  Record(Kind::Stone, 3);
  Record(Kind::Water, 0);
  Dress();
  // A range, because the record's count is an upper limit: with 3 asked for, one, two or three of
  // the ten props may end up shown.
  EXPECT_GE(Shown(stones), 1);
  EXPECT_LE(Shown(stones), 3);
  EXPECT_TRUE(none.activeSelf()) << "the parent of a bound group is shown";
  EXPECT_EQ(Shown(none), 0) << "a count of 0 hides every prop";
  EXPECT_EQ(Shown(untouched), 4) << "a kind without a record keeps its authored props";
  // Dressing also binds the record to its group, which later code can read from objectsParent.
  EXPECT_EQ(level->enviromentDatas[0]->objectsParent.Get(), &stones);
}

TEST_F(EnviromentTest, OnlyTheFirstGroupOfAKindIsUsed) {
  bl::GameObject& first = Group(Kind::Fence, 3);
  bl::GameObject& second = Group(Kind::Fence, 3);
  Record(Kind::Fence, 0);
  Dress();
  EXPECT_EQ(Shown(first), 0);
  EXPECT_EQ(Shown(second), 3);
}

TEST_F(EnviromentTest, AKindWithNoGroupStopsTheDressingThere) {
  bl::GameObject& grass = Group(Kind::Grass, 6);
  bl::GameObject& stones = Group(Kind::Stone, 6);
  Record(Kind::Grass, 0);
  Record(Kind::Water, 2);  // no water group, never bound
  // Had this record been reached, its count of 0 would have hidden all six stones, so six still
  // shown proves that the loop stopped at the water record.
  Record(Kind::Stone, 0);
  Dress();
  EXPECT_EQ(Shown(grass), 0);
  EXPECT_EQ(Shown(stones), 6) << "records after the unbound one are left alone";
}

TEST_F(EnviromentTest, AnEmptyGroupIsSkippedWithALogLineAndTheRestAreDressed) {
  bl::LogCapture log;
  bl::GameObject& empty = Group(Kind::Trunk, 0);
  bl::GameObject& flowers = Group(Kind::Flower, 8);
  Record(Kind::Trunk, 2);
  Record(Kind::Flower, 1);
  Dress();
  EXPECT_TRUE(empty.activeSelf());
  EXPECT_EQ(log.Count("has no props", bl::LogLevel::Warning), 1);
  // Exact here, since a count of 1 leaves no room between the lower and upper limit. It also shows
  // that an empty group, unlike a missing one, does not end the loop.
  EXPECT_EQ(Shown(flowers), 1);
}

}  // namespace
}  // namespace gametest
