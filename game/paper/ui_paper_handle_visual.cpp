/*
 * Runs the per-frame steps that the drawn parts of a handle have in common. BeginFrame decides
 * whether a frame has work and fills in the ease factor, handle size and cursor; ApplyOpacity
 * takes that size and factor to the line, and PlaceSelected sizes and jitters a selected object.
 * These steps read the flags that the bound events set, and Awake has to run first because it
 * looks up the line and the fader they use.
 */
#include "game/paper/ui_paper_handle_visual.h"

#include <cmath>
#include <random>

#include "engine/base/time.h"
#include "engine/math/mathf.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "engine/ui/physics_2d_raycaster.h"
#include "game/core/math_utils.h"
#include "game/fading/multiple_2d_render_fading.h"
#include "game/host/global_managers.h"
#include "game/paper/paper_links.h"
#include "game/paper/paper_manager.h"

PF_REGISTER_TYPE(UIPaperHandleVisual, "Project.UIPaperHandleVisual", engine::Component)

void UIPaperHandleVisual::DeclareFields(engine::Fields<UIPaperHandleVisual>& f) {
  f.Add("thickness", &UIPaperHandleVisual::thickness)
      .Add("changeSpeed", &UIPaperHandleVisual::changeSpeed)
      .Method("SetHighlighted", &UIPaperHandleVisual::SetHighlighted)
      .Method("SetActive", &UIPaperHandleVisual::SetActive)
      .Method("Grab", &UIPaperHandleVisual::Grab)
      .Method("Select", &UIPaperHandleVisual::Select)
      .Method("Release", &UIPaperHandleVisual::Release);
}

Multiple2DRenderFading* UIPaperHandleVisual::fadeComponent() const { return m_FadeComponent.Get(); }

void UIPaperHandleVisual::Awake() {
  m_LineRenderer = GetComponent<engine::LineRenderer>();
  m_FadeComponent = gameObject()->GetComponentInParent<Multiple2DRenderFading>();
}

void UIPaperHandleVisual::Select() {
  m_Selected = true;
  SetSelectedObjectsActive(true);
}

void UIPaperHandleVisual::Release() {
  // A release ends both the grab and the selection, while the active and highlighted flags stay as
  // they were.
  m_Grabbed = false;
  m_Selected = false;
  SetSelectedObjectsActive(false);
}

// Since exp(-4.605171) is about 0.01, a speed of 1 covers 99% of the way in one second whatever
// the frame rate. With speed 8 and a 1/60 s frame the exponent is about -0.614, so the step is
// about 0.46.
float UIPaperHandleVisual::EaseFactor(float speed, float deltaTime) {
  return MathUtils::RoundDecimals(1.0f - std::exp(-4.605171f * speed * deltaTime), 3);
}

bool UIPaperHandleVisual::BeginFrame(FrameState& frame) const {
  if (!GlobalManagers::isPlaying()) return false;
  const engine::LineRenderer* line = m_LineRenderer.Get();
  if ((!line || !line->enabled()) && !m_Selected && !m_Grabbed && !m_Active) return false;
  frame.t = EaseFactor(changeSpeed, engine::Time::deltaTime());
  const PaperManager* paper = GlobalManagers::paperManager();
  frame.size = paper ? paper->GetPaperHandleSize() : 0.5f;
  const engine::Camera* camera = PaperLinks::PlayerCamera();
  // Without a camera to see through, the cursor is nowhere near a handle.
  frame.cursor = camera ? engine::CameraScreenToWorld(*camera, PaperLinks::CursorScreenPosition())
                        : engine::Vector2(3.0e38f, 3.0e38f);
  return true;
}

void UIPaperHandleVisual::ApplyOpacity(float opacity, float size, float t) {
  engine::LineRenderer* line = m_LineRenderer.Get();
  if (!line) return;
  line->widthMultiplier = size * thickness;
  Multiple2DRenderFading* fade = m_FadeComponent.Get();
  // The fader gets the new target even in the middle of a fade; the return below then leaves the
  // line's colours alone, so the two do not both write its alpha.
  if (fade) fade->SetDefaultAlphaOfRenderer(line, opacity);
  if (fade && fade->isFading()) return;
  engine::Color start =
      line->colorGradient.keys.empty() ? engine::Color::white() : line->colorGradient.keys.front().color;
  engine::Color end = line->colorGradient.keys.empty() ? engine::Color::white() : line->colorGradient.keys.back().color;
  // Both ends take the alpha eased from the first key: 0.2 toward 1 with t = 0.5 gives 0.6. The
  // assignment below leaves two keys, so any keys between them are dropped.
  const float alpha = engine::Mathf::LerpUnclamped(start.a, opacity, t);
  start.a = end.a = alpha;
  line->colorGradient.keys.assign({{0, start}, {1, end}});
}

void UIPaperHandleVisual::PlaceSelected(engine::Transform& t, float scale) const {
  // A decoration's shake: any sequence will do, so one generator serves every handle.
  static std::minstd_rand s_Random(1234567u);
  t.localScale = engine::Vector3(scale, scale, scale);
  if (m_Grabbed) return;
  std::uniform_real_distribution<float> turn(0.0f, 2.0f * engine::Mathf::kPi);
  const float a = turn(s_Random);
  // Just the angle is random; the offset's length is 15% of the scale, so a scale of 0.4 puts the
  // object 0.06 from the centre.
  t.localPosition = engine::Vector3(scale * 0.15f * std::cos(a), scale * 0.15f * std::sin(a), 0);
}
