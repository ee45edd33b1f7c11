// Doors, keys, levers, pressure pads, triggers, collectables and ladders on the player tests'
// square level, with the shipped character walking onto them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/sprite_animator.h"
#include "engine/animation/sprite_animator_controller.h"
#include "engine/audio/audio_middleware.h"
#include "engine/base/log.h"
#include "engine/math/mathf.h"
#include "engine/runtime/application.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/actors/collectable_actor.h"
#include "game/actors/door_actor.h"
#include "game/actors/ladder_actor.h"
#include "game/actors/switch_actors.h"
#include "game/levels/level_collectables.h"
#include "game/levels/level_instance.h"
#include "game/map/map_modifier.h"
#include "game/story/animation_events.h"
#include "tests/game/actors/actor_test_bed.h"
#include "tests/game/actors/player_test_bed.h"

using engine::Vector2Int;

namespace {

// EventNotes components reach the running test's list through this pointer. It is set only between
// SetUp and TearDown; while it is null, events and sounds are simply not noted.
std::vector<std::string>* s_Notes = nullptr;

// The sounds posted so far go into the notes before each event, so the list keeps their order.
void NoteSoundsPosted() {
  auto* audio = dynamic_cast<engine::RecordingAudioMiddleware*>(engine::AudioMiddleware::instance());
  // With another kind of middleware the cast gives null, and nothing is copied.
  if (!audio || !s_Notes) return;
  s_Notes->insert(s_Notes->end(), audio->postedEvents.begin(), audio->postedEvents.end());
  // Cleared once copied, so a sound enters the notes a single time. Left in place, it would be
  // added again before the next event.
  audio->postedEvents.clear();
}

// Notes the authored events it is bound to, and the sounds posted, in one list.
class EventNotes : public engine::Component {
  PF_OBJECT(EventNotes, engine::Component)
 public:
  // Bind finds a method by the name given here, so a new event method needs a line in this list
  // before a test can bind it.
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
    NoteSoundsPosted();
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
  // The base bed comes up first, because the level lookup and the objects made here build on it.
  // The notes list is connected last. Sounds posted during set-up stay in the middleware until the
  // first Heard(), which is why tests call Heard() once and drop the result before the action they
  // measure.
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
    // Disconnected before the base takes the level down, so events raised while objects go away
    // are not noted, and the pointer does not outlive the list it points at, which is a member of
    // this fixture.
    s_Notes = nullptr;
    PlayerTestBed::TearDown();
  }

