// The characters' eyes and the animals on the map tests' square level: the eyes' direction for a
// table of targets and their per-frame steps; the frog's tongue reaching the same cells at 60 and
// at 10 frames a second (food grabbed and eaten, an actor or the paper's edge stopping it); the cat
// petted on a tap and on the gamepad's release.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/animation/sprite_animator.h"
#include "engine/runtime/application.h"
#include "engine/runtime/line_renderer.h"
#include "engine/runtime/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "game/actors/actor_mimic.h"
#include "game/actors/animal_actors.h"
#include "game/actors/character_actor.h"
#include "game/map/map_graph.h"
#include "game/map/map_manager.h"
#include "game/map/map_modifier.h"
#include "game/map/map_transform.h"
#include "tests/game/actors/actor_test_bed.h"

namespace {

using engine::Vector2;

TEST(CharacterEyes, TheyLookTowardTheTargetFartherTheFartherItIs) {
  struct Case {
    Vector2 toTarget;
    float distance;
    Vector2 offset;  // visual close 2, eye radius 0.005
  };
  const Case cases[] = {
      {{1, 0}, 2, {0.005f, 0}},  // right, at the close distance: one eye radius
      {{-3, 0}, 3, {-0.0075f, 0}},  // left, farther: longer
      {{0, 4}, 4, {0, 0.01f}},  // up
      {{0, -1}, 1, {0, -0.0025f}},  // down, nearer than close: shorter
      {{2, 2}, 2.828427f, {0.005f, 0.005f}},  // diagonal: along the diagonal
      {{0, 0}, 0, {0, 0}},  // on the eyes: no direction, rest
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.toTarget.x << ", " << c.toTarget.y);
    const Vector2 o = LookAtActor::EyeOffset(c.toTarget, c.distance, 2, 0.005f);
    EXPECT_NEAR(o.x, c.offset.x, 1e-6f);
    EXPECT_NEAR(o.y, c.offset.y, 1e-6f);
  }
  // Never more than one unit, however far.
  EXPECT_NEAR(LookAtActor::EyeOffset({1, 0}, 1000, 2, 0.5f).Magnitude(), 1, 1e-6f);
}

// A mimic reference authored on the object: records which copies the actor asks for.
class RecordingMimic : public ActorMimic {
  PF_OBJECT(RecordingMimic, ActorMimic)

 public:
  bool createFrontMimics() const override { return front; }
  void SetCreateFrontMimics(bool create) override { front = create; }
  void SnapCreateFrontMimics(bool create) override { front = create; }
  bool createBackMimics() const override { return back; }
  void SetCreateBackMimics(bool create) override { back = create; }
  float frontAlpha() const override { return front ? 1.0f : 0.0f; }
  float backAlpha() const override { return back ? 1.0f : 0.0f; }
  engine::Rect GetBoundsRect() const override { return {}; }
  void SetBoundsDirty() override {}
  bool front = false, back = false;
};
PF_REGISTER_TYPE(RecordingMimic, "Test.RecordingMimic", ActorMimic)

class AnimalsTest : public ActorTestBed {
 protected:
  FrogActor* MakeFrog(engine::Vector2Int node, RecordingMimic** mimic = nullptr) {
    engine::GameObject* t = engine::GameObject::Create("Tongue");
    t->AddComponent<MapTransform>();
    t->AddComponent<engine::LineRenderer>();
    tongue = t->AddComponent<FrogActorTongue>();
    if (mimic) {
      engine::GameObject* o = NewActorObject("Frog", node, WorldSide::Paper, 0);
      *mimic = o->AddComponent<RecordingMimic>();
      frog = o->AddComponent<FrogActor>();
      frog->SetGUIDString("Frog");
      o->AddComponent<MapModifier>()->SetIsBlocker(true);
      o->SetActive(true);
    } else {
      frog = Box<FrogActor>("Frog", node);
    }
    frog->m_FrogTongue = engine::Ref<FrogActorTongue>(tongue);
    tongue->m_FrogActor = engine::Ref<FrogActor>(frog);
    Frame();
    return frog;
  }
  // Shoots the tongue and steps until it is back (at most five seconds).
  void Shoot() {
    frog->ExtendTongue();
    ASSERT_TRUE(tongue->isOut());
    for (float t = 0; tongue->isOut() && t < 5; t += dt) {
      Frame();
      reached = std::max(reached, tongue->reachedCells());
      if (tongue->grabbedFood()) grabbed = true;
    }
    EXPECT_FALSE(tongue->isOut()) << "the tongue comes back";
  }

