// Light beams on the actor tests' square level (sheet (-5, -5) to (5, 5)): the traced path through
// blockers, mirrors (printed and pushable), receivers, one-way and omni portals, the notifications,
// the path's segments, and a lit receiver saved and restored with the level's actors.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/audio_middleware.h"
#include "engine/base/time.h"
#include "engine/scene/game_object.h"
#include "game/actors/player_actor.h"
#include "game/core/save_records.h"
#include "game/map/map_utils.h"
#include "game/puzzles/light_beam.h"
#include "game/puzzles/light_beam_actors.h"
#include "game/puzzles/light_beam_pushables.h"
#include "game/puzzles/light_beam_renderer.h"
#include "tests/game/actors/actor_test_bed.h"

using engine::Vector2;
using engine::Vector2Int;

namespace {

std::string Describe(const std::vector<Vector2>& points) {
  std::string out;
  for (const Vector2& p : points) out += "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") ";
  return out;
}

bool SamePoints(const std::vector<Vector2>& a, const std::vector<Vector2>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::fabs(a[i].x - b[i].x) > 1e-3f || std::fabs(a[i].y - b[i].y) > 1e-3f) return false;
  return true;
}

// Counts the authored events it is bound to.
class BeamNotes : public engine::Component {
  PF_OBJECT(BeamNotes, engine::Component)
 public:
  static void DeclareFields(engine::Fields<BeamNotes>& f) {
    f.Method("Up", &BeamNotes::Up).Method("Down", &BeamNotes::Down);
  }
  void Up() { ++ups; }
  void Down() { ++downs; }
  int ups = 0, downs = 0;
};

}  // namespace

PF_REGISTER_TYPE(BeamNotes, "Tests.BeamNotes", engine::Component)

class LightBeamTest : public ActorTestBed {
 public:
  // An emitter without a map modifier of its own (so beams pass its cell), shining in direction.
  LightBeamEmitterActor* Emitter(Vector2Int at, MapNodeDirection direction, LightBoundsOffset offset = {}) {
    LightBeamEmitterActor* e = Box<LightBeamEmitterActor>("Emitter", at, WorldSide::Front, {0, 0, 1, 1}, false);
    e->m_LightDirection = direction;
    e->m_LightBoundsOffset = offset;
    LightBeamPath* path = e->gameObject()->AddComponent<LightBeamPath>();
    path->SetRenderer(e->gameObject()->AddComponent<LightBeamRenderer>());
    e->SetLinePath(path);
    return e;
  }
  template <class T>
  T* Piece(const std::string& name, Vector2Int at, MapNodeDirectionFlag faces) {
    T* actor = Box<T>(name, at, WorldSide::Front);
    actor->m_BlockedIncomingDirectionFlag = faces;
    return actor;
  }
  template <class T>
  T* MirrorBoulder(const std::string& name, Vector2Int at, MapNodeDirectionFlag faces, bool slope) {
    T* actor = Box<T>(name, at, WorldSide::Front);
    actor->SetBeamBlockingSides(faces);
    actor->m_SlopeSign = slope;
    return actor;
  }
  LightBeamOmniPortal* Portal(const std::string& name, Vector2Int at, const std::string& target) {
    LightBeamOmniPortal* p = Piece<LightBeamOmniPortal>(name, at, MapNodeDirectionFlag::Everything);
    p->m_TargetPortalGUID = target;
    return p;
  }
  BeamNotes* Notes(engine::SceneEvent& up, engine::SceneEvent& down) {
    BeamNotes* notes = engine::GameObject::Create("Notes")->AddComponent<BeamNotes>();
    up.bindings.push_back({notes, "Up", {}, engine::FindMethod(BeamNotes::StaticType(), "Up")});
    down.bindings.push_back({notes, "Down", {}, engine::FindMethod(BeamNotes::StaticType(), "Down")});
    return notes;
  }
  void Shine(LightBeamEmitterActor* e) {
    e->SetBeam(true);
    Frame();
  }
};

