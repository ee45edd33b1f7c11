#pragma once
// InputManager: the manager of the input actions, cursor modes, selection and drags. Interim: its
// set-up is queued on the main-thread dispatcher when play begins, as the input library needs,
// and its frame step is empty; actions, cursor and selection come with the input.

#include "game/host/global_managers.h"

class InputManager : public GlobalManagers::Manager {
  PF_OBJECT(InputManager, GlobalManagers::Manager)

 public:
  bool isSetUp() const { return m_IsSetUp; }

  // The host's frame step; does nothing before the queued set-up has run.
  virtual void Update() {}

 protected:
  void OnBeginPlay() override;
  void OnEndPlay() override { m_IsSetUp = false; }

 private:
  bool m_IsSetUp = false;
};
