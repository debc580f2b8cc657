// The game's power-up templates: one of every kind, a bundle, every monster dropping them, and
// pick-ups by the real gunner in level 1 changing its gun's figures for the item's time.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/enemies/Enemy_Base.h"
#include "game/weapons/Item_Gun.h"
#include "game/weapons/Item_MultiEffect.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "tests/game/defenders/DummiesFixture.h"

namespace gametest {
namespace {

using Type = Item_Base::ItemTypes;

// Offers two views of the same content: Template gives the shared original for checking its
// settings, and Drop puts a separate copy into a running level.
class ItemContentTest : public LevelContentTest {
 protected:
  // Gives null both for an unknown name and for a template without an item component, so callers
  // can check for either with one test.
  Item_Base* Template(const std::string& name) {
    bl::GameObject* t = engine->Templates().Find(name);
    return t ? t->GetComponent<Item_Base>() : nullptr;
  }
  // A copy of the item template `name` dropped at `at` in the level, as a monster drops one.
  Item_Base& Drop(const std::string& name, const bl::Vec3& at) {
    // The template is dereferenced unchecked, so the name must belong to a registered item, and
    // the level must have been started first.
    Item_Base* copy = bl::Instantiate(*Template(name), at, bl::IdentityRotation());
    game->MoveObjectToGameScene(copy->gameObject());
    return *copy;
  }
};

TEST_F(ItemContentTest, EveryKindHasATemplateAndEveryMonsterMayDropThemAll) {
  // This test only reads templates, so it registers the content and starts no level.
  content::RegisterTemplatesAndLevels(*engine);
  struct Case {
    const char* name;
    Type type;
  };
  const Case cases[] = {{"Item_Damage", Type::AttackDamage},    {"Item_FireRate", Type::FireRate},
                        {"Item_MoveSpeed", Type::MovementSpeed}, {"Item_AttackRange", Type::AttackRange},
                        {"Item_Gun_MiniGun", Type::Gun},         {"Item_Gun_Shotgun", Type::Gun},
                        {"Item_MultiEffect", Type::MultiEffect}};
  // Holds the addresses of the templates themselves. The monsters' drop lists are compared with it
  // further down, so a missing item fails there as well as an extra one.
  std::set<const Item_Base*> all;
  for (const Case& c : cases) {
    Item_Base* item = Template(c.name);
    ASSERT_NE(item, nullptr) << c.name;
    EXPECT_EQ(item->type, c.type) << c.name;
    EXPECT_GT(item->usageTime, 0) << c.name;
    EXPECT_GT(item->destroyEstimatedTime, 0) << c.name;
    EXPECT_TRUE(item->animator) << c.name;
    const auto* trigger = item->gameObject().GetComponent<bl::SphereCollider>();
    ASSERT_NE(trigger, nullptr) << c.name;
    EXPECT_TRUE(trigger->isTrigger()) << c.name;
    all.insert(item);
  }
  // Both gun items have the same item type, so only the type of the gun they carry tells them
  // apart. The cast is not checked here; the loop above has already made sure that the templates
  // exist.
  const auto gunOf = [&](const char* name) { return dynamic_cast<Item_Gun*>(Template(name))->gun->type; };
  EXPECT_EQ(gunOf("Item_Gun_MiniGun"), GunTypes::NormalCharacterMiniGun);
  EXPECT_EQ(gunOf("Item_Gun_Shotgun"), GunTypes::NormalCharacterShotgun);

  auto* bundle = dynamic_cast<Item_MultiEffect*>(Template("Item_MultiEffect"));
  ASSERT_NE(bundle, nullptr);
  std::set<Type> parts;
  for (const bl::Ref<Item_Base>& entry : bundle->items) {
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->transform().parent(), &bundle->transform()) << "each copy carries its own";
    EXPECT_LE(entry->usageTime, bundle->usageTime) << "the bundle's end removes its entries with it";
    EXPECT_EQ(entry->gameObject().GetComponent<bl::Collider>(), nullptr) << "picked up only as a whole";
    parts.insert(entry->type);
  }
  // Comparing whole sets requires both kinds to be in the bundle and rules out any third.
  EXPECT_EQ(parts, (std::set<Type>{Type::AttackDamage, Type::FireRate}));

