// Engine core costs: copying a template, and one frame over many idle behaviours.
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"

namespace {

// Times three engine paths on objects whose component does nothing in Update, which leaves the
// engine's own cost. Each benchmark builds a fresh Engine; the copy and frame runs also load an
// empty scene before creating objects in it. The copy run instantiates a wired template, the frame
// run steps many idle objects, and the last run looks a component up by its base class.
class Idle : public bl::Behaviour {
  BL_COMPONENT(Idle)
 public:
  bl::Ref<bl::Transform> target;
  std::vector<bl::Ref<Idle>> peers;
  float value = 0;
  void Update() override {}
  // Passes on the base class's refs, then both fields; a new Ref field must be added here too, or
  // visitors will miss it.
  void VisitRefs(bl::RefVisitor& v) override {
    Behaviour::VisitRefs(v);
    v(target);
    v(peers);
  }
};

// 30 objects, 60 behaviours, refs wired across the tree.
bl::GameObject& BuildTemplate(bl::Engine& engine) {
  bl::GameObject& root = engine.Templates().Create("Monster");
  std::vector<bl::GameObject*> all{&root};
  for (int i = 1; i < 30; ++i) {
    // Three children per parent: parts 1 to 3 hang under the root, part 29 under all[28 / 3], part
    // 9.
    bl::GameObject* parent = all[static_cast<size_t>(i - 1) / 3];
    all.push_back(&engine.Templates().CreateChild(*parent, "part" + std::to_string(i)));
  }
  for (size_t i = 0; i < all.size(); ++i) {
    Idle& a = all[i]->AddComponent<Idle>();
    Idle& b = all[i]->AddComponent<Idle>();
    a.target = all[(i + 7) % all.size()]->transform();
    b.peers = {a};
  }
  return root;
}

void BM_CopyTemplate30Objects60Components(benchmark::State& state) {
  bl::Engine engine;
  engine.RegisterScene("Level", [](bl::Scene&) {});
  engine.LoadScene("Level");
  bl::GameObject& tpl = BuildTemplate(engine);
  for (auto _ : state) {
    bl::GameObject* copy = bl::Instantiate(tpl, bl::Vec3(0), bl::IdentityRotation());
    benchmark::DoNotOptimize(copy);
    // Cleanup is untimed and keeps copies from piling up between iterations.
    state.PauseTiming();
    engine.DestroyImmediate(*copy);
    engine.Frame(0.f);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CopyTemplate30Objects60Components);

void BM_FrameOverIdleBehaviours(benchmark::State& state) {
  bl::Engine engine;
  engine.RegisterScene("Level", [](bl::Scene&) {});
  engine.LoadScene("Level");
  for (int i = 0; i < state.range(0); ++i) bl::GameObject::Create("o").AddComponent<Idle>();
  engine.Frame(1.f / 60.f);
  for (auto _ : state) engine.Frame(1.f / 60.f);
}
BENCHMARK(BM_FrameOverIdleBehaviours)->Arg(10000);

void BM_GetComponentByBaseType(benchmark::State& state) {
  bl::Engine engine;
  bl::GameObject& o = bl::GameObject::Create("o");
  for (int i = 0; i < 6; ++i) o.AddComponent<Idle>();
  for (auto _ : state) benchmark::DoNotOptimize(o.GetComponent<bl::Behaviour>());
}
BENCHMARK(BM_GetComponentByBaseType);

}  // namespace
