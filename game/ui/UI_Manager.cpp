#include "game/ui/UI_Manager.h"

#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/shop/ShopPage.h"
#include "game/shop/Zel_ShopPanel.h"
#include "game/ui/framework/UI_Elements.h"
#include "game/ui/framework/Zel_Dialog.h"
#include "game/ui/framework/Zel_Page.h"
#include "game/ui/MenuCharacters.h"
#include "game/ui/PauseDialog.h"
#include "game/ui/ScreenFade.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

using Zel::UI::UI_Elements;
using Zel::UI::Zel_Dialog;
using Zel::UI::Zel_Page;

namespace {
void SetItemsActive(Zel_Page& page, bool active) {
  for (const bl::Ref<UI_Elements>& item : page.items)
    if (item) item->gameObject().SetActive(active);
}
}  // namespace

void UI_Manager::Awake() {
  // Gathered before Start loads any level, so a level's own cameras and lights stay out of these
  // lists and SwitchSceneEssentials never touches them.
  for (bl::Camera* camera : bl::FindObjectsOfType<bl::Camera>()) allUIcameras.emplace_back(camera);
  for (bl::Light* light : bl::FindObjectsOfType<bl::Light>()) allUIlights.emplace_back(light);
  menuCharacters = std::make_shared<MenuCharacters>();
  if (!instance) instance = this;
  // These hooks run before everything is closed below. SettingDialog, for one, registers its
  // instance there, so it can be found while still closed.
  for (const bl::Ref<Zel_Page>& page : allPages)
    if (page) page->SetValuesOnSceneLoad();
  for (const bl::Ref<Zel_Dialog>& dialog : allDialogs)
    if (dialog) dialog->SetValuesOnSceneLoad();
  openPagesStack.clear();
  for (const bl::Ref<Zel_Page>& page : allPages) ClosePage(page.Get());
  for (const bl::Ref<Zel_Dialog>& dialog : allDialogs) CloseDialog(dialog.Get());
}

void UI_Manager::Start() { StartNewLevel(); }

void UI_Manager::VisitRefs(bl::RefVisitor& v) {
  Behaviour::VisitRefs(v);
  v(allUIcameras);
  v(allUIlights);
  v(allItems);
  v(allShopPanels);
  v(mainMenu);
  v(loadingPage);
  v(hud);
  v(allPages);
  v(allDialogs);
  v(openPagesStack);
}

// --- pages and dialogs -----------------------------------------------------------------------

void UI_Manager::OpenPage(Zel_Page* page) {
  // Each pass pops exactly one entry, even one whose reference is empty, so the stack is empty
  // afterwards.
  for (size_t n = openPagesStack.size(); n > 0; --n) {
    if (Zel_Page* top = openPagesStack.back().Get()) {
      SetItemsActive(*top, false);
      top->gameObject().SetActive(false);
    }
    openPagesStack.pop_back();
  }
  if (!page) return;
  for (const bl::Ref<Zel_Page>& entry : allPages) {
    // The loop goes on after a match, so a page listed twice would be opened and pushed twice;
    // each page belongs in allPages once.
    if (entry.Get() != page) continue;
    page->gameObject().SetActive(true);
    page->SetValues();
    for (const bl::Ref<UI_Elements>& item : page->items) {
      if (!item) continue;
      item->gameObject().SetActive(true);
      item->SetValues();
    }
    openPagesStack.emplace_back(page);
  }
}

void UI_Manager::ClosePage(Zel_Page* page) {
  if (!page) return;
  if (!openPagesStack.empty() && openPagesStack.back().Get() == page) openPagesStack.pop_back();
  for (const bl::Ref<Zel_Page>& entry : allPages) {
    if (entry.Get() != page) continue;
    page->gameObject().SetActive(false);
    SetItemsActive(*page, false);
  }
}

void UI_Manager::OpenDialog(Zel_Dialog* dialog) {
  if (!dialog) return;
  for (const bl::Ref<Zel_Dialog>& entry : allDialogs) {
    if (entry.Get() != dialog) continue;
    dialog->gameObject().SetActive(true);
    dialog->SetValues();
    for (const bl::Ref<UI_Elements>& item : dialog->items) {
      if (!item) continue;
      item->gameObject().SetActive(true);
      item->SetValues();
    }
  }
}

void UI_Manager::CloseDialog(Zel_Dialog* dialog) {
  if (!dialog) return;
  for (const bl::Ref<Zel_Dialog>& entry : allDialogs)
    if (entry.Get() == dialog) dialog->gameObject().SetActive(false);
}

