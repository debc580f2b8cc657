// Power-ups: who picks them up, the lying timer, one active item per type, the gun item, bundles
// (and bundles that hold themselves), the HUD's sign and gun picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/LevelCatalogue.h"
#include "game/feedback/SoundManager.h"
#include "game/weapons/DropItemObj.h"
#include "game/weapons/Item_AttackRange.h"
#include "game/weapons/Item_Damage.h"
#include "game/weapons/Item_FireRate.h"
#include "game/weapons/Item_MoveSpeed.h"
#include "game/weapons/Item_MultiEffect.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "tests/game/enemies/EnemyFixture.h"

namespace gametest {
namespace {

using Type = Item_Base::ItemTypes;

// Places items in a battle level and uses them by physical contact, by a direct OnTriggerEnter or
// by Use, then compares the gunner's list of active items by identity and order. Lying builds
// items that can be picked up, while Entry builds the parts of a bundle. The list is reached
// through PlayerControl::instance, so Active needs a gunner made beforehand. Gunners start 30
// units away from the origin, where items lie by default, so no contact happens until a test asks
// for it. Removals show only after a further frame, hence the short Frames calls after a use.
class ItemTest : public EnemyTest {
 protected:
  // An item of kind K lying at `at` in the level: a sphere trigger of radius 1 and an animator
  // that holds its triggers.
  template <class K>
  K& Lying(Type type, const bl::Vec3& at = {0, 0, 0}, float lie = 100, float usage = 5, float value = 2) {
    bl::GameObject& o = level->CreateObject("Item " + std::to_string(serial++));
    // The object stays off until position, collider, times and animator are set, so the item
    // starts with its final values.
    o.SetActive(false);
    o.transform().SetPosition(at);
    o.AddComponent<bl::SphereCollider>().SetTrigger(true);
    auto& item = o.AddComponent<K>();
    item.type = type;
    // Two separate times: this one counts while the item lies unused, usageTime once its effect is
    // active.
    item.destroyEstimatedTime = lie;
    item.usageTime = usage;
    item.value = value;
    auto& animator = o.AddComponent<bl::Animator>();
    animator.SetController(Graph());
    item.animator = &animator;
    o.SetActive(true);
    return item;
  }
  // Lying, then "Destroy" on pick-up.
  static bl::AnimatorControllerPtr Graph() {
    // Built once and shared by all items of the tests; the state that changes lives in each item's
    // own animator.
    static const bl::AnimatorControllerPtr graph = [] {
      auto g = std::make_shared<bl::AnimatorController>("Item");
      g->AddState("Idle", "Idle", 1, true);
      g->AddState("Destroy", "Destroy", 1, false);
      g->AddAnyStateTransition("Destroy", "Destroy");
      return g;
    }();
    return graph;
  }
  // A bundle entry: an item without a collider under `bundle`.
  template <class K>
  K& Entry(Item_MultiEffect& bundle, Type type, float value = 2) {
    // As a child the entry is destroyed together with the bundle, and without a collider it cannot
    // be picked up on its own.
    bl::GameObject& o = level->CreateObject("Entry " + std::to_string(serial++), &bundle.transform());
    auto& item = o.AddComponent<K>();
    item.type = type;
    item.value = value;
    item.destroyEstimatedTime = 100;
    // Entries are used in the order of the Entry calls, which the expected lists rely on.
    bundle.items.emplace_back(&item);
    return item;
  }
  // Plain pointers let a test compare the list with the very items it made, order included.
  std::vector<Item_Base*> Active() const {
    std::vector<Item_Base*> out;
    for (const bl::Ref<Item_Base>& r : PlayerControl::instance->activatedItems) out.push_back(r.Get());
    return out;
  }
  static bool CollidersOn(const Item_Base& item) {
    std::vector<bl::Collider*> cs;
    item.gameObject().GetComponents(cs);
    for (bl::Collider* c : cs)
      if (c->IsEnabled()) return true;
    return false;
  }

