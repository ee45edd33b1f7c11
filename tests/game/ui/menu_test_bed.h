#pragma once
// The level test bed with the shipped texts, fonts and menu art (the data folder the game reads
// them from is the shipped one), for the menu tests. Saves that closing screens started are let
// end before the world goes, and the text language goes back to English.

#include <string>

#include "engine/localization/localization_service.h"
#include "engine/runtime/application.h"
#include "tests/support/level_test_bed.h"

class MenuTestBed : public LevelTestBed {
 protected:
  void SetUp() override {
    LevelTestBed::SetUp();
    m_OldDataPath = engine::Application::dataPath();
    engine::Application::SetDataPath(PF_TEST_DATA_DIR);
  }
  void TearDown() override {
    if (GlobalManagers::isPlaying()) FinishSaves();
    engine::LocalizationService::SetCurrentLanguageCode("en");  // a test may have switched it
    LevelTestBed::TearDown();
    engine::Application::SetDataPath(m_OldDataPath);
  }

 private:
  std::string m_OldDataPath;
};
