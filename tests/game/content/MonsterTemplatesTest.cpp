// The five monster kinds as built: sizes that read in order, the split tree, health against the
// rifle's damage, eyes that glow, the life behaviours wired to the model, and an entrance camera
// that frames each kind whatever its size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/Content.h"
#include "game/cosmetic/Breathing.h"
#include "game/cosmetic/DeathPop.h"
#include "game/cosmetic/HitFlash.h"
#include "game/enemies/Enemy_Base.h"
#include "game/weapons/Guns_Base.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/VirtualCamera.h"
#include "tests/game/GameFixture.h"

namespace gametest {
namespace {

struct KindCase {
  const char* name;
  float size;
  float minSeconds, maxSeconds;  // of steady rifle fire to kill it (its own body only)
  std::vector<std::string> childs;
};

const KindCase kKinds[] = {
    {"Monster_Runner", 0.8f, 0.6f, 1.5f, {}},
    {"Monster_Grunt", 1.f, 1.2f, 2.4f, {}},
    {"Monster_Splitter", 1.3f, 2.5f, 5.f, {"Monster_Grunt", "Monster_Grunt"}},
    {"Monster_Brute", 1.7f, 5.f, 9.f, {"Monster_Splitter", "Monster_Splitter"}},
    {"Monster_Golem", 2.1f, 10.f, 18.f, {}},
};

class MonsterTemplatesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    content::RegisterTemplatesAndLevels(*engine);
    scene = &MakeScene("Field");
  }

  Enemy_Base& Template(const char* name) {
    bl::GameObject* t = engine->Templates().Find(name);
    EXPECT_NE(t, nullptr) << name;
    return *t->GetComponent<Enemy_Base>();
  }

  // World box of every mesh of a monster's model, as built (the rest pose).
  static bl::Bounds ModelBox(const Enemy_Base& e) {
    bl::Bounds box;
    bool first = true;
    for (const bl::MeshRenderer* r : e.animation->gameObject().GetComponentsInChildren<bl::MeshRenderer>(true)) {
      const bl::Bounds b = r->bounds();
      if (first) box = b;
      box.Encapsulate(b.min());
      box.Encapsulate(b.max());
      first = false;
    }
    return box;
  }

  bl::Scene* scene = nullptr;
};

TEST_F(MonsterTemplatesTest, EachKindHasItsSizeSplitTreeAndHealthForTheRifle) {
  const auto* rifle = engine->Templates().Find("NormalCharacterRifle")->GetComponent<Guns_Base>();
  ASSERT_NE(rifle, nullptr);
  const float rifleDps = static_cast<float>(rifle->damageFactor) / rifle->fireRateFactor;
  float lastHeight = 0;
  for (const KindCase& k : kKinds) {
    SCOPED_TRACE(k.name);
    Enemy_Base& e = Template(k.name);
    EXPECT_FLOAT_EQ(e.transform().localScale().x, k.size);
    const float seconds = static_cast<float>(e.maxHealth) / rifleDps;
    EXPECT_GE(seconds, k.minSeconds);
    EXPECT_LE(seconds, k.maxSeconds);
    EXPECT_GE(e.stunCount, 1);
    std::vector<std::string> childs;
    for (const bl::Ref<Enemy_Base>& c : e.childs) childs.push_back(c ? c->gameObject().name() : "(gone)");
    EXPECT_EQ(childs, k.childs);
    EXPECT_EQ(e.objectsForDeactivate.empty(), k.childs.empty()) << "a splitting kind hides its model when it splits";

    Enemy_Base* copy = bl::Instantiate(e, bl::Vec3(0), bl::IdentityRotation());
    ASSERT_NE(copy, nullptr);
    const float height = ModelBox(*copy).size().y;
    EXPECT_GT(height, lastHeight * 1.1f) << "each kind stands clearly taller than the one before";
    lastHeight = height;
    engine->DestroyImmediate(copy->gameObject());
  }
}