  int serial = 0;
};

TEST_F(ItemTest, OnlyTheGunnersSolidColliderPicksAnItemUp) {
  LoadBattle();
  PlayerControl& player = MakePlayer({0, 0, -30});
  Item_Base& item = Lying<Item_Damage>(Type::AttackDamage);
  Frames(2);

  bl::GameObject& ally = level->CreateObject("Ally");
  // Without gravity the ally stays inside the item's trigger instead of falling out of it.
  ally.AddComponent<bl::Rigidbody>().SetUseGravity(false);
  ally.AddComponent<bl::CapsuleCollider>();
  ally.transform().SetPosition({0, 0, 0});
  auto& sensor = player.gameObject().AddComponent<bl::SphereCollider>();
  sensor.SetTrigger(true);
  // Switched off so that physics reports no contact for it: the direct call below is its only one,
  // and the later pick-up must come from the gunner's body.
  sensor.SetEnabled(false);
  item.OnTriggerEnter(sensor);  // a trigger of the gunner, as its fire range is
  Frames(3);
  EXPECT_FALSE(item.used) << "neither an ally's body nor a trigger of the gunner";
  EXPECT_TRUE(CollidersOn(item));

  // 100 samples at a rate of 100 last one second, so the source still exists when it is counted
  // three frames later.
  item.pickUpSoundClip = bl::AudioClip::Make({"ding", 100, std::vector<float>(100, 0.f)});
  // Created only now, after the refused contacts, and its object gains one audio source per sound
  // played.
  SoundManager& sound = level->CreateObject("Sound").AddComponent<SoundManager>();
  auto sounds = [&] {
    std::vector<bl::AudioSource*> out;
    sound.gameObject().GetComponents(out);
    return out.size();
  };
  // Half a unit from the item's centre, inside its trigger radius of 1.
  player.transform().SetPosition({0, 0, 0.5f});
  Frames(3);
  EXPECT_TRUE(item.used);
  EXPECT_EQ(sounds(), 1u) << "the pick-up sound, once";
  EXPECT_FALSE(CollidersOn(item)) << "it cannot be picked up again";
  EXPECT_TRUE(item.animator->IsInState("Destroy"));
  EXPECT_EQ(Active(), std::vector<Item_Base*>{&item});
}

TEST_F(ItemTest, ALyingItemVanishesAfterItsTimeUnlessPickedUpAndAPauseHoldsTheTimer) {
  LoadBattle();
  MakePlayer({0, 0, -30});
  Item_Base& lying = Lying<Item_FireRate>(Type::FireRate, {0, 0, 0}, 1);
  Item_Base& taken = Lying<Item_FireRate>(Type::FireRate, {5, 0, 0}, 1);
  const bl::Ref<Item_Base> lyingRef(&lying), takenRef(&taken);
  Frames(1);
  // Only the flag is set, not Use called, so the flag alone is shown to stop the lying timer.
  taken.used = true;
  // Half of the one second passes here; the 120 paused frames would cover the rest four times over
  // if they counted.
  Frames(30);
  bl::Time::SetTimeScale(0);
  Frames(120);
  EXPECT_TRUE(lyingRef) << "paused: the lying timer stands still";
  bl::Time::SetTimeScale(1);
  // About 30 frames remain. FramesWhile stops at its limit of 60, so a result below that means the
  // item really went.
  ASSERT_TRUE(FramesWhile([&] { return static_cast<bool>(lyingRef); }, 60) < 60);
  Frames(120);
  EXPECT_TRUE(takenRef) << "a picked-up item is never removed by its lying timer";
}

TEST_F(ItemTest, EachTypeReplacesTheActiveItemOfItsOwnTypeOnlyWithoutEndingIt) {
  LoadBattle();
  MakePlayer({0, 0, -30});
  Frames(1);
  const Type types[] = {Type::MovementSpeed, Type::AttackDamage, Type::AttackRange, Type::FireRate};
  std::vector<Item_Base*> first;
  for (Type t : types) {
    // One class carries all four types, and the newer items use another class, so a replacement
    // can only be decided by the type field.
    first.push_back(&Lying<Item_MoveSpeed>(t));
    first.back()->Use();
  }
  EXPECT_EQ(Active(), first) << "in order of activation";
  for (size_t i = 0; i < std::size(types); ++i) {
    Item_Base& newer = Lying<Item_AttackRange>(types[i]);
    newer.Use();
    std::vector<Item_Base*> want;
    // The expected list loses the item of this type and gains the newer one at its end: move,
    // damage, range, rate becomes damage, range, rate, new move after the first round.
    for (Item_Base* listed : first)
      if (listed->type != types[i]) want.push_back(listed);
    want.push_back(&newer);
    EXPECT_EQ(Active(), want) << static_cast<int>(types[i]);
    // Each round starts from the last one's result, so after four rounds only newer items are
    // listed.
    first = want;
  }
  // A removal would take effect by the next frame, so the count below would notice replaced items
  // that had been destroyed.
  Frames(1);
  EXPECT_EQ(static_cast<int>(bl::FindObjectsOfType<Item_MoveSpeed>().size()), 4)
      << "the replaced ones are only taken out of the list (Final not called)";

  Item_Base& gunType = Lying<Item_Damage>(Type::Gun);
  gunType.Use();
  EXPECT_EQ(Active().size(), 4u) << "the base use of a Gun type does nothing";
}

TEST_F(ItemTest, ABundleUsesEachEntryInOrderThenJoinsTheListItself) {
  LoadBattle();
  MakePlayer({0, 0, -30});
  Frames(1);
  Item_Base& damage = Lying<Item_Damage>(Type::AttackDamage);
  // Listed first so that the bundle's own damage entry has something to replace.
  damage.Use();
  auto& bundle = Lying<Item_MultiEffect>(Type::MultiEffect, {0, 0, 4});
  Item_Base& bundleDamage = Entry<Item_Damage>(bundle, Type::AttackDamage, 1.5f);
  Item_Base& bundleSpeed = Entry<Item_MoveSpeed>(bundle, Type::MovementSpeed);
  bundle.items.emplace_back(nullptr);  // a destroyed entry is skipped
  Frames(1);
  // The damage entry takes the place of the earlier damage item, the speed entry is appended, and
  // the bundle comes last because it joins after its entries.
  bundle.Use();
  EXPECT_EQ(Active(), (std::vector<Item_Base*>{&bundleDamage, &bundleSpeed, &bundle}));
  EXPECT_TRUE(bundleDamage.used);
  EXPECT_TRUE(bundleSpeed.used);

  auto& empty = Lying<Item_MultiEffect>(Type::MultiEffect);
  // Only the earlier bundle shares its type; that bundle's two entries have types of their own and
  // stay listed.
  empty.Use();
  EXPECT_EQ(Active(), (std::vector<Item_Base*>{&bundleDamage, &bundleSpeed, &empty}))
      << "an empty bundle still joins, replacing the earlier bundle";
}

TEST_F(ItemTest, ABundleThatHoldsItselfEndsAndSuchContentIsRejectedAtLoad) {
  LoadBattle();
  MakePlayer({0, 0, -30});
  Frames(1);
  auto& self = Lying<Item_MultiEffect>(Type::MultiEffect);
  // The loop comes before the speed entry, so reaching the speed entry proves that the rest of the
  // bundle is still used.
  self.items.emplace_back(&self);
  Item_Base& speed = Entry<Item_MoveSpeed>(self, Type::MovementSpeed);
  {
    bl::LogCapture log;
    self.Use();
    EXPECT_EQ(log.Count("deeper than"), 0) << "its own entry is skipped, not cut off by the depth cap";
  }
  EXPECT_EQ(Active(), (std::vector<Item_Base*>{&speed, &self}));

  auto& a = Lying<Item_MultiEffect>(Type::MultiEffect);
  auto& b = Lying<Item_MultiEffect>(Type::MultiEffect);
  // Neither bundle holds itself directly, so skipping an own entry does not help here; only the
  // depth cap ends a, b, a, b and so on.
  a.items.emplace_back(&b);
  b.items.emplace_back(&a);
  Item_Base& rate = Entry<Item_FireRate>(b, Type::FireRate);
  {
    bl::LogCapture log;
    // As the calls unwind, b uses its rate entry and joins the list, and the outermost a joins
    // last. Bundles share one type, so that last a replaces the others, the earlier self-holding
    // bundle included.
    a.Use();
    EXPECT_EQ(log.Count("deeper than", bl::LogLevel::Warning), 1);
  }
  EXPECT_EQ(Active(), (std::vector<Item_Base*>{&speed, &rate, &a}));

  // The path begins and ends with the same bundle and names those between them in the order they
  // are entered.
  EXPECT_EQ(Item_MultiEffect::FindBundleLoop(self), self.gameObject().name() + " -> " + self.gameObject().name());
  EXPECT_EQ(Item_MultiEffect::FindBundleLoop(a),
            a.gameObject().name() + " -> " + b.gameObject().name() + " -> " + a.gameObject().name());
  EXPECT_EQ(Item_MultiEffect::FindBundleLoop(speed), "");

  // The same data in templates behind a monster's drops (here behind what it splits into).
  bl::TemplateStore& store = engine->Templates();
  auto& looped = store.Create("Loop Bundle").AddComponent<Item_MultiEffect>();
  looped.items.emplace_back(&looped);
  Enemy_Base& child = MakeTemplate("Grunt");
  // Only the child drops the looped bundle; the level names just Brute, so the check has to follow
  // what Brute splits into.
  child.dropItemsPrefs.emplace_back(&looped);
  MakeTemplate("Brute", {&child});
  // The level's scene name must be known, so that the bundle is what the catalogue has to complain
  // about.
  engine->RegisterScene("Level", [](bl::Scene&) {});
  const std::string text = R"({"levels": [{"sceneName": "Level", "enemiesTemplates": ["Brute"], "monsterCount": 1,
      "spawnMinDelay": 1, "spawnMaxDelay": 2, "minWallDummyCount": 0, "maxWallDummyCount": 0}]})";
  const content::LevelCatalogue c = content::ParseLevelCatalogue(text, "levels.json", *engine);
  EXPECT_FALSE(c.ok());
  // Levels are counted from 1 in the message, and it names the template listed in the level rather
  // than the child that holds the drop.
  EXPECT_EQ(c.error, "levels.json: level 1 (\"Level\"): template 'Brute' may drop a power-up bundle that holds "
                     "itself (Loop Bundle -> Loop Bundle)");
}

