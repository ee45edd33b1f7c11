#pragma once
// A small game for the level tests, on the game test's data folder, managers and frame driver (see
// GameTest): the shipped transition screen and tests/fixtures/levels/small_game/ (a start scene, a
// menu, gameplay levels Alpha with two sections and Beta with one, the Intro cutscene and a level
// Empty without sections), then the manager host. Every level event and transition callback is
// traced in order.

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "game/levels/level_manager.h"
#include "tests/support/game_test.h"

class LevelTestBed : public GameTest {
 protected:
  void SetUp() override;

  // Driver, start scene and host; `levelManagerExtra` is appended to the level manager's asset.
  void Start(const std::string& levelManagerExtra = "");
  // Steps until no change is in progress and the transition rests (at most `limit` frames);
  // false when it never settled.
  bool Settle(int limit = 200);
  bool Busy() const;
  // Frames (with the disk's worker let run) until `done`, at most `limit` of them.
  template <class Done>
  void Until(Done done, int limit = 3000) {
    for (int i = 0; i < limit && !done(); ++i) {
      Frame();
      if (!done()) std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  }
  // Lets the save writes that closing screens and managers started end before the world does.
  void FinishSaves();

  LevelManager& levels() const { return *GlobalManagers::levelManager(); }
  LevelReference* Level(const char* name) const { return levels().GetLevelReferenceByName(name); }
  LevelSectionReference* Section(const char* name) const { return levels().GetLevelSectionReferenceByName(name); }
  std::vector<std::string> TakeTrace();

  std::vector<std::string> trace;
};
