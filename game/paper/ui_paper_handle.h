#pragma once
// UIPaperHandle: the fold outline of a handle, drawn by its line renderer while the handle is
// highlighted (brighter as the cursor comes to the handle) or held (fully): the flap's outline
// for a corner, the folded edge for an edge, placed in the world by the handle's level section.

#include <vector>

#include "engine/base/subscriptions.h"
#include "engine/scene/game_object.h"
#include "game/paper/ui_paper_handle_visual.h"

class LevelSectionReference;
class PaperHandleCorner;
class PaperHandleEdge;
class PaperSheet;
class UIPaperHandleHighlighter;

class UIPaperHandle : public UIPaperHandleVisual {
  PF_OBJECT(UIPaperHandle, UIPaperHandleVisual)

 public:
  static void DeclareFields(engine::Fields<UIPaperHandle>& f);

  float fadeSpeed = 1;
  // Shown while selected.
  std::vector<engine::Ref<engine::GameObject>> selectTransforms;

  UIPaperHandleHighlighter* highlighter() const { return m_Highlighter.Get(); }
  PaperSheet* paperSheet() const { return m_PaperSheet.Get(); }
  // The opacity the line was given in its last frame.
  float opacity() const { return m_Opacity; }

 protected:
  void Awake() override;
  void OnDestroy() override;
  void LateUpdate() override;
  void SetSelectedObjectsActive(bool active) override;

 private:
  // The handle's sheet and kind, from the highlighter once it has its handle.
  void TakeHandle();
  void SetOutline();

  engine::Ref<UIPaperHandleHighlighter> m_Highlighter;
  engine::Ref<LevelSectionReference> m_LevelSectionReference;
  engine::Ref<PaperSheet> m_PaperSheet;
  engine::Ref<PaperHandleCorner> m_PaperHandleCorner;
  engine::Ref<PaperHandleEdge> m_PaperHandleEdge;
  engine::Subscriptions m_Subscriptions{this};
  float m_Opacity = 0;
};