TEST_F(ItemTest, AGunItemHandsAFreshGunForItsTimeAndLeavesTheListAlone) {
  LoadBattle();
  PlayerControl& player = MakePlayer({0, 0, -30});
  Frames(1);
  Item_Base& speed = Lying<Item_MoveSpeed>(Type::MovementSpeed);
  speed.Use();
  auto& rifle = engine->Templates().Create("Rifle").AddComponent<TestGun>();
  // Differs from the item's 6 so that the held gun shows which of the two times it was given.
  rifle.useRemainingTime = 1;
  auto& item = Lying<Item_Gun>(Type::Gun, {0, 0, 0}, 100, 6);
  item.gun = &rifle;
  const bl::Ref<Item_Base> ref(&item);
  // The gunner's solid capsule is handed over directly, which takes the real pick-up path without
  // moving the gunner there.
  item.OnTriggerEnter(*player.gameObject().GetComponent<bl::CapsuleCollider>());
  EXPECT_TRUE(item.used);
  Guns_Base* held = player.CurrentGun();
  ASSERT_NE(held, nullptr);
  EXPECT_NE(held, &rifle) << "a copy";
  EXPECT_FALSE(held->gameObject().IsTemplate());
  EXPECT_FLOAT_EQ(held->useRemainingTime, 6) << "the item's usageTime, not the template's";
  // The gun item never enters the list, and the speed item that was active before is undisturbed.
  EXPECT_EQ(Active(), std::vector<Item_Base*>{&speed});
  // The removal is completed by the following frame.
  Frames(1);
  EXPECT_FALSE(ref) << "the item removes itself";

  auto& empty = Lying<Item_Gun>(Type::Gun, {9, 0, 0});
  bl::LogCapture log;
  // The use fails softly: one warning, and the held gun is neither replaced nor dropped.
  empty.Use();
  EXPECT_EQ(player.CurrentGun(), held) << "no gun template: the gun stays";
  EXPECT_EQ(log.Count("no gun template", bl::LogLevel::Warning), 1);
}

