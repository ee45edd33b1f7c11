// The reverse view as the shipped game has it: the menu manager makes it for each level and binds
// it, the held reverse input opens it (locking the player, slowing the character, publishing its
// fade), and its gates: disabled, held back by a fold being dragged, closed when disabled while
// held, a close and reopen in one frame keeping the player's lock, and a tutorial's lock; a
// character's speech bubble shrinks away while it shows.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/animation/sprite_animator.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/shader_property.h"
#include "engine/runtime/line_renderer.h"
#include "engine/scene/game_object.h"
#include "game/actors/character_actor.h"
#include "game/actors/map_of_the_reverse_controller.h"
#include "game/fading/multiple_2d_render_fading.h"
#include "game/levels/level_instance.h"
#include "game/map/map_reverse_view.h"
#include "game/map/map_transform.h"
#include "game/paper/paper_handle_corner.h"
#include "game/paper/paper_sheet_ui.h"
#include "game/story/tutorial_controller.h"
#include "game/story/tutorial_guides.h"
#include "game/ui/menu_manager.h"
#include "tests/game/actors/player_test_bed.h"
#include "tests/support/test_access.h"

namespace {

class ReverseViewTest : public PlayerTestBed {
 protected:
  void SetUp() override {
    PlayerTestBed::SetUp();
    view = MapOfTheReverseController::Current();
    ASSERT_NE(view, nullptr);
    view->OnReverseActivated.Add([this] { ++opened; });
    view->OnReverseDeactivated.Add([this] { ++closed; });
  }
  void Hold(bool held) { TestAccess::reverseDown(*GlobalManagers::inputManager()) = held; }
  bool Locked() const { return Overlaps(players().locks(), PlayerLocksFlags::MapOfTheReverse); }
  PaperHandleCorner* Corner() {
    PaperSheetUI* ui = sheet->gameObject()->GetComponent<PaperSheetUI>();
    if (!ui) {
      ui = sheet->gameObject()->AddComponent<PaperSheetUI>();
      Frame();
    }
    return ui->GetHandleCornerByIndex(0);
  }
  void Grab(PaperHandleCorner& corner) {
    const engine::Vector2 at = corner.handlePosition();
    const engine::Vector3 world = sheet->transform().TransformPoint(engine::Vector3(at.x, at.y, 0));
    corner.Grab({world.x, world.y});
  }

