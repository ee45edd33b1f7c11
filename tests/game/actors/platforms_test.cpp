// Moving, rising and rotating platforms, platform blockers and portals on the player tests'
// square level, with the shipped character standing and walking on them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/audio_middleware.h"
#include "engine/math/mathf.h"
#include "engine/scene/game_object.h"
#include "game/actors/level_portal_actor.h"
#include "game/actors/platform_actors.h"
#include "game/actors/player_actor_copy.h"
#include "game/actors/player_companion.h"
#include "game/actors/player_detectors.h"
#include "game/actors/portal_actor.h"
#include "game/actors/pushable_actor.h"
#include "game/actors/rotating_platform.h"
#include "game/fading/multiple_2d_render_fading.h"
#include "game/levels/level_instance.h"
#include "game/levels/level_manager.h"
#include "game/map/map_modifier.h"
#include "tests/game/actors/actor_test_bed.h"
#include "tests/game/actors/player_test_bed.h"

using engine::Vector2Int;

namespace {

// Counts the times it finds the character after a map change.
class CountingDetector : public PlayerDetectorActor {
  PF_OBJECT(CountingDetector, PlayerDetectorActor)

 public:
  int detected = 0;

 protected:
  void OnPlayerDetected() override {
    // The count goes up before the call is passed on to the base class, so the detector still does
    // its own work and the counter only watches.
    ++detected;
    PlayerDetectorActor::OnPlayerDetected();
  }
};

}  // namespace

PF_DEFINE_TYPE(CountingDetector, "Test.CountingDetector", PlayerDetectorActor)

TEST(PlatformRulesTest, AMovingPlatformStepsOneRoundedUnitTowardItsGoal) {
  struct Case {
    Vector2Int from, to, step;
  };
  // The expected steps match the unit vector toward the goal, rounded on each axis. From (0, 0) to
  // (3, 1) it is about (0.95, 0.32), which gives (1, 0), while to (3, 2) it is about (0.83, 0.55),
  // which gives the diagonal (1, 1). A platform already at its goal gets a zero step.
  for (const Case& c : std::vector<Case>{{{0, 0}, {3, 1}, {1, 0}},
                                         {{0, 0}, {3, 2}, {1, 1}},
                                         {{2, 2}, {2, 2}, {0, 0}},
                                         {{4, 0}, {0, 0}, {-1, 0}},
                                         {{0, 3}, {0, -2}, {0, -1}}})
    EXPECT_EQ(MovingPlatformActor::StepToward(c.from, c.to), c.step) << c.to.x << ", " << c.to.y;
}

TEST(PlatformRulesTest, ARotatingPlatformSnapsToTheNearestQuarterWithHalvesToEvenAndTurnsNodesAboutItsCentre) {
  // Ties tell the rounding modes apart. 45 is 0.5 quarters and goes to the even 0, 135 is 1.5
  // quarters and goes to 2, and 405 is 4.5 quarters and goes to 4, which is 360. Rounding halves
  // away from zero would give 90 and 450 for the first and the last.
  struct Snap {
    float degrees, snapped;
  };
  // Not wrapped: four quarter turns are 360.
  for (const Snap& s : std::vector<Snap>{{44, 0}, {46, 90}, {45, 0}, {135, 180}, {-46, -90}, {359, 360}, {405, 360}})
    EXPECT_FLOAT_EQ(RotatingPlatform::SnapToQuarter(s.degrees), s.snapped) << s.degrees;

  struct Turn {
    Vector2Int node;
    float degrees;
    Vector2Int turned;
  };
  // The centre is off the origin so that a turn about (0, 0) would fail. Node (3, 2) lies at (1,
  // 1) from it, a turn of 90 degrees makes that (-1, 1), and adding the centre back gives (1, 2).
  const Vector2Int c{2, 1};
  for (const Turn& t : std::vector<Turn>{{{3, 1}, 90, {2, 2}},
                                         {{3, 1}, -90, {2, 0}},
                                         {{3, 1}, 180, {1, 1}},
                                         {{3, 2}, 90, {1, 2}},
                                         {{2, 1}, 90, {2, 1}}})
    EXPECT_EQ(RotatingPlatform::TurnedNode(t.node, c, t.degrees * engine::Mathf::kDeg2Rad), t.turned)
        << t.node.x << ", " << t.node.y << " by " << t.degrees;
}

TEST(PlatformRulesTest, SymbolAndRandomIndicesStayOnTheirLists) {
  struct Case {
    int symbol;
    size_t count;
    int index;
  };
  // Symbol 10 on a list of 10 entries reads the last one, not past it; an empty list reads none.
  for (const Case& c : std::vector<Case>{{10, 10, 9}, {3, 10, 3}, {-2, 10, 0}, {0, 0, -1}, {5, 1, 0}})
    EXPECT_EQ(PortalActorSkin::SymbolIndex(c.symbol, c.count), c.index) << c.symbol << " of " << c.count;
  // An empty list has no valid index, so -1 stands for none and a caller has to test for it before
  // indexing.
  EXPECT_EQ(TeleportingActor::RandomIndex(0), -1);
  // The draw is random, so the test repeats it and checks the range, not a particular value.
  for (int i = 0; i < 20; ++i) {
    const int r = TeleportingActor::RandomIndex(3);
    EXPECT_GE(r, 0);
    EXPECT_LT(r, 3);
  }
  PortalActorSkin skin;
  // With no skins at all, symbol 4 yields an empty name. With a single glow, symbol 10 is held to
  // index 0 and yields that one entry.
  skin.SetSkins({}, {"glow"});
  EXPECT_EQ(skin.GetPortalIdentifierSkin(4), "");
  EXPECT_EQ(skin.GetPortalIdentifierGlow(10), "glow");
}

