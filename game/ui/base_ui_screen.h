#pragma once
// BaseUIScreen: what every menu screen is. A screen is open exactly while its object is active:
// opening localises and sizes its title, fades it in (in unscaled time, so it fades while the game
// is paused), pauses the game and switches the input to the menu controls; closing resumes the game
// and switches them off. In a level one screen is open at a time: opening another while the game is
// paused is refused with a warning. Escape and back close it unless a screen says otherwise.

#include <string>

#include "engine/async/routine.h"
#include "engine/async/routine_runner.h"
#include "engine/base/subscriptions.h"
#include "engine/scene/component.h"
#include "game/core/platform_specific_value.h"

namespace engine {
class CanvasGroup;
class UIText;
}  // namespace engine
class MenuButton;

class BaseUIScreen : public engine::Component {
  PF_OBJECT(BaseUIScreen, engine::Component)

 public:
  // The alpha a closed screen is left at: the next opening fades in from nearly transparent.
  static constexpr float kClosedAlpha = 0.0001f;
  // Alpha gained per second of unscaled time while fading in.
  static constexpr float kFadeSpeed = 15;

  PlatformSpecificValue<std::string> m_TitleLocalizationTerm{std::string()};
  PlatformSpecificValue<std::string> m_LocalizationFontTerm{std::string("Font-H1")};
  engine::Ref<engine::UIText> m_TitleText;
  engine::Ref<MenuButton> m_BackButton;

  bool isOpen() const;
  void OpenScreen();
  void CloseScreen();
  engine::CanvasGroup* canvasGroup() const;

  // The control the keys start from when nothing is selected (the pointer left the one it had):
  // the last of this screen's controls that was selected since it opened, while it can still be
  // used, else its first usable control; null when it has none.
  engine::GameObject* KeySelection() const;
  // The menu manager tells the screen what is selected while it is the one in front.
  void RememberSelection(engine::GameObject* selected);

  virtual void Back();
  virtual void Escape();
  virtual void UpdateTextSize();
  virtual void UpdateLocalization();
  virtual void OnLocalizeEvent() { UpdateLocalization(); }
  virtual void OnOpenScreen();
  virtual void OnCloseScreen();
  // Action icons follow the device in use; screens choose their default element here.
  virtual void OnChangeInputDevice() { UpdateLocalization(); }

  static void DeclareFields(engine::Fields<BaseUIScreen>& f);

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  virtual engine::Routine FadeOpen();
  bool Covered() const;

 private:
  engine::Ref<engine::CanvasGroup> m_CanvasGroup;
  engine::Ref<engine::GameObject> m_LastSelected;
  engine::RoutineHandle m_FadeInCoroutine;
  // The input manager's device, escape and back, heard while enabled.
  engine::Subscriptions m_InputSubscriptions{this};
  // The back button, the language and the menu text scale, heard until destroyed.
  engine::Subscriptions m_Subscriptions{this};
  bool m_Started = false;
};
