// Presentation costs per frame: the culling pass over many renderers (all still, some moving, and
// primitive characters whose parts sit several levels deep), and animators with character rigs.
#include <benchmark/benchmark.h>

#include <vector>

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

// The same grid, with a tenth of the boxes (a different tenth each pass) nudged before each pass.
void BM_CullPassTenthMoving(benchmark::State& state) {
  bl::Engine engine;
  engine.RegisterScene("Bench", [](bl::Scene&) {});
  bl::Scene& scene = *engine.LoadScene("Bench");
  bl::Camera& cam = scene.CreateObject("Camera").AddComponent<bl::Camera>();
  cam.transform().SetPosition({0, 20, -30});
  cam.transform().LookAt(bl::Vec3(0));
  const int n = static_cast<int>(state.range(0));
  std::vector<bl::Transform*> boxes;
  for (int i = 0; i < n; ++i) {
    bl::GameObject& o = scene.CreateObject("Box");
    o.transform().SetPosition({static_cast<float>(i % 50) * 2 - 50, 0, static_cast<float>(i / 50) * 2 - 20});
    o.AddComponent<bl::MeshRenderer>();
    boxes.push_back(&o.transform());
  }
  bl::RenderSystem& render = bl::RenderSystem::Get();
  render.Cull();
  int pass = 0;
  for (auto _ : state) {
    const float nudge = pass % 2 ? 0.01f : -0.01f;
    for (size_t i = static_cast<size_t>(pass % 10); i < boxes.size(); i += 10)
      boxes[i]->SetLocalPosition(boxes[i]->localPosition() + bl::Vec3(nudge, 0, 0));
    ++pass;
    render.Cull();
    benchmark::DoNotOptimize(render.drawList().meshes.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CullPassTenthMoving)->Arg(1000)->Arg(5000);

// N primitive characters (7 meshes each, up to five levels below the model) on a grid; a tenth of
// them walk a step before each pass. Animation does not run: this is the culling pass alone.
void BM_CullCharacters(benchmark::State& state) {
  bl::Engine engine;
  engine.RegisterScene("Bench", [](bl::Scene&) {});
  bl::Scene& scene = *engine.LoadScene("Bench");
  bl::Camera& cam = scene.CreateObject("Camera").AddComponent<bl::Camera>();
  cam.transform().SetPosition({0, 20, -30});
  cam.transform().LookAt(bl::Vec3(0));
  const int n = static_cast<int>(state.range(0));
  std::vector<bl::Transform*> models;
  for (int i = 0; i < n; ++i) {
    bl::GameObject& model = scene.CreateObject("Model");
    model.transform().SetPosition({static_cast<float>(i % 25) * 4 - 50, 0, static_cast<float>(i / 25) * 4 - 20});
    bl::BuildCharacterModel(model);
    models.push_back(&model.transform());
  }
  bl::RenderSystem& render = bl::RenderSystem::Get();
  render.Cull();
  int pass = 0;
  for (auto _ : state) {
    const float step = pass % 2 ? 0.05f : -0.05f;
    for (size_t i = static_cast<size_t>(pass % 10); i < models.size(); i += 10)
      models[i]->SetLocalPosition(models[i]->localPosition() + bl::Vec3(0, 0, step));
    ++pass;
    render.Cull();
    benchmark::DoNotOptimize(render.drawList().meshes.data());
  }
  state.counters["meshes"] = static_cast<double>(render.rendererCount());
  state.counters["drawn"] = static_cast<double>(render.drawList().meshes.size());
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(render.rendererCount()));
}
BENCHMARK(BM_CullCharacters)->Arg(100)->Arg(500);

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