class PlatformsTest : public PlayerTestBed {
 protected:
  // Builds an actor with its map modifier on one object. SetActive(true) comes last, so the GUID,
  // the footprint and the modifier's settings are in place by the time it runs. The name doubles
  // as the GUID, so actors that live together in a test need different names.
  template <class T>
  T* Make(const std::string& name, Vector2Int node, NodeModifierType type, bool blocker = false,
          WorldSide side = WorldSide::Paper, float rotation = 0, engine::RectInt footprint = {0, 0, 1, 1},
          engine::GameObject* parent = nullptr) {
    engine::GameObject* o = NewActorObject(name, node, side, rotation);
    // The parent is set before the actor component is added, so the actor sits under its platform
    // from the moment it exists.
    if (parent) o->transform().SetParent(&parent->transform());
    T* actor = o->AddComponent<T>();
    actor->SetGUIDString(name);
    actor->SetCollisionRect(footprint);
    MapModifier* modifier = o->AddComponent<MapModifier>();
    modifier->SetIsBlocker(blocker);
    modifier->SetModifierType(type);
    o->SetActive(true);
    return actor;
  }
  // Asks whether a player could step onto p from its left neighbour. The answer is about that one
  // step, so the cell to the left has to be usable as well for a true result to be possible.
  bool Walkable(Vector2Int p) const {
    return map().CanMoveFromTo(p - Vector2Int(1, 0), p, NodeWalkFlags::Player, nullptr);
  }
  // This is the node on the map, not the drawn position, which can lie between two nodes while a
  // step runs.
  Vector2Int At(const GameActor* a) const { return a->mapTransform()->mapPosition().nodePosition; }
  // Puts the character straight onto a node without a walk, then runs two frames before the test
  // goes on.
  void PlacePlayer(Vector2Int node) {
    players().SetPlayerPosition({node, WorldSide::Paper}, 0);
    Frame();
    Frame();
  }
  // A pair of portals of symbol 1 at (-3, 3) and (3, 3), linked.
  void LinkedPair(PortalActor*& a, PortalActor*& b) {
    a = Make<PortalActor>("PortalA", {-3, 3}, NodeModifierType::Override);
    b = Make<PortalActor>("PortalB", {3, 3}, NodeModifierType::Override);
    a->SetPortalSymbol(1);
    b->SetPortalSymbol(1);
    Rebuild();
    // The map is rebuilt twice before the link is checked, as in the other tests that need links
    // or carried actors to be settled.
    Rebuild();
    // A failed assertion here returns from this helper alone. The calling test runs on, with both
    // pointers already set.
    ASSERT_TRUE(a->isLinked());
  }
  // An object without a fading component counts as not shown.
  static bool Shown(const Multiple2DRenderFading* f) { return f && f->isInOrOut(); }
  void Rebuild() {
    // The whole sheet is marked dirty, so modifiers anywhere on it are taken into account, and the
    // frame after it lets the map act on the mark.
    map().SetMapDirty(sheet->boundsRect(), false);
    Frame();
  }
  // Frames until nothing moves (at most limit).
  bool Still(int limit = 300) {
    // A frame runs before the first check, so a move asked for just before the call has the chance
    // to start. Both conditions are needed: the map may have no transaction while the character
    // still has a target to reach. Running out of frames returns false, which callers assert on.
    for (int i = 0; i < limit; ++i) {
      Frame();
      if (!map().hasTransactions() && !player()->isMovingToTargetPosition()) return true;
    }
    return false;
  }
};

