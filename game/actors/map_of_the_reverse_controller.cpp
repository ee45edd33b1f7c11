/*
 * Shows and hides the reverse view and lets scene objects react to it. LateUpdate turns the input
 * into m_Showing and calls UpdateState only when that differs from the value before; UpdateState
 * locks or unlocks the player, raises the events and sets the toggle's visuals. The fade runs
 * apart from this, easing towards the state in every LateUpdate and going out as a shader global.
 * MapOfTheReverseEventTrigger passes the two events on as its own, filtered by the active section.
 */
#include "game/actors/map_of_the_reverse_controller.h"

#include <cmath>

#include "engine/animation/sprite_animator.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/math/mathf.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/shader_property.h"
#include "engine/serialize/reflect.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "game/actors/player_manager.h"
#include "game/core/routine_starter.h"
#include "game/host/global_managers.h"
#include "game/input/input_manager.h"
#include "game/levels/level_instance.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_section_reference.h"

PF_REGISTER_TYPE(MapOfTheReverseController, "Project.MapOfTheReverseController", engine::Component)
PF_REGISTER_TYPE(MapOfTheReverseEventTrigger, "Project.MapOfTheReverseEventTrigger", engine::Component)

namespace {

// The natural logarithm of 100: it makes the fade close 99% of its gap over m_FadeSpeed.
constexpr float kLn100 = 4.605171f;
const int kReverseFading = engine::ShaderProperty::ToID(MapOfTheReverseController::kReverseFadingName);

}  // namespace

MapOfTheReverseController* MapOfTheReverseController::Current() {
  const MapOfTheReverseOwner* owner = MapOfTheReverseOwner::Bound();
  return owner ? owner->mapOfTheReverse() : nullptr;
}

bool MapOfTheReverseController::IsShowingNow() {
  const MapOfTheReverseController* view = Current();
  return view && view->isShowing();
}

void MapOfTheReverseController::DeclareFields(engine::Fields<MapOfTheReverseController>& f) {
  f.Add("m_MaxTransparency", &MapOfTheReverseController::m_MaxTransparency)
      .Add("m_FadeSpeed", &MapOfTheReverseController::m_FadeSpeed)
      .Add("m_ToggleButton", &MapOfTheReverseController::m_ToggleButton)
      .Add("m_ToggleAnimator", &MapOfTheReverseController::m_ToggleAnimator)
      .Add("m_FadeImage", &MapOfTheReverseController::m_FadeImage);
}

// Cut to three decimals, so a closing fade that only nears 0 does reach it: 0.0004 becomes
// int(0.4) / 1000 = 0.
float MapOfTheReverseController::currentFade() const { return float(int(m_CurrentFade * 1000)) / 1000.0f; }

void MapOfTheReverseController::Start() {
  if (engine::Button* button = m_ToggleButton.Get()) m_Subscriptions.Add(button->onClick, [this] { Toggle(); });
}

void MapOfTheReverseController::OnDestroy() {
  m_Subscriptions.Clear();
  // A view that goes while open gives the player back.
  if (m_Showing)
    if (PlayerManager* players = GlobalManagers::WhilePlaying<PlayerManager>())
      players->Unlock(PlayerLocksFlags::MapOfTheReverse);
}

void MapOfTheReverseController::Toggle() {
  m_Showing = !m_Showing;
  UpdateState();
}

