#include "game/services/sdk_test_panel.h"

#include <imgui.h>

#include <initializer_list>
#include <utility>

void SdkTestPanel::Build() {
  ImGui::SetNextWindowPos(ImVec2(16, 16), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(420, 420), ImGuiCond_FirstUseEver);
  if (!ImGui::Begin("SDK test panel")) {
    ImGui::End();
    return;
  }
  using Action = void (SdkTester::*)();
  const std::initializer_list<std::pair<const char*, Action>> buttons = {
      {"showOstrelUi", &SdkTester::ShowOstrelUi},
      {"hideOstrelUi", &SdkTester::HideOstrelUi},
      {"setLocale", &SdkTester::SetLocale},
      {"saveSlot", &SdkTester::SaveSlot},
      {"readSlot", &SdkTester::ReadSlot},
      {"deleteSlot", &SdkTester::DeleteSlot},
      {"resolveConflict", &SdkTester::ResolveConflict},
      {"getSlotIds", &SdkTester::GetSlotIds},
      {"getCurrentPlayer", &SdkTester::GetCurrentPlayer},
      {"sendInGameEvents", &SdkTester::SendInGameEvents},
      {"checkSupportedFeatures", &SdkTester::CheckSupportedFeatures},
      {"setEditorCurrentProfile", &SdkTester::SetEditorCurrentProfile},
      {"getSdkVersion", &SdkTester::GetSdkVersion},
  };
  int column = 0;
  for (const auto& [label, action] : buttons) {
    if (column++ % 2) ImGui::SameLine();
    if (ImGui::Button(label, ImVec2(190, 0))) (m_Tester.*action)();
  }
  ImGui::Separator();
  ImGui::TextWrapped("%s", m_Tester.text().c_str());
  ImGui::End();
}