  // Builds an actor on a node and lets one frame pass before returning it. The name doubles as the
  // GUID, which is how lever targets and door keys refer to it, so actors in use together need
  // different names. The wall argument counts only when blocker is false: it turns the modifier
  // into an override with no walk flags, as the key doors use, instead of one that is ignored.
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
    // Activated only after the GUID and the modifier are set, so the actor wakes with both in
    // place. What a test sets on the returned actor, such as a door's key, comes after that first
    // frame.
    o->SetActive(true);
    Frame();
    return actor;
  }
  // Connects an authored event to the shared notes component. The method has to be one of the
  // names EventNotes declares, since the lookup is by string and the compiler cannot check it.
  void Bind(engine::SceneEvent& event, const char* method) {
    event.bindings.push_back({notes, method, {}, engine::FindMethod(EventNotes::StaticType(), method)});
  }
  // This is the level's live record, not a copy. A test that changes it directly calls Rebuild()
  // where the walkable cells must follow.
  LevelCollectables& keys() const { return levels().levelInstance()->levelCollectables(); }
  // Asks about one step, from the left neighbour into the cell, with the character's walk flags:
  // for (2, 0) it is the step from (1, 0). It says nothing of the other sides or of a whole path,
  // so the left neighbour must itself be a usable cell.
  bool Walkable(Vector2Int p) const {
    return map().CanMoveFromTo(p - Vector2Int(1, 0), p, NodeWalkFlags::Player, nullptr);
  }
  // Sounds and events since the last call, in the order they came.
  std::vector<std::string> Heard() {
    // Sounds posted after the last event are still in the middleware; without this they would turn
    // up in the following call's list.
    NoteSoundsPosted();
    std::vector<std::string> all = std::move(heard);
    // A moved-from vector holds unspecified contents, so it is emptied explicitly. The list object
    // itself stays the same, which keeps s_Notes valid.
    heard.clear();
    return all;
  }
  // The keys are looked at when the map is rebuilt.
  void Rebuild() {
    // The whole sheet is marked, so doors anywhere on it take part in the rebuild, which the frame
    // after it gives time to run.
    map().SetMapDirty(sheet->boundsRect(), false);
    Frame();
  }
  // Chooses a cell as the player would, which posts one "UI/Tap", and requires the character to
  // arrive. A failed assertion here leaves only this helper; the calling test carries on.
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
  // The order shows that the lever switches its targets first, then plays its own sound, then
  // raises its event.
  EXPECT_EQ(Heard(), (std::vector<std::string>{"Gameplay/Doors/LargeStoneDoor", "Lever/On", "on"}));
  // The state it has already: nothing.
  lever->ActivateLever(true);
  EXPECT_TRUE(Heard().empty());

  SaveRecords::ActorState saved;
  ASSERT_TRUE(lever->ShouldSerialize());
  ASSERT_TRUE(lever->CaptureState(saved));
  // Switched off between the capture and the restore, so that the open door seen afterwards can
  // only come from the saved state.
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
  // The door must be shut and blocking before the restore, or the checks after it would prove
  // nothing.
  ASSERT_FALSE(Walkable({2, 0}));

  door->RestoreState(saved);
  Frame();
  EXPECT_TRUE(door->isOpen());
  // An open door frees its node by having its modifier disabled, so a restore has to switch the
  // modifier as well as the open state.
  EXPECT_FALSE(door->mapModifier()->enabled());
  EXPECT_TRUE(Walkable({2, 0}));
}

TEST_F(SwitchesTest, AKeyOpensItsDoorOnceAndADoorWhoseKeyIsGoneIsClosedAgain) {
  auto* key = Make<KeyCollectableActor>("Key", {1, 0}, false);
  // This door is a wall rather than a blocker: its node carries no walk flags until the key is
  // held. Holding the key makes the node walkable, and the door itself opens when the character
  // steps onto it.
  auto* door = Make<KeyDoorActor>("KeyDoor", {3, 0}, false, WorldSide::Paper, 0, true);
  door->SetKeyGUID("Key");
  Frame();
  EXPECT_FALSE(Walkable({3, 0}));

  WalkTo({1, 0});
  Frame();
  EXPECT_TRUE(key->collected());
  EXPECT_TRUE(keys().HasKey("Key"));
  // Fails only when the key's object is still active and the key also has nothing to save; either
  // one alone is accepted.
  EXPECT_FALSE(key->gameObject()->activeSelf() && !key->ShouldSerialize());
  EXPECT_TRUE(Walkable({3, 0}));

  // The key is used elsewhere: the door is closed to the character again.
  keys().SetKeyUsed("Key", true);
  Rebuild();
  EXPECT_FALSE(Walkable({3, 0}));
  // WalkTo is not used, because it would demand arrival. Whether the character finds a way round
  // to (4, 0) does not matter, only that it does not end on the door's node and the door stays
  // shut.
  players().SelectTargetPlayerPosition({4, 0});
  WalkEnds();
  EXPECT_NE(node(), Vector2Int(3, 0));
  EXPECT_FALSE(door->isOpen());

  keys().SetKeyUsed("Key", false);
  Rebuild();
  WalkTo({3, 0});
  Frame();
  EXPECT_TRUE(door->isOpen());
  // The key is spent by the character entering, not by being collected: until this walk it was
  // held and unused.
  EXPECT_TRUE(keys().IsKeyUsed("Key"));
}

