#include "app/Game.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>

#include "app/AudioCapture.h"
#include "content/Content.h"
#include "content/GameData.h"
#include "game/flow/ComfortSettings.h"
#include "game/flow/GameServices.h"
#include "game/flow/SaveOrLoadManager.h"
#include "game/ui/MenuPage.h"
#include "game/ui/SaveLostDialog.h"
#include "game/ui/UI_Manager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/SaveLocation.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

namespace app {

Game::Game(Options options) : options_(std::move(options)), engine_(std::make_unique<bl::Engine>()) {
  if (options_.hasSeed) engine_->Seed(options_.seed);
  // Nothing draws a headless run: culling only keeps the renderers' visibility.
  if (options_.headless) engine_->System<bl::RenderSystem>().SetDrawListWanted(false);
  if (options_.autoplay) {
    bot_ = std::make_unique<AutoPlayer>(options_.levels, BotNamed(options_.bot).value_or(BotKind::Greedy),
                                        options_.buy, options_.hasSeed ? options_.seed : 0);
    bot_->StopAt(options_.toLevel, options_.giveUp);
    bot_->report = [](const std::string& line) {
      std::printf("%s\n", line.c_str());
      std::fflush(stdout);
    };
  }
  if (!options_.show.empty()) {
    if (const std::optional<Screen> screen = ScreenNamed(options_.show)) show_ = std::make_unique<ScreenShow>(*screen, options_.nearWall);
    if (!options_.hasSeed) engine_->Seed(kShowSeed);
  }
}

Game::~Game() {
  trace_.reset();
  if (traceFile_) std::fclose(traceFile_);
}

bool Game::Start() {
  if (!options_.trace.empty()) {
    traceFile_ = std::fopen(options_.trace.c_str(), "w");
    if (!traceFile_) {
      error_ = "--trace: cannot write '" + options_.trace + "'";
      return false;
    }
    trace_ = std::make_unique<BattleTrace>([file = traceFile_](std::string_view line) {
      std::fwrite(line.data(), 1, line.size(), file);
      std::fputc('\n', file);
    });
  }
  if (!options_.record.empty()) {
    recorder_ = std::make_unique<SessionRecorder>();
    std::optional<uint32_t> seed;
    if (options_.hasSeed) seed = options_.seed;
    if (!recorder_->Open(options_.record, seed, error_)) return false;
  }
  const bl::SaveLocation location = bl::SaveLocation::Resolve(options_.saveDir);
  GameServices& services = engine_->System<GameServices>();
  services.saveStore = bl::KeyValueStore::Open(location.SaveFile());
  if (!options_.commitLog.empty() && !services.saveStore.LogCommitsTo(options_.commitLog)) {
    error_ = "--commit-log '" + options_.commitLog + "' cannot be written";
    return false;
  }
  if (location.IsUsable()) services.analytics = std::make_unique<bl::AnalyticsClient>(location.AnalyticsLog());

  std::error_code ec;
  if (!options_.dataDir.empty()) {
    const std::filesystem::path dir = options_.dataDir;
    if (!std::filesystem::is_directory(dir, ec)) {
      error_ = "--data-dir '" + options_.dataDir + "' is not a folder";
      return false;
    }
    if (!std::filesystem::is_regular_file(dir / "levels.json", ec)) {
      error_ = "--data-dir '" + options_.dataDir + "' holds no levels.json";
      return false;
    }
  }
  content::GameData data = content::LoadGameData(*engine_, options_.dataDir);
  if (data.folder.empty()) {
    error_ = data.Message() + "; name the data folder with --data-dir DIR";
    return false;
  }
  const std::filesystem::path file = data.folder / "levels.json";
  bl::Log::Info("APP", "levels from ", file.string());
  if (!data.ok()) {
    error_ = data.Message();
    return false;
  }
  if (options_.level > static_cast<int>(data.levels.size())) {
    error_ = "--level " + std::to_string(options_.level) + ": " + file.string() + " has levels 1 to " +
             std::to_string(data.levels.size());
    return false;
  }
  // Setting the level to play must change nobody's progress: only a save that has none yet (the
  // fresh one of --show) takes it.
  const std::string levelKey = SaveOrLoadManager::Key("CURRENT_LEVEL");
  if (options_.level > 0 && services.saveStore.HasKey(levelKey)) {
    error_ = "--level " + std::to_string(options_.level) + " needs a fresh save; this one has a level already";
    return false;
  }
  if (options_.level > 0) services.saveStore.SetInt(levelKey, options_.level - 1);
  // The same for the comfort flags of --show (the parser allows them with --show only).
  if (options_.leftHanded) services.saveStore.SetBool(ComfortSettings::kLeftHandedKey, true);
  if (options_.uiSize > 0)
    services.saveStore.SetFloat(ComfortSettings::kUiScaleKey, static_cast<float>(options_.uiSize) / 100.f);
  content::RegisterMenuScene(*engine_, data);
  if (!engine_->LoadScene(content::kMenuScene, false)) {
    error_ = "the menu scene could not be loaded";
    return false;
  }
  return true;
}

bool Game::QuitRequested() const { return engine_->QuitRequested(); }

void Game::Frame(float delta) {
  engine_->Frame(delta);
  ++frames_;
  if (recorder_) recorder_->Capture(delta);
  UI_Manager* ui = UI_Manager::instance.Get();
  if (menuUpFrame_ < 0 && ui && ui->mainMenu && ui->TopPage() == ui->mainMenu.Get() &&
      ui->mainMenu->gameObject().activeInHierarchy()) {
    menuUpFrame_ = frames_;
    // A damaged save found at start was moved aside: the player hears of it before playing on.
    const std::filesystem::path aside = engine_->System<GameServices>().saveStore.MovedAsidePath();
    if (!aside.empty() && SaveLostDialog::instance) SaveLostDialog::instance->Show(aside.filename().string());
    if (onMenuUp) onMenuUp(*this);
  }
  if (show_) {
    show_->Frame(delta);
    if (show_->Reached() && showUpFrame_ < 0) showUpFrame_ = frames_;
    if (show_->Failed()) engine_->RequestQuit();
  } else if (bot_) {
    bot_->Frame(delta);
    if (bot_->Done()) engine_->RequestQuit();
  } else if (options_.headless && options_.replay.empty()) {
    ScriptedStartPress();
  }
}

void Game::ScriptedStartPress() {
  // Makes one press over two calls. If the menu came up on frame 10, the pointer goes down on
  // frame 40 and up on frame 41; stage 2 then ends the script for good.
  if (menuUpFrame_ < 0 || pressStage_ >= 2 || frames_ < menuUpFrame_ + kScriptedPressDelayFrames) return;
  MenuPage* menu = MenuPage::instance.Get();
  bl::Button* button = nullptr;
  if (menu)
    for (bl::Button* b : menu->gameObject().GetComponentsInChildren<bl::Button>())
      if (b->gameObject().name() == "Start Button") button = b;
  // With no button found the script gives up by going straight to stage 2, so the search and its
  // warning are not repeated each frame.
  if (!button) {
    if (pressStage_ == 0) bl::Log::Warning("APP", "no start button on the main menu to press");
    pressStage_ = 2;
    return;
  }
  const bl::RectTransform* rect = button->gameObject().GetComponent<bl::RectTransform>();
  // Aims at the middle of the button in pixels, worked out anew for the press and the release; a
  // button without a RectTransform gets the point (0, 0).
  const bl::Vec2 centre = rect ? rect->PixelRect().Center() : bl::Vec2(0);
  bl::PointerEvent event;
  event.position = centre;
  event.type = pressStage_ == 0 ? bl::PointerEvent::Type::Down : bl::PointerEvent::Type::Up;
  bl::Input::Current().PushPointer(event);
  ++pressStage_;
}

std::string ShowFailure(const Game& game) {
  // Prefers the driver's own error. The last message is for a game that ended while the driver was
  // still on its way, neither there nor failed.
  const ScreenShow* show = game.Show();
  if (!show || show->Reached()) return {};
  if (show->Failed()) return show->Error();
  return "--show " + std::string(ScreenName(show->Target())) + ": the game ended before the screen was up";
}

int RunHeadless(const Options& options, const std::function<void(Game&)>& setup,
                const std::function<void(Game&)>& finish) {
  Options headless = options;
  headless.headless = true;
  Game game(headless);
  std::unique_ptr<AudioCapture> capture;
  if (!headless.audioOut.empty()) {
    capture = std::make_unique<AudioCapture>();
    bl::AudioSystem::Get().SetOutput(capture.get());  // before the menu's first sound
  }
  if (setup) setup(game);
  if (!game.Start()) {
    std::fprintf(stderr, "breachline: cannot start: %s\n", game.Error().c_str());
    return 1;
  }
  const bool untilLevels = headless.autoplay && (headless.levels > 0 || headless.toLevel > 0 || headless.giveUp > 0);
  const bool show = game.Show() != nullptr;
  const int frames = show ? INT_MAX : headless.frames >= 0 ? headless.frames : untilLevels ? INT_MAX : 600;
  const int afterShown = std::max(headless.frames, 0);
  const float step = 1.f / static_cast<float>(headless.fps);
  for (int i = 0; i < frames && !game.QuitRequested(); ++i) {
    if (show && game.ShowUpFrame() >= 0 && game.FrameCount() - game.ShowUpFrame() >= afterShown) break;
    game.Frame(step);
    if (capture) capture->Listen(static_cast<double>(step));
  }
  if (finish) finish(game);
  if (capture) {
    bl::AudioSystem::Get().SetOutput(nullptr);
    std::string error;
    if (!capture->Write(headless.audioOut, error)) {
      std::fprintf(stderr, "breachline: --audio-out: %s\n", error.c_str());
      return 1;
    }
  }
  if (show && !game.Show()->Reached()) {
    std::fprintf(stderr, "breachline: %s\n", ShowFailure(game).c_str());
    return 1;
  }
  if (untilLevels && !game.Bot()->Done()) {
    std::fprintf(stderr, "breachline: --levels %d: only %d finished in %d frames\n", headless.levels,
                 game.Bot()->LevelsFinished(), frames);
    return 1;
  }
  return 0;
}

}  // namespace app

namespace app {

int RunReplay(const Options& options) {
  const Session session = ReadSession(options.replay);
  if (!session.error.empty()) {
    std::fprintf(stderr, "breachline: %s\n", session.error.c_str());
    return 1;
  }
  Options replay = options;
  replay.headless = true;
  replay.hasSeed = session.seed.has_value();
  replay.seed = session.seed.value_or(0);
  Game game(replay);
  if (!game.Start()) {
    std::fprintf(stderr, "breachline: cannot start: %s\n", game.Error().c_str());
    return 1;
  }
  for (const SessionFrame& frame : session.frames) {
    PushFrameInput(frame, bl::Input::Current());
    game.Frame(frame.dt);
  }
  return 0;
}

}  // namespace app
