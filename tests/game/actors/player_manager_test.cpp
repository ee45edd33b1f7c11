// The player manager's own rules: the lock set against its three gates, spawn proposals by
// priority, the save records, and the authored texts it reads.
#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "game/actors/player_manager.h"
#include "tests/game/actors/player_test_bed.h"

namespace {

using L = PlayerLocksFlags;

// A gate passes when the locks hold no bit outside the set it tolerates, so one foreign bit is
// enough to refuse. The table gives the sets: moving tolerates DraggingFold, ActorSelection,
// PushAndPull and MapOfTheReverse; interacting tolerates ActorSelection and TutorialMovementLock;
// folding tolerates DraggingFold and TutorialMovementLock. DraggingFold | PushAndPull thus still
// lets the character move, but PushAndPull shuts the fold gate that DraggingFold alone leaves
// open.
TEST(PlayerLocks, EachGateLetsThroughOnlyItsBits) {
  struct Case {
    L locks;
    bool move, interact, fold;
  };
  const Case cases[] = {
      {L::None, true, true, true},
      {L::LoadingLevel, false, false, false},
      {L::DraggingFold, true, false, true},
      {L::DraggingFold | L::PushAndPull, true, false, false},
      {L::DraggingFold | L::PushAndPull | L::DialogueRunning, false, false, false},
      {L::ActorSelection, true, true, false},
      {L::PushAndPull, true, false, false},
      {L::Paused, false, false, false},
      {L::MapOfTheReverse, true, false, false},
      {L::TutorialMovementLock, false, true, true},
      {L::TutorialMovementLock | L::DraggingFold, false, false, true},
      {L(4), false, false, false},  // bits no one names refuse every gate
      {L(2048), false, false, false},
      {L(1 << 30), false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.locks));
    EXPECT_EQ(PlayerManager::Allows(c.locks, PlayerManager::kMoveInteractAllowed), c.move);
    EXPECT_EQ(PlayerManager::Allows(c.locks, PlayerManager::kInteractAllowed), c.interact);
    EXPECT_EQ(PlayerManager::Allows(c.locks, PlayerManager::kFoldInteractAllowed), c.fold);
  }
  // The combined value leaves out Paused and LoadingLevel; a new lock added to it has to be added
  // here too.
  EXPECT_EQ(int(L::GameplayLocks), int(L::DraggingFold | L::ActorSelection | L::DialogueRunning | L::PushAndPull |
                                       L::MapOfTheReverse | L::TutorialMovementLock));
}

TEST(PlayerLocks, LockAndUnlockAddAndRemoveBits) {
  PlayerManager m;
  m.Lock(L::DraggingFold | L::Paused);
  // Locks are a set of bits: taking DraggingFold a second time changes nothing.
  m.Lock(L::DraggingFold);
  EXPECT_EQ(m.locks(), L::DraggingFold | L::Paused);
  EXPECT_FALSE(m.canMoveInteract());
  // DialogueRunning was not held, so removing it is harmless and only Paused goes.
  m.Unlock(L::Paused | L::DialogueRunning);
  EXPECT_EQ(m.locks(), L::DraggingFold);
  EXPECT_TRUE(m.canMoveInteract());
  EXPECT_FALSE(m.canInteract());
}

TEST(PlayerSpawn, TheHighestOrLatestEqualProposalWins) {
  PlayerManager m;
  m.SetSpawnPosition({1, 1}, 0, PlayerManager::kLevelStartSpawnPriority);
  m.SetSpawnPosition({2, 2}, 0, PlayerManager::kLevelStartSpawnPriority);
  EXPECT_EQ(m.GetSpawnPosition(), engine::Vector2Int(2, 2));  // equal: the second
  // The rotation belongs to its proposal: the two lower ones below, both with rotation 0, must
  // leave 1.5 in place along with (3, 3).
  m.SetSpawnPosition({3, 3}, 1.5f, PlayerManager::kSaveSpawnPriority);
  m.SetSpawnPosition({4, 4}, 0, PlayerManager::kLevelPortalSpawnPriority);
  m.SetSpawnPosition({5, 5}, 0, PlayerManager::kLevelStartSpawnPriority);
  EXPECT_EQ(m.GetSpawnPosition(), engine::Vector2Int(3, 3));
  EXPECT_EQ(m.GetSpawnRotation(), 1.5f);
  EXPECT_EQ(m.spawnPriority(), 1000);

  SaveRecords::LevelStateData saved;
  saved.valid = true;
  saved.playerData = {7, 8, 0};
  // 1001 beats the 1000 held since the save's proposal, so (6, 6) takes over before the record is
  // restored.
  m.SetSpawnPosition({6, 6}, 0, 1001);
  m.RestoreLevelSaveState(saved);  // a proposal above the save's priority stays
  EXPECT_EQ(m.GetSpawnPosition(), engine::Vector2Int(6, 6));

  m.ApplySpawnPosition();  // no character: only the priority goes back
  EXPECT_EQ(m.spawnPriority(), -1);
  // Priority 0 is accepted only because applying went back to -1; against the earlier 1001 it
  // would have lost.
  m.SetSpawnPosition({0, 1}, 0, 0);
  EXPECT_EQ(m.GetSpawnPosition(), engine::Vector2Int(0, 1));
  // A record not marked valid proposes nothing, even though it still carries (7, 8). Marked valid
  // again, it comes in at the save's 1000 and beats the 0 held.
  saved.valid = false;
  m.RestoreLevelSaveState(saved);
  EXPECT_EQ(m.GetSpawnPosition(), engine::Vector2Int(0, 1));
  saved.valid = true;
  m.RestoreLevelSaveState(saved);
  EXPECT_EQ(m.GetSpawnPosition(), engine::Vector2Int(7, 8));
}

