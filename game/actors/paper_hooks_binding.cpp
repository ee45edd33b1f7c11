// The paper's hooks filled from the managers built on top of it: the map (dirty areas, the late
// update), the player (the fold lock, folding allowed, highlighting allowed, pause, camera) and the input (the cursor
// and the selected handle). This is the first folder that sees all three; the binding installs
// itself when the program starts and asks the host for each manager at every call, so it
// follows managers that come and go with play (and keeps the defaults while one is missing).

#include "game/actors/player_manager.h"
#include "game/input/input_manager.h"
#include "game/map/map_manager.h"
#include "game/paper/paper_handle.h"
#include "game/paper/paper_sheet_ui.h"
#include "game/paper/paper_hooks.h"

namespace {

class ManagerPaperHooks : public PaperHooks {
 public:
  void SetMapDirty(const MathUtils::SimpleRectInt& rect, bool extend) override {
    if (MapManager* map = GlobalManagers::mapManager()) map->SetMapDirty(rect, extend);
  }
  void UpdateMapNow() override {
    if (MapManager* map = GlobalManagers::mapManager()) map->LateUpdate();
  }
  bool canFoldInteract() override {
    PlayerManager* player = GlobalManagers::playerManager();
    // Holding a fold (and the tutorial's movement lock) does not stop folding.
    return !player || player->canFoldInteract();
  }
  bool canHighlight() override {
    PlayerManager* player = GlobalManagers::playerManager();
    return !player || player->canHighlight();
  }
  bool isPaused() override {
    PlayerManager* player = GlobalManagers::playerManager();
    return player && (player->locks() & PlayerLocksFlags::Paused) != PlayerLocksFlags::None;
  }
  void SetDraggingFoldLock(bool locked) override {
    PlayerManager* player = GlobalManagers::playerManager();
    if (!player) return;
    if (locked) player->Lock(PlayerLocksFlags::DraggingFold);
    else player->Unlock(PlayerLocksFlags::DraggingFold);
  }
  engine::Camera* playerCamera() override {
    PlayerManager* player = GlobalManagers::playerManager();
    if (engine::Camera* camera = player ? player->camera() : nullptr) return camera;
    return PaperHooks::playerCamera();
  }
  PaperHandle* selectedPaperHandle() override {
    InputManager* input = GlobalManagers::inputManager();
    return input ? input->selectedPaperHandle() : nullptr;
  }
  bool isUsingJoystickAsCursor() override {
    InputManager* input = GlobalManagers::inputManager();
    return input && input->isUsingJoystickAsCursor();
  }
  bool isUsingTouchAsCursor() override {
    InputManager* input = GlobalManagers::inputManager();
    return input && input->isUsingTouchAsCursor();
  }
  engine::Vector2 cursorScreenPosition() override {
    InputManager* input = GlobalManagers::inputManager();
    return input && input->isSetUp() ? input->cursorPosition() : PaperHooks::cursorScreenPosition();
  }
  engine::Vector2 cursorInputAxis() override {
    InputManager* input = GlobalManagers::inputManager();
    return input ? input->cursorAxis() : engine::Vector2();
  }
  void AddCursorConstrain(PaperHandle* handle) override {
    if (InputManager* input = GlobalManagers::inputManager()) input->AddCursorConstrain(handle);
  }
  void RemoveCursorConstrain(PaperHandle* handle) override {
    if (InputManager* input = GlobalManagers::inputManager()) input->RemoveCursorConstrain(handle);
  }
  void MarkUseDrag() override {
    if (InputManager* input = GlobalManagers::inputManager()) input->MarkUseDrag();
  }
};

ManagerPaperHooks s_Hooks;
[[maybe_unused]] const bool s_Installed = (PaperHooks::Install(&s_Hooks), true);

}  // namespace
