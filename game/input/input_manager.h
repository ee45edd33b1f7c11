#pragma once
// InputManager: the manager of the input actions, cursor modes, selection and drags. Interim: its
// set-up is queued on the main-thread dispatcher when play begins, as the input library needs,
// and its frame step is empty; actions, cursor and selection come with the input.

#include "engine/math/vector2.h"
#include "game/host/global_managers.h"

class PaperHandle;

class InputManager : public GlobalManagers::Manager {
  PF_OBJECT(InputManager, GlobalManagers::Manager)

 public:
  bool isSetUp() const { return m_IsSetUp; }

  // The host's frame step; does nothing before the queued set-up has run.
  virtual void Update();

  // Interim: the cursor is the first finger, else the mouse; the selected paper handle is the
  // nearest visible, interactable handle within 1.5 handle sizes of it (kept while it is held).
  // Actions, the gamepad cursor and the highlighters come with the input.
  void UpdateCursorSelection();
  PaperHandle* selectedPaperHandle() const;
  engine::Vector2 cursorScreenPosition() const { return m_CursorScreenPosition; }

 protected:
  void OnBeginPlay() override;
  void OnEndPlay() override { m_IsSetUp = false; }

 private:
  bool m_IsSetUp = false;
  engine::Ref<PaperHandle> m_SelectedPaperHandle;
  engine::Vector2 m_CursorScreenPosition;
};
