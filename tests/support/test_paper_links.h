#pragma once
// A test's stand-in for what the paper asks of the map, the player, the input and the sound: the
// paper's own defaults (every fold let through, no camera, the cursor the test sets, no sound),
// each overridable. Bind() takes over all four bindings (call it after the managers began play,
// whose bindings it replaces); Unbind() lets go of them.

#include "engine/base/event.h"
#include "engine/math/vector2.h"
#include "game/paper/paper_links.h"

class TestPaperLinks : public PaperMap, public PaperPlayer, public PaperInput {
 public:
  ~TestPaperLinks() override { Unbind(); }

  void Bind() {
    PaperMap::Bind(this);
    PaperPlayer::Bind(this);
    PaperInput::Bind(this);
  }
  void Unbind() {
    PaperMap::Unbind(this);
    PaperPlayer::Unbind(this);
    PaperInput::Unbind(this);
  }

  // What the overrides below answer.
  PaperHandle* selected = nullptr;
  bool canFold = true;
  bool highlight = true;
  bool paused = false;
  bool joystick = false;
  bool touch = false;
  engine::Camera* playerCamera = nullptr;
  engine::Vector2 cursor;
  engine::Event<> lateMapChanged, interactDown, cursorUp;

  void SetMapDirty(const MathUtils::SimpleRectInt&, bool) override {}
  void UpdateMapNow() override {}
  engine::Event<>& lateMapChangedEvent() override { return lateMapChanged; }

  bool canFoldInteract() const override { return canFold; }
  bool canHighlight() const override { return highlight; }
  bool isPaused() const override { return paused; }
  void SetDraggingFoldLock(bool) override {}
  engine::Camera* camera() const override { return playerCamera; }
  bool isCameraPanning() const override { return false; }

  PaperHandle* selectedPaperHandle() const override { return selected; }
  bool isUsingJoystickAsCursor() const override { return joystick; }
  bool isUsingTouchAsCursor() const override { return touch; }
  engine::Vector2 cursorScreenPosition() const override { return cursor; }
  engine::Vector2 cursorAxis() const override { return {}; }
  void AddCursorConstrain(ICursorConstrain*) override {}
  void RemoveCursorConstrain(ICursorConstrain*) override {}
  void MarkUseDrag() override {}
  engine::Event<>& interactDownEvent() override { return interactDown; }
  engine::Event<>& cursorUpEvent() override { return cursorUp; }
};
