#pragma once
// DebugSettingsUIScreen: the development screen. Its controls switch what the game, paper and menu
// managers keep for development (handle kinds, culling, the overlays, quality, the frame-rate cap)
// and the overlays' own windows (DebugOverlays), opens the SDK test panel, and restarts the game
// at any shipped game flow (asking first whether to clear the current save slot). Every value
// lives in its owner and is read back at each opening; nothing here is written to the settings
// file. The settings hub shows its entry only in development builds (the game manager's authored
// debug mode, which nothing switches at run time: the debug toggle only shows it).

#include <string>
#include <vector>

#include "engine/base/subscriptions.h"
#include "game/core/bound_interface.h"
#include "game/ui/base_ui_screen.h"

class MenuButton;
class MenuDropdown;
class MenuSlider;
class MenuToggle;
class SettingsUIScreen;

// The SDK test panel, as the development screen opens it: the online services implement it and
// bind it while the game runs.
class DebugSdkPanel : public BoundInterface<DebugSdkPanel> {
 public:
  virtual bool sdkPanelOpen() const = 0;
  virtual void SetSdkPanelOpen(bool open) = 0;
  // Builds the panel's windows inside the development overlay's frame.
  virtual void BuildSdkPanel() = 0;

 protected:
  ~DebugSdkPanel() = default;
};

class DebugSettingsUIScreen : public BaseUIScreen {
  PF_OBJECT(DebugSettingsUIScreen, BaseUIScreen)

 public:
  struct GameFlowButton {
    std::string gameFlow;  // the game flow's data path
    engine::Ref<MenuButton> button;
  };

  engine::Ref<engine::GameObject> m_Layout;
  engine::Ref<MenuToggle> m_DebugToggle, m_PerPaperCullingToggle, m_FrustrumCulling;
  engine::Ref<MenuDropdown> m_HandleType;
  engine::Ref<MenuToggle> m_UseLineHandlesToggle, m_UsePointHandlesToggle, m_ShowFPSToggle, m_ShowDebugText,
      m_ShowArrowKeys, m_ShowPushHighlight, m_ShowInspector;
  engine::Ref<MenuSlider> m_PaperResolutionScaleSlider, m_QualitySlider;
  engine::Ref<MenuDropdown> m_TargetFPS;
  engine::Ref<MenuButton> m_TestDLLButton;
  // The overlays' own windows and the SDK test panel.
  engine::Ref<MenuToggle> m_ShowMapGraph, m_ShowActors, m_ShowPaperFolds, m_ShowSdkPanel;
  std::vector<GameFlowButton> m_GameFlowButtons;

  void Back() override;
  void OnOpenScreen() override;

  // 0: no line and no point handles, 1: line handles, 2: point handles, 3: both; others nothing.
  static void SetHandleType(int index);
  static int CalculateHandleSetting();
  // 0: 30 a second, 1: 60, any other: no cap.
  static void SetTargetFPS(int index);
  static int TargetFPSIndex();
  void TestDLL();
  // Closes, then asks whether to clear the current slot: yes clears it and starts the flow, no
  // starts it at once.
  void StartGameFlow(const std::string& gameFlow);

  static void DeclareFields(engine::Fields<DebugSettingsUIScreen>& f);

 protected:
  void Awake() override;

 private:
  void Refresh();
  // The controls' handlers: bound to the screen, they stop with it and go with it.
  engine::Subscriptions m_ControlEvents{this};
};

// Builds the screen closed under `parent`, its game-flow buttons one per shipped game flow
// ("GameFlows/*.asset" in the data folder).
DebugSettingsUIScreen* BuildDebugSettingsScreen(engine::Transform& parent);
// The hub's entry that opens `screen`, above the hub's back: only in development builds (no entry
// otherwise). The entry's button, or null.
MenuButton* AddDebugSettingsEntry(SettingsUIScreen& hub, DebugSettingsUIScreen* screen);
