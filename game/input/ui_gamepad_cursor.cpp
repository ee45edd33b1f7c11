/*
 * Animates a closed loop of line points around the input manager's world cursor position. Awake
 * sizes the point arrays, Start subscribes to level, drag and device events and lays out the
 * circle, and LateUpdate moves the points toward it and hands them to the line renderer. Target,
 * position and velocity arrays are indexed together and must keep the same length. Drag events
 * only record the held sheet and point; LateUpdate looks up the handle itself. The fade worked out
 * from idle time goes to the line's colour and back to the input manager.
 */
#include "game/input/ui_gamepad_cursor.h"

#include <algorithm>
#include <cmath>

#include "engine/base/time.h"
#include "engine/math/color.h"
#include "engine/math/mathf.h"
#include "engine/runtime/line_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/serialize/reflect.h"
#include "game/core/math_utils.h"
#include "game/host/global_managers.h"
#include "game/input/input_manager.h"
#include "game/levels/level_manager.h"
#include "game/paper/paper_handle.h"
#include "game/paper/paper_links.h"
#include "game/paper/paper_manager.h"
#include "game/paper/paper_sheet.h"
#include "game/paper/paper_sheet_controller.h"
#include "game/paper/paper_sheet_ui.h"

PF_REGISTER_TYPE(UIGamepadCursor, "Project.UIGamepadCursor", engine::Component)

using engine::Vector2;
using engine::Vector3;

void UIGamepadCursor::DeclareFields(engine::Fields<UIGamepadCursor>& f) {
  f.Add("minScale", &UIGamepadCursor::minScale)
      .Add("maxScaleRatio", &UIGamepadCursor::maxScaleRatio)
      .Add("dragAmount", &UIGamepadCursor::dragAmount)
      .Add("damping", &UIGamepadCursor::damping)
      .Add("smoothing", &UIGamepadCursor::smoothing)
      .Add("inactivityTime", &UIGamepadCursor::inactivityTime)
      .Add("inactivityDelay", &UIGamepadCursor::inactivityDelay)
      .Add("m_Visuals", &UIGamepadCursor::m_Visuals)
      .Add("m_LineRenderer", &UIGamepadCursor::m_LineRenderer)
      .Add("m_PointCount", &UIGamepadCursor::m_PointCount);
}

float UIGamepadCursor::maxScale() const {
  InputManager* input = GlobalManagers::inputManager();
  // The size comes from the input manager when there is one, so it can change while the ring is
  // shown.
  return input ? input->gamepadCursorVisualSize() : 0.75f;
}

void UIGamepadCursor::Awake() {
  // The ring's own object stays active (nothing would switch it on again yet); its visuals are
  // off until it is visible.
  m_PointCount = std::max(m_PointCount, 3);
  // The extra entry closes the ring by repeating the first angle, so the default of 26 points
  // gives 27 entries.
  const size_t n = static_cast<size_t>(m_PointCount) + 1;
  if (engine::LineRenderer* line = m_LineRenderer.Get()) line->positions.assign(n, Vector2());
  m_TargetPositions.assign(n, Vector2());
  m_Positions.assign(n, Vector3());
  m_Velocities.assign(n, Vector2());
  // InitializeLineRenderer multiplies by this scale in Start, so it has to be set by then.
  m_Scale = maxScale();
  if (engine::GameObject* visuals = m_Visuals.Get()) visuals->SetActive(false);
}

void UIGamepadCursor::Start() {
  LevelManager* levels = GlobalManagers::levelManager();
  m_Subscriptions.Add(levels, &LevelManager::onAfterLoadGameplayLevel, [this] { ValidateVisibility(); });
  m_Subscriptions.Add(levels, &LevelManager::onAfterLoadCutsceneLevel, [this] { ValidateVisibility(); });
  PaperManager* paper = GlobalManagers::paperManager();
  m_Subscriptions.Add(paper, &PaperManager::onPaperHandleBeginDrag,
                      [this](PaperSheet* s, PaperHandle* h) { OnBeginDrag(s, h); });
  m_Subscriptions.Add(paper, &PaperManager::onPaperHandleEndDrag,
                      [this](PaperSheet* s, PaperHandle* h) { OnEndDrag(s, h); });
  m_Subscriptions.Add(GlobalManagers::inputManager(), &InputManager::onChangeInputDevice,
                      [this] { ValidateVisibility(); });
  InitializeLineRenderer();
  // A level may already be loaded by the time the events are hooked up, so the state is checked
  // once directly.
  ValidateVisibility();
}

// The subscribed callbacks capture this object and must not outlive it.
void UIGamepadCursor::OnDestroy() { m_Subscriptions.Clear(); }

void UIGamepadCursor::InitializeLineRenderer() {
  const Vector3 own = transform().position();
  for (int i = 0; i <= m_PointCount; ++i) {
    const float angle = float(i) / float(m_PointCount) * 2 * engine::Mathf::kPi;
    // These are unit directions starting at the bottom. With 4 points they would run (0,-1),
    // (1,0), (0,1), (-1,0) and back to (0,-1).
    const Vector2 offset(std::sin(angle), -std::cos(angle));
    m_TargetPositions[size_t(i)] = offset;
    m_Positions[size_t(i)] = Vector3(own.x + offset.x * m_Scale, own.y + offset.y * m_Scale, own.z);
  }
  ApplyPoints();
}

