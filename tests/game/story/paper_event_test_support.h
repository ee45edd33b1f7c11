#pragma once
// The paper event tests' bed: the managers of the game (the real paper manager, whose drag events
// the director hears, and the real analytics manager, bound as the shipped game binds it), a
// square sheet (points (5, 5), (-5, 5), (-5, -5), (5, -5); corners then edges in its handle set)
// and the test's own paper events written as asset files before the driver starts.

#include <gtest/gtest.h>

#include <string>

#include "../../support/manager_host_fixture.h"
#include "../paper/paper_test_support.h"
#include "engine/assets/asset_database.h"
#include "engine/runtime/application.h"
#include "game/host/global_managers.h"
#include "game/paper/paper_handle.h"
#include "game/paper/paper_handle_corner.h"
#include "game/paper/paper_handle_edge.h"
#include "game/paper/paper_point.h"
#include "game/paper/paper_sheet_ui.h"
#include "game/story/paper_event_target.h"
#include "tests/support/test_paper_links.h"

class PaperEventTest : public ManagerHostTest {
 protected:
  void SetUp() override {
    ManagerHostTest::SetUp();
    WriteManagers();
    dt = 1.0f / 60;
  }
  void TearDown() override {
    hooks.Unbind();
    ManagerHostTest::TearDown();
  }

  // Writes "Story/<name>.asset" (before Begin).
  void WriteAsset(const std::string& name, const std::string& text) const {
    WriteFile("Story/" + name + ".asset", text);
  }
  // Starts the driver and the managers; the hooks select the handle the test grabs.
  void Begin() {
    StartDriver();
    engine::Application::SetDataPath(Data().string());
    GlobalManagers::CreateInstance();
    hooks.Bind();
  }
  template <class T = PaperEventTimeline::PaperEvent>
  T* Asset(const std::string& name) {
    T* asset = engine::AssetDatabase::Get().Find<T>(name);
    EXPECT_TRUE(asset) << name;
    return asset;
  }
  // A square sheet with its handles, started.
  PaperSheetUI* Square() {
    PaperSheet* sheet = paper_test::MakeSquare();
    auto* ui = sheet->gameObject()->AddComponent<PaperSheetUI>();
    Frame();
    return ui;
  }
  // The handle drawn at an offset as its point holds it, its move told as the paper model tells it
  // (a move of the handle, not a fold).
  static void Draw(PaperHandle* handle, engine::Vector2 offset) {
    handle->paperPoint()->SetVisualPositionOffset(offset);
    handle->UpdateByVisual();
    handle->onVisualOffsetChange.Raise(handle->offset());
  }
  // A fold through the paper manager: grabbed, moved to start + offset, let go, and settled.
  void Fold(PaperHandle* handle, engine::Vector2 offset, bool release = true) {
    hooks.selected = handle;
    const engine::Vector2 at = handle->handlePosition();
    handle->Grab(at);
    handle->UpdateGrabPointer(handle->startPosition() + offset, true);
    Frame(30);
    if (!release) return;
    handle->Release();
    Frame(90);
  }

  TestPaperLinks hooks;
};