TEST_F(SwitchesTest, AMultiKeyDoorOpensOnItsMinimumAndUsesTheKeysItCounted) {
  struct Case {
    // Zero asks for all of the door's keys: with four listed, three leave it shut and four open
    // it.
    int minimum;
    std::vector<std::string> collected;
    bool opens;
    std::vector<std::string> used;
  };
  // In the last case K4, K2 and K1 are held and two are needed. K1 and K2 are spent and K4 is
  // kept, so the choice follows the door's own list and not the order of collection.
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
    // The index gives each door its own GUID. The previous door was deactivated at the end of its
    // pass, so the new one can stand on the same node.
    auto* door = Make<MultiKeyDoorActor>("Multi" + std::to_string(index++), {3, 3}, true, WorldSide::Paper);
    door->SetKeyGUIDs({"K1", "K2", "K3", "K4"}, c.minimum);
    Bind(door->KeyAdded, "KeyAdded");
    Bind(door->keyUsed, "KeyUsed");
    Bind(door->DoorOpen, "DoorOpen");
    for (const std::string& k : c.collected) keys().AddKey(k);
    Heard();
    // The question has a side effect: it counts the held keys and raises one "key added" for each
    // newly counted one, even when they are too few to open the door. That is why the notes are
    // emptied just before it.
    EXPECT_EQ(door->CanBeUnlockedByKeys(), c.opens);
    EXPECT_EQ(Heard(), std::vector<std::string>(c.collected.size(), "key added"));
    // Checked again: every key is counted once.
    door->CanBeUnlockedByKeys();
    EXPECT_TRUE(Heard().empty());
    // Interacting is tried in the failing cases too: the door must stay shut and no key may be
    // spent.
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
  // The tap of the chosen cell; down: the door opens, the event, then the pad's sound.
  EXPECT_EQ(Heard(), (std::vector<std::string>{"UI/Tap", "Gameplay/Doors/LargeStoneDoor", "activated",
                                               "Gameplay/PressurePad/On"}));

  // Stepping off is enough to release the pad, and the door closes with it; unlike a lever, the
  // pad does not hold its state.
  WalkTo({1, 0});
  Frame();
  EXPECT_FALSE(pad->activated());
  EXPECT_FALSE(door->isOpen());
  EXPECT_FALSE(Walkable({4, 0}));
  // The tap; up: the door closes, the pad's sound, then the event.
  EXPECT_EQ(Heard(), (std::vector<std::string>{"UI/Tap", "Gameplay/Doors/LargeStoneDoor", "Gameplay/PressurePad/Off",
                                               "deactivated"}));
}