// Each kind in its own colour with eyes that glow (unlit), a breathing trunk, a flash over the
// whole model and a pop with its effects.
TEST_F(MonsterTemplatesTest, EachKindIsColouredApartWithGlowingEyesAndLifeWired) {
  std::vector<bl::Color> bodies;
  for (const KindCase& k : kKinds) {
    SCOPED_TRACE(k.name);
    Enemy_Base& e = Template(k.name);
    bl::GameObject& model = e.animation->gameObject();
    std::vector<bl::MeshRenderer*> meshes = model.GetComponentsInChildren<bl::MeshRenderer>(true);
    int glowing = 0;
    for (const bl::MeshRenderer* r : meshes)
      if (r->material() && r->material()->unlit) ++glowing;
    EXPECT_GE(glowing, 1) << "glowing eyes";
    const Breathing* breathing = model.GetComponent<Breathing>();
    ASSERT_NE(breathing, nullptr);
    ASSERT_TRUE(breathing->target);
    EXPECT_TRUE(breathing->target->IsChildOf(model.transform()));
    const auto* trunk = breathing->target->gameObject().GetComponentInChildren<bl::MeshRenderer>(true);
    ASSERT_NE(trunk, nullptr);
    const bl::Color body = trunk->material()->color;
    for (const bl::Color& other : bodies) EXPECT_GT(glm::length(bl::Vec3(body) - bl::Vec3(other)), 0.25f);
    bodies.push_back(body);
    const HitFlash* flash = e.feedbackEffects->gameObject().GetComponent<HitFlash>();
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->renderers.size(), meshes.size()) << "every part flashes";
    const DeathPop* pop = e.gameObject().GetComponent<DeathPop>();
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->target.Get(), &model.transform());
    EXPECT_FALSE(pop->popEffects.empty());
    EXPECT_FALSE(pop->splitEffects.empty());
  }
}

// The first monster of a level rises at the spawn point in front of its own camera: the whole
// body in view on a portrait screen, filling a good part of it, for the smallest kind as for the
// largest.
TEST_F(MonsterTemplatesTest, TheEntranceCameraFramesEachKindWhateverItsSize) {
  for (const KindCase& k : kKinds) {
    SCOPED_TRACE(k.name);
    Enemy_Base* e = bl::Instantiate(Template(k.name), {5, 0, 20}, bl::EulerToQuat({0, 180, 0}));
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(e->virtualCamera);
    const bl::CameraState view = e->virtualCamera->ComputeState();
    const bl::Bounds box = ModelBox(*e);
    const float tanHalfFov = std::tan(glm::radians(view.lens.fieldOfView * 0.5f));
    const float portrait = 9.f / 16.f;
    const bl::Quat toCamera = glm::inverse(view.rotation);
    float lo = 1e9f, hi = -1e9f, side = 0;
    for (int i = 0; i < 8; ++i) {
      const bl::Vec3 corner{i & 1 ? box.max().x : box.min().x, i & 2 ? box.max().y : box.min().y,
                            i & 4 ? box.max().z : box.min().z};
      const bl::Vec3 v = toCamera * (corner - view.position);
      ASSERT_GT(v.z, 0.f) << "in front of the camera";
      const float up = v.y / v.z / tanHalfFov;  // -1 .. 1 across the view's height
      lo = std::min(lo, up);
      hi = std::max(hi, up);
      side = std::max(side, std::abs(v.x / v.z / (tanHalfFov * portrait)));
    }
    EXPECT_GT(lo, -0.95f) << "feet in view";
    EXPECT_LT(hi, 0.95f) << "top in view";
    EXPECT_LT(side, 0.8f) << "both sides in view, with a margin";
    EXPECT_GT((hi - lo) / 2, 0.25f) << "fills enough of the view";
    EXPECT_LT((hi - lo) / 2, 0.8f) << "not cut to a close-up";
    engine->DestroyImmediate(e->gameObject());
  }
}

}  // namespace
}  // namespace gametest
