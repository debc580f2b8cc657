// The game in a browser tab. The browser owns the loop: each animation frame calls Tick() once,
// so everything that lives across frames is on the heap and never unwound. The save directory
// is an IndexedDB mount (see web/pre.js), filled before main() runs and written back by
// SaveSync after each committed write. The canvas is sized by the pixel budget (PixelBudget.h);
// a lost WebGL context holds the game still until the browser gives a new one, then the
// renderer builds everything again and the battle goes on.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/Options.h"
#include "game/defenders/PlayerControl.h"
#include "game/flow/ComfortSettings.h"
#include "game/flow/GameManager.h"
#include "game/flow/SaveOrLoadManager.h"
#include "game/ui/CoinBar_Item.h"
#include "game/ui/HUDPage.h"
#include "game/ui/MenuPage.h"
#include "game/ui/SaveLostDialog.h"
#include "game/ui/UI_Manager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/backend/GlRenderer.h"
#include "platform/backend/SdlAudioOutput.h"
#include "platform/backend/Window.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/TextureLibrary.h"
#include "platform/services/NativeBridge.h"
#include "platform/ui/Button.h"
#include "platform/ui/FloatingJoystick.h"
#include "platform/ui/RectTransform.h"
#include "web/PixelBudget.h"
#include "web/SaveSync.h"

namespace {

constexpr const char* kSaveDir = "/save";  // mounted by web/pre.js

// Tells the page something it must show in place of the game.
EM_JS(void, ShowFatal, (const char* message), { Module.breachlineFatal(UTF8ToString(message)); });
// The game asked to quit: leave the page, as an app closes.
EM_JS(void, LeavePage, (), { Module.breachlineLeave(); });
EM_JS(void, MenuUp, (), { Module.breachlineMenuUp(); });
// The phone's vibrator, where the browser has one (on, off, on... milliseconds); silently nothing
// where it has not, or where the page may not use it yet.
EM_JS(void, BrowserVibrate, (const int* onOff, int count), {
  if (typeof navigator === 'undefined' || typeof navigator.vibrate !== 'function') return;
  // Before the first tap (a bot playing) the browser refuses, with an error in the console.
  if (navigator.userActivation && !navigator.userActivation.hasBeenActive) return;
  const times = [];
  for (let i = 0; i < count; ++i) times.push(HEAP32[(onOff >> 2) + i]);
  try { navigator.vibrate(times.length === 1 ? times[0] : times); } catch (e) {}
});
EM_JS(void, PlaceFullscreenButton, (int shown, int x, int y, int size),
      { Module.breachlineFullscreenSpot(shown, x, y, size); });

struct FrameStats {
  // The last second or so of frames, in milliseconds: update (the engine) and draw (GL calls).
  static constexpr int kWindow = 64;
  double update[kWindow] = {};
  double draw[kWindow] = {};
  int count = 0;
  void Add(double u, double d) {
    update[count % kWindow] = u;
    draw[count % kWindow] = d;
    ++count;
  }
};

struct WebApp {
  explicit WebApp(app::Options o) : game(std::move(o)) {}
  app::Game game;
  bl::Window window;
  bl::GlRenderer renderer;
  bl::SdlAudioOutput audio;
  bool opened = false;
  bool paused = false;
  bool left = false;
  bool contextLost = false;  // the browser took the WebGL context; nothing is drawn or run
  bool contextBack = false;  // and gave a new one: the renderer rebuilds at the next frame
  double last = 0;
  web::PixelBudget budget;
  int spot[4] = {-1, -1, -1, -1};  // the full-screen button's last place (shown, x, y, size)
  // Milliseconds since the page started: main() entered, game started, window open.
  double mainAt = 0, startedAt = 0, openedAt = 0;
  FrameStats stats;
};

WebApp* g_app = nullptr;

void SetPaused(bool paused) {
  if (!g_app || g_app->paused == paused) return;
  g_app->paused = paused;
  if (g_app->opened) g_app->audio.SetSuspended(paused);
  g_app->last = emscripten_get_now();  // no catch-up frame after the pause
}

bool OpenWindow(WebApp& a) {
  bl::WindowOptions wo;
  wo.glesOnly = true;  // WebGL 2
  // The canvas follows the page (CSS size times the pixel ratio); the browser paces frames and
  // throttles hidden tabs, so the window never waits or sleeps.
  wo.resizable = true;
  wo.highDpi = true;
  wo.vsync = true;
  wo.frameCap = 0;
  wo.idleWhenInactive = false;
  wo.errorDialog = false;
  double cssWidth = 0, cssHeight = 0;
  if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) == EMSCRIPTEN_RESULT_SUCCESS &&
      cssWidth >= 1 && cssHeight >= 1) {
    wo.width = static_cast<int>(cssWidth);
    wo.height = static_cast<int>(cssHeight);
  }
  if (!a.window.Open(wo)) {
    ShowFatal(("The game could not start its graphics: " + a.window.Error()).c_str());
    return false;
  }
  if (!a.renderer.Init(a.window)) {
    ShowFatal("The game could not start its renderer on this WebGL 2 context.");
    return false;
  }
  a.audio.Open();
  bl::AudioSystem::Get().SetOutput(&a.audio);
  a.window.SetAudio(&a.audio);
  auto bridge = std::make_shared<bl::DesktopNativeBridge>();
  bridge->SetVibrate([](const std::vector<int64_t>& onOff) {
    std::vector<int> times(onOff.begin(), onOff.end());  // each within a minute
    BrowserVibrate(times.data(), static_cast<int>(times.size()));
  });
  bl::NativeBridge::Install(bridge);
  a.last = emscripten_get_now();
  return true;
}

