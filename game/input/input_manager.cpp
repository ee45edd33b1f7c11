#include "game/input/input_manager.h"

#include "engine/runtime/frame_driver.h"
#include "engine/serialize/reflect.h"
#include "engine/ui/physics_2d_raycaster.h"
#include "game/paper/paper_handle_corner.h"
#include "game/paper/paper_handle_edge.h"
#include "game/paper/paper_hooks.h"
#include "game/paper/paper_manager.h"
#include "game/paper/paper_sheet_ui.h"
#include "game/host/main_thread_dispatcher.h"

PF_REGISTER_TYPE(InputManager, "Project.InputManager", GlobalManagers::Manager)

void InputManager::OnBeginPlay() {
  engine::Ref<InputManager> self(this);
  MainThreadDispatcher::Enqueue([self] {
    if (self) self->m_IsSetUp = true;
  });
}

PaperHandle* InputManager::selectedPaperHandle() const { return m_SelectedPaperHandle.Get(); }

void InputManager::Update() {
  if (m_IsSetUp) UpdateCursorSelection();
}

void InputManager::UpdateCursorSelection() {
  engine::FrameDriver* driver = engine::FrameDriver::current();
  if (driver) {
    const engine::InputState& input = driver->input();
    m_CursorScreenPosition = input.TouchCount() > 0 ? input.Touches()[0].position : input.MousePosition();
  }
  PaperHandle* previous = m_SelectedPaperHandle.Get();
  if (previous && previous->isHolding()) return;
  engine::Camera* camera = PaperHooks::Get().playerCamera();
  PaperManager* paper = GlobalManagers::paperManager();
  PaperHandle* selected = nullptr;
  if (camera && paper) {
    const engine::Vector2 w = engine::CameraScreenToWorld(*camera, m_CursorScreenPosition);
    float best = paper->GetPaperHandleSize() * 1.5f;
    auto consider = [&](PaperHandle* h) {
      if (!h || !h->isVisible()) return;
      const float d = h->GetWorldDistance(w);
      if (d <= best && h->isInteractuable()) {
        best = d;
        selected = h;
      }
    };
    for (PaperSheetUI* ui : PaperSheetUI::all()) {
      for (int i = 0; i < ui->cornerCount(); ++i) consider(ui->GetHandleCornerByIndex(i));
      for (int i = 0; i < ui->edgeCount(); ++i) consider(ui->GetHandleEdgeByIndex(i));
    }
  }
  if (selected == previous) return;
  m_SelectedPaperHandle = selected;
  if (previous) previous->SetColliderDirty();
  if (selected) selected->SetColliderDirty();
  if (paper) paper->UpdateHandles();
}
