#pragma once
// The game's real menu content (data/levels.json and data/skins.json) on a fresh engine whose
// save store is a file of its own, so a test can restart the game on the same save. Buttons are
// pressed by name with pointer events at their centres, as a player would.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/GameData.h"
#include "content/LevelCatalogue.h"
#include "content/Skins.h"
#include "game/defenders/PlayerControl.h"
#include "game/flow/GameServices.h"
#include "game/flow/SaveOrLoadManager.h"
#include "game/shop/DataManager.h"
#include "game/shop/ShopPage.h"
#include "game/shop/ShopPanel_Skins.h"
#include "game/shop/SkinManager.h"
#include "game/ui/MenuPage.h"
#include "game/ui/UI_Manager.h"
#include "game/ui/WarningDialog.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/EngineFixture.h"

namespace shoptest {

class MenuContentTest : public bl::test::EngineTest {
 protected:
  MenuContentTest() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bl-menu-XXXXXX").string();
    if (mkdtemp(pattern.data())) saveDir_ = pattern;
  }
  ~MenuContentTest() override {
    engine.reset();  // closes the store before its folder goes
    std::error_code ec;
    if (!saveDir_.empty()) std::filesystem::remove_all(saveDir_, ec);
  }

  // Starts the game on the save: menu up, the first level loaded behind it.
  void Boot() {
    ASSERT_FALSE(saveDir_.empty());
    engine->System<GameServices>().saveStore = bl::KeyValueStore::Open(saveDir_ / "save.db");
    bl::Input::Current().SetWindowSize(540, 960);
    const content::GameData data = content::LoadGameData(*engine);
    ASSERT_TRUE(data.ok()) << data.Message();
    content::RegisterMenuScene(*engine, data);
    ASSERT_TRUE(engine->LoadScene(content::kMenuScene, false));
    ASSERT_TRUE(FramesUntil(
        [] {
          UI_Manager* ui = UI_Manager::instance.Get();
          return ui && ui->TopPage() == ui->mainMenu.Get() && ui->LevelLoad() && ui->LevelLoad()->isDone();
        },
        120));
    Frames(2);
  }
  // Quits and starts the game again on the same save.
  void Restart() {
    engine.reset();
    engine = std::make_unique<bl::Engine>();
    engine->Seed(1234u);
    Boot();
  }

  SaveOrLoadManager& Save() { return *SaveOrLoadManager::instance; }
  UI_Manager& Ui() { return *UI_Manager::instance; }
  ShopPanel_Skins& Skins() { return *Ui().GetShopPanelOfType<ShopPanel_Skins>(); }

  // The button named `name` among the loaded scenes, shown or not; nullptr when none.
  bl::Button* Find(const std::string& name) {
    for (int i = 0; i < engine->SceneCount(); ++i)
      for (bl::GameObject* root : engine->GetSceneAt(i)->roots())
        for (bl::Button* b : root->GetComponentsInChildren<bl::Button>(true))
          if (b->gameObject().name() == name) return b;
    return nullptr;
  }
  // A tap at the button's centre, one frame down and one frame up.
  void Tap(const std::string& name) {
    const bl::Button* button = Find(name);
    ASSERT_NE(button, nullptr) << name;
    const bl::Vec2 at = button->gameObject().GetComponent<bl::RectTransform>()->PixelRect().Center();
    bl::Input::Current().PushPointer({bl::PointerEvent::Type::Down, 0, at});
    Frames(1);
    bl::Input::Current().PushPointer({bl::PointerEvent::Type::Up, 0, at});
    Frames(1);
  }
  // A tap on a button that must be there to take it.
  void Press(const std::string& name) {
    const bl::Button* button = Find(name);
    ASSERT_NE(button, nullptr) << name;
    ASSERT_TRUE(button->IsInteractable()) << name << " cannot be pressed now";
    Tap(name);
  }

  static bool IsOpen(const bl::Component* c) { return c && c->gameObject().activeInHierarchy(); }
  bool ShopBadgeOn() { return Find("Shop Button")->transform().GetChild(0)->gameObject().activeSelf(); }
  std::string UnlockedText() { return Save().UnlockedSkins().Print(); }
  // The skin the level's gunner wears.
  int GunnerSkin() {
    PlayerControl* player = PlayerControl::instance.Get();
    SkinManager* skins = player ? player->gameObject().GetComponent<SkinManager>() : nullptr;
    return skins ? skins->WornSkin() : -1;
  }

 private:
  std::filesystem::path saveDir_;
};

}  // namespace shoptest