// The canvas at the budget's pixel ratio of its CSS size, and the window told of it (after a
// resize SDL sets the canvas to the full ratio again; the next frame sets it back).
void SizeCanvas(WebApp& a) {
  a.budget.SetFullResolution(ComfortSettings::Get().fullResolution);
  double cssWidth = 0, cssHeight = 0;
  if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) != EMSCRIPTEN_RESULT_SUCCESS) return;
  const double ratio = a.budget.CanvasRatio(static_cast<float>(emscripten_get_device_pixel_ratio()));
  const int width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
  const int height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
  int now[2] = {0, 0};
  emscripten_get_canvas_element_size("#canvas", &now[0], &now[1]);
  if (now[0] != width || now[1] != height) emscripten_set_canvas_element_size("#canvas", width, height);
  if (a.window.DrawableWidth() != width || a.window.DrawableHeight() != height) a.window.SetDrawableSize(width, height);
}

bool DialogOpen(const UI_Manager& ui) {
  for (const bl::Ref<Zel::UI::Zel_Dialog>& d : ui.allDialogs)
    if (d && d->gameObject().activeInHierarchy()) return true;
  return false;
}

// The page's full-screen button goes just under the coin bar, on the main menu only (the HUD and
// the end pages have no corner to spare in every shape), and never over a dialog.
void PlaceFullscreen(WebApp& a) {
  int want[4] = {0, 0, 0, 0};
  UI_Manager* ui = UI_Manager::instance.Get();
  CoinBar_Item* bar = ui ? ui->GetItemOfType<CoinBar_Item>() : nullptr;
  const bl::RectTransform* rect = bar ? bar->gameObject().GetComponent<bl::RectTransform>() : nullptr;
  double cssWidth = 0, cssHeight = 0;
  emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
  const int drawable = a.window.DrawableWidth();
  if (!a.paused && ui && rect && ui->mainMenu && ui->TopPage() == ui->mainMenu.Get() &&
      ui->mainMenu->gameObject().activeInHierarchy() && !DialogOpen(*ui) && drawable > 0 && cssWidth > 0) {
    const double toCss = cssWidth / drawable;
    const bl::UiRect r = rect->PixelRect();
    const double height = (r.max.y - r.min.y) * toCss;
    const int size = static_cast<int>(std::clamp(height * 0.9, 32.0, 56.0));
    want[0] = 1;
    want[1] = static_cast<int>(r.max.x * toCss) - size;
    want[2] = static_cast<int>(r.max.y * toCss + height * 0.35);
    want[3] = size;
  }
  if (std::equal(want, want + 4, a.spot)) return;
  std::copy(want, want + 4, a.spot);
  PlaceFullscreenButton(want[0], want[1], want[2], want[3]);
}

