// A bar hides by deactivating its own object, so on an owner's root it would hide the owner: every
// bar of the game's templates and level scenes sits on a child object.
#include <gtest/gtest.h>

#include "content/Content.h"
#include "game/weapons/HealthBar_Base.h"
#include "tests/game/GameFixture.h"

namespace gametest {
namespace {

class HealthBarContentTest : public GameTest {};

TEST_F(HealthBarContentTest, EveryBarOfTheContentSitsOnAChildObject) {
  bl::LogCapture log;
  content::RegisterTemplatesAndLevels(*engine);
  int bars = 0;
  auto check = [&](const bl::GameObject& root, const std::string& where) {
    for (HealthBar_Base* bar : root.GetComponentsInChildren<HealthBar_Base>(true)) {
      ++bars;
      EXPECT_NE(bar->transform().parent(), nullptr) << where << ": " << bar->gameObject().name();
    }
  };
  for (const std::string& name : engine->Templates().Names()) check(*engine->Templates().Find(name), name);
  for (const char* level : {"Level01", "Level02"}) {
    bl::Scene* scene = engine->LoadScene(level);
    ASSERT_NE(scene, nullptr) << level;
    for (bl::GameObject* root : scene->roots()) check(*root, level);
    engine->UnloadScene(*scene);
  }
  EXPECT_GT(bars, 0) << "the walls carry bars";
  EXPECT_EQ(log.Count("sits on a root object"), 0);
}

}  // namespace
}  // namespace gametest