TEST_F(PlatformsTest, AMovingPlatformCarriesThePlayerToItsEndAndBackWhenInteracted) {
  // The raft is laid under the character, which stands on (0, 0), so it has a passenger from the
  // start.
  auto* platform = Make<MovingPlatformActor>("Raft", {0, 0}, NodeModifierType::Ignore);
  platform->SetEndOffset({3, 0});
  Frame();
  EXPECT_EQ(platform->startPosition(), Vector2Int(0, 0));
  platform->active = true;
  // The picture slides with the platform's while the step runs.
  bool slidTogether = false;
  // The frame limit keeps a platform that never arrives from hanging the test. Running into it is
  // not an error here, as the position checks after the loop report it.
  for (int i = 0; i < 300 && At(platform) != Vector2Int(3, 0); ++i) {
    Frame();
    const engine::Vector2 pv = platform->mapTransform()->visualNodePosition();
    const engine::Vector2 cv = player()->mapTransform()->visualNodePosition();
    // Counts only frames in which the raft is drawn more than 0.1 away from a whole node. At rest
    // both would share a node and the comparison would prove nothing about sliding together.
    if (std::abs(pv.x - std::round(pv.x)) > 0.1f && std::abs(pv.x - cv.x) < 0.01f) slidTogether = true;
  }
  ASSERT_TRUE(Still());
  EXPECT_EQ(At(platform), Vector2Int(3, 0));
  EXPECT_EQ(node(), Vector2Int(3, 0));
  EXPECT_TRUE(slidTogether);

  // Interacting at the far end clears the active flag, and the raft still travels back to its
  // start with the character on it.
  platform->PlayerInteract();
  EXPECT_FALSE(platform->active);
  for (int i = 0; i < 300 && At(platform) != Vector2Int(0, 0); ++i) Frame();
  ASSERT_TRUE(Still());
  EXPECT_EQ(At(platform), Vector2Int(0, 0));
  EXPECT_EQ(node(), Vector2Int(0, 0));
}

TEST_F(PlatformsTest, ARisingPlatformStaysRisenUnlessToldToDrop) {
  struct Case {
    bool staysRised;
    bool risenAfterDrop;
  };
  for (const Case& c : std::vector<Case>{{true, true}, {false, false}}) {
    // The flag becomes part of the name, giving "Rise1" and "Rise0", so the two cases do not share
    // a GUID.
    auto* rising =
        Make<RisingPlatformActor>("Rise" + std::to_string(c.staysRised), {2, 2}, NodeModifierType::Override, true);
    rising->staysRised = c.staysRised;
    Rebuild();
    // The platform is made as a blocker, so its node is closed until it is activated.
    EXPECT_FALSE(Walkable({2, 2}));
    rising->OnRemoteActivate();
    Rebuild();
    EXPECT_TRUE(rising->isOpen());
    EXPECT_TRUE(Walkable({2, 2}));
    rising->OnRemoteDeactivate();
    Rebuild();
    EXPECT_EQ(rising->isOpen(), c.risenAfterDrop) << c.staysRised;
    EXPECT_EQ(Walkable({2, 2}), c.risenAfterDrop) << c.staysRised;
    // The first platform has to go before the second is made on the same node, or its modifier
    // would still count in the next case.
    engine::Destroy(rising->gameObject());
    Rebuild();
  }
}

TEST_F(PlatformsTest, ABlockerSwitchedOnUnderAnActorWaitsUntilTheNodeIsFreeThenStopsTheWalk) {
  auto* box = Make<SavedBoxActor>("Box", {2, 0}, NodeModifierType::Combine, true);
  auto* blocker = Make<PlatformBlockerActor>("Blocker", {2, 0}, NodeModifierType::Override, true);
  // Switched off before the first rebuild, so the blocker starts out disabled with the box already
  // standing on its node.
  blocker->DisableModifier();
  Rebuild();
  // With the box in the way the call only records a wish: wantToEnable turns true and the modifier
  // stays off. The rebuild that follows changes nothing, because the box is still there.
  blocker->EnableModifier();
  EXPECT_TRUE(blocker->wantToEnable());
  EXPECT_FALSE(blocker->mapModifier()->enabled());
  Rebuild();
  EXPECT_FALSE(blocker->mapModifier()->enabled());

  engine::Destroy(box->gameObject());
  // Once the box is gone, map changes are what let the waiting blocker switch itself on. Nobody
  // calls EnableModifier again.
  Rebuild();
  Rebuild();
  EXPECT_TRUE(blocker->mapModifier()->enabled());
  EXPECT_FALSE(blocker->wantToEnable());
  EXPECT_FALSE(Walkable({2, 0}));
  // The character is stopped before it.
  players().SelectTargetPlayerPosition({2, 0});
  ASSERT_TRUE(Still());
  // Only the blocked node is ruled out. Where the character comes to rest is left open.
  EXPECT_NE(node(), Vector2Int(2, 0));

  // Switched off, the wish goes too.
  blocker->DisableModifier();
  EXPECT_FALSE(blocker->wantToEnable());
}