void Tick() {
  WebApp& a = *g_app;
  if (!a.opened) {
    if (!OpenWindow(a)) {
      emscripten_cancel_main_loop();
      return;
    }
    a.opened = true;
    a.openedAt = emscripten_get_now();
  }
  bl::Input& input = bl::Input::Current();
  a.window.PumpEvents(input);
  if (!a.contextLost) SizeCanvas(a);
  // The window's own quit comes from the page being unloaded: it is on its way out already.
  if (a.window.QuitRequested()) return;
  if (a.game.QuitRequested()) {
    if (!a.left) LeavePage();
    a.left = true;
    return;
  }
  if (a.contextLost && a.contextBack) {
    a.contextLost = a.contextBack = false;
    if (!a.renderer.RecoverLostContext(a.window)) {
      ShowFatal("The graphics were reset by the browser and could not be rebuilt. Reload the page; your progress is kept.");
      emscripten_cancel_main_loop();
      return;
    }
    bl::Log::Info("WEB", "graphics rebuilt after a lost context");
    a.last = emscripten_get_now();  // no catch-up frame for the time without graphics
  }
  if (a.paused || a.contextLost) return;
  const double start = emscripten_get_now();
  const float dt = std::clamp(static_cast<float>((start - a.last) / 1000.0), 0.f, 0.25f);
  a.budget.Frame(start - a.last);
  a.last = start;
  bl::RenderSystem& render = bl::RenderSystem::Get();
  render.SetViewport(a.window.DrawableWidth(), a.window.DrawableHeight());
  a.game.Frame(dt);
  PlaceFullscreen(a);
  const double updated = emscripten_get_now();
  a.renderer.SetWorldScale(a.budget.WorldScale());
  a.renderer.Draw(render.drawList(), bl::TextureLibrary::Store());
  a.window.Present();
  a.stats.Add(updated - start, emscripten_get_now() - updated);
}

// What the page and its test read: JSON, valid until the next call.
std::string g_state;

