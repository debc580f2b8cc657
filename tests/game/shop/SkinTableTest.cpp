// data/skins.json: the game's own file loads; a broken one is refused with a message naming the
// file, the entry and the problem.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "content/Content.h"
#include "content/Skins.h"
#include "platform/core/Engine.h"
#include "platform/render/TextureLibrary.h"
#include "platform/ui/SpriteLibrary.h"
#include "tests/support/EngineFixture.h"

namespace {

class SkinTableTest : public bl::test::EngineTest {
 protected:
  // The parser checks each templateName against the registered templates, so these must exist
  // before any text is parsed.
  SkinTableTest() { content::RegisterCharacterTemplates(*engine); }
  // The second argument is only the name that error messages give for the source; no file is read.
  content::SkinTable Parse(std::string_view text) { return content::ParseSkinTable(text, "skins.json", *engine); }
};

TEST_F(SkinTableTest, TheGamesFileHoldsSkinsOfAtLeastTwoModelsEachWithItsMenuTemplate) {
  const content::SkinTable table = content::LoadSkinTable(content::FindDataFile("skins.json"), *engine);
  ASSERT_TRUE(table.ok()) << table.error;
  std::set<std::string> models;
  for (const PlayerSkin& skin : table.skins) {
    models.insert(skin.templateName);
    EXPECT_TRUE(engine->Templates().Has(skin.templateName + "_MENU")) << skin.templateName;
    // 0 is the handle that stands for no picture.
    EXPECT_NE(skin.image, 0u) << "every skin has a picture";
  }
  EXPECT_GE(table.skins.size(), 8u);
  EXPECT_GE(models.size(), 2u);
  // No two pictures alike: a tenth of the pixels at least differs between any two, so a
  // repeated colour or shape in the parts shows here.
  const bl::TextureStore& store = bl::TextureLibrary::Store();
  // The inner loop starts at a + 1, so each pair is compared once and no skin is compared with
  // itself.
  for (size_t a = 0; a < table.skins.size(); ++a)
    for (size_t b = a + 1; b < table.skins.size(); ++b) {
      const bl::Bitmap* x = store.Get(table.skins[a].image);
      const bl::Bitmap* y = store.Get(table.skins[b].image);
      ASSERT_TRUE(x && y);
      // Equal sizes are required because the loop below uses the same offset into both buffers.
      ASSERT_EQ(x->rgba.size(), y->rgba.size());
      size_t differ = 0;
      // Four bytes make one pixel, and a pixel counts as different if any of its four bytes
      // differs.
      for (size_t i = 0; i < x->rgba.size(); i += 4)
        differ += !std::equal(&x->rgba[i], &x->rgba[i] + 4, &y->rgba[i]);
      // The size divided by 4 is the number of pixels. For a picture of 4096 pixels, 409 different
      // ones give 4090 and fail, while 410 give 4100 and pass.
      EXPECT_GT(differ * 10, x->rgba.size() / 4) << "skins " << a << " and " << b;
    }
}

TEST_F(SkinTableTest, ReadsEveryFieldAndDrawsAPortraitWhenNoImageIsNamed) {
  // The first entry names no image and must still get a picture; the second names a sprite and
  // must get exactly that one.
  const content::SkinTable table = Parse(R"({"skins": [
      {"templateName": "Scout", "headSkinNumber": 2, "bodySkinNumber": 1},
      {"templateName": "Trooper", "headSkinNumber": 0, "bodySkinNumber": 0, "image": "star"}]})");
  ASSERT_TRUE(table.ok()) << table.error;
  ASSERT_EQ(table.skins.size(), 2u);
  EXPECT_EQ(table.skins[0].templateName, "Scout");
  EXPECT_EQ(table.skins[0].headSkinNumber, 2);
  EXPECT_EQ(table.skins[0].bodySkinNumber, 1);
  EXPECT_NE(table.skins[0].image, 0u);
  EXPECT_EQ(table.skins[1].image, bl::SpriteLibrary::Find("star"));
}