void UIGamepadCursor::ApplyPoints() {
  engine::LineRenderer* line = m_LineRenderer.Get();
  if (!line) return;
  line->positions.resize(m_Positions.size());
  for (size_t i = 0; i < m_Positions.size(); ++i) line->positions[i] = Vector2(m_Positions[i].x, m_Positions[i].y);
}

void UIGamepadCursor::ValidateVisibility() {
  InputManager* input = GlobalManagers::inputManager();
  LevelManager* levels = GlobalManagers::levelManager();
  m_Visible = input && input->isUsingJoystickAsCursor() && levels &&
              (levels->isInGameplayLevel() || levels->isInCutsceneLevel());
  // Only the visuals are switched, so LateUpdate keeps running and can notice when the ring should
  // return.
  if (engine::GameObject* visuals = m_Visuals.Get()) visuals->SetActive(m_Visible);
}

void UIGamepadCursor::OnBeginDrag(PaperSheet* sheet, PaperHandle* handle) {
  m_GrabbedSheet = sheet;
  // An index of -1 means nothing is held, and LateUpdate then leaves the ring on the cursor.
  m_GrabbedPointIndex = handle ? handle->paperPointIndex() : -1;
}

void UIGamepadCursor::OnEndDrag(PaperSheet*, PaperHandle*) {
  m_GrabbedSheet = nullptr;
  m_GrabbedPointIndex = -1;
}

void UIGamepadCursor::LateUpdate() {
  // The cursor mode changes without a device change (a mouse moved while a pad stays in use).
  InputManager* input = GlobalManagers::inputManager();
  if (input && m_Visible != input->isUsingJoystickAsCursor()) ValidateVisibility();
  if (!m_Visible || !input) return;
  const float dt = engine::Time::unscaledDeltaTime();
  m_TargetPos = input->cursorWorldPosition();
  // The ring runs from full size at rest to minScale at full grab, whatever the sign of the axis.
  // With sizes 0.75 and 0.24, an axis of 0.5 gives 0.495.
  const float g = 1 - std::fabs(input->grabAxis());
  m_Scale = maxScale() * g + minScale * (1 - g);
  if (PaperSheet* sheet = m_GrabbedSheet.Get(); sheet && m_GrabbedPointIndex >= 0) {
    const PaperPoint* point = sheet->GetPointAt(m_GrabbedPointIndex);
    const PaperPoint* next = sheet->GetPointAt(m_GrabbedPointIndex + 1);
    // The fold may show on the held point or on the one after it. The ring shrinks in either case,
    // but moves onto the folded handle only if the UI finds one.
    if ((point && point->hasVisualFold()) || (next && next->hasVisualFold())) {
      PaperSheetUI* ui = PaperSheetController::UIOf(sheet);
      if (PaperHandle* folded = ui ? ui->GetFoldedHandleByPointIndex(m_GrabbedPointIndex) : nullptr) {
        const Vector3 p = folded->transform().position();
        m_TargetPos = Vector2(p.x, p.y);
      }
      m_Scale = minScale;
    }
  }
  const bool idle = !input->cursorMoved() && engine::Mathf::Approximately(m_Scale, m_PrevScale) &&
                    input->grabAxis() == 0 && !input->currentHighlighter();
  // Activity resets the timer below zero, which adds inactivityDelay to the time before the fade.
  m_InactivityTime = idle ? m_InactivityTime + dt : -inactivityDelay;

  // Points from the new target back to the old one, against the motion; it stays zero when the
  // cursor has not moved.
  Vector2 n = m_PrevPos - m_TargetPos;
  n = n.SqrMagnitude() > 0 ? n.Normalized() : Vector2();
  const float limit = m_Scale * maxScaleRatio;
  for (size_t i = 0; i < m_Positions.size(); ++i) {
    const Vector2 t = m_TargetPositions[i];
    const Vector2 rest = m_TargetPos + t * m_Scale;
    Vector3& p = m_Positions[i];
    Vector2& v = m_Velocities[i];
    v += rest - Vector2(p.x, p.y);
    // Points behind the motion get a larger divisor and lag. With smoothing 20 and scale 0.75 it
    // ranges from 19.25 in front to 20.75 behind. Smoothing must stay above the scale, or the
    // divisor could reach zero.
    v = v / (smoothing + m_Scale * Vector2::Dot(t, n));
    p.x += v.x * dt * damping;
    p.y += v.y * dt * damping;
    const Vector2 flat(p.x, p.y);
    // Each point is kept within this distance of its rest place, 1.5 units at scale 0.75 and ratio
    // 2, so a sudden jump of the cursor cannot leave the ring far behind.
    if (!MathUtils::IsPointInsideCircle(rest, limit, flat)) {
      const Vector2 c = MathUtils::ClosestPointOnCircle(rest, limit, flat);
      p = Vector3(c.x, c.y, 0);
    }
  }
  ApplyPoints();
  m_PrevPos = m_TargetPos;
  m_PrevScale = m_Scale;

  // The last second of the countdown is the fade. With the defaults it begins 4.5 seconds after
  // the last activity and ends at 5.5.
  const float alpha = std::clamp(inactivityTime - m_InactivityTime, 0.0f, 1.0f);
  if (engine::LineRenderer* line = m_LineRenderer.Get()) {
    // When folding is not possible the ring is hidden at once, yet the input manager still
    // receives the unmodified fade value below.
    const float shown = PaperLinks::CanFoldInteract() ? alpha : 0;
    line->colorGradient.keys = {{0, engine::Color(1, 1, 1, shown)}, {1, engine::Color(1, 1, 1, shown)}};
  }
  input->SetGamepadCursorVisibility(alpha);
}