TEST_F(ItemTest, APickUpFlashesTheHudSignAndAGunItemShowsItsPicture) {
  UiParts ui = MakeUi(false);
  bl::GameObject& sign = Menu().CreateObject("Power Boost", &ui.hud->transform());
  ui.hud->SetPowerBoostObj(&sign);
  auto& gunImage = Menu().CreateObject("Gun Picture", &ui.hud->transform()).AddComponent<bl::Image>();
  ui.hud->SetCurrentGunImage(&gunImage);
  Frames(1);
  // The HUD page has to be open before the pick-ups, since the sign and the picture are its
  // children.
  ui.ui->OpenPage(ui.hud);
  LoadBattle();
  MakePlayer({0, 0, -30});
  Frames(1);
  // Shown by hand first, so that the hiding at the start of a pick-up can be seen.
  sign.SetActive(true);
  Lying<Item_Damage>(Type::AttackDamage).Use();
  EXPECT_FALSE(sign.activeSelf()) << "hidden for a tenth first";
  // 8 frames are about 0.13 s, just past the tenth of a second.
  Frames(8);
  EXPECT_TRUE(sign.activeSelf());
  Frames(60);
  Lying<Item_FireRate>(Type::FireRate).Use();  // a second pick-up restarts the display
  EXPECT_FALSE(sign.activeSelf());
  // 118 frames are about 1.97 s after the second pick-up but 186 frames, or 3.1 s, after the
  // first. A display still timed from the first would have ended long ago.
  Frames(8 + 110);
  EXPECT_TRUE(sign.activeSelf()) << "2 s from the second pick-up";
  // Now 133 frames, about 2.2 s after the second pick-up, so the display has run out.
  Frames(15);
  EXPECT_FALSE(sign.activeSelf());

  auto& gunItem = Lying<Item_Gun>(Type::Gun);
  // An arbitrary picture number; it only has to arrive unchanged in the HUD's image.
  gunItem.iconImage = 42;
  gunItem.Use();
  EXPECT_EQ(gunImage.sprite, 42u);
}

