// Death, splitting and the win: every death counted once, every split once, the level won two
// seconds after the last death.
#include <gtest/gtest.h>

#include "platform/core/Time.h"
#include "tests/game/enemies/EnemyFixture.h"

namespace gametest {
namespace {

using State = Enemy_Base::EnemyState;

class EnemySplitTest : public EnemyTest {
 protected:
  // Dead monsters stay in the level for a while before they are removed, so they have to be
  // filtered out to see who was born.
  std::vector<Enemy_Base*> Alive() {
    std::vector<Enemy_Base*> out;
    for (Enemy_Base* e : LiveMonsters())
      if (e->isAlive()) out.push_back(e);
    return out;
  }
};

TEST_F(EnemySplitTest, ATreeOfFiveSplitsOnceEachAndTheLevelIsWonTwoSecondsAfterTheLastDeath) {
  Enemy_Base& c = MakeMonster("C");
  Enemy_Base& b = MakeMonster("B", {}, {&c});
  Enemy_Base& a = MakeMonster("A", {}, {&b, &b});
  GameManager& battle = LoadBattle({&a});
  // One A, two B and one C from each B make five. The win depends on this total, so each copy in
  // the tree has to be counted, not each template.
  ASSERT_EQ(battle.GetThisEnemyCount(a), 5);
  MakePlayer({0, 0, -30});
  bl::LogCapture log;

  Enemy_Base& first = Spawn(a, {0, 0, 10});
  Frames(2);
  first.StartChasePlayer();
  first.Health(0);
  EXPECT_EQ(battle.EnemiesDieCount(), 1) << "a splitting death counts at once";
  first.DuplicateAfterDie();
  first.DuplicateAfterDie();  // the event and the timer may both ask
  // Two and a half seconds: if the timer split the monster again after the direct calls, there
  // would be four children here.
  Frames(150);              // past the 2 s timer too
  std::vector<Enemy_Base*> bs = Alive();
  ASSERT_EQ(bs.size(), 2u) << "split exactly once";
  for (Enemy_Base* e : bs) EXPECT_EQ(e->CurrentState(), State::Chase) << "children chase at once";

  // Nobody asks for these splits directly, so they test the timer path alone. The negative health
  // also shows that overshooting zero is an ordinary death.
  for (Enemy_Base* e : bs) e->Health(-5);
  EXPECT_EQ(battle.EnemiesDieCount(), 3);
  Frames(150);  // the 2 s timers split them
  std::vector<Enemy_Base*> cs = Alive();
  ASSERT_EQ(cs.size(), 2u);

  // The last two deaths are half a second apart. A win timed from the first of them would come
  // only 1.5 s after `lastDeath` and fail the check below.
  cs[0]->Health(0);
  Frames(30);
  cs[1]->Health(0);
  const double lastDeath = bl::Time::Now();
  FramesWhile([&] { return battle.GameStarted; }, 300);
  // Allows one and a half frames, since the win can only be seen at the end of a frame.
  EXPECT_NEAR(bl::Time::Now() - lastDeath, 2, 1.5 / 60) << "won two seconds after the last death";
  EXPECT_EQ(battle.EnemiesDieCount(), 5);
  EXPECT_EQ(log.Count("Win"), 1);
  FramesWhile([&] { return !LiveMonsters().empty(); }, 200);
  EXPECT_TRUE(LiveMonsters().empty()) << "every body removed";
}

TEST_F(EnemySplitTest, ChildrenThatNoLongerExistCountAsNoChildren) {
  Enemy_Base& gone = MakeMonster("Gone");
  Enemy_Base& d = MakeMonster("D", {}, {&gone});
  // Removed at once, before the level counts its monsters, so D keeps a child entry that refers to
  // nothing. Counting that entry would set the goal at two deaths, and the second could never
  // happen.
  engine->DestroyImmediate(gone.gameObject());
  GameManager& battle = LoadBattle({&d});
  ASSERT_EQ(battle.GetThisEnemyCount(d), 1);
  MakePlayer({0, 0, -30});
  Enemy_Base& m = Spawn(d, {0, 0, 10});
  Frames(2);
  EXPECT_FALSE(m.HasChilds());
  m.Health(0);
  m.DuplicateAfterDie();
  // A split without children must not be recorded as done.
  EXPECT_FALSE(m.AlredyDuplicated());
  FramesWhile([&] { return battle.GameStarted; }, 300);
  EXPECT_FALSE(battle.GameStarted) << "still winnable";
  EXPECT_TRUE(battle.IsOver());
}

TEST_F(EnemySplitTest, OnlyADeadMonsterWithChildrenSplits) {
  Enemy_Base& c = MakeMonster("C");
  Enemy_Base& b = MakeMonster("B", {}, {&c});
  LoadBattle({&b});
  MakePlayer({0, 0, -30});
  Enemy_Base& living = Spawn(b, {0, 0, 10});
  Enemy_Base& plain = Spawn(c, {5, 0, 10});
  Frames(2);
  // Covers the two refusals side by side: this one has children but is alive, the next is dead but
  // has none.
  living.DuplicateAfterDie();
  plain.Health(0);
  plain.DuplicateAfterDie();
  Frames(70);
  EXPECT_TRUE(living.IsAlive()) << "a living monster is not removed";
  // The living monster and the dead one's body, which is still there after 70 frames.
  EXPECT_EQ(LiveMonsters().size(), 2u) << "nothing split";
  EXPECT_FALSE(living.AlredyDuplicated());
}

TEST_F(EnemySplitTest, SplitCopiesWithoutAMonstersParentStillGoWithTheLevel) {
  Enemy_Base& c = MakeMonster("C");
  Enemy_Base& b = MakeMonster("B", {}, {&c, &c});
  LoadBattle({&b});
  MakePlayer({0, 0, -30});
  // Made without a parent, so its children cannot get their place in the level from one. The root
  // itself is moved there by hand.
  Enemy_Base* root = bl::Instantiate(b, {0, 0, 10}, bl::IdentityRotation());
  ASSERT_NE(root, nullptr);
  game->MoveObjectToGameScene(root->gameObject());
  Frames(2);
  root->Health(0);
  root->DuplicateAfterDie();
  int inLevel = 0;
  for (Enemy_Base* e : bl::FindObjectsOfType<Enemy_Base>())
    if (e != root) {
      EXPECT_EQ(e->gameObject().scene(), level);
      ++inLevel;
    }
  // One copy for each of the two entries, although both name the same template.
  EXPECT_EQ(inLevel, 2);
}

}  // namespace
}  // namespace gametest