void MapOfTheReverseController::LateUpdate() {
  const bool old = m_Showing;
  const InputManager* input = GlobalManagers::WhilePlaying<InputManager>();
  const PlayerManager* players = GlobalManagers::WhilePlaying<PlayerManager>();
  const bool dragging = players && Overlaps(players->locks(), PlayerLocksFlags::DraggingFold);
  m_Deferred = false;
  if (input && input->reverseDown()) {
    bool show = m_MapOfTheReverseEnabled;
    // Only an opening waits; a view already open is not closed by a drag. m_Deferred is reset on
    // each pass, so if the input is still down once the drag ends, the next pass opens the view.
    if (show && !old && dragging) {
      // Opening now would take the fold out of the player's hand: wait until it is let go.
      show = false;
      m_Deferred = true;
    }
    m_Showing = show;
    if (m_Showing != old) UpdateState();
  } else {
    m_Showing = false;
    if (old) UpdateState();
  }
  const float dt = engine::Time::deltaTime();
  // m_FadeSpeed acts as a duration, not a rate. With 0.5 and a frame of 0.25, k = 1 - exp(-2.3026)
  // = 0.9, so two such frames take the fade from 0 to 0.9 to 0.99. The exponential keeps the curve
  // the same at any frame rate; zero or less jumps straight to the target.
  const float k = m_FadeSpeed > 0 ? 1 - std::exp(-kLn100 * dt / m_FadeSpeed) : 1.0f;
  m_CurrentFade = engine::Mathf::Lerp(m_CurrentFade, m_Showing ? 1.0f : 0.0f, k);
  // Inverted: 1 while fully closed, falling towards 0 as the view opens.
  engine::ShaderGlobals::SetFloat(kReverseFading, 1 - currentFade());
}

void MapOfTheReverseController::UpdateState() {
  PlayerManager* players = GlobalManagers::WhilePlaying<PlayerManager>();
  engine::Log::Info(m_Showing ? "Reverse view opened" : "Reverse view closed");
  if (m_Showing) {
    // An earlier close may have left an unlock waiting for the next frame; left running, it would
    // release the lock taken just below.
    StopRoutine(m_UnlockNextFrameRoutine);
    m_UnlockNextFrameRoutine = {};
    if (players) players->Lock(PlayerLocksFlags::MapOfTheReverse);
    if (LevelManager* levels = GlobalManagers::WhilePlaying<LevelManager>())
      if (LevelInstance* level = levels->levelInstance()) level->CountReverse();
    OnReverseActivated.Raise();
  } else {
    // The routine is kept so that a quick reopening can stop it.
    if (players) m_UnlockNextFrameRoutine = players->UnlockNextFrame(PlayerLocksFlags::MapOfTheReverse);
    OnReverseDeactivated.Raise();
  }
  if (engine::SpriteAnimator* animator = m_ToggleAnimator.Get()) animator->SetBool("Open", m_Showing);
  // The image switches at once; only the shader global eases.
  if (engine::Image* image = m_FadeImage.Get()) image->color.a = m_Showing ? m_MaxTransparency : 0.0f;
}

// ---- event trigger -----------------------------------------------------------------------------

void MapOfTheReverseEventTrigger::DeclareFields(engine::Fields<MapOfTheReverseEventTrigger>& f) {
  f.Add("m_LevelSection", &MapOfTheReverseEventTrigger::m_LevelSection)
      .Add("m_RequireActiveSection", &MapOfTheReverseEventTrigger::m_RequireActiveSection)
      .Add("onReverseActivated", &MapOfTheReverseEventTrigger::onReverseActivated)
      .Add("onReverseDeactivated", &MapOfTheReverseEventTrigger::onReverseDeactivated);
}

bool MapOfTheReverseEventTrigger::SectionAllows() const {
  if (!m_RequireActiveSection) return true;
  const LevelSectionReference* section = m_LevelSection.Get();
  const LevelManager* levels = GlobalManagers::WhilePlaying<LevelManager>();
  // When a section is required, a missing reference or level manager counts as a refusal.
  return section && levels && levels->GetActiveSection() == section;
}

void MapOfTheReverseEventTrigger::OnEnable() {
  // Looked up once per enabling, so a view bound later is not heard until the component is enabled
  // again. The section is tested as each event comes, not here.
  MapOfTheReverseController* view = MapOfTheReverseController::Current();
  m_Subscriptions.Add(view, &MapOfTheReverseController::OnReverseActivated, [this] {
    engine::Log::Info("ReverseActive!!!!!!!!!!");
    if (SectionAllows()) onReverseActivated.Raise();
  });
  m_Subscriptions.Add(view, &MapOfTheReverseController::OnReverseDeactivated, [this] {
    if (SectionAllows()) onReverseDeactivated.Raise();
  });
}

void MapOfTheReverseEventTrigger::OnDisable() { m_Subscriptions.Clear(); }
