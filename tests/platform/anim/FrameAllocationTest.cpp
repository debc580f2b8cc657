// Once warm, a frame of the presentation layer - animators with events and rigs, the culling
// pass with meshes, lines and particles, virtual cameras with noise - allocates nothing.
#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/anim/CharacterRig.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/VirtualCamera.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/EngineFixture.h"

namespace bl {
namespace {

// Counts the events it receives, so the test can prove that event delivery really ran during the
// frames it measures.
class Listener : public Behaviour {
  BL_COMPONENT(Listener)

 public:
  int heard = 0;
  bool OnAnimationEvent(std::string_view) override {
    ++heard;
    return true;
  }
};

class FrameAllocationTest : public test::EngineTest {};

// Runs the same 120-frame script twice, first to let buffers grow and then to count. A container
// that still grows in the second run fails the test.
TEST_F(FrameAllocationTest, AWarmFrameAllocatesNothing) {
  Scene& scene = MakeScene();
  GameObject& cam = scene.CreateObject("Camera");
  cam.AddComponent<Camera>();
  cam.AddComponent<CameraBrain>();
  scene.CreateObject("Sun").AddComponent<Light>();
  VirtualCamera& v = scene.CreateObject("View").AddComponent<VirtualCamera>();
  v.transform().SetPosition({0, 8, -10});
  v.noise.amplitudeGain = 1;
  const char* triggers[] = {"Run", "Shoot", "Dance", "Idle"};
  std::vector<Animator*> animators;
  for (int i = 0; i < 12; ++i) {
    GameObject& model = scene.CreateObject("Model");
    // Lays the models out in columns at x = -3, -1, 1 and 3, with z running from 4 to 15, in front
    // of the camera at z = -10.
    model.transform().SetPosition({static_cast<float>(i % 4) * 2 - 3, 0, 4.f + i});
    BuildCharacterModel(model);
    model.AddComponent<Listener>();
    animators.push_back(model.GetComponent<Animator>());
  }
  // One graph with a clip event raised every pass.
  auto graph = std::make_shared<AnimatorController>("Evented");
  graph->AddState("Loop", "Walk", 0.3f, true);
  graph->AddEvent("Loop", AnimationEvent{0.1f, "Step"});
  // Index 0 keeps this graph undisturbed, since the trigger loops below use indices 1 to 11.
  animators[0]->SetController(graph);
  for (int i = 0; i < 4; ++i) {
    LineRenderer& l = scene.CreateObject("Line").AddComponent<LineRenderer>();
    const Vec3 pts[] = {{-2, 0, 5.f + i}, {0, 0, 6.f + i}, {2, 0, 7.f + i}};
    l.SetPositions(pts);
    // Orders run 3, 2, 1, 0 against creation order, so sorting the lines by order has real work to
    // do.
    l.sortingOrder = 3 - i;
  }
  ParticleEffect& fx = scene.CreateObject("Sparks").AddComponent<ParticleEffect>();
  fx.transform().SetPosition({0, 1, 6});
  fx.burst.loop = true;
  fx.burst.rate = 30;
  fx.Play();

  LogCapture log;  // the unknown trigger's one log line happens during warm-up
  for (int frame = 0; frame < 120; ++frame) {
    // The 11 animators and 4 triggers share no common factor, so 44 frames reach each pairing
    // once, and the 120 warm-up frames cover them all more than twice.
    animators[static_cast<size_t>(1 + frame % 11)]->SetTrigger(triggers[frame % 4]);
    animators[1]->SetTrigger("NoSuchTrigger");
    Frames(1);
  }
  const long before = test::AllocationCount();
  for (int frame = 0; frame < 120; ++frame) {
    animators[static_cast<size_t>(1 + frame % 11)]->SetTrigger(triggers[frame % 4]);
    animators[1]->SetTrigger("NoSuchTrigger");
    Frames(1);
  }
  // Stored before the checks, so that allocations made by the checks themselves are not counted.
  const long allocated = test::AllocationCount() - before;
  EXPECT_EQ(allocated, 0);
  // From here on the checks make sure the zero was earned: events arrived, and meshes and lines
  // reached the draw list. An empty scene would pass the allocation check too.
  EXPECT_GT(animators[0]->gameObject().GetComponent<Listener>()->heard, 10);
  EXPECT_GT(RenderSystem::Get().drawList().meshes.size(), 20u);
  EXPECT_EQ(RenderSystem::Get().drawList().lines.size(), 4u);
  EXPECT_EQ(log.Count("NoSuchTrigger"), 1);
}

}  // namespace
}  // namespace bl