TEST_F(SwitchesTest, AOneShotTriggerFiresOnceAndStaysFiredAfterARestore) {
  auto* trigger = Make<TriggerActor>("Trigger", {2, 0}, false);
  Bind(trigger->onTrigger, "Fired");
  // The toggle lies between (0, 0) and the trigger, so each walk between them crosses it. It
  // reports again on each crossing, in contrast to the trigger, which reports once.
  auto* toggle = Make<TriggerToggleActor>("Toggle", {1, 0}, false);
  Bind(toggle->onEnter, "Entered");
  Bind(toggle->onExit, "Left");
  EXPECT_FALSE(trigger->ShouldSerialize());
  Heard();
  WalkTo({2, 0});
  // Standing on the trigger for several frames must not fire it again.
  for (int i = 0; i < 5; ++i) Frame();
  WalkTo({0, 0});
  WalkTo({2, 0});
  // Each walk's tap; through the toggle twice, each way once; the trigger once.
  EXPECT_EQ(Heard(), (std::vector<std::string>{"UI/Tap", "enter", "fired", "exit", "UI/Tap", "enter", "exit", "UI/Tap",
                                               "enter", "exit"}));

  SaveRecords::ActorState saved;
  ASSERT_TRUE(trigger->ShouldSerialize());
  ASSERT_TRUE(trigger->CaptureState(saved));
  // One trigger's record is restored into another that has never fired, so its fired state can
  // only have come from the record.
  auto* again = Make<TriggerActor>("Trigger2", {3, 0}, false);
  Bind(again->onTrigger, "Fired");
  again->RestoreState(saved);
  Heard();
  WalkTo({3, 0});
  EXPECT_TRUE(again->triggered());
  const std::vector<std::string> after = Heard();
  // Only "fired" is counted, since the walk adds other entries such as its tap.
  EXPECT_EQ(std::count(after.begin(), after.end(), "fired"), 0);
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
  // An empty sound name is not posted: only the walk's tap is heard.
  EXPECT_EQ(Heard(), std::vector<std::string>{"UI/Tap"});
  SaveRecords::ActorState saved;
  ASSERT_TRUE(origami->CaptureState(saved));

  // The level's record is emptied first, so what it lists afterwards was put there by the restore.
  keys().Restore({});
  auto* copy = Make<PersistentCollectableActor>("Origami2", {4, 4}, false);
  copy->RestoreState(saved);
  EXPECT_TRUE(copy->collected());
  // The restored actor enters the level's record under its own GUID, not that of the actor the
  // state was captured from.
  EXPECT_EQ(keys().collectables(), std::vector<std::string>{"Origami2"});
  EXPECT_FALSE(copy->gameObject()->activeSelf());
}

TEST_F(SwitchesTest, ALadderMakesClimbableNodesForTheCharacterOnlyAlongItsAxis) {
  struct Case {
    float rotation;
    MapNodeAxis axis;
  };
  // Rotation is in radians: unturned, the ladder is climbed vertically; a quarter turn makes it
  // horizontal.
  for (const Case& c : {Case{0, MapNodeAxis::Vertical}, Case{engine::Mathf::kPi / 2, MapNodeAxis::Horizontal}}) {
    SCOPED_TRACE(c.rotation);
    auto* ladder = Make<LadderActor>("Ladder", {2, 2}, false, WorldSide::Paper, c.rotation);
    Frame();
    EXPECT_EQ(ladder->GetMapAxis(), c.axis);
    const MapNode& n = Node({2, 2});
    EXPECT_TRUE(n.isClimbable);
    EXPECT_EQ(n.axis(), c.axis);
    // The mask is exactly the player's flag, so something that walks with other flags, such as a
    // pushable, is not let onto the ladder.
    EXPECT_EQ(n.walkMask, NodeWalkFlags::Player);
    EXPECT_FALSE(ladder->ShouldSerialize());
    // The next pass makes a ladder with the same name on the same node, so this one is taken off
    // the map first.
    ladder->gameObject()->SetActive(false);
    Frame();
  }
}

// A key collected after its door looked at the keys in the same rebuild (the door woke first)
// still lets the character in at once: the collection has the map rebuilt.
TEST_F(SwitchesTest, ADoorThatLookedBeforeItsKeyWasCollectedLetsTheCharacterInAtOnce) {
  auto* door = Make<KeyDoorActor>("KeyDoor", {3, 0}, false, WorldSide::Paper, 0, true);
  door->SetKeyGUID("Key");
  auto* key = Make<KeyCollectableActor>("Key", {1, 0}, false);
  WalkTo({1, 0});
  ASSERT_TRUE(key->collected());
  // Rebuild() is deliberately absent here: walkability has to follow from the collection alone.
  EXPECT_TRUE(Walkable({3, 0}));
  EXPECT_FALSE(door->isOpen());
}