  for (const char* monster : {"Monster_Grunt", "Monster_Splitter", "Monster_Brute"}) {
    const auto* enemy = engine->Templates().Find(monster)->GetComponent<Enemy_Base>();
    std::set<const Item_Base*> drops;
    // A null entry in a drop list would end up in this set and make the comparison fail.
    for (const bl::Ref<Item_Base>& d : enemy->dropItemsPrefs) drops.insert(d.Get());
    EXPECT_EQ(drops, all) << monster;
    EXPECT_GT(enemy->dropItemChance, 0) << monster;
    EXPECT_LE(enemy->dropItemChance, 1) << monster;
  }
}

TEST_F(ItemContentTest, TheRealGunnerPicksUpADamageItemAndABundleAndTheirFiguresHoldForTheirTime) {
  StartLevel();
  // A million seconds outlasts every wait in the test, so no monster can disturb the gunner while
  // the item times run.
  player->maxInvinsibleTime = 1e6f;  // the monsters leave it alone
  Guns_Base* rifle = player->CurrentGun();
  ASSERT_NE(rifle, nullptr);
  ASSERT_EQ(rifle->damageFactor, 25);
  const bl::Vec3 at = player->transform().position();

  Item_Base& damage = Drop("Item_Damage", at);
  // A few frames pass before the checks, so that the gunner can touch the item and its effect can
  // reach the gun.
  Frames(3);
  EXPECT_TRUE(damage.used);
  EXPECT_EQ(player->CurrentGun()->damage, 50) << "2 x 25";
  // Picked up, the token sinks out of sight while the effect runs.
  Frames(30);
  bl::Transform* token = damage.gameObject().transform().Find("Model/Root/Body");
  ASSERT_NE(token, nullptr);
  // The token's full vertical scale is added to its position, so it counts as sunk only when that
  // whole height lies below ground level: at a scale of 0.5 it must be lower than -0.5.
  EXPECT_LT(token->position().y + token->lossyScale().y, 0) << "under the ground";

  // The bundle's damage part (1.5) replaces the damage item: 37, truncated; its fire-rate part
  // multiplies the cooldown.
  Item_Base& bundle = Drop("Item_MultiEffect", at);
  // The items are destroyed while the test still runs. A Ref turns false when that happens,
  // whereas the plain references above could not be asked.
  const bl::Ref<Item_Base> damageRef(&damage), bundleRef(&bundle);
  Frames(3);
  EXPECT_TRUE(bundle.used);
  // 1.5 x 25 is 37.5, cut to 37. Had the two damage effects been combined, 2 x 1.5 x 25 would give
  // 75.
  EXPECT_EQ(player->CurrentGun()->damage, 37);
  // The fire rate is a cooldown in seconds, so a factor of 0.7 makes the gun shoot faster.
  EXPECT_FLOAT_EQ(player->CurrentGun()->fireRate, 0.7f * player->CurrentGun()->fireRateFactor);
  EXPECT_TRUE(damageRef) << "replaced, not ended: its object is still there";

  // 660 frames are 11 s, one more than the bundle's time, so the wait stops early on success and
  // fails soon after otherwise.
  ASSERT_TRUE(FramesUntil([&] { return !bundleRef; }, 11 * 60)) << "the bundle ends after its 10 s";
  Frames(2);
  // The figure returns to the plain 25 and not to 50: the damage item that was replaced does not
  // come back once the bundle ends.
  EXPECT_EQ(player->CurrentGun()->damage, 25);
  EXPECT_FLOAT_EQ(player->CurrentGun()->fireRate, player->CurrentGun()->fireRateFactor);
  EXPECT_TRUE(player->activatedItems.empty());
}

TEST_F(ItemContentTest, AGunItemSwapsTheGunForItsTimeThenTheDefaultGunComesBack) {
  StartLevel();
  player->maxInvinsibleTime = 1e6f;
  Drop("Item_Gun_Shotgun", player->transform().position());
  Frames(3);
  ASSERT_NE(player->CurrentGun(), nullptr);
  // The type is read from the current gun anew each time, here and in the wait below, because the
  // swap may replace the gun object.
  EXPECT_EQ(player->CurrentGun()->type, GunTypes::NormalCharacterShotgun);
  EXPECT_TRUE(FramesUntil([&] { return player->CurrentGun()->type == GunTypes::NormalCharacterRifle; }, 11 * 60))
      << "back to the rifle after 10 s";
}

TEST_F(ItemContentTest, EveryKindShowsItsOwnIconOnTheHudAndOnACardOverItsTokenFacingTheCamera) {
  StartLevel();
  const char* kinds[] = {"Item_Damage",      "Item_FireRate",    "Item_MoveSpeed",  "Item_AttackRange",
                         "Item_Gun_MiniGun", "Item_Gun_Shotgun", "Item_MultiEffect"};
  // A set keeps equal textures only once, so two kinds sharing an icon would leave fewer than
  // seven entries at the end.
  std::set<bl::TextureId> icons;
  for (const char* name : kinds) {
    SCOPED_TRACE(name);
    const Item_Base& kind = *Template(name);
    // An id of 0 stands for no texture, which would otherwise pass as an icon of its own.
    ASSERT_NE(kind.iconImage, 0u);
    icons.insert(kind.iconImage);
    // Dropped in front of the gunner, where the battle camera sees it.
    Item_Base& drop = Drop(name, player->transform().position() + bl::Vec3(0, 0, 6));
    Frames(2);
    bl::Transform* face = drop.transform().Find("Model/Root/Body/Icon/Face");
    ASSERT_NE(face, nullptr);
    const auto* faceMesh = face->gameObject().GetComponent<bl::MeshRenderer>();
    ASSERT_NE(faceMesh, nullptr);
    EXPECT_EQ(faceMesh->material()->mainTexture(), kind.iconImage);
    // Flat and turned to the camera (a frame behind it while the camera follows the gunner).
    const bl::Vec3 toCamera = glm::normalize(game->mainCamera->transform().position() - face->position());
    // The absolute value accepts either side of the flat card. 0.95 allows about 18 degrees of
    // deviation, enough for the frame of delay.
    EXPECT_GT(std::abs(glm::dot(face->forward(), toCamera)), 0.95f);
    // The copy is removed so that the next kind can be dropped at the same spot without the
    // previous one still there.
    bl::Destroy(drop.gameObject());
  }
  EXPECT_EQ(icons.size(), std::size(kinds)) << "one icon per kind";
  for (const bl::Ref<Item_Base>& part : dynamic_cast<Item_MultiEffect*>(Template("Item_MultiEffect"))->items)
    EXPECT_TRUE(icons.count(part->iconImage)) << "a bundle's part wears its kind's icon";
}

}  // namespace
}  // namespace gametest
