#pragma once
// Power lines on the actor tests' square level (sheet (-5, -5) to (5, 5), active, the shipped
// managers): lines, sources, doors and nodes made in code, stepped at a fixed 1/60 s. Point 0 of
// the sheet is its top-right corner; folding it by (-6, -6) lays the flap on the triangle
// (-1, -1), (5, -1), (-1, 5), with the fold line x + y = 4.

#include <string>
#include <vector>

#include "engine/audio/audio_middleware.h"
#include "engine/scene/game_object.h"
#include "game/puzzles/power_consumers.h"
#include "game/puzzles/power_line_controller.h"
#include "game/puzzles/power_line_description.h"
#include "game/puzzles/power_source_actor.h"
#include "tests/game/actors/actor_test_bed.h"

class PowerLineTestBed : public ActorTestBed {
 protected:
  static constexpr float kStep = 1.0f / 60.0f;

  void SetUp() override {
    ActorTestBed::SetUp();
    dt = kStep;
    audio = dynamic_cast<engine::RecordingAudioMiddleware*>(engine::AudioMiddleware::instance());
    ASSERT_NE(audio, nullptr);
  }

  PowerLineDescription* Line(std::vector<engine::Vector2> points, WorldSide side = WorldSide::Front) {
    engine::GameObject* o = engine::GameObject::Create("Line");
    o->SetActive(false);
    PowerLineDescription* line = o->AddComponent<PowerLineDescription>();
    line->SetLine(std::move(points), side);
    line->SetLevelSection(Section("Beta_S1"));
    o->SetActive(true);
    return line;
  }
  PowerLineNode* PowerNode(engine::Vector2 at, WorldSide side = WorldSide::Paper) {
    engine::GameObject* o = engine::GameObject::Create("Node");
    o->SetActive(false);
    PowerLineNode* node = o->AddComponent<PowerLineNode>();
    node->position = {at, side};
    o->SetActive(true);
    return node;
  }
  PowerSourceActor* Source(engine::Vector2Int at) {
    return Box<PowerSourceActor>("Source", at, WorldSide::Paper, {0, 0, 1, 1}, false);
  }
  PowerDoorActor* Door(engine::Vector2Int at) {
    PowerDoorActor* door = Box<PowerDoorActor>("Door", at);
    door->SetPowerLineNode(PowerNode(engine::Vector2(at)));
    return door;
  }
  // Rebuilds the whole map in the next frame (a new line is solved at a rebuild).
  void Rebuild() {
    map().SetAllMapDirty();
    Frame();
  }

  engine::RecordingAudioMiddleware* audio = nullptr;
};