TEST_F(PlatformsTest, ARotatingPlatformTurnsItsCellsAndCarriesWhatStandsOnThemKeepingTheirFacing) {
  engine::GameObject* root = engine::GameObject::Create("Turntable");
  // The root is kept inactive until the component is added and its centre is set, so activation
  // finds the right centre.
  root->SetActive(false);
  auto* platform = root->AddComponent<RotatingPlatform>();
  platform->SetCentre({2, 2});
  root->SetActive(true);
  // Every tile stands on the centre; its footprint, relative to the centre, turns with it.
  auto* hub = Make<RotatingPlatformTile>("Hub", {2, 2}, NodeModifierType::Combine, false, WorldSide::Paper, 0,
                                         {0, 0, 1, 1}, root);
  auto* arm = Make<RotatingPlatformTile>("Arm", {2, 2}, NodeModifierType::Combine, false, WorldSide::Paper, 0,
                                         {1, 0, 1, 1}, root);
  auto* box = Make<SavedBoxActor>("Box", {3, 2}, NodeModifierType::Combine, true, WorldSide::Paper, 0);
  Rebuild();
  Rebuild();
  ASSERT_EQ(platform->tiles().size(), 2u);
  // Every tile stands on the centre node: the last one is the centre tile.
  EXPECT_EQ(platform->centerTile(), arm);
  // The arm's footprint starts at (1, 0) from the centre (2, 2), so it covers (3, 2), where the
  // box stands. The hub covers (2, 2) itself, which is empty.
  EXPECT_EQ(arm->carried(), box);
  EXPECT_EQ(hub->carried(), nullptr);
  const float boxFacing = box->mapTransform()->rotationRounded();

  // A turn to the right adds 90 degrees: the arm's offset (1, 0) becomes (0, 1), so its cell and
  // the box both move from (3, 2) to (2, 3). The box changes its place but not its facing.
  platform->RotateRight();
  ASSERT_TRUE(Still());
  EXPECT_FLOAT_EQ(platform->rotationDegrees(), 90);
  EXPECT_EQ(arm->GetWorldCollisionsRect(true).min(), Vector2Int(2, 3));
  EXPECT_EQ(At(box), Vector2Int(2, 3));
  EXPECT_FLOAT_EQ(box->mapTransform()->rotationRounded(), boxFacing);

  // The character walks onto the arm's cell and is turned with it; three more quarters make 360.
  players().SelectTargetPlayerPosition({1, 2});
  ASSERT_TRUE(Still());
  // The left turn takes the angle from 90 back to 0, so the four right turns below start from
  // zero.
  platform->RotateLeft();
  ASSERT_TRUE(Still());
  EXPECT_EQ(At(box), Vector2Int(3, 2));
  // Each turn has to finish before the next is asked for. The arm's cell goes through (2, 3), (1,
  // 2) and (2, 1) and back to (3, 2), while the angle counts up to 360 without wrapping to 0.
  for (int i = 0; i < 4; ++i) {
    platform->RotateRight();
    ASSERT_TRUE(Still());
  }
  EXPECT_FLOAT_EQ(platform->rotationDegrees(), 360);
  EXPECT_EQ(At(box), Vector2Int(3, 2));
}

TEST_F(PlatformsTest, LinkedPortalsSendThePlayerOnceAndARefusedTeleportLeavesNothingWaiting) {
  auto* a = Make<PortalActor>("PortalA", {-3, 3}, NodeModifierType::Override);
  auto* b = Make<PortalActor>("PortalB", {3, 3}, NodeModifierType::Override);
  // The third portal has a symbol that no other portal shares. It stays unlinked, its door stays
  // shut and its node cannot be entered.
  auto* odd = Make<PortalActor>("PortalC", {-3, -3}, NodeModifierType::Override);
  a->SetPortalSymbol(1);
  b->SetPortalSymbol(1);
  odd->SetPortalSymbol(2);
  Rebuild();
  Rebuild();
  ASSERT_TRUE(a->isLinked());
  EXPECT_EQ(a->linkedPortal(), b);
  EXPECT_EQ(b->linkedPortal(), a);
  EXPECT_FALSE(odd->isLinked());
  EXPECT_TRUE(a->isDoorOpen());
  EXPECT_FALSE(odd->isDoorOpen());
  EXPECT_FALSE(Walkable({-3, -3}));

  // A teleport asked while the character's own move runs is refused and leaves nothing waiting.
  players().SelectTargetPlayerPosition({1, 0});
  Frame();
  // Makes sure the walk has a transaction on the map. Without one the teleport below would not be
  // the refused case.
  ASSERT_TRUE(map().mapTransactions()->FindActorTransactionByActor(player(), false));
  player()->TeleportUsingPortalActor(a);
  EXPECT_EQ(player()->playerWaitingTeleportTo(), nullptr);
  ASSERT_TRUE(Still());

  // From beside the entrance (from farther off, the way through the partner would be the shorter).
  players().SelectTargetPlayerPosition({-3, 1});
  ASSERT_TRUE(Still());
  players().SelectTargetPlayerPosition({-3, 3});
  ASSERT_TRUE(Still());
  EXPECT_EQ(node(), Vector2Int(3, 3));
  EXPECT_EQ(player()->playerWaitingTeleportTo(), nullptr);
  // Both ends are marked as used, not just the entrance. The mark on the exit keeps the character
  // from being sent straight back while it stands there.
  EXPECT_TRUE(a->usedDontRepeat());
  EXPECT_TRUE(b->usedDontRepeat());
  // Standing in the exit does not send it back.
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(node(), Vector2Int(3, 3));

  // Once it has left the exit, the way back works.
  players().SelectTargetPlayerPosition({3, 1});
  ASSERT_TRUE(Still());
  players().SelectTargetPlayerPosition({3, 3});
  ASSERT_TRUE(Still());
  EXPECT_EQ(node(), Vector2Int(-3, 3));
}

