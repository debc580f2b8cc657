// The bots' pilots on small battles drawn by hand: what each does with the stick.
#include <gtest/gtest.h>

#include "app/BotPilot.h"

namespace app {
namespace {

BattleView Battle(std::vector<bl::Vec2> monsters, std::vector<bl::Vec2> items = {}) {
  BattleView v;
  v.health = 100;
  v.fireRange = 8;
  v.blastRadius = 2.5f;
  v.blastDamage = 1000;
  for (bl::Vec2 at : monsters) v.monsters.push_back({at, 100});
  v.items = std::move(items);
  return v;
}

// Runs `pilot` for `seconds` on a battle that does not change; the stick of every frame.
std::vector<bl::Vec2> Fly(BotPilot& pilot, const BattleView& view, float seconds) {
  std::vector<bl::Vec2> sticks;
  for (float t = 0; t < seconds; t += 1.f / 60) sticks.push_back(pilot.Steer(view, 1.f / 60));
  return sticks;
}

int LetGoes(const std::vector<bl::Vec2>& sticks) {
  int n = 0;
  for (size_t i = 1; i < sticks.size(); ++i)
    if (sticks[i] == bl::Vec2(0) && sticks[i - 1] != bl::Vec2(0)) ++n;
  return n;
}

TEST(BotPilot, NamesRoundTripAndUnknownOnesAreNone) {
  for (BotKind k : {BotKind::Idle, BotKind::Random, BotKind::Greedy, BotKind::Careful, BotKind::Blast})
    EXPECT_EQ(BotNamed(BotName(k)), k);
  EXPECT_FALSE(BotNamed("Greedy"));
  EXPECT_EQ(BotNames(), "idle, random, greedy, careful, blast");
}

TEST(BotPilot, IdleNeverTouchesTheStick) {
  auto pilot = MakePilot(BotKind::Idle, 1);
  BattleView v = Battle({{0, 1}});
  v.hurt = true;
  for (bl::Vec2 s : Fly(*pilot, v, 3)) EXPECT_EQ(s, bl::Vec2(0));
}

TEST(BotPilot, RandomDragsInManyDirectionsLetsGoSometimesAndRepeatsForASeed) {
  auto a = MakePilot(BotKind::Random, 4), b = MakePilot(BotKind::Random, 4), c = MakePilot(BotKind::Random, 5);
  const BattleView v = Battle({});
  const std::vector<bl::Vec2> sa = Fly(*a, v, 30), sb = Fly(*b, v, 30), sc = Fly(*c, v, 30);
  EXPECT_EQ(sa, sb) << "one seed, one run";
  EXPECT_NE(sa, sc);
  int left = 0, right = 0, still = 0;
  for (bl::Vec2 s : sa) (s == bl::Vec2(0) ? still : s.x < 0 ? left : right)++;
  EXPECT_GT(left, 0);
  EXPECT_GT(right, 0);
  EXPECT_GT(still, 0);
}

TEST(BotPilot, GreedyClosesInStandsAtShootingDistanceAndTurnsAwayAfterAHit) {
  auto pilot = MakePilot(BotKind::Greedy, 1);
  BattleView far = Battle({{0, 20}});
  EXPECT_GT(pilot->Steer(far, 0.016f).y, 0.9f) << "runs at the monster";
  BattleView near = Battle({{0, 3}});
  EXPECT_EQ(pilot->Steer(near, 0.016f), bl::Vec2(0)) << "stands and shoots";
  near.hurt = true;
  EXPECT_LT(pilot->Steer(near, 0.016f).y, -0.9f) << "flees after a hit";
  near.hurt = false;
  EXPECT_LT(Fly(*pilot, near, 0.9f).back().y, -0.9f) << "for a second";
  EXPECT_EQ(Fly(*pilot, near, 0.3f).back(), bl::Vec2(0));
}

TEST(BotPilot, CarefulBacksAwayFromACrowdWalksToASafePowerUpAndNeverStopsForNothing) {
  auto pilot = MakePilot(BotKind::Careful, 1);
  // Two monsters close above: away, downwards, and no let-go although the blast would catch
  // them (it has no charge to speak of).
  BattleView crowd = Battle({{-0.5f, 2}, {0.5f, 2}});
  crowd.blastRadius = 0.5f;
  const bl::Vec2 away = pilot->Steer(crowd, 0.016f);
  EXPECT_LT(away.y, -0.9f);
  // Nobody near: it goes for the power-up on its right rather than standing still.
  const BattleView item = Battle({{0, 30}}, {{5, 0}});
  EXPECT_GT(pilot->Steer(item, 0.016f).x, 0.9f);
  // A power-up beside a monster is left alone.
  const BattleView guarded = Battle({{5, 6}}, {{5, 5}});
  const bl::Vec2 s = pilot->Steer(guarded, 0.016f);
  EXPECT_GT(s.y, 0.5f) << "it closes in on the monster instead";
  // In range of one monster, with a charged blast: it keeps moving (circles), never a let-go.
  BattleView one = Battle({{0, 5}});
  for (bl::Vec2 stick : Fly(*pilot, one, 3)) EXPECT_NE(stick, bl::Vec2(0));
}

TEST(BotPilot, CarefulLetsGoWhenTheBlastCatchesTwoAndNotAgainAtOnce) {
  auto pilot = MakePilot(BotKind::Careful, 1);
  const BattleView two = Battle({{-1, 1.5f}, {1, 1.5f}});
  const std::vector<bl::Vec2> sticks = Fly(*pilot, two, 2);
  EXPECT_EQ(sticks.front(), bl::Vec2(0)) << "a release at once";
  EXPECT_GE(LetGoes(sticks), 1);
  EXPECT_LE(LetGoes(sticks), 3) << "at most one release per 0.75 s";
}

TEST(BotPilot, BlastLetsGoAboutOnceASecondWhileAMonsterIsInside) {
  auto pilot = MakePilot(BotKind::Blast, 1);
  const std::vector<bl::Vec2> inside = Fly(*pilot, Battle({{0, 1}}), 5.05f);
  EXPECT_GE(LetGoes(inside), 4);
  EXPECT_LE(LetGoes(inside), 6);
  auto other = MakePilot(BotKind::Blast, 1);
  const std::vector<bl::Vec2> outside = Fly(*other, Battle({{0, 20}}), 5);
  EXPECT_EQ(LetGoes(outside), 0) << "no monster inside: it runs on";
  EXPECT_GT(outside.back().y, 0.9f) << "towards the monster";
}

}  // namespace
}  // namespace app
