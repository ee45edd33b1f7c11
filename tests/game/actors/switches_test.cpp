// Doors, keys, levers, pressure pads, triggers, collectables and ladders on the player tests'
// square level, with the shipped character walking onto them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/audio_middleware.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/actors/collectable_actor.h"
#include "game/actors/door_actor.h"
#include "game/actors/ladder_actor.h"
#include "game/actors/switch_actors.h"
#include "game/levels/level_collectables.h"
#include "game/levels/level_instance.h"
#include "game/map/map_modifier.h"
#include "tests/game/actors/actor_test_bed.h"
#include "tests/game/actors/player_test_bed.h"

using engine::Vector2Int;

namespace {

std::vector<std::string>* s_Notes = nullptr;

// Notes the authored events it is bound to, and the sounds posted, in one list.
class EventNotes : public engine::Component {
  PF_OBJECT(EventNotes, engine::Component)
 public:
  static void DeclareFields(engine::Fields<EventNotes>& f) {
    f.Method("Activated", &EventNotes::Activated)
        .Method("Deactivated", &EventNotes::Deactivated)
        .Method("Fired", &EventNotes::Fired)
        .Method("Entered", &EventNotes::Entered)
        .Method("Left", &EventNotes::Left)
        .Method("KeyAdded", &EventNotes::KeyAdded)
        .Method("KeyUsed", &EventNotes::KeyUsed)
        .Method("DoorOpen", &EventNotes::DoorOpen)
        .Method("QuickOn", &EventNotes::QuickOn)
        .Method("On", &EventNotes::On);
  }
  void Note(const char* what) {
    if (s_Notes) s_Notes->push_back(what);
  }
  void Activated() { Note("activated"); }
  void Deactivated() { Note("deactivated"); }
  void Fired() { Note("fired"); }
  void Entered() { Note("enter"); }
  void Left() { Note("exit"); }
  void KeyAdded() { Note("key added"); }
  void KeyUsed() { Note("key used"); }
  void DoorOpen() { Note("door open"); }
  void QuickOn() { Note("quick on"); }
  void On() { Note("on"); }
};

}  // namespace

PF_REGISTER_TYPE(EventNotes, "Tests.EventNotes", engine::Component)

class SwitchesTest : public PlayerTestBed {
 protected:
  void SetUp() override {
    PlayerTestBed::SetUp();
    audio = dynamic_cast<engine::RecordingAudioMiddleware*>(engine::AudioMiddleware::instance());
    ASSERT_NE(audio, nullptr);
    // The level's record of keys and collectables.
    if (!levels().levelInstance()) engine::GameObject::Create("Level")->AddComponent<LevelInstance>();
    ASSERT_NE(levels().levelInstance(), nullptr);
    notes = engine::GameObject::Create("Notes")->AddComponent<EventNotes>();
    s_Notes = &heard;
  }
  void TearDown() override {
    s_Notes = nullptr;
    PlayerTestBed::TearDown();
  }

  template <class T>
  T* Make(const std::string& name, Vector2Int node, bool blocker, WorldSide side = WorldSide::Front, float rotation = 0,
          bool wall = false) {
    engine::GameObject* o = NewActorObject(name, node, side, rotation);
    T* actor = o->AddComponent<T>();
    actor->SetGUIDString(name);
    MapModifier* modifier = o->AddComponent<MapModifier>();
    modifier->SetIsBlocker(blocker);
    // A wall writes no walk flags on its node; anything else that blocks nothing adds nothing.
    if (!blocker) modifier->SetModifierType(wall ? NodeModifierType::Override : NodeModifierType::Ignore);
    o->SetActive(true);
    Frame();
    return actor;
  }
  void Bind(engine::SceneEvent& event, const char* method) {
    event.bindings.push_back({notes, method, {}, engine::FindMethod(EventNotes::StaticType(), method)});
  }
  LevelCollectables& keys() const { return levels().levelInstance()->levelCollectables(); }
  bool Walkable(Vector2Int p) const {
    return map().CanMoveFromTo(p - Vector2Int(1, 0), p, NodeWalkFlags::Player, nullptr);
  }
  // Sounds and events since the last call.
  std::vector<std::string> Heard() {
    std::vector<std::string> all = audio->postedEvents;
    all.insert(all.end(), heard.begin(), heard.end());
    audio->postedEvents.clear();
    heard.clear();
    return all;
  }
  // The keys are looked at when the map is rebuilt.
  void Rebuild() {
    map().SetMapDirty(sheet->boundsRect(), false);
    Frame();
  }
  void WalkTo(Vector2Int p) {
    players().SelectTargetPlayerPosition(p);
    ASSERT_TRUE(WalkEnds());
    ASSERT_EQ(node(), p);
  }

