// Power running from a source along the lines at its fixed speed, the consumers it switches (a
// door, a rising platform), a fold that cuts a powered line and the unfold that restores it, and the
// pad's sounds and events in their order.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/serialize/reflect.h"
#include "game/actors/platform_actors.h"
#include "game/actors/pushable_actor.h"
#include "tests/game/puzzles/power_line_test_bed.h"

using engine::Vector2;

namespace {

std::vector<std::string>* s_Heard = nullptr;
engine::RecordingAudioMiddleware* s_Audio = nullptr;
size_t s_Posted = 0;

// The sounds posted since the last note, in posting order.
void HearSounds() {
  if (!s_Heard || !s_Audio) return;
  for (; s_Posted < s_Audio->postedEvents.size(); ++s_Posted) s_Heard->push_back(s_Audio->postedEvents[s_Posted]);
}

// Notes the authored events it is bound to, after the sounds posted before them.
class PowerNotes : public engine::Component {
  PF_OBJECT(PowerNotes, engine::Component)
 public:
  static void DeclareFields(engine::Fields<PowerNotes>& f) {
    f.Method("Pressed", &PowerNotes::Pressed)
        .Method("Released", &PowerNotes::Released)
        .Method("Activate", &PowerNotes::Activate)
        .Method("Deactivate", &PowerNotes::Deactivate)
        .Method("On", &PowerNotes::On)
        .Method("Off", &PowerNotes::Off);
  }
  void Note(const char* what) {
    HearSounds();
    if (s_Heard) s_Heard->push_back(what);
  }
  void Pressed() { Note("OnPressed"); }
  void Released() { Note("OnReleased"); }
  void Activate() { Note("OnActivate"); }
  void Deactivate() { Note("OnDeactivate"); }
  void On() { Note("onActivated"); }
  void Off() { Note("onDeactivated"); }
};

}  // namespace

PF_REGISTER_TYPE(PowerNotes, "Tests.PowerNotes", engine::Component)

class PowerSourceTest : public PowerLineTestBed {
 protected:
  // Source on node (-4, -1): its centre (-3.5, -0.5) starts a line of 4 cells east to the
  // centre of node (0, -1).
  void SetUp() override {
    PowerLineTestBed::SetUp();
    line = Line({{-3.5f, -0.5f}, {0.5f, -0.5f}});
  }
  const PowerLineEndSection* Path() const {
    return source && !source->activeEndSections().empty() ? &source->activeEndSections().front() : nullptr;
  }
  // Frames until the door opens (or closes), at most `limit`; the count, or -1.
  int FramesUntil(bool open, int limit = 60) {
    for (int i = 1; i <= limit; ++i) {
      Frame();
      if (door->isOpen() == open) return i;
    }
    return -1;
  }
  void Bind(engine::SceneEvent& event, const char* method) {
    event.bindings.push_back({notes, method, {}, engine::FindMethod(PowerNotes::StaticType(), method)});
  }

  PowerLineDescription* line = nullptr;
  PowerSourceActor* source = nullptr;
  PowerDoorActor* door = nullptr;
  PowerNotes* notes = nullptr;
};

// At 1/60 s an update runs 6.2831855^2 / 60 = 0.658 cells: the 4-cell edge completes on the
// seventh update, and the door on its end opens at the map rebuild of the next.
TEST_F(PowerSourceTest, PowerRunsAtItsSpeedAndTheDoorOpensOnceTheEdgeIsComplete) {
  // Made before the line is first solved, the source starts its path at the rebuild, the first
  // update (one made once the edges are there would snap its paths whole).
  source = Source({-4, -1});
  door = Door({0, -1});
  const float step = PowerSourceActor::kPowerSpeed * kStep;
  for (int update = 1; update <= 7; ++update) {
    update == 1 ? Rebuild() : Frame();
    const PowerLineEndSection* path = Path();
    ASSERT_NE(path, nullptr) << "update " << update;
    EXPECT_NEAR(path->poweredLength, std::min(4.0f, step * float(update)), 1e-4f) << "update " << update;
    EXPECT_EQ(path->completed(), update == 7) << "update " << update;
    EXPECT_FALSE(door->isOpen()) << "update " << update;
  }
  Frame();
  EXPECT_TRUE(door->isOpen());
  EXPECT_TRUE(door->powerLineNode()->isActive());
  EXPECT_EQ(audio->postedEvents.back(), door->SfxOpenEventName);
}

