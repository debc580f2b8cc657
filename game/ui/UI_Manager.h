#pragma once
// Owns the lists of every page, dialog, item and shop panel (scene data), keeps the page stack,
// opens and closes pages and dialogs, and drives the switch between the menu and a level: the
// current level's scene loads in the background while the main menu shows; StartGame enters it
// two frames after the load is done (at once, or behind the loading page); StartNewLevel brings
// the menu back, unloads the level and starts loading the level at the saved index. The scene's
// ScreenFade, when it has one, darkens the two frames before a level opens and lets the level,
// or the menu coming back, fade in; it never moves the switch itself.
//
// One per run, in the menu scene. Pages and dialogs are matched by identity, never by type, in
// every open and close. Everything runs on the main loop.
#include <memory>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/NotCopied.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"

class MenuCharacters;
class Zel_ShopPanel;
namespace Zel::UI {
class UI_Elements;
class Zel_Dialog;
class Zel_Page;
}  // namespace Zel::UI

class UI_Manager final : public bl::Behaviour {
  BL_COMPONENT(UI_Manager)

 public:
  // The first manager created; later ones do not replace it.
  static inline bl::Ref<UI_Manager> instance;

  // The cache of menu and shop characters; made when the manager is created.
  bl::NotCopied<std::shared_ptr<MenuCharacters>> menuCharacters;

 private:
  // Active when the manager was created: the menu's.
  bl::NotCopied<std::vector<bl::Ref<bl::Camera>>> allUIcameras;
  bl::NotCopied<std::vector<bl::Ref<bl::Light>>> allUIlights;
  bl::NotCopied<std::shared_ptr<bl::SceneLoadOperation>> loadSceneOperation;  // the level load started last
  bl::NotCopied<bool> openSceneAfterLoading;  // start was asked while the level was still loading
  // The routine entering the level, so a second start press within its two frames is ignored
  // instead of starting the battle twice.
  bl::NotCopied<bl::RoutineHandle> openGameSceneRoutine;

 public:
  std::vector<bl::Ref<Zel::UI::UI_Elements>> allItems;
  std::vector<bl::Ref<Zel_ShopPanel>> allShopPanels;
  bl::Ref<Zel::UI::Zel_Page> mainMenu;
  bl::Ref<Zel::UI::Zel_Page> loadingPage;
  bl::Ref<Zel::UI::Zel_Page> hud;
  std::vector<bl::Ref<Zel::UI::Zel_Page>> allPages;
  std::vector<bl::Ref<Zel::UI::Zel_Dialog>> allDialogs;

 private:
  bl::NotCopied<std::vector<bl::Ref<Zel::UI::Zel_Page>>> openPagesStack;  // back() is the top

 public:
  // Closes every page on the stack (items first), then opens `page` with its items and pushes it.
  // A page not listed in allPages is not opened, but the previous one is closed all the same.
  void OpenPage(Zel::UI::Zel_Page* page);
  // Pops `page` if it is on top, then closes it and its items. nullptr does nothing.
  void ClosePage(Zel::UI::Zel_Page* page);
  // Opens the dialog and its items over the current page; the stack is not touched.
  void OpenDialog(Zel::UI::Zel_Dialog* dialog);
  // Clears the dialog's own active flag only; its items keep theirs.
  void CloseDialog(Zel::UI::Zel_Dialog* dialog);
  // The back action: on the main menu the application quits; elsewhere the top page closes and
  // the main menu opens. Nothing happens with nothing open.
  void OnBackPressed();
  // Closes every dialog and page with their items; the stack is left as it is.
  void CloseEverythings();
  // Refreshes the top page and its items without touching any active flag; nothing when empty.
  void UpdateUI();

  // First entry, in list order, whose type is T or derives from T; nullptr when none matches.
  template <class T>
  T* GetPageOfType() const { return FirstOfType<T>(allPages); }
  template <class T>
  T* GetDialogOfType() const { return FirstOfType<T>(allDialogs); }
  template <class T>
  T* GetItemOfType() const { return FirstOfType<T>(allItems); }
  template <class T>
  T* GetShopPanelOfType() const { return FirstOfType<T>(allShopPanels); }

  // Main menu, menu cameras and lights on, unload the level (every call after the first), then
  // start loading the current level.
  void StartNewLevel();
  // Enters the loaded level two frames from now, or waits for the load behind the loading page.
  void StartGame();

  // The top of the page stack, nullptr when empty (tests and tools).
  Zel::UI::Zel_Page* TopPage() const;
  size_t OpenPageCount() const { return openPagesStack.size(); }
  // The level load started last (tests and tools).
  const std::shared_ptr<bl::SceneLoadOperation>& LevelLoad() const { return loadSceneOperation; }

  void Awake() override;
  void Start() override;
  void VisitRefs(bl::RefVisitor& v) override;

 private:
  void StartGameLevel();
  void LoadSceneOperation_completed(bl::SceneLoadOperation& operation);
  bl::Routine OpenGameScene();
  void SwitchSceneEssentials(bool isMenuScene);

  template <class T, class List>
  static T* FirstOfType(const List& list) {
    for (const auto& entry : list)
      if (auto* match = dynamic_cast<T*>(entry.Get())) return match;
    return nullptr;
  }
};
