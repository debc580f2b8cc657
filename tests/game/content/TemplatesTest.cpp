// Every template of the game's content copies cleanly: no Ref in a copy still points into the
// template it came from (a component that forgot a Ref in VisitRefs would show up here).
#include <gtest/gtest.h>

#include "content/Content.h"
#include "tests/game/GameFixture.h"
#include "tests/support/CopyCheck.h"

namespace gametest {
namespace {

class ContentTemplatesTest : public GameTest {};

TEST_F(ContentTemplatesTest, EveryTemplateCopiesWithoutRefsIntoItsOriginal) {
  content::RegisterTemplatesAndLevels(*engine);
  engine->RegisterScene("Scratch", [](bl::Scene&) {});
  engine->LoadScene("Scratch");
  const std::vector<std::string> names = engine->Templates().Names();
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    bl::GameObject* original = engine->Templates().Find(name);
    ASSERT_NE(original, nullptr) << name;
    bl::GameObject* copy = bl::Instantiate(*original);
    ASSERT_NE(copy, nullptr) << name;
    EXPECT_EQ(bl::test::RefsIntoOriginal(*original, *copy), std::vector<std::string>{}) << name;
  }
}

}  // namespace
}  // namespace gametest