// A lever's targets in order: a key door (opened by the lever, it uses its key up, when there is
// one), a plain door and a name no actor has (a warning; the rest still switch).
TEST_F(SwitchesTest, ALeverSwitchesEachOfItsTargetsAndAKeyDoorItOpensUsesItsKey) {
  for (const bool collected : {true, false}) {
    SCOPED_TRACE(collected ? "key collected" : "key never collected");
    keys().Restore({});
    // The actors of the first pass are only deactivated, so the second pass uses fresh GUIDs for
    // its actors and its key.
    const std::string n = collected ? "1" : "2";
    auto* keyDoor = Make<KeyDoorActor>("KeyDoor" + n, {3, 0}, false, WorldSide::Paper, 0, true);
    keyDoor->SetKeyGUID("Key" + n);
    auto* door = Make<DoorActor>("Door" + n, {2, 2}, true, WorldSide::Paper);
    auto* lever = Make<LeverActor>("Lever" + n, {0, 2}, false);
    // The unknown name stands in the middle, so the plain door after it opens only if the lever
    // carries on past a target it cannot find.
    lever->SetTargets({"KeyDoor" + n, "Missing", "Door" + n});
    if (collected) keys().AddKey("Key" + n);
    // Made anew in each pass, so the warning checked below comes from this pass's lever.
    engine::LogCapture log;
    lever->ActivateLever(true);
    Frame();
    EXPECT_TRUE(keyDoor->isOpen());
    EXPECT_TRUE(door->isOpen());
    EXPECT_TRUE(Walkable({3, 0}));
    EXPECT_TRUE(Walkable({2, 2}));
    EXPECT_TRUE(log.Contains("Lever 'Lever" + n + "' names no loaded actor 'Missing'", engine::LogLevel::Warning));
    EXPECT_EQ(keys().HasKey("Key" + n), collected);
    // The lever opens the key door even without the key. In that pass the key must not appear as
    // held and used, so both flags are compared together.
    EXPECT_EQ(keys().IsKeyUsed("Key" + n) && keys().HasKey("Key" + n), collected);
    lever->ActivateLever(false);
    Frame();
    EXPECT_FALSE(keyDoor->isOpen());
    EXPECT_FALSE(door->isOpen());
    EXPECT_FALSE(Walkable({2, 2}));
    for (GameActor* a :
         {static_cast<GameActor*>(keyDoor), static_cast<GameActor*>(door), static_cast<GameActor*>(lever)})
      a->gameObject()->SetActive(false);
    Frame();
  }
}