TEST(PlayerSaveData, GameTimeAndCompletionGoToTheGameRecord) {
  PlayerManager m;
  SaveRecords::GameData data;
  data.timeSpent = 42;
  data.mainGameCompleted = true;
  m.RestoreSaveData(data, "Far Side");  // a checkpoint keeps the time played so far
  EXPECT_EQ(m.timeOnGameplayLevel(), 0);
  EXPECT_TRUE(m.isMainGameComplete());
  m.RestoreSaveData(data, "");
  EXPECT_EQ(m.timeOnGameplayLevel(), 42);
  // A fresh record, so the 0 expected below shows an untouched field: the manager itself holds 42
  // by now.
  SaveRecords::GameData out;
  m.CaptureSaveData(out);
  EXPECT_TRUE(out.mainGameCompleted);
  EXPECT_EQ(out.timeSpent, 0);  // outside a gameplay level the time is not written
}

TEST_F(PlayerTestBed, AnOverriddenSavePositionIsStoredOnceAndBadTextIsAnError) {
  players().SetNextSavePosition(std::string("3,4"));
  SaveRecords::LevelStateData state;
  players().CaptureLevelSaveState(state);
  EXPECT_EQ(state.playerData.xNodePosition, 3);
  EXPECT_EQ(state.playerData.yNodePosition, 4);
  EXPECT_EQ(state.playerData.rotation, 0);
  // The first capture used the override up. The same record is passed again, so the zeros below
  // also prove that the old 3 and 4 are overwritten.
  players().CaptureLevelSaveState(state);
  EXPECT_EQ(state.playerData.xNodePosition, 0);  // the player's node again
  EXPECT_EQ(state.playerData.yNodePosition, 0);

  // Both halves must be whole numbers parted by a comma; 99999999999 is past the 2147483647 a
  // 32-bit int can hold.
  for (const char* bad : {"", "3", "3;4", "x,4", "3,", "99999999999,1"}) {
    SCOPED_TRACE(bad);
    log.Clear();
    players().SetNextSavePosition(std::string(bad));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    // A refused text must leave no override behind, not even the half that could be read: "3,4"
    // cut to "3," would otherwise store x as 3.
    players().CaptureLevelSaveState(state);
    EXPECT_EQ(state.playerData.xNodePosition, 0);
  }
  log.Clear();
}

TEST_F(PlayerTestBed, CameraShakeTextsAreReadWithChecks) {
  PlayerCamera& camera = *players().playerCamera();
  struct Case {
    const char* text;
    bool error, shakes;
  };
  // A well-formed text is two numbers parted by one dash. A zero on either side is accepted
  // without an error but starts no shake, while a sign, a third number or nan is refused with one
  // error.
  const Case cases[] = {
      {"1.5-2", false, true}, {"1-0", false, false},  {"0-3", false, false}, {"", true, false},
      {"1.5", true, false},   {"a-b", true, false},   {"1.5-", true, false}, {"-1-2", true, false},
      {"1-2-3", true, false}, {"nan-1", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    log.Clear();
    players().ActivateCameraShake(c.text);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), c.error ? 1u : 0u);
    EXPECT_EQ(camera.isShaking(), c.shakes);
    // 40 frames of 0.05 s are 2 s, the larger number in "1.5-2", so that shake has run out before
    // the next case reads isShaking().
    Frame(40);
  }
  log.Clear();
}

TEST_F(PlayerTestBed, TheGameTimeCountsOnlyOnGameplayLevels) {
  // The test bed's set-up already ran frames on this level, so only the difference is checked: 10
  // frames of 0.05 s make 0.5 s.
  const float before = players().timeOnGameplayLevel();
  Frame(10);
  EXPECT_NEAR(players().timeOnGameplayLevel() - before, 0.5f, 1e-4f);
  SaveRecords::GameData out;
  players().CaptureSaveData(out);
  // No frame runs between the capture and this read, so the two times can be compared exactly.
  EXPECT_EQ(out.timeSpent, players().timeOnGameplayLevel());
}

}  // namespace