TEST_F(PowerSourceTest, AFoldCuttingThePoweredLineClosesTheDoorAndTheUnfoldOpensItAgain) {
  source = Source({-4, -1});
  door = Door({0, -1});
  Rebuild();
  ASSERT_GT(FramesUntil(true), 0);
  // The flap covers the line from x = -1 on: the live edge ends 1.5 cells short of the door.
  Fold({0}, {-6, -6});
  ASSERT_GT(FramesUntil(false), 0) << "the door stays open under a cut line";
  ASSERT_NE(Path(), nullptr);
  EXPECT_NEAR(Path()->endNode.x, -1.0f, 0.02f);  // the flap's edge
  EXPECT_TRUE(Path()->completed());
  Fold({0}, {0, 0});
  ASSERT_GT(FramesUntil(true), 0) << "the unfold did not bring the power back";
  EXPECT_NEAR(Path()->endNode.x, 0.5f, 1e-4f);
}

TEST_F(PowerSourceTest, SwitchedOffTheSourceDropsItsPathAndReleasesTheDoor) {
  source = Source({-4, -1});
  door = Door({0, -1});
  Rebuild();
  ASSERT_GT(FramesUntil(true), 0);
  source->SetPower(false);
  EXPECT_TRUE(source->activeEndSections().empty());
  ASSERT_GT(FramesUntil(false), 0);
  EXPECT_EQ(door->powerLineNode()->sourceCount(), 0u);
  source->SetPower(true);
  EXPECT_EQ(audio->postedEvents.back(), "Cathedral/PowerNode/On");
  EXPECT_GT(FramesUntil(true), 0);
}

// A repeated point makes an edge of no length: it is reached at once and the power runs on.
TEST_F(PowerSourceTest, AZeroLengthEdgeIsPassedAtOnce) {
  line->SetLine({{-3.5f, -0.5f}, {-1.5f, -0.5f}, {-1.5f, -0.5f}, {0.5f, -0.5f}}, WorldSide::Front);
  source = Source({-4, -1});
  door = Door({0, -1});
  Rebuild();
  EXPECT_GT(FramesUntil(true), 0);
  ASSERT_NE(Path(), nullptr);
  EXPECT_EQ(Path()->powerLineEdges.size(), 2u);
}

// A rising platform is raised by its node's authored events (as the level data binds them): it
// rises once the power reaches its cell, and drops when the power leaves unless it stays risen.
TEST_F(PowerSourceTest, ARisingPlatformRisesWithItsNodesPowerAndDropsOnlyWhenItMay) {
  struct Case {
    bool staysRised;
    bool risenAfterPowerGoes;
  };
  for (const Case& c : std::vector<Case>{{true, true}, {false, false}}) {
    SCOPED_TRACE(c.staysRised ? "stays risen" : "drops");
    auto* platform = Box<RisingPlatformActor>("Platform", {0, -1});
    platform->staysRised = c.staysRised;
    // Sunk, its modifier takes the cell from everyone.
    platform->mapModifier()->SetModifierType(NodeModifierType::Override);
    platform->mapModifier()->SetWalkFlags(NodeWalkFlags::None);
    PowerLineNode* node = PowerNode({0, -1});
    node->onActivated.bindings.push_back(
        {platform, "RisePlatform", {}, engine::FindMethod(RisingPlatformActor::StaticType(), "RisePlatform")});
    node->onDeactivated.bindings.push_back(
        {platform, "DropPlatform", {}, engine::FindMethod(RisingPlatformActor::StaticType(), "DropPlatform")});
    Rebuild();
    EXPECT_FALSE(Node({0, -1}).IsMaskWalkable(NodeWalkFlags::Player)) << "the sunk platform blocks its cell";
    source = Source({-4, -1});
    Rebuild();
    for (int i = 0; i < 20 && !platform->isOpen(); ++i) Frame();
    ASSERT_TRUE(platform->isOpen());
    EXPECT_EQ(audio->postedEvents.back(), platform->SfxOpenEventName);
    Frame();
    EXPECT_TRUE(Node({0, -1}).IsMaskWalkable(NodeWalkFlags::Player)) << "the risen platform's cell is walkable";
    source->SetPower(false);
    Frame(2);
    EXPECT_FALSE(node->isActive());
    EXPECT_EQ(platform->isOpen(), c.risenAfterPowerGoes);
    EXPECT_EQ(Node({0, -1}).IsMaskWalkable(NodeWalkFlags::Player), c.risenAfterPowerGoes);
    engine::Destroy(platform->gameObject());
    engine::Destroy(node->gameObject());
    engine::Destroy(source->gameObject());
    Rebuild();
  }
}