  MapOfTheReverseController* view = nullptr;
  int opened = 0, closed = 0;
};

TEST_F(ReverseViewTest, TheMenuManagerOwnsItAndTheHeldInputOpensIt) {
  MenuManager* menus = GlobalManagers::menuManager();
  EXPECT_EQ(MapOfTheReverseOwner::Bound(), static_cast<MapOfTheReverseOwner*>(menus));
  EXPECT_EQ(menus->mapOfTheReverse(), view);
  const int counted = levels().levelInstance() ? levels().levelInstance()->reversePerCheckpoint() : -1;

  Hold(true);
  Frame();
  EXPECT_TRUE(view->isShowing());
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(Locked());
  EXPECT_TRUE(MapReverseView::Bound()->isReverseViewShowing()) << "the map's moves pause";
  if (counted >= 0) {
    EXPECT_EQ(levels().levelInstance()->reversePerCheckpoint(), counted + 1);
  }
  EXPECT_FALSE(Corner()->isMovable()) << "no fold is taken while the back shows";
  for (int i = 0; i < 10; ++i) Frame();
  const float fade = view->currentFade();
  EXPECT_GT(fade, 0.5f);
  const int reverseFading = engine::ShaderProperty::ToID(MapOfTheReverseController::kReverseFadingName);
  EXPECT_NEAR(engine::ShaderGlobals::GetFloat(reverseFading), 1 - fade, 1e-6f);
  engine::SpriteAnimator* body = animation().animator();
  ASSERT_NE(body, nullptr);
  EXPECT_NEAR(body->speed, 1 - fade, 1e-6f) << "the character slows to a stop";
  EXPECT_EQ(opened, 1) << "held, it opens once";

  Hold(false);
  Frame();
  EXPECT_FALSE(view->isShowing());
  EXPECT_EQ(closed, 1);
  Frame();
  EXPECT_FALSE(Locked()) << "the lock goes one frame after the view closes";
  EXPECT_FALSE(MapReverseView::Bound()->isReverseViewShowing());
}

TEST_F(ReverseViewTest, ItsGates) {
  struct Case {
    const char* name;
    bool enabled;
    bool dragging;
    bool opens;
  };
  const Case cases[] = {
      {"held and enabled", true, false, true},
      {"held while disabled", false, false, false},
      {"held while a fold is dragged: held back", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    opened = 0;
    view->SetEnabled(c.enabled);
    PaperHandleCorner* corner = Corner();
    if (c.dragging) {
      Grab(*corner);
      ASSERT_TRUE(corner->isHolding());
    }
    Hold(true);
    Frame();
    EXPECT_EQ(view->isShowing(), c.opens);
    EXPECT_EQ(opened, c.opens ? 1 : 0);
    EXPECT_EQ(Locked(), c.opens);
    EXPECT_EQ(view->isDeferred(), c.dragging);
    if (c.dragging) {
      EXPECT_TRUE(corner->isHolding()) << "the drag goes on";
      corner->Release();
      Frame();
      EXPECT_TRUE(view->isShowing()) << "the held input opens it once the fold is let go";
      EXPECT_TRUE(Locked());
    }
    Hold(false);
    Frame();
    Frame();
    EXPECT_FALSE(view->isShowing());
    EXPECT_FALSE(Locked());
  }
  view->SetEnabled(true);
}

TEST_F(ReverseViewTest, DisabledWhileOpenItClosesAndAQuickReopenKeepsTheLock) {
  Hold(true);
  Frame();
  ASSERT_TRUE(view->isShowing());
  // Closed and opened again within one frame: the pending unlock is stopped.
  view->Toggle();
  view->Toggle();
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(opened, 2);
  Frame();
  Frame();
  EXPECT_TRUE(Locked());
  EXPECT_TRUE(view->isShowing());

  view->SetEnabled(false);
  Frame();
  EXPECT_FALSE(view->isShowing()) << "disabled while held, it closes on the next late step";
  Frame();
  EXPECT_FALSE(Locked());

  TestAccess::currentFade(*view) = 0.99999f;
  EXPECT_FLOAT_EQ(view->currentFade(), 0.999f);
}

TEST_F(ReverseViewTest, ATutorialsLockKeepsItShutUntilLifted) {
  // A tutorial controller locks the view by default, from the level's load; its running task's
  // flag decides while the task runs.
  engine::GameObject* object = engine::GameObject::Create("Tutorial");
  object->SetActive(false);
  TutorialController* tutorial = object->AddComponent<TutorialController>();
  auto* task = engine::GameObject::Create("Look")->AddComponent<TutorialTask>();
  task->m_TutorialName = "Look";
  task->SetEnabled(false);
  tutorial->SetTasks({{"Look", engine::Ref<TutorialTask>(task)}});
  object->SetActive(true);
  tutorial->OnAfterLoadLevel();
  Hold(true);
  Frame();
  EXPECT_FALSE(view->isShowing()) << "locked at load";
  EXPECT_EQ(opened, 0);
  EXPECT_FALSE(Locked());
  task->m_BlockMapOfTheReverse = false;
  task->ActivateTutorial();  // the chain made it current at load
  ASSERT_TRUE(task->tutorialActive());
  Frame();
  EXPECT_TRUE(view->isShowing()) << "the running task lifts it, and the held input opens it";
  Hold(false);
  Frame(2);
  task->LockMapOfTheReverse(true);  // a scene event of the task
  Hold(true);
  Frame();
  EXPECT_FALSE(view->isShowing());
  EXPECT_EQ(opened, 1);
  task->CompleteTutorialOnlyState();  // skipped, and no task pending: the locks go with it
  Frame();
  EXPECT_TRUE(view->isShowing());
}

// A bubble that does not answer: only its place and scale matter here.
class QuietBubble : public CharacterSpeechBubble {
  PF_OBJECT(QuietBubble, CharacterSpeechBubble)

 public:
  void Setup(CharacterActor&) override {}
  const engine::Typewriter* textRevealPlayer() const override { return nullptr; }
};

PF_REGISTER_TYPE(QuietBubble, "Test.QuietBubble", CharacterSpeechBubble)

TEST_F(ReverseViewTest, ACharactersBubbleShrinksAwayWhileItShowsAndComesBack) {
  engine::GameObject* o = engine::GameObject::Create("Villager");
  o->SetActive(false);
  o->AddComponent<MapTransform>()->SetMapPosition({{1, 1}, WorldSide::Paper});
  engine::GameObject* bubbleObject = engine::GameObject::Create("Bubble", &o->transform());
  bubbleObject->transform().localScale = {2, 2, 1};
  bubbleObject->AddComponent<QuietBubble>();
  CharacterActor* villager = o->AddComponent<CharacterActor>();
  villager->SetGUIDString("Villager");
  villager->SetDialogueBubble(bubbleObject->GetComponent<QuietBubble>());
  o->SetActive(true);
  Frame();
  EXPECT_EQ(villager->bubbleScale(), 1);
  // 1 - exp(-ln(100) t / 0.2) of the way each frame, in real time; the view opens and closes in
  // the late step, so the bubble follows from the frame after.
  dt = 1.0f / 60;
  const float step = std::exp(-4.605171f * dt / CharacterActor::kBubbleLerpTime);
  for (bool held : {true, false}) {
    SCOPED_TRACE(held ? "held" : "released");
    const float target = held ? 0.0f : 1.0f;
    Hold(held);
    Frame();
    ASSERT_EQ(view->isShowing(), held);
    const float before = villager->bubbleScale();
    Frame();
    EXPECT_NEAR(villager->bubbleScale(), target + (before - target) * step, 1e-4f);
    EXPECT_NEAR(bubbleObject->transform().localScale.x, 2 * villager->bubbleScale(), 1e-4f)
        << "the authored scale times it";
    EXPECT_EQ(bubbleObject->transform().localScale.z, 1);
    Frame(30);
    EXPECT_EQ(villager->bubbleScale(), target) << "settled within half a second";
  }
}

TEST_F(ReverseViewTest, TheTutorialsGuidesFadeAwayWhileItShows) {
  // A shown hand drawn by one line, faded by a group fader.
  engine::GameObject* o = engine::GameObject::Create("Hand");
  o->SetActive(false);
  auto* map = o->AddComponent<MapTransform>();
  auto* drawn = o->AddComponent<engine::LineRenderer>();
  drawn->colorGradient.keys = {{0, engine::Color(1, 1, 1, 0.8f)}};
  auto* fading = o->AddComponent<Multiple2DRenderFading>();
  fading->lineRenderers = {engine::Ref<engine::LineRenderer>(drawn)};
  auto* hand = o->AddComponent<TutorialHand>();
  hand->SetMapTransform(map);
  hand->SetFading(fading);
  o->SetActive(true);
  hand->SetActive(true);
  Frame(20);
  const auto alpha = [&] { return drawn->colorGradient.Evaluate(0).a; };
  EXPECT_NEAR(alpha(), 0.8f, 0.02f) << "shown at its own full alpha";
  Hold(true);
  Frame(40);
  ASSERT_NEAR(view->currentFade(), 1, 0.01f);
  EXPECT_LT(alpha(), 0.02f) << "gone with the reverse view shown";
  EXPECT_TRUE(hand->visible()) << "still shown, only dimmed";
  Hold(false);
  Frame(40);
  EXPECT_NEAR(alpha(), 0.8f, 0.02f) << "back with it closed";
}

}  // namespace
