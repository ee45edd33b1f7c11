#pragma once
// UIFadingHighlighter: a plain highlighter (the hover target of draggable actors and tiles) that
// raises its authored events and fades the group of sprites on its object with the highlight:
// in when the cursor highlights it, out when the highlight goes. Without a group on its object
// it raises the events only.

#include "game/core/ui_highlighter.h"

class Multiple2DRenderFading;

class UIFadingHighlighter : public UIHighlighter {
  PF_OBJECT(UIFadingHighlighter, UIHighlighter)

 public:
  static void DeclareFields(engine::Fields<UIFadingHighlighter>& f);
  bool isIgnoredByJoystickCursor() const override { return m_IsIgnoredByJoystickCursor; }
  bool isVisible() const override { return true; }
  // The group it fades, found on its object when it wakes; null without one.
  Multiple2DRenderFading* fadingComponent() const;

 protected:
  void Awake() override;
  void OnHighlight() override;
  void OnDehighlight() override;

 private:
  bool m_IsIgnoredByJoystickCursor = false;
  engine::Ref<Multiple2DRenderFading> m_FadingComponent;
};