// A two-leaf gate before a door, its leaves' clips calling the gate through their clip-event
// components: the door opens once both leaves are pushed and closes when one swings back; its
// node stays blocked while a leaf stands in the way, and each clip event only acts on a leaf in
// the state it expects.
TEST_F(SwitchesTest, ADoubleDoorOpensItsDoorOnceBothLeavesArePushedAndHoldsItsNodeWhileALeafIsInTheWay) {
  // The leaves show the shipped door's picture.
  struct DataPath {
    // This initializer runs before the constructor's body changes the path, so it keeps the
    // earlier value. The destructor puts it back even when a failed assertion ends the test early.
    std::string old = engine::Application::dataPath();
    DataPath() { engine::Application::SetDataPath(PF_TEST_DATA_DIR); }
    ~DataPath() { engine::Application::SetDataPath(old); }
  } shipped;
  std::string error;
  // Both leaves share this one controller through a raw pointer, while the test owns it. Its
  // single state does nothing with the parameters; they are there for the gate to set and the test
  // to read.
  const std::unique_ptr<engine::SpriteAnimatorController> leafController = engine::SpriteAnimatorController::Parse(
      "spriteSheet: Actors/Switches/Switches.sheet\nparameters:\n  - {name: Open, type: Bool}\n  - {name: Collapse, "
      "type: Bool}\n"
      "states:\n  - {name: Shut, frames: [door_closed]}\n",
      "Leaf.animator", error);
  ASSERT_NE(leafController, nullptr) << error;
  auto* door = Make<DoorActor>("Door", {2, 0}, true, WorldSide::Paper);
  engine::GameObject* gate = engine::GameObject::Create("Gate");
  engine::SpriteAnimator* leaves[2] = {};
  AnimationEventDoubleDoor* clips[2] = {};
  for (int i = 0; i < 2; ++i) {
    engine::GameObject* leaf = engine::GameObject::Create(i == 0 ? "Left" : "Right");
    leaves[i] = leaf->AddComponent<engine::SpriteAnimator>();
    leaves[i]->SetController(leafController.get());
    clips[i] = leaf->AddComponent<AnimationEventDoubleDoor>();
  }
  auto* doubleDoor = gate->AddComponent<DoubleDoor>();
  doubleDoor->SetParts(leaves[0], leaves[1], door);
  // The flag tells the clip component which leaf it speaks for: true is the left one.
  clips[0]->SetDoor(doubleDoor, true);
  clips[1]->SetDoor(doubleDoor, false);
  struct Step {
    const char* what;
    void (*act)(DoubleDoor&, AnimationEventDoubleDoor& left, AnimationEventDoubleDoor& right);
    bool activated;
    // Not simply the opposite of activated: in the third step the door is open, yet its node stays
    // blocked because the left leaf still stands in the way.
    bool blocked;
  };
  // Each step starts from the state the one before it left, so their order matters. The last one
  // shows that the left push is remembered: after the right leaf swings back and everything
  // closes, pushing the right leaf alone opens the door again.
  const Step steps[] = {
      {"the left leaf pushed", [](DoubleDoor& d, auto&, auto&) { d.TriggerLeftDoor(true); }, false, true},
      {"the left leaf's clip puts it in the way",
       [](DoubleDoor&, auto& l, auto&) { l.TriggerAnimationEventEnableModifier(); }, false, true},
      {"the right leaf pushed: the door opens, held by the left leaf",
       [](DoubleDoor& d, auto&, auto&) { d.TriggerRightDoor(true); }, true, true},
      {"the left leaf's clip takes it out of the way",
       [](DoubleDoor&, auto& l, auto&) { l.TriggerAnimationEventDisableModifier(); }, true, false},
      {"an enable event of an open leaf is not for it",
       [](DoubleDoor&, auto& l, auto&) { l.TriggerAnimationEventEnableModifier(); }, true, false},
      {"the right leaf swings back: both leaves and the door close",
       [](DoubleDoor& d, auto&, auto&) { d.TriggerRightDoor(false); }, false, true},
      {"a disable event of a shut leaf is not for it",
       [](DoubleDoor&, auto&, auto& r) { r.TriggerAnimationEventDisableModifier(); }, false, true},
      {"the right leaf pushed again", [](DoubleDoor& d, auto&, auto&) { d.TriggerRightDoor(true); }, true, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act(*doubleDoor, *clips[0], *clips[1]);
    Frame();
    EXPECT_EQ(doubleDoor->activated(), s.activated);
    EXPECT_EQ(door->isOpen(), s.activated);
    // The leaves' Open parameter follows the gate, not their own push: with only the left leaf
    // pushed, both still read false.
    EXPECT_EQ(leaves[0]->GetBool("Open"), s.activated);
    EXPECT_EQ(leaves[1]->GetBool("Open"), s.activated);
    EXPECT_EQ(door->mapModifier()->enabled(), s.blocked);
    EXPECT_EQ(Walkable({2, 0}), !s.blocked);
  }
  EXPECT_TRUE(leaves[1]->GetBool("Collapse"));

  // A stone door moves its own object's animator.
  auto* stone = leaves[0]->gameObject()->AddComponent<StoneDoor>();
  // No gate or SetParts is involved here: the component sits on the left leaf's object and drives
  // the same Open parameter directly.
  stone->Open();
  EXPECT_TRUE(leaves[0]->GetBool("Open"));
  stone->Close();
  EXPECT_FALSE(leaves[0]->GetBool("Open"));
}
