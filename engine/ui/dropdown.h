#pragma once
// Dropdown: a control showing one of its options; submitting or clicking it opens a list of the
// options (a row per option, the current one selected) under it, which navigates like any list;
// choosing a row sets the value and closes the list, cancel closes it as it was.
//
// ScrollRect: a scroll list: its content moves inside its viewport (which masks it) by the
// scroll wheel, by a drag, and so as to keep the selected element in view when keys or a pad move
// the selection through the list.

#include <string>
#include <vector>

#include "engine/base/event.h"
#include "engine/math/color.h"
#include "engine/ui/selectable.h"

namespace engine {

template <class C>
class Fields;
class UIText;

class Dropdown : public Selectable, public IPointerClickHandler, public ISubmitHandler, public ICancelHandler {
  PF_OBJECT(Dropdown, Selectable)

 public:
  std::vector<std::string> options;
  Ref<UIText> captionText;
  float rowHeight = 48;
  Color listColor{0.98f, 0.96f, 0.9f, 1};
  Color rowTextColor{0.2f, 0.18f, 0.15f, 1};
  Event<int> onValueChanged;

  int value() const { return m_Value; }
  void SetValue(int value, bool notify = true);
  void RefreshShownValue();
  bool isExpanded() const { return m_List.Get() != nullptr; }
  void Show();
  void Hide();
  // The list's rows while it is shown.
  const std::vector<Ref<Selectable>>& rows() const { return m_Rows; }

  void OnPointerClick(PointerEventData& eventData) override;
  void OnSubmit(BaseEventData& eventData) override;
  void OnCancel(BaseEventData&) override { Hide(); }

  static void DeclareFields(Fields<Dropdown>& f);

 protected:
  // Makes the row of one option (its label given); a subclass dresses it further.
  virtual void CreateItem(int index, GameObject& row, UIText& label);
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Choose(int index);
  int m_Value = 0;
  Ref<GameObject> m_List;
  std::vector<Ref<Selectable>> m_Rows;
};

class RectTransform;

class ScrollRect : public Component, public IScrollHandler, public IDragHandler {
  PF_OBJECT(ScrollRect, Component)

 public:
  Ref<RectTransform> content, viewport;
  bool horizontal = false, vertical = true;
  float scrollSensitivity = 30;

  // 0 at the bottom (left), 1 at the top (right) of the content.
  float verticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float t);
  // Moves the content so the element lies inside the viewport.
  void ScrollTo(const RectTransform& element);

  void OnScroll(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;

  static void DeclareFields(Fields<ScrollRect>& f);

 protected:
  void LateUpdate() override;

 private:
  void Clamp();
  RectTransform* Viewport() const;
};

}  // namespace engine