TEST_F(PlatformsTest, DetectorsFindThePlayerOnTheirAreaAndARadiusTriggerEndsOnlyAfterItsDelay) {
  // The footprint is two cells wide, so the area is (2, 0) and (3, 0).
  auto* detector =
      Make<PlayerDetectorActor>("Detector", {2, 0}, NodeModifierType::Ignore, false, WorldSide::Paper, 0, {0, 0, 2, 1});
  engine::GameObject* o = NewActorObject("Radius", {0, 0}, WorldSide::Paper, 0);
  auto* radius = o->AddComponent<PlayerRadiusTrigger>();
  // The character walks along the row of the trigger, so its x is its distance: 3 is outside,
  // exactly 2 is still outside, and 1 is inside.
  radius->m_TriggerRadius = 2;
  radius->m_EndDelay = 2;
  o->SetActive(true);
  Rebuild();
  // The character on (0, 0): inside the radius, off the detector's area.
  EXPECT_FALSE(detector->DetectsPlayer());
  EXPECT_TRUE(radius->triggered());

  // Out of range, but the end waits for the delay.
  players().SelectTargetPlayerPosition({3, 0});
  ASSERT_TRUE(Still());
  EXPECT_TRUE(detector->DetectsPlayer());
  EXPECT_FALSE(radius->IsPlayerInRange());
  float waited = 0;
  // Time is counted at 0.05 s a frame, and the loop gives up after about 5 s, well beyond the
  // delay of 2.
  while (radius->triggered() && waited < 5) {
    Frame();
    waited += 0.05f;
  }
  EXPECT_FALSE(radius->triggered());
  // Exactly at the radius is out of range.
  players().SelectTargetPlayerPosition({2, 0});
  ASSERT_TRUE(Still());
  EXPECT_FALSE(radius->IsPlayerInRange());
  EXPECT_TRUE(detector->DetectsPlayer());
  players().SelectTargetPlayerPosition({1, 0});
  ASSERT_TRUE(Still());
  EXPECT_TRUE(radius->IsPlayerInRange());
  // This is the first cell past the right edge of the detector's area.
  players().SelectTargetPlayerPosition({4, 0});
  ASSERT_TRUE(Still());
  EXPECT_FALSE(detector->DetectsPlayer());
}

TEST_F(PlatformsTest, ADetectorWhoseSectionTurnsActiveAgainLooksOncePerMapChangeAndNotAtAllOnceInactive) {
  auto* detector = Make<CountingDetector>("Detector", {0, 0}, NodeModifierType::Ignore);
  ASSERT_TRUE(detector->isActiveBySection());
  Rebuild();
  ASSERT_TRUE(detector->DetectsPlayer());
  detector->detected = 0;
  Rebuild();
  // The number of calls per rebuild is measured, not assumed. It has to be above zero, or the
  // comparison below would hold for a detector that hears nothing.
  const int perRebuild = detector->detected;
  ASSERT_GT(perRebuild, 0);

  // Told again that its section is active, it still hears each change once.
  detector->OnActivateBySection();
  detector->detected = 0;
  Rebuild();
  EXPECT_EQ(detector->detected, perRebuild);

  detector->OnDeactivateBySection();
  detector->detected = 0;
  Rebuild();
  EXPECT_EQ(detector->detected, 0);
}

TEST(PlatformRulesTest, TheGamepadTurnPreviewsATiltCommitsPastTheMiddleAndTurnsAQuarterOnAFlick) {
  constexpr float q = engine::Mathf::kPi * 0.5f;
  // The sign and angle are state that GamepadTurn reads and overwrites, so a case gives them
  // before and after the call. A sign of 0 means that no direction is committed yet. The last
  // field is the return value.
  struct Case {
    float x, dx;
    int sign;
    float angle;
    int signAfter;
    float angleAfter;
    bool commit;
  };
  for (const Case& c :
       std::vector<Case>{{0.4f, 0.05f, 0, 0, 0, 0.4f * q, false},  // a tilt previews
                         {0.6f, 0.05f, 0, 0, 1, 0.6f * q, false},  // past the middle: committed to +1
                         {-0.6f, -0.05f, 0, 0, -1, -0.6f * q, false},  // and to -1
                         {0.2f, 0.2f, 0, 0, 0, q, true},  // a flick turns a quarter
                         {-0.2f, -0.2f, 0, 0, 0, -q, true},  // the other way
                         {0.2f, 0.2f, 0, -0.3f * q, 0, 0, true},  // a flick against a preview takes it back
                         {0.7f, 0.05f, 1, 0.6f * q, 1, 0.7f * q, false},  // committed: never less than before
                         {0.9f, 0.5f, 1, 0.6f * q, 1, q, true},  // committed and flicked: a full quarter
                         {-0.9f, -0.5f, -1, -0.6f * q, -1, -q, true}}) {
    // These are passed by reference and changed by the call, so the case's own values are copied
    // first.
    int sign = c.sign;
    float angle = c.angle;
    EXPECT_EQ(RotatingPlatform::GamepadTurn(c.x, c.dx, sign, angle), c.commit) << c.x << " " << c.dx;
    EXPECT_EQ(sign, c.signAfter) << c.x << " " << c.dx;
    EXPECT_NEAR(angle, c.angleAfter, 1e-5f) << c.x << " " << c.dx;
  }
  // The pointer's angle about the centre.
  EXPECT_NEAR(RotatingPlatform::PointerAngle({0, 0}, {-1, 0}), 0, 1e-6f);
  // The results are those of the vector from the second point to the first: (-1, 0) gives (1, 0),
  // an angle of 0, and (0, -1) gives (0, 1), a quarter turn.
  EXPECT_NEAR(RotatingPlatform::PointerAngle({0, 0}, {0, -1}), q, 1e-6f);
}