  FrogActor* frog = nullptr;
  FrogActorTongue* tongue = nullptr;
  int reached = 0;
  bool grabbed = false;
};

TEST_F(AnimalsTest, TheTongueReachesTheSameCellsAtEveryFrameRate) {
  struct Case {
    const char* name;
    const char* what;  // what stands 3 cells right of the frog: "fly", "box" or nothing
    int reached;
    bool eats;
  };
  // The frog at (-4, 0), facing right; the row is empty up to the paper's edge (x = 4), whose
  // next cell (x = 5) is the first off the paper.
  const Case cases[] = {
      {"a fly three cells away", "fly", 3, true},
      {"a box three cells away", "box", 3, false},
      {"an empty row", "", 9, false},
  };
  for (const Case& c : cases) {
    for (float rate : {60.0f, 10.0f}) {
      SCOPED_TRACE(testing::Message() << c.name << " at " << rate << " frames a second");
      dt = 1 / rate;
      reached = 0;
      grabbed = false;
      MakeFrog({-4, 0});
      engine::GameObject* other = nullptr;
      if (std::string(c.what) == "fly") other = Box<FrogFoodActor>("Fly", {-1, 0})->gameObject();
      if (std::string(c.what) == "box") other = Box("Box", {-1, 0})->gameObject();
      engine::Ref<engine::GameObject> otherRef(other);
      Frame();
      Shoot();
      EXPECT_EQ(reached, c.reached);
      EXPECT_EQ(grabbed, c.eats);
      EXPECT_EQ(frog->isPushable(), c.eats) << "having eaten, the frog is a pushable";
      if (c.eats) {
        Frame();
        EXPECT_EQ(otherRef.Get(), nullptr) << "the fly is eaten";
      }
      EXPECT_EQ(frog->isPushable() ? 0 : 1, c.eats ? 0 : 1);
      engine::DestroyImmediate(frog->gameObject());
      engine::DestroyImmediate(tongue->gameObject());
      if (engine::GameObject* o = otherRef.Get()) engine::DestroyImmediate(o);
      Frame();
    }
  }
}

TEST_F(AnimalsTest, TheFrogsMirroredCopiesShowWhileItMovesOrShootsAndWhileItStandsUncoveredOnAFlap) {
  // Off any fold: the tongue shows them; a move of the player's shows them and its end, on a
  // node without a fold, hides them.
  RecordingMimic* mimic = nullptr;
  MakeFrog({-4, 0}, &mimic);
  ASSERT_EQ(frog->mimicReference(), mimic);
  EXPECT_FALSE(mimic->back);
  frog->ExtendTongue();
  EXPECT_TRUE(mimic->back) << "the tongue is drawn across the flaps too";
  mimic->back = false;
  frog->OnStartUserMoved();
  EXPECT_TRUE(mimic->back);
  frog->OnEndUserMoved();
  EXPECT_FALSE(mimic->back);

  // The top edge folded four cells down: its flap lies over the rows y = 1 and 2.
  engine::DestroyImmediate(frog->gameObject());
  engine::DestroyImmediate(tongue->gameObject());
  Fold({0, 1}, {0, -4});
  MakeFrog({0, 1}, &mimic);
  MapNode* node = nullptr;
  ASSERT_TRUE(GlobalManagers::mapManager()->mapGraph()->HasNode({0, 1}, node));
  ASSERT_TRUE(node->hasFold());
  ASSERT_FALSE(frog->isCoveredByFold()) << "it came onto the flap after the fold";
  struct Step {
    const char* what;
    bool back;
  };
  const Step steps[] = {{"a fold check on the flap", true}, {"a move's end on the flap", true}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    mimic->back = false;
    if (std::string(step.what) == steps[0].what)
      frog->CheckForFoldChange(*node);
    else
      frog->OnEndUserMoved();
    EXPECT_EQ(mimic->back, step.back);
  }
  // Folded over by the flap: covered, it shows none, and a move of it shows none either.
  engine::DestroyImmediate(frog->gameObject());
  engine::DestroyImmediate(tongue->gameObject());
  Fold({0, 1}, {0, 0});
  MakeFrog({0, 2}, &mimic);
  mimic->back = true;
  Fold({0, 1}, {0, -4});
  ASSERT_TRUE(frog->isCoveredByFold());
  EXPECT_FALSE(mimic->back) << "the fold's check hid them";
  frog->OnStartUserMoved();
  EXPECT_FALSE(mimic->back);
}

