// Every template of the game's content copies cleanly: no Ref in a copy still points into the
// template it came from (a component that forgot a Ref in VisitRefs would show up here), and no
// setting of a template is left behind by a component's copy constructor.
#include <gtest/gtest.h>

#include "content/Content.h"
#include "content/GameSprites.h"
#include "content/LevelCatalogue.h"
#include "game/enemies/Enemy_Base.h"
#include "platform/render/TextureLibrary.h"
#include "platform/ui/SpriteLibrary.h"
#include "tests/game/GameFixture.h"
#include "tests/support/CopyCheck.h"

namespace gametest {
namespace {

class ContentTemplatesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    content::RegisterTemplatesAndLevels(*engine);
    engine->RegisterScene("Scratch", [](bl::Scene&) {});
    engine->LoadScene("Scratch");
    names = engine->Templates().Names();
    ASSERT_FALSE(names.empty());
  }
  std::vector<std::string> names;
};

TEST_F(ContentTemplatesTest, EveryTemplateCopiesWithoutRefsIntoItsOriginal) {
  for (const std::string& name : names) {
    bl::GameObject* original = engine->Templates().Find(name);
    ASSERT_NE(original, nullptr) << name;
    bl::GameObject* copy = bl::Instantiate(*original);
    ASSERT_NE(copy, nullptr) << name;
    EXPECT_EQ(bl::test::RefsIntoOriginal(*original, *copy), std::vector<std::string>{}) << name;
  }
}

// The menu slider, the HUD and the end pages show a kind's own picture, not the stock one.
TEST_F(ContentTemplatesTest, EachMonsterKindHasAPortraitOfItsOwn) {
  const bl::TextureStore& store = bl::TextureLibrary::Store();
  std::vector<std::vector<uint8_t>> seen{store.Get(bl::SpriteLibrary::Find(content::sprites::kMonsterPortrait))->rgba};
  for (const std::string& name : names) {
    const auto* enemy = engine->Templates().Find(name)->GetComponent<Enemy_Base>();
    if (!enemy) continue;
    ASSERT_NE(enemy->monsterImage, 0u) << name;
    const bl::Bitmap* picture = store.Get(enemy->monsterImage);
    ASSERT_NE(picture, nullptr) << name;
    for (const auto& other : seen) EXPECT_NE(picture->rgba, other) << name << " looks like another portrait";
    seen.push_back(picture->rgba);
  }
  EXPECT_GT(seen.size(), 2u) << "no monster templates found";
}

// Both a template as built and a copy of it that has run (its Awake, Start and first frames
// set what they set) must copy every setting they hold.
TEST_F(ContentTemplatesTest, EveryTemplateAndARunningCopyKeepTheirSettingsInCopies) {
  for (const std::string& name : names) {
    bl::GameObject* original = engine->Templates().Find(name);
    ASSERT_NE(original, nullptr) << name;
    EXPECT_EQ(bl::test::SettingsLostInCopy(*original), std::vector<std::string>{}) << name;
    bl::GameObject* running = bl::Instantiate(*original);
    ASSERT_NE(running, nullptr) << name;
    engine->RunFrames(3, 1.f / 60.f);
    EXPECT_EQ(bl::test::SettingsLostInCopy(*running), std::vector<std::string>{}) << name << " after running";
  }
}

// The menu and level scenes hold the rest of the game's components with their authored settings;
// every object of them, once the scenes have run, copies them all.
TEST_F(ContentTemplatesTest, EveryObjectOfTheMenuAndLevelScenesKeepsItsSettingsInCopies) {
  const std::filesystem::path file = content::FindDataFile("levels.json");
  ASSERT_FALSE(file.empty()) << "data/levels.json not found from the test program";
  content::LevelCatalogue catalogue = content::LoadLevelCatalogue(file, *engine);
  ASSERT_TRUE(catalogue.ok()) << catalogue.error;
  content::RegisterMenuScene(*engine, catalogue.levels);
  ASSERT_NE(engine->LoadScene(content::kMenuScene), nullptr);
  engine->RunFrames(10, 1.f / 60.f);
  for (const auto& level : catalogue.levels) {
    if (engine->GetSceneByName(level->sceneName)) continue;
    ASSERT_NE(engine->LoadScene(level->sceneName), nullptr) << level->sceneName;
  }
  engine->RunFrames(10, 1.f / 60.f);
  size_t objects = 0;
  for (int i = 0; i < engine->SceneCount(); ++i)
    for (const bl::GameObject* root : engine->GetSceneAt(i)->roots()) {
      ++objects;
      EXPECT_EQ(bl::test::SettingsLostInCopy(*root), std::vector<std::string>{}) << root->name();
    }
  EXPECT_GT(objects, 5u);
}

}  // namespace
}  // namespace gametest
