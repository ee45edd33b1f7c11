#pragma once
// The player tests' level: the map tests' square section (sheet (-5, -5) to (5, 5), authored maps
// on both faces) with the shipped player manager, so the manager makes its camera and character
// from the shipped templates; the character spawns on node (0, 0). A fixed step of 0.05 s.

#include <gtest/gtest.h>

#include "engine/runtime/screen.h"
#include "game/actors/player_actor.h"
#include "game/actors/player_animation_controller.h"
#include "game/actors/player_manager.h"
#include "game/map/map_transform.h"
#include "tests/game/map/square_map_test.h"

// The shipped player manager and what it makes the character and camera from.
inline void AddShippedPlayer(const TestDataFolder& folder) {
  folder.AddShipped("Managers/PlayerManager.asset");
  folder.AddShipped("Templates/PlayerCamera.template");
  folder.AddShipped("Templates/PlayerCharacter.template");
  folder.AddShipped("Templates/PlayerCharacterCopy.template");
  for (const char* art : {"Actors/Player/Player.sheet", "Actors/Player/Player.png", "Actors/Player/Player.animator"})
    folder.AddShipped(art);
}

class PlayerTestBed : public LevelTestBed {
 protected:
  void SetUp() override {
    LevelTestBed::SetUp();
    engine::Screen::SetDisplay(&display);
    AddShippedPlayer(folder());
    WriteFile("Scenes/Beta.scene", kSquareLevel);
    WriteFile("Scenes/Beta_S1.scene", kSquareSection);
    Start();
    ASSERT_TRUE(levels().ChangeLevel(Level("Beta")));
    ASSERT_TRUE(Settle());
    ASSERT_NE(player(), nullptr);
    sheet = Section("Beta_S1")->paperSheet();
    ASSERT_NE(sheet, nullptr);
    TakeTrace();
  }
  void TearDown() override {
    LevelTestBed::TearDown();
    engine::Screen::SetDisplay(nullptr);
  }

  PlayerManager& players() const { return *GlobalManagers::playerManager(); }
  PlayerActor* player() const { return players().playerActor(); }
  PlayerAnimationController& animation() const { return *player()->animationController(); }
  MapManager& map() const { return *GlobalManagers::mapManager(); }
  engine::Vector2Int node() const { return player()->mapTransform()->mapPosition().nodePosition; }
  // The live node at p (a failure, and a blank node, where there is none).
  const MapNode& Node(engine::Vector2Int p) const {
    MapNode* n = nullptr;
    EXPECT_TRUE(map().mapGraph()->HasNode(p, n)) << p.x << ", " << p.y;
    static MapNode missing({0, 0}, nullptr);
    return n ? *n : missing;
  }
  // Steps until the character stands still on its target (at most `limit` frames).
  bool WalkEnds(int limit = 200) {
    for (int i = 0; i < limit; ++i) {
      Frame();
      if (!player()->isMovingToTargetPosition() && !map().hasTransactions()) return true;
    }
    return false;
  }
  // Commits a fold as a release does and lets the late step rebuild the map.
  void Commit(int point, engine::Vector2Int offset) {
    sheet->GetPointAt(point)->SetGameplayPositionOffset(offset);
    map().SetMapDirty(sheet->boundsRect(), false);
    sheet->UpdateGameplayColliders();
    Frame();
  }

  engine::FakeDisplay display;
  PaperSheet* sheet = nullptr;
};
