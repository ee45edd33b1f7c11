// The small pieces around the actor base: selection areas turned with the actor, interaction
// forwarding, fold cover events raised on changes only, and node modifier actors switched,
// retyped, saved and restored.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/math/mathf.h"
#include "game/actors/actor_fold_cover_events.h"
#include "game/actors/actor_interaction.h"
#include "game/actors/actor_selection_area.h"
#include "game/actors/node_modifier_actor.h"
#include "tests/game/actors/actor_test_bed.h"
#include "tests/support/expect_near.h"
#include "tests/support/test_access.h"

using engine::Rect;
using engine::Vector2;
using engine::Vector2Int;

namespace {

// The target that scene events are bound to: each method notes its name.
class EventRecorder : public engine::Component {
  PF_OBJECT(EventRecorder, engine::Component)

 public:
  static void DeclareFields(engine::Fields<EventRecorder>& f) {
    f.Method("Cover", &EventRecorder::Cover)
        .Method("Partial", &EventRecorder::Partial)
        .Method("Uncover", &EventRecorder::Uncover)
        .Method("Change", &EventRecorder::Change)
        .Method("Interact", &EventRecorder::Interact);
  }
  void Cover() { heard.push_back("cover"); }
  void Partial() { heard.push_back("partial"); }
  void Uncover() { heard.push_back("uncover"); }
  void Change() { heard.push_back("change"); }
  void Interact() { heard.push_back("interact"); }
  // Binds an event to one of the methods above.
  void Bind(engine::SceneEventBase& event, const char* method) {
    event.bindings.push_back(
        {engine::Ref<engine::Object>(this), method, {}, engine::FindMethod(engine::TypeOf<EventRecorder>(), method)});
  }
  std::vector<std::string> heard;
};

using Strings = std::vector<std::string>;

}  // namespace

PF_REGISTER_TYPE(EventRecorder, "Test.ActorEventRecorder", engine::Component)

namespace {

class ActorPiecesTest : public ActorTestBed {
 protected:
  void SetUp() override {
    ActorTestBed::SetUp();
    Handles();
  }
  // A box with extra components added while it is put together (before it wakes).
  template <class T, class Extra>
  std::pair<T*, Extra*> BoxWith(const std::string& name, Vector2Int node, float rotation = 0) {
    engine::GameObject* o = engine::GameObject::Create(name);
    o->SetActive(false);
    o->AddComponent<MapTransform>()->SetMapPosition({node, WorldSide::Paper});
    o->GetComponent<MapTransform>()->SetRotationRounded(rotation);
    T* actor = o->AddComponent<T>();
    actor->SetGUIDString(name);
    o->AddComponent<MapModifier>()->SetIsBlocker(true);
    Extra* extra = o->AddComponent<Extra>();
    o->SetActive(true);
    return {actor, extra};
  }
};

}  // namespace

TEST_F(ActorPiecesTest, ASelectionAreaTurnsWithTheActorAndReplacesItsFootprint) {
  auto [actor, area] = BoxWith<StaticActor, ActorSelectionArea>("Picked", {2, 1}, engine::Mathf::kPi / 2);
  area->SetSelectionRect({0, 0, 2, 1});
  // A quarter turn: 1 wide, 2 high, placed by the turn's offset (1, 0) and the negative x.
  const Rect r = actor->GetWorldSelectionRect();
  ExpectNear(r, Rect(2, 1, 1, 2));
  EXPECT_TRUE(actor->OverlapsSelectionMapPosition({2.5f, 2.5f}));
  EXPECT_FALSE(actor->OverlapsSelectionMapPosition({2.5f, 3.0f}));  // the maximum edge is out
  EXPECT_FALSE(actor->OverlapsSelectionMapPosition({3.5f, 1.5f}));
  // The footprint itself is not what is picked any more, but it still answers for the map.
  EXPECT_TRUE(actor->OverlapsMapPosition({2.5f, 1.5f}));
}

TEST_F(ActorPiecesTest, InteractionIsForwardedWhileTheComponentIsEnabled) {
  auto [actor, interaction] = BoxWith<StaticActor, ActorInteraction>("Lever", {0, 0});
  EventRecorder* recorder = actor->gameObject()->AddComponent<EventRecorder>();
  recorder->Bind(interaction->OnPlayerInteract, "Interact");
  actor->PlayerInteract();
  interaction->SetEnabled(false);
  actor->PlayerInteract();
  interaction->SetEnabled(true);
  actor->PlayerInteract();
  EXPECT_EQ(recorder->heard, (Strings{"interact", "interact"}));
}