TEST_F(PlatformsTest, APortalPassShowsTheCopyWalkingIntoTheEntranceAndAShortcutLeadsOnToTheRealTarget) {
  PortalActor *a = nullptr, *b = nullptr;
  LinkedPair(a, b);
  PlayerActorCopy* copy = player()->playerCopy();
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(Shown(copy->fading()));
  EXPECT_TRUE(Shown(animation().fading()));

  struct Case {
    Vector2Int target;
    bool shortcut;
  };
  // From (-3, 1): to (3, 1) the way through the portals (2 + 2 nodes) is shorter than the direct
  // one (6); to (-2, 1) it is not.
  for (const Case& c : std::vector<Case>{{{-2, 1}, false}, {{3, 1}, true}}) {
    // Both cases start from the same node, two below the entrance, so the choice of way depends on
    // the target alone.
    PlacePlayer({-3, 1});
    ASSERT_TRUE(Still());
    players().SelectTargetPlayerPosition(c.target);
    // Checked before a frame has run: the choice is made inside the selection call. With a
    // shortcut the target is the entrance (-3, 3) for now, and the real one is taken up after the
    // pass.
    EXPECT_EQ(player()->isMovingToPortalShortcut(), c.shortcut) << c.target.x;
    EXPECT_EQ(player()->targetMovePosition(), c.shortcut ? Vector2Int(-3, 3) : c.target) << c.target.x;
    bool copyWalkedIn = false, passed = false;
    // Reaching the target node is not enough to stop. The map must be idle and the portal pass
    // over too, so the checks below see the final state.
    for (int i = 0; i < 400 && !(node() == c.target && !map().hasTransactions() && !animation().isInPortalPass());
         ++i) {
      Frame();
      // The copy takes the entrance and walks one cell into its door while the character fades in
      // at the exit.
      if (At(copy) == Vector2Int(-3, 4) && copy->visualVelocity() == 1) copyWalkedIn = true;
      if (animation().isInPortalPass()) passed = true;
    }
    ASSERT_TRUE(Still());
    EXPECT_EQ(node(), c.target);
    EXPECT_EQ(passed, c.shortcut) << c.target.x;
    EXPECT_EQ(copyWalkedIn, c.shortcut) << c.target.x;
    // After either way things must be as before: the character shown, the copy hidden and standing
    // still, and no teleport waiting.
    EXPECT_FALSE(player()->isMovingToPortalShortcut());
    EXPECT_TRUE(Shown(animation().fading()));
    EXPECT_FALSE(Shown(copy->fading()));
    EXPECT_EQ(copy->visualVelocity(), 0);
    EXPECT_EQ(player()->playerWaitingTeleportTo(), nullptr);
  }
}

TEST_F(PlatformsTest, ABoulderPushedIntoALinkedPortalComesOutInFrontOfThePartnerAndTheCharacterFollows) {
  PortalActor *a = nullptr, *b = nullptr;
  LinkedPair(a, b);
  engine::GameObject* o = engine::GameObject::Create("Boulder");
  // Built by hand because Make does not set walk flags, and these too have to be in place before
  // the object is activated.
  o->SetActive(false);
  o->AddComponent<MapTransform>()->SetMapPosition({{-3, 2}, WorldSide::Paper});
  auto* boulder = o->AddComponent<BoulderActor>();
  boulder->SetGUIDString("Boulder");
  auto* modifier = o->AddComponent<MapModifier>();
  modifier->SetIsBlocker(true);
  modifier->SetModifierType(NodeModifierType::Override);
  modifier->SetWalkFlags(NodeWalkFlags::Pushable);
  o->SetActive(true);
  PlacePlayer({-3, 1});
  Rebuild();
  // The boulder stands on (-3, 2), between the character on (-3, 1) and the entrance on (-3, 3),
  // so this pushes it straight up into the portal.
  boulder->CheckAndDoSelectedPosition({-3, 3});
  ASSERT_EQ(player()->pushableActor(), boulder);
  // Waits for the character to let go of the boulder as well as for the map, since Still does not
  // look at the pushed actor.
  for (int i = 0; i < 300 && (player()->pushableActor() || map().hasTransactions()); ++i) Frame();
  ASSERT_TRUE(Still());
  // Out of the partner's door, onto the cell below it.
  EXPECT_EQ(At(boulder), Vector2Int(3, 2));
  // The character ends on the cell the boulder left and does not go through the portal with it.
  EXPECT_EQ(node(), Vector2Int(-3, 2));
  EXPECT_EQ(player()->pushableActor(), nullptr);
  // The exit is free: the character goes through after it.
  players().SelectTargetPlayerPosition({-3, 3});
  ASSERT_TRUE(Still());
  EXPECT_EQ(node(), Vector2Int(3, 3));
  EXPECT_EQ(At(boulder), Vector2Int(3, 2));
}

