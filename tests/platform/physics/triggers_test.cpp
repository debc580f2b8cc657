// Trigger reports: who gets them, exactly once per pair, and what disabling, destroying and
// resizing do to them.
#include "tests/platform/physics/PhysicsFixture.h"

namespace bl::test {
namespace {

using Lines = std::vector<std::string>;

class TriggerTest : public PhysicsTest {};

TEST_F(TriggerTest, BodyPassingThroughSphereEntersOnceAndExitsOnce) {
  GameObject& zone = Object("zone");
  Sphere(zone, 1.f, true);
  ContactLog& zoneLog = Log(zone);
  GameObject& ball = Object("ball", Vec3(-4, 0, 0));
  Sphere(ball, 0.25f);
  Body(ball).SetVelocity(Vec3(5, 0, 0));
  ContactLog& ballLog = Log(ball);

  Steps(100);  // 2 s: from x = -4 to x = +6, straight through

  EXPECT_EQ(*zoneLog.lines, (Lines{"zone:enter:ball", "zone:exit:ball"}));
  EXPECT_EQ(*ballLog.lines, (Lines{"ball:enter:zone", "ball:exit:zone"}));
  EXPECT_NEAR(ball.transform().position().x, 6.f, 0.05f);
}

// A bullet parked and taken again (its object switched off and on, as the pool does) gets a
// record slot that an earlier body may have held: it must fly from where it is put, at its new
// speed, and report as a body, while a kinematic body left in another slot keeps meeting nothing
// static.
TEST_F(TriggerTest, ABulletTakenAgainFliesAndReportsLikeANewOne) {
  GameObject& target = Object("target", Vec3(0, 0, 0));
  Sphere(target, 0.5f);
  ContactLog& targetLog = Log(target);
  GameObject& wall = Object("wall", Vec3(0, 3, 0));
  Box(wall, Vec3(1));
  ContactLog& wallLog = Log(wall);
  GameObject& lift = Object("lift", Vec3(0, 3, 0));  // kinematic, inside the static wall
  Box(lift, Vec3(1));
  Body(lift).SetKinematic(true);
  GameObject& bullet = Object("bullet", Vec3(-3, 0, 0));
  Sphere(bullet, 0.1f, true);
  Rigidbody& rb = Body(bullet);
  rb.SetVelocity(Vec3(10, 0, 0));
  Steps(30);
  EXPECT_EQ(targetLog.Count("target:enter:bullet"), 1);
  bullet.SetActive(false);  // parked
  Steps(2);
  bullet.transform().SetPosition(Vec3(0, 0, 3));
  bullet.SetActive(true);  // taken again, from the other side
  rb.SetVelocity(Vec3(0, 0, -10));
  Steps(1);
  EXPECT_NEAR(bullet.transform().position().z, 3.f - 10.f * 0.02f, 1e-4f);
  Steps(30);
  EXPECT_EQ(targetLog.Count("target:enter:bullet"), 2);
  EXPECT_NEAR(bullet.transform().position().z, 3.f - 31 * 10.f * 0.02f, 1e-3f);
  EXPECT_TRUE(wallLog.lines->empty());
}

TEST_F(TriggerTest, NoReportWithoutABodyOnEitherSide) {
  GameObject& a = Object("a");
  Sphere(a, 1.f, true);
  ContactLog& logA = Log(a);
  GameObject& b = Object("b", Vec3(0.5f, 0, 0));
  Box(b, Vec3(1));
  ContactLog& logB = Log(b);
  GameObject& c = Object("c", Vec3(-0.5f, 0, 0));
  Sphere(c, 0.5f, true);

  Steps(5);
  b.transform().SetPosition(Vec3(0.2f, 0, 0));  // moved by code, still bodiless
  Steps(5);

  EXPECT_TRUE(logA.lines->empty());
  EXPECT_TRUE(logB.lines->empty());
}

TEST_F(TriggerTest, KinematicAndDynamicBodiesBothCountAsTheBodySide) {
  for (bool kinematic : {false, true}) {
    SCOPED_TRACE(kinematic ? "kinematic" : "dynamic");
    GameObject& zone = Object("zone");
    Box(zone, Vec3(2), true);
    ContactLog& log = Log(zone);
    GameObject& mover = Object("mover", Vec3(0, 5, 0));
    Sphere(mover, 0.3f);
    Body(mover).SetKinematic(kinematic);
    Steps(2);
    mover.transform().SetPosition(Vec3(0, 0, 0));
    Steps(2);
    EXPECT_EQ(*log.lines, (Lines{"zone:enter:mover"}));
    engine->DestroyImmediate(zone);
    engine->DestroyImmediate(mover);
  }
}

TEST_F(TriggerTest, TriggerOnAChildOfABodyReportsToTheChildAndToTheBodyObject) {
  // The gunner's set-up: a body with a solid capsule and a child with a range sphere.
  GameObject& gunner = Object("gunner");
  Capsule(gunner, 0.5f, 2.f);
  Body(gunner);
  ContactLog& gunnerLog = Log(gunner);
  GameObject& range = Object("range", Vec3(0), &gunner.transform());
  Sphere(range, 3.f, true);
  ContactLog& rangeLog = Log(range);
  GameObject& monster = Object("monster", Vec3(2, 0, 0));  // inside the range, clear of the capsule
  Sphere(monster, 0.5f);
  ContactLog& monsterLog = Log(monster);

  Steps(2);

  EXPECT_EQ(*rangeLog.lines, (Lines{"range:enter:monster"}));
  EXPECT_EQ(*gunnerLog.lines, (Lines{"gunner:enter:monster"}));
  EXPECT_EQ(*monsterLog.lines, (Lines{"monster:enter:range"}));
}

TEST_F(TriggerTest, CollidersOfOneBodyNeverReportEachOther) {
  GameObject& player = Object("player");
  Capsule(player, 0.5f, 2.f);
  Sphere(player, 2.f, true);
  Body(player);
  ContactLog& log = Log(player);
  Steps(3);
  EXPECT_TRUE(log.lines->empty());
}

TEST_F(TriggerTest, TwoTriggersMeetWhenOneHasABody) {
  GameObject& bullet = Object("bullet");
  Sphere(bullet, 0.1f, true);
  Body(bullet);
  GameObject& area = Object("area");
  Sphere(area, 1.f, true);
  ContactLog& log = Log(area);
  Steps(2);
  EXPECT_EQ(*log.lines, (Lines{"area:enter:bullet"}));
}

TEST_F(TriggerTest, EachColliderPairReportsOnItsOwn) {
  // A monster with two colliders on its object is reported twice by a range.
  GameObject& range = Object("range");
  Sphere(range, 3.f, true);
  ContactLog& log = Log(range);
  GameObject& monster = Object("monster", Vec3(1, 0, 0));
  Sphere(monster, 0.3f);
  Box(monster, Vec3(0.5f));
  Body(monster);
  Steps(2);
  EXPECT_EQ(log.Count("range:enter:monster"), 2);
  monster.GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_EQ(log.Count("range:exit:monster"), 1);
}

TEST_F(TriggerTest, RadiusChangeAtRunTimeChangesWhatOverlaps) {
  GameObject& range = Object("range");
  SphereCollider& sphere = Sphere(range, 1.f, true);
  ContactLog& log = Log(range);
  GameObject& target = Object("target", Vec3(3, 0, 0));
  Sphere(target, 0.5f);
  Body(target);
  std::vector<Collider*> found;

  Steps(2);
  EXPECT_TRUE(log.lines->empty());
  EXPECT_EQ(Physics::OverlapSphere(Vec3(2, 0, 0), 0.05f, Physics::kAllLayers, found), 0);
  sphere.SetRadius(3.f);  // now reaches past the target's surface at 2.5; queries see it at once
  EXPECT_EQ(Physics::OverlapSphere(Vec3(2, 0, 0), 0.05f, Physics::kAllLayers, found), 1);
  Steps(2);
  EXPECT_EQ(*log.lines, (Lines{"range:enter:target"}));
  sphere.SetRadius(2.f);
  Steps(2);
  EXPECT_EQ(*log.lines, (Lines{"range:enter:target", "range:exit:target"}));
}

TEST_F(TriggerTest, ScalingTheObjectScalesTheVolume) {
  GameObject& blast = Object("blast");
  Sphere(blast, 1.f, true);
  ContactLog& log = Log(blast);
  GameObject& target = Object("target", Vec3(3, 0, 0));
  Sphere(target, 0.5f);
  Body(target);
  Steps(2);
  EXPECT_TRUE(log.lines->empty());
  blast.transform().SetLocalScale(Vec3(3));
  Steps(2);
  EXPECT_EQ(*log.lines, (Lines{"blast:enter:target"}));
  EXPECT_NEAR(blast.GetComponent<SphereCollider>()->bounds().extents.x, 3.f, 1e-5f);
}

TEST_F(TriggerTest, DisablingAColliderInsideTellsTheOtherSideOnceAndStopsReports) {
  GameObject& range = Object("range");
  Sphere(range, 2.f, true);
  ContactLog& rangeLog = Log(range);
  GameObject& monster = Object("monster");
  SphereCollider& body = Sphere(monster, 0.5f);
  Body(monster);
  ContactLog& monsterLog = Log(monster);
  Steps(2);
  ASSERT_EQ(*rangeLog.lines, (Lines{"range:enter:monster"}));

  body.SetEnabled(false);  // the exit comes at once, only to the side that stays
  EXPECT_EQ(*rangeLog.lines, (Lines{"range:enter:monster", "range:exit:monster"}));
  EXPECT_EQ(*monsterLog.lines, (Lines{"monster:enter:range"}));

  Steps(5);
  EXPECT_EQ(rangeLog.lines->size(), 2u);
  body.SetEnabled(true);
  Steps(2);
  EXPECT_EQ(rangeLog.Count("range:enter:monster"), 2);
}

TEST_F(TriggerTest, DestroyingOrDeactivatingWhileInsideEndsTheOverlap) {
  for (int how = 0; how < 3; ++how) {
    SCOPED_TRACE(how);
    GameObject& range = Object("range");
    Sphere(range, 2.f, true);
    ContactLog& log = Log(range);
    GameObject& monster = Object("monster");
    Sphere(monster, 0.5f);
    Body(monster);
    Steps(2);
    if (how == 0) Destroy(monster);                 // takes effect at the end of the frame
    if (how == 1) monster.SetActive(false);
    if (how == 2) engine->DestroyImmediate(*monster.GetComponent<Rigidbody>());  // collider turns static
    Steps(2);
    EXPECT_EQ(*log.lines, (Lines{"range:enter:monster", "range:exit:monster"}));
    engine->DestroyImmediate(range);
    if (how != 0) engine->DestroyImmediate(monster);
    Steps(1);
  }
}

TEST_F(TriggerTest, HandlersMayDestroyAndDisableWhileReportsAreDelivered) {
  // Three bullets enter one monster in the same step; the first hit destroys the monster and
  // disables the second bullet. Nothing more may reach the dead or disabled parties.
  GameObject& monster = Object("monster");
  Sphere(monster, 1.f);
  Body(monster);
  ContactLog& monsterLog = Log(monster);
  const auto monsterLines = monsterLog.lines;  // outlives the monster
  std::vector<GameObject*> bullets;
  std::vector<ContactLog*> bulletLogs;
  for (int i = 0; i < 3; ++i) {
    GameObject& b = Object("bullet" + std::to_string(i), Vec3(0.5f * static_cast<float>(i - 1), 0, 0));
    Sphere(b, 0.1f, true);
    Body(b);
    bullets.push_back(&b);
    bulletLogs.push_back(&Log(b));
  }
  monsterLog.onEnter = [&](ContactLog&, Collider&) {
    engine->DestroyImmediate(monster);
    bullets[1]->GetComponent<SphereCollider>()->SetEnabled(false);
  };
  Steps(3);
  EXPECT_EQ(monsterLines->size(), 1u);
  // The monster's collider was registered first, so its side is told first; after it died no
  // bullet hears of the contact, and none hears of an exit it never entered.
  for (ContactLog* l : bulletLogs)
    EXPECT_TRUE(l->lines->empty()) << l->gameObject().name() << ": " << testing::PrintToString(*l->lines);
}

TEST_F(TriggerTest, LayerMatrixFiltersTriggersAndChangesApplyToExistingPairs) {
  GameObject& range = Object("range");
  range.SetLayer(12);
  Sphere(range, 2.f, true);
  ContactLog& log = Log(range);
  GameObject& monster = Object("monster");
  monster.SetLayer(15);
  Sphere(monster, 0.5f);
  Body(monster);
  World().SetLayerCollision(12, 15, false);
  EXPECT_TRUE(World().GetIgnoreLayerCollision(15, 12));
  Steps(2);
  EXPECT_TRUE(log.lines->empty());

  monster.SetLayer(16);  // as a monster does when its chase starts
  Steps(2);
  EXPECT_EQ(*log.lines, (Lines{"range:enter:monster"}));
  World().SetLayerCollision(12, 16, false);
  Steps(2);
  EXPECT_EQ(*log.lines, (Lines{"range:enter:monster", "range:exit:monster"}));
}

// Behaviours that leave a report to the base are passed by from then on, each report on its own:
// one that takes exits alone still gets every exit, on the same object as one that takes enters.
TEST_F(TriggerTest, EachReportReachesTheBehavioursThatTakeIt) {
  struct ExitsOnly : Behaviour {
    BL_COMPONENT(ExitsOnly)
   public:
    int exits = 0;
    void OnTriggerExit(Collider&) override { ++exits; }
  };
  struct EntersOnly : Behaviour {
    BL_COMPONENT(EntersOnly)
   public:
    int enters = 0;
    void OnTriggerEnter(Collider&) override { ++enters; }
  };
  GameObject& zone = Object("zone");
  Sphere(zone, 1.f, true);
  auto& exits = zone.AddComponent<ExitsOnly>();
  auto& enters = zone.AddComponent<EntersOnly>();
  GameObject& ball = Object("ball", Vec3(-4, 0, 0));
  Sphere(ball, 0.25f);
  Rigidbody& body = Body(ball);
  for (int pass = 0; pass < 2; ++pass) {
    body.SetVelocity(Vec3(pass == 0 ? 5.f : -5.f, 0, 0));
    Steps(100);  // straight through, and back
  }
  EXPECT_EQ(enters.enters, 2);
  EXPECT_EQ(exits.exits, 2);
}

// An object's behaviours hear a report in list order, also when handlers change the list: one
// added by a handler during a report hears the rest of it, one removed between reports hears no
// more. With few behaviours and with more than an object keeps in its short list of receivers.
TEST_F(TriggerTest, BehavioursAddedOrRemovedByHandlersHearReportsInListOrder) {
  struct Ear : Behaviour {
    BL_COMPONENT(Ear)
   public:
    std::string tag;
    Lines* journal = nullptr;
    std::function<void(Ear&)> onEnter;
    void OnTriggerEnter(Collider&) override {
      journal->push_back(tag + ":enter");
      if (onEnter) onEnter(*this);
    }
    void OnTriggerExit(Collider&) override { journal->push_back(tag + ":exit"); }
  };
  for (int count : {2, 9}) {
    SCOPED_TRACE(count);
    Lines journal;
    GameObject& zone = Object("zone");
    Sphere(zone, 1.f, true);
    std::vector<Ear*> ears;
    auto addEar = [&](const std::string& tag) {
      Ear& e = zone.AddComponent<Ear>();
      e.tag = tag;
      e.journal = &journal;
      return &e;
    };
    for (int i = 0; i < count; ++i) ears.push_back(addEar("e" + std::to_string(i)));
    ears[0]->onEnter = [&](Ear& self) {
      self.onEnter = nullptr;
      addEar("new");
    };
    GameObject& ball = Object("ball", Vec3(-4, 0, 0));
    Sphere(ball, 0.25f);
    Rigidbody& body = Body(ball);
    body.SetVelocity(Vec3(5, 0, 0));
    Steps(100);  // straight through
    Lines expected;
    for (const char* what : {":enter", ":exit"}) {
      for (Ear* e : ears) expected.push_back(e->tag + what);
      expected.push_back(std::string("new") + what);
    }
    EXPECT_EQ(journal, expected);

    engine->DestroyImmediate(*ears[0]);
    journal.clear();
    body.SetVelocity(Vec3(-5, 0, 0));
    Steps(100);  // and back
    expected.clear();
    for (const char* what : {":enter", ":exit"}) {
      for (size_t i = 1; i < ears.size(); ++i) expected.push_back(ears[i]->tag + what);
      expected.push_back(std::string("new") + what);
    }
    EXPECT_EQ(journal, expected);
    engine->DestroyImmediate(zone);
    engine->DestroyImmediate(ball);
    Steps(1);
  }
}

TEST_F(TriggerTest, TriggerFlagChangeTurnsOverlapIntoContact) {
  GameObject& item = Object("item");
  BoxCollider& box = Box(item, Vec3(1), true);
  ContactLog& log = Log(item);
  GameObject& player = Object("player", Vec3(0, 0.6f, 0));
  Sphere(player, 0.5f);
  Body(player);
  Steps(2);
  ASSERT_EQ(*log.lines, (Lines{"item:enter:player"}));
  box.SetTrigger(false);
  EXPECT_EQ(*log.lines, (Lines{"item:enter:player", "item:exit:player"}));
  Steps(2);
  EXPECT_EQ(log.Count("item:hit:player"), 1);
}

}  // namespace
}  // namespace bl::test
