/*
 * Resets the process-wide singletons and static state in one fixed sequence. The world is shut
 * down before the catalogue, the database and the render assets are cleared, so whatever its
 * shutdown runs still finds them filled. The game's bindings and SDK layer come last.
 */
#include "tests/support/global_state.h"

#include "engine/assets/asset_catalogue.h"
#include "engine/assets/asset_database.h"
#include "engine/audio/audio_middleware.h"
#include "engine/base/time.h"
#include "engine/input/controller_icons.h"
#include "engine/localization/localization_service.h"
#include "engine/render/color_grading.h"
#include "engine/render/render_pipeline.h"
#include "engine/runtime/application.h"
#include "engine/runtime/render_assets.h"
#include "engine/runtime/screen.h"
#include "engine/scene/layer_mask.h"
#include "engine/scene/world.h"
#include "engine/text/typewriter_database.h"
#include "game/core/bound_interface.h"
#include "game/services/sdk/sdk_provider.h"
#include "tests/support/test_access.h"

void ResetGlobalState() {
  engine::World::Get().Shutdown();
  engine::World::Get().SetSceneSource(nullptr);
  engine::AssetCatalogue::Get().Clear();
  engine::AssetDatabase::Get().Clear();
  engine::Time::Reset();
  engine::LayerMask::ResetTable();
  engine::Screen::Reset();
  engine::ShaderGlobals::Clear();
  engine::RenderAssets::Get().Clear();
  engine::FrameGrading::current() = {};
  engine::ScalableBufferManager::ResizeBuffers(1, 1);
  // Platform, language and focus get fixed values instead of the machine's own, so results don't
  // depend on where the tests run.
  engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
  engine::Application::SetSystemLanguage(engine::SystemLanguage::English);
  engine::Application::SetFocused(true);
  engine::AudioMiddleware::Reset();
  engine::LocalizationService::Reset();
  engine::TypewriterDatabase::Reset();
  engine::ControllerIconLibrary::SetInstance(nullptr);
  BoundInterfaces::UnbindAll();
  // Game: a fresh SDK layer, ready (its local implementation, as on the platforms without the
  // service's own SDK) with the local player's sign-in queued.
  TestAccess::ResetOstrelSdk();
  // The result is dropped because the call is made for its effect; it must follow the reset, which
  // would otherwise wipe what it sets up.
  SdkProvider::GetSdk();
}