TEST_F(PlatformsTest, ARotatingPlatformSavesItsAngleAndARestoreTurnsItsTilesWithoutCarryingTwice) {
  engine::GameObject* root = engine::GameObject::Create("Turntable");
  root->SetActive(false);
  auto* platform = root->AddComponent<RotatingPlatform>();
  platform->SetCentre({2, 2});
  root->SetActive(true);
  auto* arm = Make<RotatingPlatformTile>("Arm", {2, 2}, NodeModifierType::Combine, false, WorldSide::Paper, 0,
                                         {1, 0, 1, 1}, root);
  auto* box = Make<SavedBoxActor>("Box", {3, 2}, NodeModifierType::Combine, true, WorldSide::Paper, 0);
  Rebuild();
  Rebuild();
  ASSERT_EQ(arm->carried(), box);
  platform->RotateRight();
  ASSERT_TRUE(Still());
  // Taken after the turn has ended, so the saved angle is the full 90.
  const YAMLObject saved = platform->CaptureState();
  const auto* data = saved.As<RotatingPlatform::RotatingActorData>();
  ASSERT_NE(data, nullptr);
  EXPECT_FLOAT_EQ(data->rotationAngle, 90);
  EXPECT_EQ(At(box), Vector2Int(2, 3));

  // A restore to 270 turns the arm there; the box restores its own place, so it is not carried.
  platform->RestoreState(YAMLObject::Of(RotatingPlatform::RotatingActorData{270}));
  ASSERT_TRUE(Still());
  EXPECT_FLOAT_EQ(platform->rotationDegrees(), 270);
  EXPECT_EQ(arm->GetWorldCollisionsRect(true).min(), Vector2Int(2, 1));
  EXPECT_EQ(At(box), Vector2Int(2, 3));

  // A state of another type is refused, naming the platform.
  engine::LogCapture capture;
  platform->RestoreState(YAMLObject::Of(true));
  EXPECT_TRUE(capture.Contains("'Turntable' was given a state of type"));
  EXPECT_FLOAT_EQ(platform->rotationDegrees(), 270);
}

TEST_F(PlatformsTest, ALevelPortalTakesTheCharacterOutOnceFadingItAndGivesTheNextLevelItsSpawn) {
  // The level's record, which the exit completes.
  engine::GameObject* record = engine::GameObject::Create("Level");
  levels().SetCurrentLevelInstance(record->AddComponent<LevelInstance>());
  auto* exit = Make<LevelPortalActor>("LevelExit", {2, 0}, NodeModifierType::Ignore);
  exit->SetSpawnNodePosition({1, 1}, false);
  Rebuild();
  EXPECT_FALSE(exit->triggered());
  players().SelectTargetPlayerPosition({2, 0});
  bool fadedBeforeLeaving = false;
  for (int i = 0; i < 300 && !exit->triggered(); ++i) {
    Frame();
    // Both must be true in the same frame, which ties the fade to the leaving and not to an
    // earlier appearance.
    if (exit->isLeaving() && animation().isFading()) fadedBeforeLeaving = true;
  }
  ASSERT_TRUE(exit->triggered());
  EXPECT_TRUE(fadedBeforeLeaving);
  // The character stays hidden after the exit has triggered and comes back only when it is placed
  // again.
  EXPECT_FALSE(Shown(animation().fading()));
  ASSERT_NE(levels().levelInstance(), nullptr);
  EXPECT_TRUE(levels().levelInstance()->completed());
  EXPECT_EQ(players().spawnPosition(), Vector2Int(1, 1));
  // Placed anew, the character is seen again.
  players().SetPlayerPosition({{0, 0}, WorldSide::Paper}, 0);
  Frame();
  EXPECT_TRUE(Shown(animation().fading()));
}

