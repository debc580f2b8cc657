// A designer's change without a compiler: a copy of the shipped data folder with a monster's
// health and the skin price edited passes `breachline --check-data` and the game plays with the
// new values; a bad edit is refused, naming the file, the entry and the problem.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/Game.h"
#include "content/GameData.h"
#include "game/enemies/Enemy_Base.h"
#include "game/flow/GameManager.h"
#include "game/shop/Zel_ShopPanel.h"
#include "game/ui/UI_Manager.h"

namespace app {
namespace {

namespace fs = std::filesystem;

class DataCopy {
 public:
  DataCopy() {
    std::string pattern = (fs::temp_directory_path() / "bl-designer-XXXXXX").string();
    if (mkdtemp(pattern.data())) root_ = pattern;
    fs::copy(content::FindDataFolder(), data());
  }
  ~DataCopy() {
    std::error_code ec;
    if (!root_.empty()) fs::remove_all(root_, ec);
  }
  fs::path data() const { return root_ / "data"; }
  fs::path save() const { return root_ / "save"; }

  // Replaces the first `from` in `file` by `to`, as a designer's text editor would.
  void Edit(const std::string& file, const std::string& from, const std::string& to) const {
    std::ifstream in(data() / file);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " not in " << file;
    text.replace(at, from.size(), to);
    std::ofstream(data() / file) << text;
  }

 private:
  fs::path root_;
};

struct CheckRun {
  int status = -1;
  std::string output;
};

// `breachline --check-data DIR`, as a designer runs it.
CheckRun CheckData(const fs::path& dir) {
  const std::string command = std::string("'") + BL_GAME_BINARY + "' --check-data '" + dir.string() + "' 2>&1";
  CheckRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

Options Headless(const DataCopy& copy, int frames) {
  Options o;
  o.headless = true;
  o.frames = frames;
  o.saveDir = copy.save().string();
  o.dataDir = copy.data().string();
  o.seed = 7;
  o.hasSeed = true;
  return o;
}

TEST(DesignerEdit, AnEditedCopyPassesTheCheckAndTheGamePlaysWithItsValues) {
  DataCopy copy;
  // The grunt is the first kind in the file; level 1 sends only grunts.
  copy.Edit("monsters.json", R"("maxHealth": 170,)", R"("maxHealth": 130,)");
  copy.Edit("prices.json", R"("skinRoll": 200)", R"("skinRoll": 260)");

  const CheckRun check = CheckData(copy.data());
  EXPECT_EQ(check.status, 0) << check.output;
  EXPECT_NE(check.output.find("all " + std::to_string(content::DataFileNames().size()) + " data files are good"), std::string::npos) << check.output;

  int grunts = 0, skinPrice = -1;
  const int code = RunHeadless(Headless(copy, 1200), {}, [&](Game&) {
    ASSERT_TRUE(GameManager::instance);
    for (const bl::Ref<Enemy_Base>& enemy : GameManager::instance->allEnemies)
      if (enemy) {
        EXPECT_EQ(enemy->maxHealth, 130) << enemy->gameObject().name();
        ++grunts;
      }
    ASSERT_TRUE(UI_Manager::instance);
    for (const bl::Ref<Zel_ShopPanel>& panel : UI_Manager::instance->allShopPanels)
      if (panel) skinPrice = panel->GetItemPrice();
  });
  EXPECT_EQ(code, 0);
  EXPECT_GE(grunts, 1) << "the battle ran with monsters";
  EXPECT_EQ(skinPrice, 260);
}

TEST(DesignerEdit, ABadEditIsRefusedNamingTheFileTheEntryAndTheProblem) {
  DataCopy copy;
  copy.Edit("monsters.json", R"("maxHealth": 170,)", R"("maxHealth": -5,)");
  copy.Edit("prices.json", R"("skinRoll": 200)", R"("skinRoll": "lots")");
  const std::string monsters = (copy.data() / "monsters.json").string();
  const std::string prices = (copy.data() / "prices.json").string();
  const std::string said[] = {
      monsters + ": kind \"Monster_Grunt\": maxHealth must be a whole number from 1 to 1000000, not -5",
      prices + ": skinRoll must be a whole number from 0 to 1000000, not \"lots\"",
  };

  const CheckRun check = CheckData(copy.data());
  EXPECT_EQ(check.status, 1) << check.output;
  for (const std::string& line : said) EXPECT_NE(check.output.find(line), std::string::npos) << check.output;

  Game game(Headless(copy, 10));
  EXPECT_FALSE(game.Start());
  for (const std::string& line : said) EXPECT_NE(game.Error().find(line), std::string::npos) << game.Error();
  EXPECT_EQ(game.engine().SceneCount(), 0) << "nothing starts";
}

}  // namespace
}  // namespace app