  engine::RecordingAudioMiddleware* audio = nullptr;
  EventNotes* notes = nullptr;
  std::vector<std::string> heard;
};

TEST_F(SwitchesTest, ALeverSwitchesItsDoorOnceAndARestoredOneSwitchesItQuicklyAndSilently) {
  auto* door = Make<DoorActor>("Door", {2, 0}, true, WorldSide::Paper);
  auto* lever = Make<LeverActor>("Lever", {0, 2}, false);
  lever->SetTargets({"Door"});
  lever->m_OnSfx = "Lever/On";
  lever->m_OffSfx = "Lever/Off";
  Bind(lever->onLeverOn, "On");
  Bind(lever->onQuickLeverOn, "QuickOn");
  Frame();
  EXPECT_FALSE(Walkable({2, 0}));
  Heard();

  lever->ActivateLever(true);
  Frame();
  EXPECT_TRUE(door->isOpen());
  EXPECT_TRUE(Walkable({2, 0}));
  EXPECT_EQ(Heard(), (std::vector<std::string>{"Gameplay/Doors/LargeStoneDoor", "Lever/On", "on"}));
  // The state it has already: nothing.
  lever->ActivateLever(true);
  EXPECT_TRUE(Heard().empty());

  SaveRecords::ActorState saved;
  ASSERT_TRUE(lever->ShouldSerialize());
  ASSERT_TRUE(lever->CaptureState(saved));
  lever->ActivateLever(false);
  Frame();
  EXPECT_FALSE(door->isOpen());
  EXPECT_FALSE(Walkable({2, 0}));
  Heard();

  lever->RestoreState(saved);
  Frame();
  EXPECT_TRUE(door->isOpen());
  EXPECT_TRUE(Walkable({2, 0}));
  // The quick event only: no lever sound (the door's own sound plays outside a restore).
  EXPECT_EQ(Heard(), (std::vector<std::string>{"Gameplay/Doors/LargeStoneDoor", "quick on"}));
}

TEST_F(SwitchesTest, ARestoredOpenDoorIsWalkableAndAClosedDoorHasNoRecord) {
  auto* door = Make<DoorActor>("Door", {2, 0}, true, WorldSide::Paper);
  EXPECT_FALSE(door->ShouldSerialize());
  door->OpenDoor();
  SaveRecords::ActorState saved;
  ASSERT_TRUE(door->ShouldSerialize());
  ASSERT_TRUE(door->CaptureState(saved));
  // Closing a closed door plays its sound again.
  door->CloseDoor();
  audio->postedEvents.clear();
  door->CloseDoor();
  EXPECT_EQ(audio->postedEvents.size(), 1u);
  Frame();
  ASSERT_FALSE(Walkable({2, 0}));

  door->RestoreState(saved);
  Frame();
  EXPECT_TRUE(door->isOpen());
  EXPECT_FALSE(door->mapModifier()->enabled());
  EXPECT_TRUE(Walkable({2, 0}));
}

