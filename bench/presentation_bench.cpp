// Presentation costs per frame: the culling pass over many renderers, and animators with
// character rigs.
#include <benchmark/benchmark.h>

#include "platform/anim/Animator.h"
#include "platform/anim/CharacterRig.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"

namespace {

// N boxes on a grid in front of a camera, about half of them inside its frustum.
void BM_CullPass(benchmark::State& state) {
  bl::Engine engine;
  engine.RegisterScene("Bench", [](bl::Scene&) {});
  bl::Scene& scene = *engine.LoadScene("Bench");
  bl::Camera& cam = scene.CreateObject("Camera").AddComponent<bl::Camera>();
  cam.transform().SetPosition({0, 20, -30});
  cam.transform().LookAt(bl::Vec3(0));
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    bl::GameObject& o = scene.CreateObject("Box");
    o.transform().SetPosition({static_cast<float>(i % 50) * 2 - 50, 0, static_cast<float>(i / 50) * 2 - 20});
    o.AddComponent<bl::MeshRenderer>();
  }
  bl::RenderSystem& render = bl::RenderSystem::Get();
  render.Cull();
  for (auto _ : state) {
    render.Cull();
    benchmark::DoNotOptimize(render.drawList().meshes.data());
  }
  state.counters["drawn"] = static_cast<double>(render.drawList().meshes.size());
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CullPass)->Arg(100)->Arg(1000)->Arg(5000);

// N primitive characters running: one engine frame (animators advance, rigs pose 8 bones each).
void BM_AnimatedCharactersFrame(benchmark::State& state) {
  bl::Engine engine;
  engine.RegisterScene("Bench", [](bl::Scene&) {});
  bl::Scene& scene = *engine.LoadScene("Bench");
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    bl::GameObject& model = scene.CreateObject("Model");
    bl::BuildCharacterModel(model);
    model.GetComponent<bl::Animator>()->SetTrigger(i % 2 ? "Run" : "Dance");
  }
  engine.RunFrames(5);
  for (auto _ : state) engine.Frame(1.f / 60.f);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AnimatedCharactersFrame)->Arg(10)->Arg(100)->Arg(500);

}  // namespace