TEST_F(SkinTableTest, ABrokenFileIsRefusedNamingTheEntryAndTheProblem) {
  // A valid entry to splice into the cases, so that the fault beside it is the only one. Using it
  // twice is itself a fault, as two skins may not look the same.
  const std::string ok = R"({"templateName": "Trooper", "headSkinNumber": 0, "bodySkinNumber": 0})";
  struct Case {
    std::string text;
    std::vector<std::string> said;
  };
  // Each case pairs a text with the pieces its message must contain. Entries are numbered from 0,
  // so the stray 3 after a valid entry is "skin 1", and head number 6 is one past the highest
  // allowed, 5.
  const Case cases[] = {
      {"{", {"skins.json: ", "not valid JSON"}},
      {"[]", {"must be an object"}},
      {R"({"skins": []})", {"at least one skin"}},
      {R"({"skin": [)" + ok + "]}", {"unknown field skin"}},
      {R"({"skins": [)" + ok + R"(, 3]})", {"skin 1:", "must be an object"}},
      {R"({"skins": [{"templateName": "Nobody", "headSkinNumber": 0, "bodySkinNumber": 0}]})",
       {"skin 0 (\"Nobody\")", "no character template 'Nobody_MENU'"}},
      {R"({"skins": [{"templateName": "", "headSkinNumber": 0, "bodySkinNumber": 0}]})", {"templateName must be"}},
      {R"({"skins": [{"templateName": "Scout", "headSkinNumber": 6, "bodySkinNumber": 0}]})",
       {"skin 0 (\"Scout\")", "headSkinNumber must be a whole number from 0 to 5, not 6"}},
      {R"({"skins": [{"templateName": "Scout", "headSkinNumber": 0, "bodySkinNumber": 1.5}]})",
       {"bodySkinNumber must be", "not 1.5"}},
      {R"({"skins": [{"templateName": "Scout", "headSkinNumber": 0}]})", {"missing field bodySkinNumber"}},
      {R"({"skins": [{"templateName": "Scout", "headSkinNumber": 0, "bodySkinNumber": 0, "colour": 1}]})",
       {"unknown field colour"}},
      {R"({"skins": [{"templateName": "Scout", "headSkinNumber": 0, "bodySkinNumber": 0, "image": "nope"}]})",
       {"image 'nope' is not a sprite"}},
      {R"({"skins": [)" + ok + "," + ok + "]}", {"skin 1 (\"Trooper\")", "looks the same as skin 0"}},
      {R"({"skins": [{"templateName": "Scout", "headSkinNumber": 0, "headSkinNumber": 1, "bodySkinNumber": 0}]})",
       {"duplicate key"}},
  };
  for (const Case& c : cases) {
    const content::SkinTable table = Parse(c.text);
    EXPECT_FALSE(table.ok()) << c.text;
    // A refused file yields no skins at all, even when an earlier entry was valid.
    EXPECT_TRUE(table.skins.empty());
    // The pieces are looked for anywhere in the message, so its other wording may change without
    // breaking the test.
    for (const std::string& part : c.said) EXPECT_NE(table.error.find(part), std::string::npos) << table.error;
  }
}

TEST_F(SkinTableTest, AMissingOrHugeFileIsNamed) {
  EXPECT_NE(content::LoadSkinTable("/nonexistent/skins.json", *engine).error.find("/nonexistent/skins.json: not found"),
            std::string::npos);
  const std::filesystem::path big = std::filesystem::temp_directory_path() / "bl-skins-big.json";
  {
    // The stream lives in its own block so that it is flushed and closed before the file is
    // loaded.
    std::ofstream out(big);
    // One byte over the limit, the smallest size that must be refused. The check on "at most"
    // tells this refusal apart from a complaint about the JSON, which a file of spaces would also
    // deserve.
    out << std::string(content::kMaxDataFileBytes + 1, ' ');
  }
  EXPECT_NE(content::LoadSkinTable(big, *engine).error.find("at most"), std::string::npos);
  std::filesystem::remove(big);
}

}  // namespace