TEST_F(AnimalsTest, TheCatIsPettedOnATapAndOnTheGamepadsRelease) {
  CatActor* cat = Box<CatActor>("Cat", {2, 2});
  int petted = 0;
  cat->onPlayerInteract.Add([&] { ++petted; });
  cat->PlayerInteract();
  EXPECT_EQ(petted, 1);
  cat->OnJoyInteractEnd();
  EXPECT_EQ(petted, 1) << "a release without a press pets nothing";
  cat->OnJoyInteractStart();
  EXPECT_EQ(petted, 1) << "petting comes on the release";
  cat->OnJoyInteractEnd();
  EXPECT_EQ(petted, 2);
}

TEST_F(AnimalsTest, TheEyesStepTowardTheTargetAndBackToRest) {
  engine::GameObject* face = NewActorObject("Face", {0, 0}, WorldSide::Front, 0);
  engine::GameObject* eyes = engine::GameObject::Create("Eyes", &face->transform());
  engine::GameObject* mark = engine::GameObject::Create("Mark");
  auto* target = mark->AddComponent<MapTransform>();
  target->SetVisualNodePosition({3, 0});
  auto* look = face->AddComponent<LookAtActor>();
  look->m_Eyes = engine::Ref<engine::GameObject>(eyes);
  look->m_OverrideTarget = engine::Ref<MapTransform>(target);
  look->m_EyeRadius = 0.01f;
  face->SetActive(true);
  face->GetComponent<MapTransform>()->SetVisualNodePosition({0, 0});
  Frame();
  EXPECT_TRUE(look->watchingTarget());
  EXPECT_NEAR(eyes->transform().localPosition.x, 0.001f, 1e-6f) << "one step a frame";
  Frame(40);
  EXPECT_NEAR(eyes->transform().localPosition.x, 0.015f, 1e-5f) << "3 cells / 2 x 0.01, to the right";
  EXPECT_NEAR(eyes->transform().localPosition.y, 0, 1e-6f);
  target->SetVisualNodePosition({0, 9});  // beyond the 8 cells it watches
  Frame();
  EXPECT_FALSE(look->watchingTarget());
  EXPECT_NEAR(eyes->transform().localPosition.x, 0.014f, 1e-5f) << "back toward rest, one step a frame";
}

TEST_F(AnimalsTest, TheLidsBlinkOnTheirRhythmAndStayOpenWhileTheAnimatorSaysNoBlink) {
  for (const char* art :
       {"Actors/Animals/Animals.sheet", "Actors/Animals/Animals.png", "Actors/Animals/Villager.animator"})
    folder().AddShipped(art);
  const std::string oldData = engine::Application::dataPath();
  engine::Application::SetDataPath(Data().string());
  dt = 0.05f;
  for (const bool noBlink : {false, true}) {
    SCOPED_TRACE(noBlink ? "no blink" : "blinking");
    engine::GameObject* face = engine::GameObject::Create("Face");
    face->SetActive(false);
    auto* lid = face->AddComponent<engine::SpriteRenderer>();
    auto* animator = face->AddComponent<engine::SpriteAnimator>();
    animator->SetControllerPath("Actors/Animals/Villager.animator");
    auto* blink = face->AddComponent<CharacterSimpleBlink>();
    blink->m_Eyelids = {engine::Ref<engine::SpriteRenderer>(lid)};
    blink->m_MinBlinkTime = blink->m_MaxBlinkTime = 0.5f;
    blink->m_BlinkDuration = 0.2f;
    blink->m_Animator = engine::Ref<engine::SpriteAnimator>(animator);
    face->SetActive(true);
    Frame();  // the animator takes its controller
    ASSERT_NE(animator->controller(), nullptr) << ::testing::PrintToString(log.Messages());
    animator->SetBool("NoBlink", noBlink);
    // Closed from 0.5 s to 0.7 s, open again, closed from 1.2 s: the lid shows while closed.
    int closedFrames = 0;
    for (int i = 0; i < 25; ++i) {
      Frame();
      if (lid->enabled()) ++closedFrames;
    }
    if (noBlink) {
      EXPECT_EQ(closedFrames, 0) << "the eyes stay open";
      EXPECT_FALSE(blink->canBlink());
    } else {
      EXPECT_GE(closedFrames, 6);
      EXPECT_LE(closedFrames, 10);
      EXPECT_TRUE(blink->canBlink());
    }
    engine::DestroyImmediate(face);
  }
  engine::Application::SetDataPath(oldData);
}

}  // namespace