TEST_F(ItemTest, WithoutAPlayerOrAHudAUseSkipsTheirStepsAndAHolderGoesAfterItsTime) {
  LoadBattle();
  auto& bundle = Lying<Item_MultiEffect>(Type::MultiEffect);
  Item_Base& part = Entry<Item_Damage>(bundle, Type::AttackDamage);
  auto& gun = Lying<Item_Gun>(Type::Gun, {4, 0, 0});
  gun.gun = &engine->Templates().Create("Rifle").AddComponent<TestGun>();
  const bl::Ref<Item_Base> gunRef(&gun);
  // The test is pointless with a gunner left over, so it stops here if there is one.
  ASSERT_FALSE(PlayerControl::instance);
  bundle.Use();
  gun.Use();
  // Entries are marked as used even though there is no list for them to join.
  EXPECT_TRUE(part.used);
  Frames(1);
  EXPECT_FALSE(gunRef) << "the gun item still removes itself";

  auto& holder = level->CreateObject("Holder").AddComponent<DropItemObj>();
  holder.destroyTime = 0.5f;
  const bl::Ref<DropItemObj> ref(&holder);
  const int frames = FramesWhile([&] { return static_cast<bool>(ref); }, 120);
  EXPECT_NEAR(frames / 60.f, 0.5f, 2.f / 60);
  auto& used = level->CreateObject("Used Holder").AddComponent<DropItemObj>();
  // So long that only Use can explain the holder being gone a frame later.
  used.destroyTime = 100;
  const bl::Ref<DropItemObj> usedRef(&used);
  used.Use();
  Frames(1);
  EXPECT_FALSE(usedRef);
}

}  // namespace
}  // namespace gametest
