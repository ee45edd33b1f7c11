#pragma once
// DebugFoldKey: Interim: stands in for a paper handle's release until the handles exist. The F
// key folds the top-right corner of the active section's sheet four cells in (or unfolds it) and
// commits it as a release does: gameplay offset, gameplay solve, the paper manager's paper change
// (on which the map marks the sheet dirty).
// Headless runs script it with "--input" ("30 key press F").

#include "engine/input/key.h"
#include "engine/scene/component.h"

class PaperSheet;

class DebugFoldKey : public engine::Component {
  PF_OBJECT(DebugFoldKey, engine::Component)

 public:
  static constexpr engine::Key kFoldKey = engine::Key::F;
  // Folds (or unfolds) point 0 of the sheet by (-4, -4) and commits it.
  static void ToggleCornerFold(PaperSheet& sheet);

 protected:
  void Update() override;
};
