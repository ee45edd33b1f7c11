#pragma once
// Selectable: the base of the controls that mouse, touch, keyboard and gamepad drive. It tracks
// hover, press and selection and shows its state (normal, highlighted, pressed, selected,
// disabled) by tinting its target graphic from a colour block; a move event takes the selection
// to its neighbour in that direction: the one its navigation names (explicit) or the one found by
// direction among the interactable selectables of its canvas (automatic, horizontal, vertical).
// Canvas groups above it can make it not interactable.
//
// Button (click and submit), Toggle (on and off), Slider (a value between two bounds, stepped by
// left and right) build on it.

#include <vector>

#include "engine/base/event.h"
#include "engine/event/scene_event.h"
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/scene/component.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/pointer_event_data.h"

namespace engine {

template <class C>
class Fields;
class Graphic;
class RectTransform;
class Selectable;

struct Navigation {
  enum class Mode { None = 0, Horizontal = 1, Vertical = 2, Automatic = 3, Explicit = 4 };
  Mode mode = Mode::Automatic;
  Ref<Selectable> selectOnUp, selectOnDown, selectOnLeft, selectOnRight;
};

struct ColorBlock {
  Color normalColor = Color::white();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color selectedColor{0.96f, 0.96f, 0.96f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;

  static ColorBlock defaultColorBlock() { return {}; }
};

class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public IMoveHandler {
  PF_OBJECT(Selectable, Component)

 public:
  enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

  Navigation navigation;
  ColorBlock colors;
  Ref<Graphic> targetGraphic;

  bool interactable() const { return m_Interactable; }
  void SetInteractable(bool on);
  // Interactable itself and under its canvas groups.
  bool IsInteractable() const;
  SelectionState currentSelectionState() const;
  bool isPointerInside() const { return m_PointerInside; }
  bool isPointerDown() const { return m_PointerDown; }
  bool hasSelection() const { return m_HasSelection; }

  // The neighbour a move in this direction (a unit vector, y up) would select; null when none.
  Selectable* FindSelectable(Vector2 direction) const;
  virtual Selectable* FindSelectableOnLeft() const;
  virtual Selectable* FindSelectableOnRight() const;
  virtual Selectable* FindSelectableOnUp() const;
  virtual Selectable* FindSelectableOnDown() const;
  Selectable* FindSelectableOn(MoveDirection direction) const;

  // Makes it the event system's selection.
  virtual void Select();
  RectTransform* rectTransform() const;

  // The enabled selectables, in the order they were enabled.
  static const std::vector<Selectable*>& all();

  void OnPointerEnter(PointerEventData& eventData) override;
  void OnPointerExit(PointerEventData& eventData) override;
  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnSelect(BaseEventData& eventData) override;
  void OnDeselect(BaseEventData& eventData) override;
  void OnMove(AxisEventData& eventData) override;

  static void DeclareFields(Fields<Selectable>& f);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  // Shows a state; the base tints the target graphic from the colour block.
  virtual void DoStateTransition(SelectionState state, bool instant);
  void EvaluateAndTransitionToSelectionState();
  bool m_Interactable = true;

 private:
  bool m_PointerInside = false, m_PointerDown = false, m_HasSelection = false;
};

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
  PF_OBJECT(Button, Selectable)

 public:
  Event<> onClick;
  SceneEvent m_OnClick;  // authored

  // Clicks it by code (as a submit does).
  void Press();
  void OnPointerClick(PointerEventData& eventData) override;
  void OnSubmit(BaseEventData& eventData) override;

  static void DeclareFields(Fields<Button>& f);
};

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
  PF_OBJECT(Toggle, Selectable)

 public:
  // The check mark: shown while on.
  Ref<Graphic> graphic;
  Event<bool> onValueChanged;

  bool isOn() const { return m_IsOn; }
  void SetIsOn(bool on, bool notify = true);
  void OnPointerClick(PointerEventData& eventData) override;
  void OnSubmit(BaseEventData& eventData) override;

  static void DeclareFields(Fields<Toggle>& f);

 protected:
  void OnEnable() override;

 private:
  void ShowGraphic();
  bool m_IsOn = false;
};

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
  PF_OBJECT(Slider, Selectable)

 public:
  float minValue = 0, maxValue = 1;
  bool wholeNumbers = false;
  // The filled part (sized from the left to the value) and the handle (placed at the value).
  Ref<RectTransform> fillRect, handleRect;
  // The track the value runs along: the rectangle the fill (else the handle) moves in, else the
  // slider's own. Its left end is the minimum, its right end the maximum. Only a press on the
  // track or the handle sets the value and starts a drag; a press elsewhere on the slider (its
  // label) only selects it.
  RectTransform* trackRect() const;
  // Whether a screen position lies on the track (widened by half the handle at each end, and as
  // tall as the handle where that is taller) or on the handle.
  bool IsOnTrack(Vector2 screenPosition) const;
  Event<float> onValueChanged;

  float value() const { return m_Value; }
  void SetValue(float value, bool notify = true);
  float normalizedValue() const;
  void SetNormalizedValue(float t);
  // A left or right move changes the value by a tenth of the range (1 for whole numbers); up and
  // down navigate.
  void OnMove(AxisEventData& eventData) override;
  void OnPointerDown(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnInitializePotentialDrag(PointerEventData& eventData) override { eventData.useDragThreshold = false; }

  static void DeclareFields(Fields<Slider>& f);

 protected:
  void OnEnable() override;

 private:
  float ClampValue(float v) const;
  void UpdateVisuals();
  void SetFromPointer(const PointerEventData& eventData);
  float m_Value = 0;
  // The press that began the drag was on the track.
  bool m_TrackPressed = false;
};

}  // namespace engine