void UI_Manager::OnBackPressed() {
  if (openPagesStack.empty()) return;
  Zel_Page* top = openPagesStack.back().Get();
  // Testing `top` first keeps an empty reference from matching an unset mainMenu, which would quit
  // the application.
  if (top && top == mainMenu.Get()) {
    bl::Application::Quit();
    return;
  }
  if (ShopPage::instance && ShopPage::instance->shop3DObject && ShopPage::instance->shop3DObject->activeSelf())
    ShopPage::instance->shop3DObject->SetActive(false);
  if (top) {
    SetItemsActive(*top, false);
    top->gameObject().SetActive(false);
  }
  openPagesStack.pop_back();
  // OpenPage leaves only the page it opened on the stack, so popping that page normally leads here
  // and back to the menu.
  if (openPagesStack.empty()) OpenPage(mainMenu.Get());
}

void UI_Manager::CloseEverythings() {
  bl::Log::Debug("UI", "Hame chi ro bastam :)");
  for (const bl::Ref<Zel_Dialog>& dialog : allDialogs) {
    if (!dialog) continue;
    dialog->gameObject().SetActive(false);
    SetItemsActive(*dialog, false);
  }
  for (const bl::Ref<Zel_Page>& page : allPages) {
    if (!page) continue;
    page->gameObject().SetActive(false);
    SetItemsActive(*page, false);
  }
}

void UI_Manager::UpdateUI() {
  Zel_Page* top = TopPage();
  if (!top) return;
  top->SetValues();
  for (const bl::Ref<UI_Elements>& item : top->items)
    if (item) item->SetValues();
}

// An entry whose reference is empty also gives nullptr, so one test covers both cases for
// UpdateUI.
Zel_Page* UI_Manager::TopPage() const { return openPagesStack.empty() ? nullptr : openPagesStack.back().Get(); }

// --- the switch between the menu and a level ------------------------------------------------

void UI_Manager::StartNewLevel() {
  ClosePage(hud.Get());
  CloseDialog(GetDialogOfType<PauseDialog>());
  OpenPage(mainMenu.Get());
  SwitchSceneEssentials(true);
  // The menu fades in from the fade colour; the switch itself is not delayed.
  ScreenFade::ShowIfAny(1);
  ScreenFade::RevealIfAny();
  // Empty on the call from Start, when there is no level to unload. The test has to precede
  // StartGameLevel, which replaces the handle.
  if (loadSceneOperation) LevelManager::UnloadGameScene();
  StartGameLevel();
}

void UI_Manager::StartGameLevel() {
  loadSceneOperation = LevelManager::LoadGameLevel();
  if (!loadSceneOperation) return;  // logged by the catalogue
  // The load may complete many frames later, so the listener tests a reference instead of relying
  // on `this`.
  bl::Ref<UI_Manager> self(this);
  loadSceneOperation->AddCompletedListener([self](bl::SceneLoadOperation& operation) {
    if (self) self->LoadSceneOperation_completed(operation);
  });
}

void UI_Manager::StartGame() {
  if (!loadSceneOperation) {
    bl::Log::Warning("UI", "start asked before any level load began; ignoring it");
    return;
  }
  if (openGameSceneRoutine.IsRunning()) return;
  if (loadSceneOperation->isDone()) {
    openGameSceneRoutine = StartRoutine(OpenGameScene());
  } else {
    openSceneAfterLoading = true;
    OpenPage(loadingPage.Get());
  }
}

void UI_Manager::LoadSceneOperation_completed(bl::SceneLoadOperation& operation) {
  if (&operation != loadSceneOperation.get()) return;  // a load that was superseded
  if (!openSceneAfterLoading) return;
  // Cleared before the level is entered, so the next load, started in the background behind the
  // menu, does not open its level unasked.
  openSceneAfterLoading = false;
  openGameSceneRoutine = StartRoutine(OpenGameScene());
}

bl::Routine UI_Manager::OpenGameScene() {
  // The two frames before the switch darken the screen, so the level fades in from the colour.
  ScreenFade::ShowIfAny(0.4f);
  co_await bl::NextFrame();
  ScreenFade::ShowIfAny(0.8f);
  co_await bl::NextFrame();
  // No wait follows, so the rest runs in one go under a full cover and no frame falls between
  // closing the menu and starting the battle.
  ScreenFade::ShowIfAny(1);
  ScreenFade::RevealIfAny();
  // The stack still holds the old page after this; OpenPage empties it and pushes the HUD.
  CloseEverythings();
  OpenPage(hud.Get());
  SwitchSceneEssentials(false);
  if (GameManager* game = bl::FindObjectOfType<GameManager>()) game->SetEssentials(true);
  // Looked up afresh after SetEssentials; with no GameManager neither call is made and the HUD
  // simply stays open.
  if (GameManager* game = bl::FindObjectOfType<GameManager>()) game->StartGame();
}

// Serves both directions: true brings the menu's cameras and lights back, false turns them off for
// the level.
void UI_Manager::SwitchSceneEssentials(bool isMenuScene) {
  for (const bl::Ref<bl::Camera>& camera : allUIcameras)
    if (camera) camera->gameObject().SetActive(isMenuScene);
  for (const bl::Ref<bl::Light>& light : allUIlights)
    if (light) light->gameObject().SetActive(isMenuScene);
}
