// Dressing a model: exactly one head and one body part of the skin shown, bad numbers handled.
#include <gtest/gtest.h>

#include "game/shop/DataManager.h"
#include "game/shop/SkinManager.h"
#include "tests/game/GameFixture.h"

namespace gametest {
namespace {

class SkinManagerTest : public GameTest {
 protected:
  SkinManagerTest() {
    MakeSaveStore();
    Menu().CreateObject("Data").AddComponent<DataManager>().allSkins = {
        {"A", 2, 0, 0}, {"A", 1, 1, 0}, {"B", 5, 2, 0}, {"B", 0, -1, 0}};
  }
  // A model with `heads` head parts and `bodies` body parts.
  SkinManager& Model(int heads, int bodies) {
    bl::GameObject& root = Menu().CreateObject("Model");
    auto& skins = root.AddComponent<SkinManager>();
    for (int i = 0; i < heads; ++i) skins.headSkins.emplace_back(&Menu().CreateObject("head", &root.transform()));
    for (int i = 0; i < bodies; ++i) skins.bodySkins.emplace_back(&Menu().CreateObject("body", &root.transform()));
    return skins;
  }
  static std::vector<int> Shown(const std::vector<bl::Ref<bl::GameObject>>& parts) {
    std::vector<int> on;
    for (size_t i = 0; i < parts.size(); ++i)
      if (parts[i]->activeSelf()) on.push_back(static_cast<int>(i));
    return on;
  }
};

TEST_F(SkinManagerTest, ShowsExactlyTheSkinsPartsAndHidesTheRest) {
  struct Case {
    int skin;
    std::vector<int> heads, bodies;
  };
  SkinManager& model = Model(3, 3);
  // Skin 1 after skin 0 (same model): still one of each; numbers outside the arrays: none of that kind.
  for (const Case& c : {Case{0, {2}, {0}}, Case{1, {1}, {1}}, Case{2, {}, {2}}, Case{3, {0}, {}}}) {
    model.SetSkin(c.skin);
    EXPECT_EQ(Shown(model.headSkins), c.heads) << "skin " << c.skin;
    EXPECT_EQ(Shown(model.bodySkins), c.bodies) << "skin " << c.skin;
    EXPECT_EQ(model.WornSkin(), c.skin);
  }
}

TEST_F(SkinManagerTest, FewerBodiesThanHeadsAndAnIndexOutsideTheTable) {
  SkinManager& model = Model(3, 1);
  model.SetSkin(0);  // head 2 lies past the single body part
  EXPECT_EQ(Shown(model.headSkins), std::vector<int>{2});
  EXPECT_EQ(Shown(model.bodySkins), std::vector<int>{0});

  bl::LogCapture log;
  for (int bad : {-1, 4, 1000}) model.SetSkin(bad);
  EXPECT_EQ(log.Count("no skin", bl::LogLevel::Warning), 3);
  EXPECT_EQ(model.WornSkin(), 0);
  EXPECT_EQ(Shown(model.headSkins), std::vector<int>{2}) << "left as it was";
}

TEST_F(SkinManagerTest, FirstFrameWearsTheSavedSkinUnlessDressedBefore) {
  SaveOrLoadManager::instance->CurrentSkinIndex(1);
  SkinManager& fresh = Model(3, 3);
  SkinManager& previewed = Model(3, 3);
  previewed.SetSkin(0);  // the shop dressed it before its first frame
  Frames(2);
  EXPECT_EQ(fresh.WornSkin(), 1);
  EXPECT_EQ(Shown(fresh.headSkins), std::vector<int>{1});
  EXPECT_EQ(previewed.WornSkin(), 0);
  EXPECT_EQ(Shown(previewed.headSkins), std::vector<int>{2});
}

}  // namespace
}  // namespace gametest