void AppendMean(std::string& out, const char* name, const double* values, int count) {
  const int n = std::min(count, FrameStats::kWindow);
  double sum = 0, worst = 0;
  for (int i = 0; i < n; ++i) {
    sum += values[i];
    worst = std::max(worst, values[i]);
  }
  char text[96];
  std::snprintf(text, sizeof text, "\"%sMs\":%.3f,\"%sWorstMs\":%.3f,", name, n ? sum / n : 0.0, name, worst);
  out += text;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void BreachlineWebPause(int paused) { SetPaused(paused != 0); }

// A monster's hit on the gunner (1 when it landed; 0 without a battle or while he is invincible),
// for the page's own checks of what a hit does.
EMSCRIPTEN_KEEPALIVE int BreachlineWebHurtGunner(int damage) {
  PlayerControl* player = PlayerControl::instance.Get();
  if (!player || player->InvinsibleTime() > 0 || player->Health() <= damage) return 0;
  player->Health(player->Health() - damage);
  return 1;
}

// The page's word that the WebGL context was lost (1) or given back (0).
EMSCRIPTEN_KEEPALIVE void BreachlineWebContextLost(int lost) {
  if (!g_app) return;
  if (lost) {
    g_app->contextLost = true;
    g_app->contextBack = false;
  } else if (g_app->contextLost) {
    g_app->contextBack = true;
  }
}

// Flips the full-resolution setting as its switch in the settings does, for the page's checks.
EMSCRIPTEN_KEEPALIVE void BreachlineWebSetFullResolution(int on) {
  ComfortSettings& settings = ComfortSettings::Get();
  settings.fullResolution = on != 0;
  settings.Commit();
}

// Sets the coin balance as the game does (through the save store), for the page's own checks.
EMSCRIPTEN_KEEPALIVE int BreachlineWebSetCoins(int coins) {
  SaveOrLoadManager* save = SaveOrLoadManager::instance.Get();
  if (!save) return 0;
  save->Coins(coins);
  return 1;
}

EMSCRIPTEN_KEEPALIVE const char* BreachlineWebState() {
  WebApp& a = *g_app;
  g_state = "{";
  SaveOrLoadManager* save = SaveOrLoadManager::instance.Get();
  g_state += "\"coins\":" + std::to_string(save ? save->Coins() : -1) + ",";
  g_state += "\"currentLevel\":" + std::to_string(save ? save->CurrentLevel() : -1) + ",";
  GameManager* level = GameManager::instance.Get();
  g_state += "\"level\":\"" + (level ? level->gameObject().scene()->name() : std::string()) + "\",";
  g_state += "\"monstersSpawned\":" + std::to_string(level ? level->EnemiesSpawnedCount() : 0) + ",";
  UI_Manager* ui = UI_Manager::instance.Get();
  const char* page = "none";
  if (ui && ui->TopPage()) {
    if (ui->TopPage() == ui->mainMenu.Get()) page = "menu";
    else if (ui->TopPage() == ui->hud.Get()) page = "hud";
    else page = "other";
  }
  g_state += std::string("\"page\":\"") + page + "\",";
  // The START button's centre in canvas pixels, where a tap presses it.
  bl::Vec2 start(0);
  if (MenuPage* menu = MenuPage::instance.Get())
    for (bl::Button* b : menu->gameObject().GetComponentsInChildren<bl::Button>())
      if (b->gameObject().name() == "Start Button")
        if (const bl::RectTransform* rect = b->gameObject().GetComponent<bl::RectTransform>())
          start = rect->PixelRect().Center();
  char startText[64];
  std::snprintf(startText, sizeof startText, "\"startButton\":[%.1f,%.1f],", start.x, start.y);
  g_state += startText;
  bl::FloatingJoystick* stick = HUDPage::instance ? HUDPage::instance->joystick.Get() : nullptr;
  const bl::Vec2 dir = stick ? stick->PointerDirection() : bl::Vec2(0);
  const bool shown = stick && stick->background && stick->background->gameObject().activeInHierarchy();
  char text[192];
  std::snprintf(text, sizeof text,
                "\"stick\":[%.3f,%.3f],\"stickShown\":%s,\"menuFrame\":%d,\"frames\":%d,\"paused\":%s,", dir.x,
                dir.y, shown ? "true" : "false", a.game.MenuUpFrame(), a.game.FrameCount(), a.paused ? "true" : "false");
  g_state += text;
  AppendMean(g_state, "update", a.stats.update, a.stats.count);
  AppendMean(g_state, "draw", a.stats.draw, a.stats.count);
  int canvas[2] = {0, 0};
  emscripten_get_canvas_element_size("#canvas", &canvas[0], &canvas[1]);
  const bool saveLost = SaveLostDialog::instance && SaveLostDialog::instance->gameObject().activeInHierarchy();
  std::snprintf(text, sizeof text,
                "\"canvas\":[%d,%d],\"worldScale\":%.3f,\"budgetHeld\":%s,\"fullResolution\":%s,"
                "\"contextLost\":%s,\"saveLostShown\":%s,",
                canvas[0], canvas[1], a.budget.WorldScale(), a.budget.DownHoldFrames() > 0 ? "true" : "false",
                a.budget.FullResolution() ? "true" : "false",
                a.contextLost ? "true" : "false", saveLost ? "true" : "false");
  g_state += text;
  g_state += "\"saveFlushes\":" + std::to_string(web::SaveSync::Flushes()) + "}";
  return g_state.c_str();
}

}  // extern "C"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  app::ParseResult parsed = app::ParseOptions(args);
  if (!parsed.error.empty()) {
    ShowFatal(("Bad page arguments: " + parsed.error).c_str());
    return 2;
  }
  app::Options options = parsed.options;
  // The page plays on the player's own save; a picture run would spend or change real progress.
  if (!options.show.empty()) {
    ShowFatal("Bad page arguments: --show is for picture runs on a desktop build, not the page");
    return 2;
  }
  options.headless = false;
  options.saveDir = kSaveDir;
  if (options.dataDir.empty()) options.dataDir = "/data";  // where the page packs data/ (cmake/Web.cmake)
  web::SaveSync::Install();
  g_app = new WebApp(options);
  g_app->mainAt = emscripten_get_now();
  g_app->game.onMenuUp = [](app::Game&) {
    const WebApp& a = *g_app;
    bl::Log::Info("WEB", "menu up at ", static_cast<int>(emscripten_get_now()), " ms: main at ",
                  static_cast<int>(a.mainAt), ", game started at ", static_cast<int>(a.startedAt),
                  ", window open at ", static_cast<int>(a.openedAt));
    MenuUp();
  };
  if (!g_app->game.Start()) {
    ShowFatal(("The game could not start: " + g_app->game.Error()).c_str());
    return 1;
  }
  g_app->startedAt = emscripten_get_now();
  // Opening the store may have moved a damaged save aside or made a fresh one: keep that too.
  web::SaveSync::Flush();
  emscripten_set_main_loop(Tick, 0, false);
  return 0;
}