TEST_F(PlatformsTest, ActorSoundsPlayOnTheActorsOwnObject) {
  // The cast is not checked at run time, so the installed middleware has to be the recording one.
  auto* audio = static_cast<engine::RecordingAudioMiddleware*>(engine::AudioMiddleware::instance());
  ASSERT_NE(audio, nullptr);
  const auto postedOn = [audio](const std::string& name) -> const engine::Object* {
    // Searches from the newest event back, so the latest post of a name wins. The decrement inside
    // the test lets the unsigned index stop at zero, and an empty list skips the loop. A name
    // never posted gives null.
    for (size_t i = audio->postedEvents.size(); i-- > 0;)
      if (audio->postedEvents[i] == name) return audio->postedOn[i];
    return nullptr;
  };
  auto* raft = Make<MovingPlatformActor>("Raft", {0, 2}, NodeModifierType::Ignore);
  raft->dragSfx = "Gameplay/Raft/Loop";
  PortalActor *a = nullptr, *b = nullptr;
  LinkedPair(a, b);
  engine::GameObject* root = engine::GameObject::Create("Turntable");
  root->SetActive(false);
  auto* turntable = root->AddComponent<RotatingPlatform>();
  turntable->SetCentre({2, -2});
  root->SetActive(true);
  Make<RotatingPlatformTile>("Hub", {2, -2}, NodeModifierType::Combine, false, WorldSide::Paper, 0, {0, 0, 1, 1}, root);
  Rebuild();
  // The raft's loop, at volume 0; a portal's door; the turntable's loop, its volume following the
  // turn's speed.
  EXPECT_EQ(postedOn(raft->dragSfx), raft->audioReferenceObject());
  const float* raftVolume = audio->parameterValue(raft->dragSfx, "Volume");
  ASSERT_NE(raftVolume, nullptr);
  EXPECT_EQ(*raftVolume, 0);
  // Both portals open when they link, and the lookup returns only the latest post, so either of
  // them may be its object.
  EXPECT_EQ(postedOn(a->m_OpenSfx) == a->audioReferenceObject() || postedOn(a->m_OpenSfx) == b->audioReferenceObject(),
            true);
  EXPECT_EQ(postedOn(turntable->dragSfx), root);
  turntable->RotateRight();
  float loudest = 0;
  for (int i = 0; i < 20; ++i) {
    Frame();
    // The pointer is null while no volume has been recorded. The peak is kept because the volume
    // changes with the speed during the turn.
    if (const float* v = audio->parameterValue(turntable->dragSfx, "Volume")) loudest = std::max(loudest, *v);
  }
  EXPECT_GT(loudest, 0.1f);
  EXPECT_LE(loudest, 0.8f);
}

TEST_F(PlatformsTest, ACompanionWalksTheCharactersWayOneNodeBehindAndJumpsWhereTheCharacterJumped) {
  PortalActor *a = nullptr, *b = nullptr;
  LinkedPair(a, b);
  PlacePlayer({-3, 0});
  engine::GameObject* o = NewActorObject("Companion", {-4, 0}, WorldSide::Paper, 0);
  auto* companion = o->AddComponent<PlayerCompanionActor>();
  o->SetActive(true);
  Frame();
  // The nodes the companion stood on, in order.
  std::vector<Vector2Int> way{At(companion)};
  const auto walk = [&](Vector2Int target) {
    players().SelectTargetPlayerPosition(target);
    for (int i = 0; i < 400; ++i) {
      Frame();
      // Only changes are recorded, so frames spent on the same node add nothing, and a jump shows
      // up as two neighbouring entries far apart.
      if (At(companion) != way.back()) way.push_back(At(companion));
      // The trail does not run empty: its last entry is the character's own node, which the
      // companion does not step onto. One entry left therefore means that it has caught up.
      if (!player()->isMovingToTargetPosition() && !map().hasTransactions() && companion->trailCount() <= 1) break;
    }
  };
  walk({-3, 3});  // into the portal, out at (3, 3)
  walk({3, 1});
  // The step from (-3, 3) to (3, 3) is the portal jump, with no nodes between. The list ends on
  // (3, 2), one short of the character on (3, 1).
  const std::vector<Vector2Int> expected{{-4, 0}, {-3, 0}, {-3, 1}, {-3, 2}, {-3, 3}, {3, 3}, {3, 2}};
  EXPECT_EQ(way, expected) << ::testing::PrintToString(way);
  EXPECT_EQ(node(), Vector2Int(3, 1));
  EXPECT_EQ(companion->trailCount(), 1u);
  EXPECT_EQ(companion->trailAt(0), Vector2Int(3, 1));
}

TEST_F(PlatformsTest, ATeleportNotYetUnderWayIsCancelledWithTheCopysMoveWhenItsPortalsUnlink) {
  PortalActor *a = nullptr, *b = nullptr;
  LinkedPair(a, b);
  PlacePlayer({-3, 3});
  ASSERT_TRUE(Still());
  // Sent through by hand, then the pair is unlinked before the map has moved the character.
  a->SetUsedDontRepeat(false);
  b->SetUsedDontRepeat(false);
  const Vector2Int before = node();
  player()->TeleportUsingPortalActor(a);
  ASSERT_EQ(player()->playerWaitingTeleportTo(), b);
  MapTransactions* moves = map().mapTransactions();
  ActorTransaction* own = moves->FindActorTransactionByActor(player(), false);
  ASSERT_NE(own, nullptr);
  // The cancelling is about a move the map has not issued yet, so the test has to stop here if it
  // is already under way.
  ASSERT_FALSE(own->issued());
  ActorTransaction* copys = moves->FindActorTransactionByActor(player()->playerCopy(), false);
  ASSERT_NE(copys, nullptr);
  a->Unlink();
  b->Unlink();
  // Called directly and not through a rebuild, so the two transactions can be looked at while they
  // are marked but not yet dealt with by a frame.
  player()->OnEarlyMapChanged();
  EXPECT_EQ(player()->playerWaitingTeleportTo(), nullptr);
  EXPECT_TRUE(own->wantToCancel());
  EXPECT_TRUE(copys->wantToCancel());
  Frame();
  // A frame has now handled the marked moves, and the character is still on its old node.
  EXPECT_EQ(node(), before);
}