TEST_F(SwitchesTest, AKeyOpensItsDoorOnceAndADoorWhoseKeyIsGoneIsClosedAgain) {
  auto* key = Make<KeyCollectableActor>("Key", {1, 0}, false);
  auto* door = Make<KeyDoorActor>("KeyDoor", {3, 0}, false, WorldSide::Paper, 0, true);
  door->SetKeyGUID("Key");
  Frame();
  EXPECT_FALSE(Walkable({3, 0}));

  WalkTo({1, 0});
  Frame();
  EXPECT_TRUE(key->collected());
  EXPECT_TRUE(keys().HasKey("Key"));
  EXPECT_FALSE(key->gameObject()->activeSelf() && !key->ShouldSerialize());
  EXPECT_TRUE(Walkable({3, 0}));

  // The key is used elsewhere: the door is closed to the character again.
  keys().SetKeyUsed("Key", true);
  Rebuild();
  EXPECT_FALSE(Walkable({3, 0}));
  players().SelectTargetPlayerPosition({4, 0});
  WalkEnds();
  EXPECT_NE(node(), Vector2Int(3, 0));
  EXPECT_FALSE(door->isOpen());

  keys().SetKeyUsed("Key", false);
  Rebuild();
  WalkTo({3, 0});
  Frame();
  EXPECT_TRUE(door->isOpen());
  EXPECT_TRUE(keys().IsKeyUsed("Key"));
}

TEST_F(SwitchesTest, AMultiKeyDoorOpensOnItsMinimumAndUsesTheKeysItCounted) {
  struct Case {
    int minimum;
    std::vector<std::string> collected;
    bool opens;
    std::vector<std::string> used;
  };
  const std::vector<Case> cases = {
      {0, {"K1", "K2", "K3"}, false, {}},
      {0, {"K1", "K2", "K3", "K4"}, true, {"K1", "K2", "K3", "K4"}},
      {2, {"K3"}, false, {}},
      {2, {"K4", "K2", "K1"}, true, {"K1", "K2"}},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(index);
    keys().Restore({});
    auto* door = Make<MultiKeyDoorActor>("Multi" + std::to_string(index++), {3, 3}, true, WorldSide::Paper);
    door->SetKeyGUIDs({"K1", "K2", "K3", "K4"}, c.minimum);
    Bind(door->KeyAdded, "KeyAdded");
    Bind(door->keyUsed, "KeyUsed");
    Bind(door->DoorOpen, "DoorOpen");
    for (const std::string& k : c.collected) keys().AddKey(k);
    Heard();
    EXPECT_EQ(door->CanBeUnlockedByKeys(), c.opens);
    EXPECT_EQ(Heard(), std::vector<std::string>(c.collected.size(), "key added"));
    // Checked again: every key is counted once.
    door->CanBeUnlockedByKeys();
    EXPECT_TRUE(Heard().empty());
    door->PlayerInteract();
    EXPECT_EQ(door->isOpen(), c.opens);
    std::vector<std::string> used;
    for (const char* k : {"K1", "K2", "K3", "K4"})
      if (keys().IsKeyUsed(k)) used.push_back(k);
    EXPECT_EQ(used, c.used);
    door->gameObject()->SetActive(false);
  }
}

TEST_F(SwitchesTest, APadPressedByTheCharacterOpensItsDoorAndClosesItWhenLeft) {
  auto* door = Make<DoorActor>("Door", {4, 0}, true, WorldSide::Paper);
  auto* pad = Make<PressurePadActor>("Pad", {2, 0}, false);
  pad->SetDoorToOpen(door);
  Bind(pad->onActivated, "Activated");
  Bind(pad->onDeactivated, "Deactivated");
  Frame();
  ASSERT_FALSE(pad->activated());
  Heard();

  WalkTo({2, 0});
  Frame();
  EXPECT_TRUE(pad->activated());
  EXPECT_TRUE(door->isOpen());
  // The door's sound, the event, then the pad's sound.
  std::vector<std::string> down = Heard();
  EXPECT_EQ(down, (std::vector<std::string>{"Gameplay/Doors/LargeStoneDoor", "Gameplay/PressurePad/On", "activated"}));
  // The sounds are listed before the events; the order among them is checked on the way up.

  WalkTo({1, 0});
  Frame();
  EXPECT_FALSE(pad->activated());
  EXPECT_FALSE(door->isOpen());
  EXPECT_FALSE(Walkable({4, 0}));
  EXPECT_EQ(Heard(),
            (std::vector<std::string>{"Gameplay/Doors/LargeStoneDoor", "Gameplay/PressurePad/Off", "deactivated"}));
}

