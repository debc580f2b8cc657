// The real game headless, heard through the real mixer: the menu's loop in the menu, the battle's
// loop in the battle, and the battle's events each making their sound without overloading the mix.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/GameData.h"
#include "content/LevelCatalogue.h"
#include "game/defenders/PlayerControl.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameServices.h"
#include "game/ui/Coin_Element.h"
#include "game/ui/UI_Manager.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipLibrary.h"
#include "tests/support/EngineFixture.h"

namespace {

// The mixer, with a note of every clip it was asked to start and of the loops sounding.
class ListeningOutput final : public bl::AudioOutput {
 public:
  bl::AudioMixer mixer;
  std::map<std::string, int> started;
  std::map<bl::VoiceId, std::string> loops;
  float peak = 0;

  bl::VoiceId Play(std::shared_ptr<const bl::AudioClipData> clip, float l, float r, bool loop) override {
    const std::string name = clip ? clip->name : "";
    ++started[name];
    const bl::VoiceId id = mixer.Play(std::move(clip), l, r, loop);
    if (loop && id) loops[id] = name;
    return id;
  }
  void SetGains(bl::VoiceId v, float l, float r) override { mixer.SetGains(v, l, r); }
  void Stop(bl::VoiceId v) override {
    loops.erase(v);
    mixer.Stop(v);
  }
  void SetSuspended(bool s) override { mixer.SetSuspended(s); }

  // What a device would pull during one game frame.
  void Listen(float seconds) {
    const int frames = static_cast<int>(seconds * static_cast<float>(mixer.settings().sampleRate));
    buffer.resize(static_cast<size_t>(frames) * 2);
    mixer.Mix(buffer.data(), frames);
    for (float v : buffer) peak = std::max(peak, std::abs(v));
  }
  std::set<std::string> Loops() const {
    std::set<std::string> out;
    for (const auto& [id, name] : loops)
      if (mixer.playing(id)) out.insert(name);
    return out;
  }

 private:
  std::vector<float> buffer;
};

class BattleSoundsTest : public bl::test::EngineTest {
 protected:
  ~BattleSoundsTest() override { bl::AudioSystem::Get().SetOutput(nullptr); }
  // Frames with the device listening to each.
  void Heard(int frames) {
    for (int i = 0; i < frames; ++i) {
      Frames(1);
      out.Listen(bl::test::kFrameDelta);
    }
  }
  ListeningOutput out;
};

TEST_F(BattleSoundsTest, TheMenuAndTheBattleEachSoundTheirOwn) {
  engine->Seed(7);
  engine->System<GameServices>();
  bl::AudioSystem::Get().SetOutput(&out);
  const content::GameData data = content::LoadGameData(*engine);
  ASSERT_TRUE(data.ok()) << data.Message();
  content::RegisterMenuScene(*engine, data);
  ASSERT_TRUE(engine->LoadScene(content::kMenuScene, false));
  ASSERT_TRUE(FramesUntil([] { return UI_Manager::instance && UI_Manager::instance->LevelLoad(); }, 60));
  Heard(5);
  EXPECT_EQ(out.Loops(), std::set<std::string>{"ambient_menu"}) << "the level waiting behind the menu is silent";

  UI_Manager::instance->StartGame();
  ASSERT_TRUE(FramesUntil([] { return GameManager::instance && GameManager::instance->GameStarted; }, 600));
  PlayerControl::instance->maxInvinsibleTime = 1e6f;
  Heard(2);
  EXPECT_EQ(out.Loops(), std::set<std::string>{"ambient_battle"});
  EXPECT_EQ(GameManager::instance->warAmbientClip, bl::ClipLibrary::Get().Find("ambient_battle"));

  const auto heardAll = [this] {
    for (const char* name : {"shot", "allyshot", "hit"})
      if (!out.started.count(name)) return false;
    return out.started.count("monster_death") + out.started.count("split") > 0;
  };
  for (int i = 0; i < 60 * 90 && !heardAll(); ++i) Heard(1);
  for (const char* name : {"shot", "allyshot", "hit"}) EXPECT_GT(out.started[name], 0) << name;
  EXPECT_GT(out.started["monster_death"] + out.started["split"], 0) << "a monster died";
  EXPECT_LE(out.peak, 1.f);
  const bl::AudioMixer::Counters c = out.mixer.counters();
  EXPECT_EQ(c.dropped, 0u) << "a first level never runs out of voices";

  // To the end: the gunner cannot die, so the level is won, with its chord.
  GameManager& game = *GameManager::instance;
  for (int i = 0; i < 60 * 240 && !game.IsOver(); ++i) Heard(1);
  ASSERT_TRUE(game.IsOver());
  Heard(60 * 6);
  EXPECT_EQ(out.started["win"], 1);
  const Coin_Element* flight = UI_Manager::instance->GetItemOfType<Coin_Element>();
  ASSERT_NE(flight, nullptr);
  EXPECT_EQ(flight->clip, bl::ClipLibrary::Get().Find("coin")) << "reward coins ring when they arrive";
  EXPECT_LE(out.peak, 1.f);
}

}  // namespace
