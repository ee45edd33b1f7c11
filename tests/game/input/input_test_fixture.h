#pragma once
// The base of the input tests: the managers of tests/fixtures/managers (any of them swapped for
// another text), scripted input on a 1280 x 720 screen, the host made and the input manager's
// queued set-up run.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/base/time.h"
#include "engine/input/scripted_input.h"
#include "engine/runtime/screen.h"
#include "game/host/global_managers.h"
#include "game/input/input_manager.h"
#include "tests/support/game_test.h"

class InputTestBase : public GameTest {
 protected:
  // Call from SetUp; `before` runs once the data folder is written, before the driver starts.
  template <class Before>
  void StartInput(Before&& before) {
    WriteManagers(managers);
    before();
    StartDriver();
    driver->SetScriptedInput(&script);
    engine::Screen::SetDisplay(&display);
    display.size = {1280, 720};
    GlobalManagers::CreateInstance();
    input = GlobalManagers::inputManager();
    ASSERT_NE(input, nullptr);
    Frame();  // the queued set-up
    ASSERT_TRUE(input->isSetUp());
  }
  void StartInput() {
    StartInput([] {});
  }
  void TearDown() override {
    engine::Screen::SetDisplay(nullptr);
    GameTest::TearDown();
  }
  // The frame number of the k-th frame from now (0: the next one).
  uint64_t At(uint64_t k) const { return engine::Time::frameCount() + 1 + k; }

  std::map<std::string, std::string> managers;
  engine::FakeDisplay display;
  engine::ScriptedInput script;
  InputManager* input = nullptr;
};