TEST_F(PowerSourceTest, APadPoweredByAWeightSoundsAndRaisesItsEventsInOrder) {
  notes = engine::GameObject::Create("Notes")->AddComponent<PowerNotes>();
  std::vector<std::string> heard;
  s_Heard = &heard;
  PowerSourcePadActor* pad = Box<PowerSourcePadActor>("Pad", {-4, -1}, WorldSide::Paper, {0, 0, 1, 1}, false);
  Bind(pad->OnPressed, "Pressed");
  Bind(pad->OnReleased, "Released");
  Bind(pad->OnActivate, "Activate");
  Bind(pad->OnDeactivate, "Deactivate");
  Bind(pad->onActivated, "On");
  Bind(pad->onDeactivated, "Off");
  Rebuild();
  EXPECT_FALSE(pad->powerOn()) << "an empty pad is off";
  EXPECT_TRUE(heard.empty());
  s_Audio = audio;
  s_Posted = audio->postedEvents.size();
  struct Step {
    const char* what;
    const char* standing;  // what stands on the pad: "weight", "box" or nothing
    bool powered;
    std::vector<std::string> heard;
  };
  const Step steps[] = {
      {"a weight arrives",
       "weight",
       true,
       {"Cathedral/PowerPadDown", "OnPressed", "Cathedral/PowerPadOn", "OnActivate", "Cathedral/PowerNode/On",
        "onActivated"}},
      {"the weight leaves",
       nullptr,
       false,
       {"Cathedral/PowerPadUp", "OnReleased", "Cathedral/PowerPadOff", "OnDeactivate", "onDeactivated"}},
      {"a box that is no weight presses it", "box", false, {"Cathedral/PowerPadDown", "OnPressed"}},
  };
  engine::GameObject* standing = nullptr;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (standing) {
      standing->SetActive(false);
      engine::Destroy(standing);
      standing = nullptr;
    }
    if (s.standing && std::string(s.standing) == "weight")
      standing = Box<PushableWeightActor>("Weight", {-4, -1})->gameObject();
    else if (s.standing)
      standing = Box("Box", {-4, -1})->gameObject();
    HearSounds();
    heard.clear();
    map().SetAllMapDirty();
    Frame();
    HearSounds();
    EXPECT_EQ(heard, s.heard);
    EXPECT_EQ(pad->powerOn(), s.powered);
  }
  s_Audio = nullptr;
  s_Heard = nullptr;
}

// The saved record: only a source whose power was switched is saved; restoring the power it has
// switches nothing, another switches it (with its sound when on), a foreign record is refused.
TEST_F(PowerSourceTest, ARestoredStateSwitchesThePowerOnlyWhenItDiffers) {
  source = Source({-4, -1});
  Rebuild();
  EXPECT_FALSE(source->ShouldSerialize()) << "never switched";
  struct Case {
    const char* name;
    const char* type;
    bool powerOn;
    bool on;  // afterwards
    std::vector<std::string> posted;
  };
  const Case cases[] = {
      {"the power it has", PowerSourceActor::PowerSourceActorData::kTypeName, true, true, {}},
      {"switched off", PowerSourceActor::PowerSourceActorData::kTypeName, false, false, {}},
      {"a record of another kind", "Project.LeverActor+LeverActorData", true, false, {}},
      {"switched on again", PowerSourceActor::PowerSourceActorData::kTypeName, true, true, {"Cathedral/PowerNode/On"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SaveRecords::ActorState state;
    ASSERT_TRUE(source->CaptureState(state));
    state.type = c.type;
    state.Set("powerOn", c.powerOn);
    const size_t before = audio->postedEvents.size();
    source->RestoreState(state);
    EXPECT_EQ(source->powerOn(), c.on);
    EXPECT_EQ(std::vector<std::string>(audio->postedEvents.begin() + std::ptrdiff_t(before), audio->postedEvents.end()),
              c.posted);
  }
  EXPECT_TRUE(source->ShouldSerialize());
  EXPECT_TRUE(log.Contains("is not a power source's record", engine::LogLevel::Warning));
}
