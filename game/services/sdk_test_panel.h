#pragma once
// SdkTestPanel: the SDK test panel's window, drawn with Dear ImGui inside a development overlay
// (engine::ImGuiOverlay): one button per SdkTester action and the text of the last result.

#include "game/services/sdk_tester.h"

class SdkTestPanel {
 public:
  // Builds the window; called by the overlay once a frame.
  void Build();
  SdkTester& tester() { return m_Tester; }

 private:
  SdkTester m_Tester;
};