TEST_F(SwitchesTest, AOneShotTriggerFiresOnceAndStaysFiredAfterARestore) {
  auto* trigger = Make<TriggerActor>("Trigger", {2, 0}, false);
  Bind(trigger->onTrigger, "Fired");
  auto* toggle = Make<TriggerToggleActor>("Toggle", {1, 0}, false);
  Bind(toggle->onEnter, "Entered");
  Bind(toggle->onExit, "Left");
  EXPECT_FALSE(trigger->ShouldSerialize());
  WalkTo({2, 0});
  for (int i = 0; i < 5; ++i) Frame();
  WalkTo({0, 0});
  WalkTo({2, 0});
  // Through the toggle twice, each way once; the trigger once.
  EXPECT_EQ(heard, (std::vector<std::string>{"enter", "fired", "exit", "enter", "exit", "enter", "exit"}));

  SaveRecords::ActorState saved;
  ASSERT_TRUE(trigger->ShouldSerialize());
  ASSERT_TRUE(trigger->CaptureState(saved));
  auto* again = Make<TriggerActor>("Trigger2", {3, 0}, false);
  Bind(again->onTrigger, "Fired");
  again->RestoreState(saved);
  heard.clear();
  WalkTo({3, 0});
  EXPECT_TRUE(again->triggered());
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "fired"), 0);
}

TEST_F(SwitchesTest, AnOrigamiIsCountedInTheLevelAndComesBackCollectedFromItsRecord) {
  auto* origami = Make<PersistentCollectableActor>("Origami", {1, 0}, false);
  origami->collectSfx = "";
  Heard();
  WalkTo({1, 0});
  Frame();
  EXPECT_TRUE(origami->collected());
  EXPECT_EQ(keys().collectables(), std::vector<std::string>{"Origami"});
  EXPECT_TRUE(levels().ContainsPersistentCollectable("Origami"));
  // An empty sound name is not posted.
  EXPECT_TRUE(audio->postedEvents.empty());
  SaveRecords::ActorState saved;
  ASSERT_TRUE(origami->CaptureState(saved));

  keys().Restore({});
  auto* copy = Make<PersistentCollectableActor>("Origami2", {4, 4}, false);
  copy->RestoreState(saved);
  EXPECT_TRUE(copy->collected());
  EXPECT_EQ(keys().collectables(), std::vector<std::string>{"Origami2"});
  EXPECT_FALSE(copy->gameObject()->activeSelf());
}

TEST_F(SwitchesTest, ALadderMakesClimbableNodesForTheCharacterOnlyAlongItsAxis) {
  struct Case {
    float rotation;
    MapNodeAxis axis;
  };
  for (const Case& c : {Case{0, MapNodeAxis::Vertical}, Case{float(M_PI / 2), MapNodeAxis::Horizontal}}) {
    SCOPED_TRACE(c.rotation);
    auto* ladder = Make<LadderActor>("Ladder", {2, 2}, false, WorldSide::Paper, c.rotation);
    Frame();
    EXPECT_EQ(ladder->GetMapAxis(), c.axis);
    const MapNode& n = Node({2, 2});
    EXPECT_TRUE(n.isClimbable);
    EXPECT_EQ(n.axis(), c.axis);
    EXPECT_EQ(n.walkMask, NodeWalkFlags::Player);
    EXPECT_FALSE(ladder->ShouldSerialize());
    ladder->gameObject()->SetActive(false);
    Frame();
  }
}