// Each case builds its pieces, then the emitter shines once; the points are those of the trace.
TEST_F(LightBeamTest, BeamPathsThroughThePieces) {
  struct Case {
    const char* name;
    void (*build)(LightBeamTest&);
    Vector2Int emitterAt;
    MapNodeDirection direction;
    LightBoundsOffset offset;
    std::vector<Vector2> points;
    std::vector<int> jumps;
  };
  const Case cases[] = {
      {"open sheet: cut at the paper's right edge",
       [](LightBeamTest&) {},
       {-4, 0},
       MapNodeDirection::Right,
       {},
       {{-3, 0.5f}, {5, 0.5f}},
       {}},
      {"open sheet upward: cut at the top edge",
       [](LightBeamTest&) {},
       {0, -4},
       MapNodeDirection::Up,
       {},
       {{0.5f, -3}, {0.5f, 5}},
       {}},
      {"a start side pulled inward searches right next to the emitter",
       [](LightBeamTest& t) {
         t.Piece<LightBeamBlocker>("Wall", {-3, 0}, MapNodeDirectionFlag::Everything);
       },
       {-4, 0},
       MapNodeDirection::Right,
       {0, -40, 0, 0},
       {{-3.4f, 0.5f}, {-3, 0.5f}},
       {}},
      {"a blocker ends the beam on the face it meets",
       [](LightBeamTest& t) {
         t.Piece<LightBeamBlocker>("Wall", {1, 0}, MapNodeDirectionFlag::Everything);
       },
       {-4, 0},
       MapNodeDirection::Right,
       {},
       {{-3, 0.5f}, {1, 0.5f}},
       {}},
      {"a blocker met on an open face ends the beam in its cell",
       [](LightBeamTest& t) {
         t.Piece<LightBeamBlocker>("Wall", {1, 0}, MapNodeDirectionFlag::Up);
       },
       {-4, 0},
       MapNodeDirection::Right,
       {},
       {{-3, 0.5f}, {1.5f, 0.5f}},
       {}},
      {"a mirror turns the beam up",
       [](LightBeamTest& t) {
         t.Piece<LightBeamReflector>("Mirror", {1, 0}, MapNodeDirectionFlag::None)->m_InitialSlopeSign = true;
       },
       {-4, 0},
       MapNodeDirection::Right,
       {},
       {{-3, 0.5f}, {1.5f, 0.5f}, {1.5f, 5}},
       {}},
      {"two mirrors turn it down and back right",
       [](LightBeamTest& t) {
         t.Piece<LightBeamReflector>("Mirror A", {1, 0}, MapNodeDirectionFlag::None);
         t.Piece<LightBeamReflector>("Mirror B", {1, -3}, MapNodeDirectionFlag::None);
       },
       {-4, 0},
       MapNodeDirection::Right,
       {},
       // Right turns Down (slope false), Down turns Right.
       {{-3, 0.5f}, {1.5f, 0.5f}, {1.5f, -2.5f}, {5, -2.5f}},
       {}},
      {"a mirror's blocking face stops the beam",
       [](LightBeamTest& t) {
         t.Piece<LightBeamReflector>("Mirror", {1, 0}, MapNodeDirectionFlag::Left);
       },
       {-4, 0},
       MapNodeDirection::Right,
       {},
       {{-3, 0.5f}, {1, 0.5f}},
       {}},
      {"a mirror boulder turns the beam met on an open face",
       [](LightBeamTest& t) {
         t.MirrorBoulder<BoulderActorReflector>("Boulder", {1, 0}, MapNodeDirectionFlag::None, true);
       },
       {-4, 0},
       MapNodeDirection::Right,
       {},
       {{-3, 0.5f}, {1.5f, 0.5f}, {1.5f, 5}},
       {}},
      {"a mirror weight turns it the other way",
       [](LightBeamTest& t) {
         t.MirrorBoulder<PushableWeightActorReflector>("Weight", {1, 0}, MapNodeDirectionFlag::Up, false);
       },
       {-4, 0},
       MapNodeDirection::Right,
       {},
       {{-3, 0.5f}, {1.5f, 0.5f}, {1.5f, -5}},
       {}},
      {"a mirror boulder's blocking face stops the beam",
       [](LightBeamTest& t) {
         t.MirrorBoulder<BoulderActorReflector>("Boulder", {1, 0}, MapNodeDirectionFlag::Left, true);
       },
       {-4, 0},
       MapNodeDirection::Right,
       {},
       {{-3, 0.5f}, {1, 0.5f}},
       {}},
      {"a portal pair carries the beam on from the partner",
       [](LightBeamTest& t) {
         t.Portal("Portal A", {-1, 0}, "Portal B");
         t.Portal("Portal B", {2, 3}, "Portal A");
       },
       {-4, 0},
       MapNodeDirection::Right,
       {},
       {{-3, 0.5f}, {-1, 0.5f}, {3, 3.5f}, {5, 3.5f}},
       {2}},
      {"an unpaired portal stops the beam",
       [](LightBeamTest& t) {
         t.Portal("Portal A", {-1, 0}, "Nobody");
       },
       {-4, 0},
       MapNodeDirection::Right,
       {},
       {{-3, 0.5f}, {-1, 0.5f}},
       {}},
      {"portals facing each other across the emitter end at the portal entered again",
       [](LightBeamTest& t) {
         t.Portal("Portal A", {2, 0}, "Portal B");
         t.Portal("Portal B", {-2, 0}, "Portal A");
       },
       {0, 0},
       MapNodeDirection::Right,
       {},
       {{1, 0.5f}, {2, 0.5f}, {-1, 0.5f}, {2, 0.5f}},
       {2}},
      {"a ring of mirrors round the emitter ends at the mirror met again",
       [](LightBeamTest& t) {
         t.Piece<LightBeamReflector>("A", {0, 0}, MapNodeDirectionFlag::None)->m_InitialSlopeSign = true;
         t.Piece<LightBeamReflector>("B", {0, 3}, MapNodeDirectionFlag::None);
         t.Piece<LightBeamReflector>("C", {-3, 3}, MapNodeDirectionFlag::None)->m_InitialSlopeSign = true;
         t.Piece<LightBeamReflector>("D", {-3, 0}, MapNodeDirectionFlag::None);
       },
       {-2, 0},
       MapNodeDirection::Right,
       {},
       {{-1, 0.5f}, {0.5f, 0.5f}, {0.5f, 3.5f}, {-2.5f, 3.5f}, {-2.5f, 0.5f}, {0.5f, 0.5f}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.build(*this);
    LightBeamEmitterActor* e = Emitter(c.emitterAt, c.direction, c.offset);
    Shine(e);
    EXPECT_TRUE(SamePoints(e->lightPositions(), c.points)) << Describe(e->lightPositions());
    EXPECT_EQ(e->positionJumps(), c.jumps);
    // The path holds the same polyline.
    const auto& segments = e->linePath()->segments();
    ASSERT_EQ(segments.size() + 1, c.points.size());
    for (size_t k = 0; k < segments.size(); ++k) {
      EXPECT_NEAR(segments[k].end.x, c.points[k + 1].x, 1e-3f);
      EXPECT_NEAR(segments[k].end.y, c.points[k + 1].y, 1e-3f);
    }
    // Tear the case down.
    for (GameActor* a : actors().GetActorsOfType<GameActor>())
      if (dynamic_cast<LightBeamEmitterActor*>(a) || LightBeams::IsBeamAware(a))
        if (!dynamic_cast<PlayerActor*>(a)) engine::Destroy(a->gameObject());
    Frame();
  }
}

// An open end is cut at the paper's top edge wherever it lies: the sheet at its full height, and
// the same sheet with its top edge folded down four cells (the fold line, now its top, at y = 3).
TEST_F(LightBeamTest, AnOpenEndIsCutAtTheTopOfSheetsOfTwoHeights) {
  struct Case {
    const char* name;
    Vector2Int topOffset;
    float top;
  };
  const Case cases[] = {{"ten cells high", {0, 0}, 5}, {"folded to eight cells high", {0, -4}, 3}};
  LightBeamEmitterActor* e = Emitter({-3, -4}, MapNodeDirection::Up);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fold({0, 1}, c.topOffset);
    Shine(e);
    // The folded outline lies a few thousandths past the fold line.
    const std::vector<Vector2>& points = e->lightPositions();
    ASSERT_EQ(points.size(), 2u) << Describe(points);
    EXPECT_TRUE(SamePoints({points[0]}, {{-2.5f, -3}})) << Describe(points);
    EXPECT_NEAR(points[1].x, -2.5f, 1e-3f);
    EXPECT_NEAR(points[1].y, c.top, 0.01f);
    ASSERT_EQ(e->linePath()->segments().size(), 1u);
    EXPECT_NEAR(e->linePath()->segments()[0].end.y, points[1].y, 1e-3f);
  }
}

TEST_F(LightBeamTest, ReceiverLightsOnceAndStaysLitByDefault) {
  LightBeamReciever* receiver = Piece<LightBeamReciever>("Receiver", {1, 0}, MapNodeDirectionFlag::Left);
  receiver->m_OnSfx = "Beam/Lit";
  BeamNotes* notes = Notes(receiver->onLightRecieved, receiver->onLightRemoved);
  const int& lit = notes->ups;
  const int& removed = notes->downs;
  LightBeamEmitterActor* e = Emitter({-4, 0}, MapNodeDirection::Right);
  Shine(e);
  EXPECT_TRUE(receiver->isOn);
  EXPECT_EQ(lit, 1);
  ASSERT_EQ(receiver->incommingGuids().size(), 1u);
  // Re-traced with the same result: not told again.
  map().SetAllMapDirty();
  Frame();
  EXPECT_EQ(lit, 1);
  // Switched off: the kept light stays.
  e->SetBeam(false);
  Frame();
  EXPECT_TRUE(receiver->isOn);
  EXPECT_EQ(receiver->incommingGuids().size(), 1u);
  EXPECT_TRUE(e->lightPositions().empty());
  EXPECT_TRUE(e->linePath()->segments().empty());

  // A receiver that does not keep its light loses the emitter and says so.
  receiver->m_KeepLights = false;
  Shine(e);
  EXPECT_EQ(lit, 2);
  e->SetBeam(false);
  EXPECT_EQ(removed, 1);
  EXPECT_TRUE(receiver->incommingGuids().empty());
}

TEST_F(LightBeamTest, MirrorsAreToldWhenTheBeamStartsAndStopsPassing) {
  LightBeamReflector* mirror = Piece<LightBeamReflector>("Mirror", {1, 0}, MapNodeDirectionFlag::None);
  BeamNotes* notes = Notes(mirror->onLightReflected, mirror->onLightRemoved);
  const int& reflected = notes->ups;
  const int& removed = notes->downs;
  LightBeamEmitterActor* e = Emitter({-4, 0}, MapNodeDirection::Right);
  Shine(e);
  map().SetAllMapDirty();
  Frame();
  EXPECT_EQ(reflected, 1);
  EXPECT_EQ(removed, 0);
  // A wall put in front of the mirror takes the beam.
  Piece<LightBeamBlocker>("Wall", {0, 0}, MapNodeDirectionFlag::Everything);
  map().SetAllMapDirty();
  Frame();
  EXPECT_EQ(removed, 1);
  EXPECT_TRUE(SamePoints(e->lightPositions(), {{-3, 0.5f}, {0, 0.5f}})) << Describe(e->lightPositions());
}

// A covered emitter has an empty path: switching it off must still tell its old blocker, with no
// direction to give, and leave no beam.
TEST_F(LightBeamTest, SwitchingOffACoveredEmitterLeavesNoBeam) {
  LightBeamReciever* receiver = Piece<LightBeamReciever>("Receiver", {-3, 1}, MapNodeDirectionFlag::Everything);
  receiver->m_KeepLights = false;
  // Under the flap of the top-right corner folded by (-6, -6) (x >= -1, y >= -1, x + y <= 4).
  LightBeamEmitterActor* e = Emitter({0, 1}, MapNodeDirection::Left);
  Shine(e);
  ASSERT_TRUE(receiver->isOn);
  Fold({0}, {-6, -6});
  ASSERT_FALSE(e->IsNodeVisible());
  EXPECT_TRUE(e->lightPositions().empty());
  EXPECT_TRUE(e->linePath()->segments().empty());
  EXPECT_EQ(e->GetPathEndDirection(), MapNodeDirection::None);
  e->SetBeam(false);
  Frame();
  EXPECT_EQ(e->lightBeamBlocker(), nullptr);
  EXPECT_TRUE(receiver->incommingGuids().empty());
  EXPECT_TRUE(e->linePath()->segments().empty());
}

// A one-way portal: a beam into its mouth (travelling against the way it shines) switches the
// partner on, which shines a beam of its own from the next map rebuild; a beam on another blocking
// face only leaves its emitter's GUID; losing the beam switches the partner off.
TEST_F(LightBeamTest, AOneWayPortalFeedsItsPartnerWhileABeamIsInItsMouth) {
  auto* a = Piece<LightBeamPortal>("Portal A", {-2, 0}, MapNodeDirectionFlag::Left | MapNodeDirectionFlag::Up);
  a->m_LightDirection = MapNodeDirection::Left;
  a->m_TargetPortalGUID = "Portal B";
  // B stands where the flap of the corner folded by (-6, -6) covers it.
  auto* b = Piece<LightBeamPortal>("Portal B", {2, 1}, MapNodeDirectionFlag::None);
  b->m_LightDirection = MapNodeDirection::Up;
  b->m_TargetPortalGUID = "Portal A";
  BeamNotes* notes = Notes(b->onPortalActivated, b->onPortalDecativated);
  LightBeamEmitterActor* e = Emitter({-4, 0}, MapNodeDirection::Right);
  Shine(e);
  EXPECT_TRUE(a->portalIncoming());
  EXPECT_TRUE(b->portalOutgoing());
  EXPECT_TRUE(b->isBeamActive());
  EXPECT_EQ(notes->ups, 1);
  Frame();
  EXPECT_TRUE(SamePoints(b->lightPositions(), {{2.5f, 2}, {2.5f, 5}})) << Describe(b->lightPositions());

  // From above, through a blocking face that is not the mouth: only the GUID.
  LightBeamEmitterActor* above = Emitter({-2, 3}, MapNodeDirection::Down);
  above->SetGUIDString("Emitter Above");
  Shine(above);
  EXPECT_EQ(a->incommingGuids().size(), 2u);
  EXPECT_EQ(notes->ups, 1);
  above->SetBeam(false);
  Frame();
  EXPECT_TRUE(b->isBeamActive()) << "the beam in the mouth still feeds the partner";

  e->SetBeam(false);
  EXPECT_FALSE(a->portalIncoming());
  EXPECT_FALSE(b->isBeamActive());
  EXPECT_EQ(notes->downs, 1);
  Frame();
  EXPECT_TRUE(b->lightPositions().empty());

  // A hidden partner switched on remembers it and shines once it is seen again.
  Fold({0}, {-6, -6});
  ASSERT_FALSE(b->IsNodeVisible());
  Shine(e);
  EXPECT_TRUE(a->portalIncoming());
  EXPECT_TRUE(b->portalOutgoing());
  EXPECT_FALSE(b->isBeamActive());
  Fold({0}, {0, 0});
  EXPECT_TRUE(b->isBeamActive());
  Frame();
  EXPECT_TRUE(SamePoints(b->lightPositions(), {{2.5f, 2}, {2.5f, 5}})) << Describe(b->lightPositions());
}

// The emitter feeding a portal covered by a flap: its beam is gone from the mouth, so the partner
// goes dark; uncovered, the beam ends in the mouth again and the partner shines again.
TEST_F(LightBeamTest, AnEmitterUnderAFlapFeedsItsPortalNoMore) {
  auto* a = Piece<LightBeamPortal>("Portal A", {-3, 0}, MapNodeDirectionFlag::Right);
  a->m_LightDirection = MapNodeDirection::Right;
  a->m_TargetPortalGUID = "Portal B";
  auto* b = Piece<LightBeamPortal>("Portal B", {-4, 3}, MapNodeDirectionFlag::None);
  b->m_LightDirection = MapNodeDirection::Up;
  b->m_TargetPortalGUID = "Portal A";
  // Under the flap of the top-right corner folded by (-6, -6).
  LightBeamEmitterActor* e = Emitter({0, 0}, MapNodeDirection::Left);
  Shine(e);
  ASSERT_TRUE(a->portalIncoming());
  ASSERT_TRUE(b->isBeamActive());
  Fold({0}, {-6, -6});
  ASSERT_FALSE(e->IsNodeVisible());
  EXPECT_FALSE(a->portalIncoming());
  EXPECT_FALSE(b->isBeamActive());
  Frame();
  EXPECT_TRUE(b->lightPositions().empty());
  Fold({0}, {0, 0});
  EXPECT_TRUE(a->portalIncoming());
  EXPECT_TRUE(b->isBeamActive());
  Frame();
  EXPECT_TRUE(SamePoints(b->lightPositions(), {{-3.5f, 4}, {-3.5f, 5}})) << Describe(b->lightPositions());
  // Switched off while covered (no path to give a direction): the partner stays dark once uncovered.
  Fold({0}, {-6, -6});
  e->SetBeam(false);
  Fold({0}, {0, 0});
  EXPECT_FALSE(a->portalIncoming());
  EXPECT_FALSE(b->isBeamActive());
}

// Through the actor manager's capture and restore of the level: a lit receiver is saved with the
// emitters that lit it; restored into a fresh level it is lit without its sound and raises its
// restore event once per emitter the level has. An unlit one has no record; a bad GUID is skipped.
TEST_F(LightBeamTest, ALitReceiverIsSavedAndRestoredWithTheLevel) {
  LightBeamReciever* receiver = Piece<LightBeamReciever>("Receiver", {1, 0}, MapNodeDirectionFlag::Left);
  receiver->m_OnSfx = "Beam/Lit";
  LightBeamEmitterActor* e = Emitter({-4, 0}, MapNodeDirection::Right);
  SaveRecords::LevelStateData unlit;
  actors().CaptureSaveState(unlit);
  EXPECT_FALSE(unlit.actorsData.gameActorsData.ContainsKey(receiver->GUID()));
  Shine(e);
  ASSERT_TRUE(receiver->isOn);
  SaveRecords::LevelStateData saved;
  actors().CaptureSaveState(saved);
  SaveRecords::ActorState state;
  ASSERT_TRUE(saved.actorsData.GetState(receiver->GUID(), state));
  std::string emitters;
  ASSERT_TRUE(state.Get("incommingEmmiters", emitters));
  EXPECT_EQ(emitters, e->GUID().ToString());

  // The level again, before any beam: the receiver is dark until the restore.
  e->SetBeam(false);
  engine::Destroy(receiver->gameObject());
  Frame();
  LightBeamReciever* again = Piece<LightBeamReciever>("Receiver", {1, 0}, MapNodeDirectionFlag::Left);
  again->m_OnSfx = "Beam/Lit";
  BeamNotes* notes = Notes(again->onSaveStateRecieved, again->onLightRemoved);
  ASSERT_FALSE(again->isOn);
  auto* audio = dynamic_cast<engine::RecordingAudioMiddleware*>(engine::AudioMiddleware::instance());
  ASSERT_NE(audio, nullptr);
  const size_t posted = audio->postedEvents.size();
  actors().RestoreSaveState(saved);
  EXPECT_TRUE(again->isOn);
  EXPECT_EQ(notes->ups, 1);
  ASSERT_EQ(again->incommingGuids().size(), 1u);
  EXPECT_EQ(again->incommingGuids()[0], e->guidString());
  Shine(e);
  for (size_t i = posted; i < audio->postedEvents.size(); ++i) EXPECT_NE(audio->postedEvents[i], "Beam/Lit");

  // A text that is no GUID is skipped with a warning; the good one is kept.
  SaveRecords::ActorState bad;
  LightBeamReciever::LightBeamRecieverData data;
  data.incommingEmmiters = {"not a guid", e->GUID().ToString()};
  data.WriteTo(bad);
  LightBeamReciever* third = Piece<LightBeamReciever>("Third", {1, 2}, MapNodeDirectionFlag::Left);
  log.Clear();
  third->RestoreState(bad);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
  EXPECT_EQ(third->incommingGuids().size(), 1u);
  log.Clear();
}

TEST(LightBeamHelpers, TurnsFlipsAndNormalising) {
  struct Turn {
    MapNodeDirection in;
    MapNodeDirection slopeTrue, slopeFalse, flipped;
  };
  using D = MapNodeDirection;
  const Turn turns[] = {{D::Up, D::Right, D::Left, D::Down},
                        {D::Right, D::Up, D::Down, D::Left},
                        {D::Down, D::Left, D::Right, D::Up},
                        {D::Left, D::Down, D::Up, D::Right}};
  for (const Turn& t : turns) {
    EXPECT_EQ(LightBeams::MirrorTurn(t.in, true), t.slopeTrue);
    EXPECT_EQ(LightBeams::MirrorTurn(t.in, false), t.slopeFalse);
    EXPECT_EQ(MapUtils::InvertNodeDir(t.in), t.flipped);
  }
  EXPECT_EQ(MapUtils::InvertNodeDir(D::None), D::None);
  // A zero-length direction normalises to the zero vector, not to a NaN.
  const Vector2 zero = LightBeams::NormalizedOrZero({0, 0});
  EXPECT_EQ(zero.x, 0);
  EXPECT_EQ(zero.y, 0);
  const Vector2 right = LightBeams::NormalizedOrZero({3, 0});
  EXPECT_EQ(right.x, 1);
}

// The path keeps the segments that did not move (their growth goes on) and stamps new stretches.
TEST(LightBeamPathSegments, UnmovedSegmentsKeepTheirTime) {
  engine::Time::Reset();
  engine::GameObject* o = engine::GameObject::Create("Path");
  LightBeamPath* path = o->AddComponent<LightBeamPath>();
  LightBeamRenderer* renderer = o->AddComponent<LightBeamRenderer>();
  path->SetRenderer(renderer);
  path->SetPositions({{0, 0}, {2, 0}, {2, 3}}, {});
  ASSERT_EQ(path->segments().size(), 2u);
  engine::Time::Advance(1.0f);
  // The same polyline: both segments keep time 0.
  path->SetPositions({{0, 0}, {2, 0}, {2, 3}}, {});
  ASSERT_EQ(path->segments().size(), 2u);
  EXPECT_EQ(path->segments()[1].createTime, 0.0);
  // The beam runs further up: the old stretch stays, the new one starts now.
  engine::Time::Advance(1.0f);
  path->SetPositions({{0, 0}, {2, 0}, {2, 5}}, {});
  ASSERT_EQ(path->segments().size(), 3u);
  EXPECT_EQ(path->segments()[1].createTime, 0.0);
  EXPECT_EQ(path->segments()[2].createTime, engine::Time::time());
  EXPECT_NEAR(path->segments()[2].start.y, 3, 1e-5f);
  EXPECT_NEAR(path->segments()[2].end.y, 5, 1e-5f);
  // Shorter again: the first segment of the stretch keeps its time.
  path->SetPositions({{0, 0}, {2, 0}, {2, 1}}, {});
  ASSERT_EQ(path->segments().size(), 2u);
  EXPECT_EQ(path->segments()[1].createTime, 0.0);
  EXPECT_EQ(path->GetEndDirection(), MapNodeDirection::Up);
  // A jump breaks the drawn line in two; a stretch still growing hides what follows it.
  path->SetPositions({{0, 0}, {2, 0}, {4, 4}, {6, 4}}, {2});
  renderer->Redraw(engine::Time::time() + 10);
  EXPECT_EQ(renderer->visibleLineCount(), 2u);
  renderer->Redraw(engine::Time::time());
  EXPECT_EQ(renderer->visibleLineCount(), 1u);
  path->SetPositions({}, {});
  EXPECT_TRUE(path->segments().empty());
  EXPECT_EQ(path->GetEndDirection(), MapNodeDirection::None);
  renderer->Redraw(engine::Time::time());
  EXPECT_EQ(renderer->visibleLineCount(), 0u);
  engine::Destroy(o);
}