TEST_F(ActorPiecesTest, FoldCoverEventsReportOnlyChangesBetweenSomeCoverAndNone) {
  auto [covered, coveredEvents] = BoxWith<StaticActor, ActorFoldCoverEvents>("Covered", {0, 1});
  EventRecorder* a = covered->gameObject()->AddComponent<EventRecorder>();
  a->Bind(coveredEvents->onCover, "Cover");
  a->Bind(coveredEvents->onPartialCover, "Partial");
  a->Bind(coveredEvents->onUncovered, "Uncover");
  // A two-cell box whose upper cell goes under the flap, then (after a second fold) its node.
  auto [half, halfEvents] = BoxWith<StaticActor, ActorFoldCoverEvents>("Half", {-3, 0});
  half->SetCollisionRect({0, 0, 1, 2});
  EventRecorder* b = half->gameObject()->AddComponent<EventRecorder>();
  b->Bind(halfEvents->onCover, "Cover");
  b->Bind(halfEvents->onPartialCover, "Partial");
  b->Bind(halfEvents->onUncovered, "Uncover");
  Frame();

  Fold({0, 1}, {0, -4});
  EXPECT_EQ(a->heard, Strings{"cover"});
  EXPECT_EQ(b->heard, Strings{"partial"});
  map().SetAllMapDirty();
  Frame();  // nothing changed: nothing more
  EXPECT_EQ(a->heard, Strings{"cover"});
  Fold({0, 1}, {0, 0});
  EXPECT_EQ(a->heard, (Strings{"cover", "uncover"}));
  EXPECT_EQ(b->heard, (Strings{"partial", "uncover"}));
}

TEST_F(ActorPiecesTest, ANodeModifierActorSwitchesAndRetypesItsModifier) {
  auto [door, recorder] = BoxWith<NodeModifierActor, EventRecorder>("Door", {1, 0});
  recorder->Bind(door->onChangeModifier, "Change");
  MapModifier* m = door->mapModifier();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(door->priority(), -1);
  Frame();
  EXPECT_FALSE(map().CanMoveFromTo({0, 0}, {1, 0}, NodeWalkFlags::Player, nullptr));

  door->DisableModifier();
  Frame();
  EXPECT_FALSE(m->enabled());
  EXPECT_TRUE(map().CanMoveFromTo({0, 0}, {1, 0}, NodeWalkFlags::Player, nullptr));
  door->DisableModifier();  // already off: no event
  door->EnableModifier();
  Frame();
  EXPECT_FALSE(map().CanMoveFromTo({0, 0}, {1, 0}, NodeWalkFlags::Player, nullptr));
  EXPECT_EQ(recorder->heard, (Strings{"change", "change"}));

  // The same type and flags change nothing; new ones mark the map and raise the event.
  recorder->heard.clear();
  door->SetNodeModifier(m->modifierType(), m->walkFlags());
  EXPECT_TRUE(recorder->heard.empty());
  door->SetNodeModifier(NodeModifierType::Override, NodeWalkFlags::Pushable);
  EXPECT_EQ(recorder->heard, Strings{"change"});
  EXPECT_EQ(m->walkFlags(), NodeWalkFlags::Pushable);
  EXPECT_EQ(m->modifierType(), NodeModifierType::Override);
}

TEST_F(ActorPiecesTest, ANodeModifierActorSavesAndRestoresItsModifier) {
  auto [door, recorder] = BoxWith<NodeModifierActor, EventRecorder>("Door", {1, 0});
  MapModifier* m = door->mapModifier();
  door->SetNodeModifier(NodeModifierType::Combine, NodeWalkFlags::Player);
  door->DisableModifier();
  Frame();
  SaveRecords::ActorState saved;
  ASSERT_TRUE(door->CaptureState(saved));
  NodeModifierActor::NodeModifierActorData d;
  ASSERT_TRUE(d.ReadFrom(saved));
  EXPECT_FALSE(d.modifierIsEnabled);
  EXPECT_EQ(d.modifierType, NodeModifierType::Combine);
  EXPECT_EQ(d.walkFlags, NodeWalkFlags::Player);
  EXPECT_EQ(d.nodePosition(), Vector2Int(1, 0));

  door->EnableModifier();
  door->TeleportToPosition({2, 2}, 0);
  Frame(2);
  recorder->Bind(door->onChangeModifier, "Change");
  door->RestoreState(saved);
  Frame(2);
  // Restored disabled, on its node, with the same type and flags: no change to report.
  EXPECT_FALSE(m->enabled());
  EXPECT_EQ(door->mapTransform()->mapPosition().nodePosition, Vector2Int(1, 0));
  EXPECT_TRUE(recorder->heard.empty());
  // A plain actor's record is not a node modifier's: refused, nothing changes.
  SaveRecords::ActorState plain;
  GameActor::GameActorData{}.WriteTo(plain);
  door->RestoreState(plain);
  EXPECT_FALSE(m->enabled());
}

TEST_F(ActorPiecesTest, ANodeModifierActorCanStartWithItsModifierOff) {
  engine::GameObject* o = engine::GameObject::Create("Closed");
  o->SetActive(false);
  o->AddComponent<MapTransform>()->SetMapPosition({{1, 0}, WorldSide::Paper});
  NodeModifierActor* door = o->AddComponent<NodeModifierActor>();
  TestAccess::modifierStartEnabled(*door) = false;
  o->AddComponent<MapModifier>()->SetIsBlocker(true);
  o->SetActive(true);
  Frame(2);
  EXPECT_FALSE(door->mapModifier()->enabled());
  EXPECT_TRUE(map().CanMoveFromTo({0, 0}, {1, 0}, NodeWalkFlags::Player, nullptr));
}
