#pragma once
// The rebinding screens: one for the gameplay controls and one for the menu controls. Each row is
// one side of one action (an axis has a positive and a negative side) with what it is bound to on
// the device in use; choosing a row waits for the next key, mouse button or pad button of that
// device and binds it there (Escape on the keyboard, or Back on a pad, gives up the wait). An
// input another action of the same controls already answers to is refused, and the line under the
// rows names the action that holds it.
// Reset asks first and then puts back the shipped bindings; closing writes the settings file, which
// holds the bindings. The device in use is shown over the rows (ControllerDeviceImageSelector).

#include <string>
#include <vector>

#include "engine/base/subscriptions.h"
#include "game/input/input_bindings.h"
#include "game/ui/settings_ui_screens.h"

namespace engine {
class InputState;
class SpriteImage;
class UIText;
template <class C>
class Fields;
}  // namespace engine
enum class ControllerDevice;

// Shows the device in use: the picture its sprite mappings give the device (m_Image; the first
// mapping's when the device has none, nothing when there are none) and the device's name on the
// label. Follows the input manager's device changes while enabled.
class ControllerDeviceImageSelector : public engine::Component {
  PF_OBJECT(ControllerDeviceImageSelector, engine::Component)

 public:
  struct ControllerSprite {
    ControllerDevice device;
    std::string sprite;
    static void DeclareFields(engine::Fields<ControllerSprite>& f);
  };
  // The sheet of the shipped device pictures (tools/devices) and the mapping that uses it.
  static constexpr const char* kDeviceSheet = "Input/Devices/Devices.yaml";
  static std::vector<ControllerSprite> ShippedMappings();

  engine::Ref<engine::SpriteImage> m_Image;
  std::vector<ControllerSprite> m_SpriteMappings;
  engine::Ref<engine::UIText> m_Label;

  static std::string DeviceName(ControllerDevice device);
  // The sprite of the first mapping of `device`, else the first mapping's; empty without any.
  std::string FindSpriteForController(ControllerDevice device) const;
  void UpdateInput();

  static void DeclareFields(engine::Fields<ControllerDeviceImageSelector>& f);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Subscriptions m_DeviceSubscription{this};
};

class RebindingUIScreen : public SettingsScreenBase {
  PF_OBJECT(RebindingUIScreen, SettingsScreenBase)

 public:
  struct Row {
    std::string action;
    BindingPole pole = BindingPole::Positive;
    engine::Ref<MenuButton> button;
  };
  std::vector<Row> m_Rows;
  engine::Ref<engine::UIText> m_ConflictText, m_PromptText;

  // The controller the rows show and bind: the pad's while a pad is in use, else the keyboard's.
  static engine::ControllerType ControllerInUse();
  // The first input of the controller that went down this frame (a mouse button counts with the
  // keyboard); false when none did.
  static bool ReadPressedInput(const engine::InputState& input, engine::ControllerType controller, BindingInput& out);

  // Waits for the row's new input.
  void BeginListening(int row);
  int listeningRow() const { return m_ListeningRow; }
  // Binds the row being listened for (what the next pressed input does); false when it could not,
  // or when the input is taken: another action of the same controls, or the other side of this
  // one, already answers to it. A taken input is refused, and the line under the rows says which
  // actions hold it.
  bool Bind(const BindingInput& input);
  // The names the rows show: "Walk right", and the other side "Walk left".
  static std::string RowName(const std::string& action, BindingPole pole);
  void RefreshRows();

  void ResetToDefaults() override;
  void UpdateValues() override { RefreshRows(); }
  void OnOpenScreen() override;
  void OnCloseScreen() override;
  void Escape() override;
  void Back() override;
  void OnChangeInputDevice() override;

 protected:
  void Awake() override;
  void OnDestroy() override;
  void Update() override;

 private:
  // The names of what already answers to `input`, were it bound to `row`.
  std::vector<std::string> Holders(const Row& row, const BindingInput& input) const;

  engine::Subscriptions m_RowClicks{this};
  int m_ListeningRow = -1;
  uint64_t m_ListenFrame = 0;
};

class RebindingGameUIScreen : public RebindingUIScreen {
  PF_OBJECT(RebindingGameUIScreen, RebindingUIScreen)
};

class RebindingMenuUIScreen : public RebindingUIScreen {
  PF_OBJECT(RebindingMenuUIScreen, RebindingUIScreen)
};

// The two screens in the menus' look, closed, under `parent`.
RebindingGameUIScreen* BuildRebindingGameScreen(engine::Transform& parent);
RebindingMenuUIScreen* BuildRebindingMenuScreen(engine::Transform& parent);
