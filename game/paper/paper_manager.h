#pragma once
// PaperManager: the manager of the paper sheets, their handles and the paper events. Interim:
// only the two per-frame calls the host makes exist; sheets, handles and visibility come with the
// paper.

#include "engine/math/vector2.h"
#include "game/host/global_managers.h"
#include "game/levels/paper_side.h"

class PaperSheet;

class PaperManager : public GlobalManagers::Manager {
  PF_OBJECT(PaperManager, GlobalManagers::Manager)

 public:
  // Every sheet's handle set refreshes its dirty handles on it.
  engine::Event<> onUpdateHandles;

  void UpdateHandles() { onUpdateHandles.Raise(); }
  // Interim: raised when a paper handle starts being dragged, once the handles exist.
  engine::Event<> onPaperHandleBeginDrag;
  // The host's late step: flags sheets entering or leaving the camera's view while it pans.
  // Interim: there are no sheets to flag yet.
  virtual void UpdatePaperVisiblity() {}

  // Interim: the two settings the level sections place themselves by, at their default values.
  float cameraDistance() const { return m_CameraDistance; }
  engine::Vector2Int GetPaperSideOffset(PaperSide side) const {
    return side == PaperSide::Front ? engine::Vector2Int(m_PaperSideDistance, m_PaperSideDistance)
                                    : engine::Vector2Int(-m_PaperSideDistance, -m_PaperSideDistance);
  }

  // ---- For the map rebuild (to merge with the paper manager's own commit) ----
  // Raised after a point offset is committed and the gameplay solution recomputed, with the sheet
  // and the point's index; the map manager marks the sheet's bounds dirty on it.
  engine::Event<PaperSheet*, int> onPaperChange;

 private:
  int m_PaperSideDistance = 1000;
  float m_CameraDistance = -10;
};
