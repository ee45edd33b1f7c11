/*
 * Tracks, for one object, which copies are wanted, how opaque each side is, whether the object is
 * in view and what rectangle it draws. OnEnable registers it with the controller, which then calls
 * OnPreMimic before reading isMimicking and StepFades once the copying is done. In that frame step
 * the cheap tests of sheet and node come first, and the drawables are measured only if those pass
 * or visibility does not matter. The rectangle is kept as a size and an offset from the object, so
 * a plain move needs no new measurement.
 */
#include "game/render/mimic_reference.h"

#include <vector>

#include "engine/math/bounds.h"
#include "engine/runtime/drawable.h"
#include "engine/runtime/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/serialize/reflect.h"
#include "game/host/global_managers.h"
#include "game/levels/level_section.h"
#include "game/levels/level_section_reference.h"
#include "game/levels/level_section_side.h"
#include "game/map/map_transform.h"
#include "game/map/map_utils.h"
#include "game/paper/paper_links.h"
#include "game/paper/paper_sheet.h"
#include "game/render/mimics_controller.h"

PF_REGISTER_TYPE(MimicReference, "Project.MimicReference", ActorMimic)

void MimicReference::DeclareFields(engine::Fields<MimicReference>& f) {
  f.Add("m_CreateFrontMimics", &MimicReference::m_CreateFrontMimics)
      .Add("m_CreateBackMimics", &MimicReference::m_CreateBackMimics)
      .Add("m_VisibleObject", &MimicReference::m_VisibleObject)
      .Add("mimicOnlyVisible", &MimicReference::mimicOnlyVisible)
      .Add("alwaysUpdateBounds", &MimicReference::alwaysUpdateBounds);
}

namespace {
// A full fade takes half a second.
constexpr float kFadeSpeed = 2.0f;

// The camera's view of a world point, 0..1 across the screen.
engine::Vector2 ToViewport(const engine::Camera& camera, engine::Vector2 world) {
  // The orthographic size is half the view's height, hence the doubling. With size 5 on a 1600 by
  // 900 screen the view is 10 high and about 17.8 wide, so a point 5 above the camera gives y = 1.
  // The camera's rotation is not taken into account.
  const engine::Vector3 c = camera.transform().position();
  const float h = camera.orthographicSize * 2;
  const int width = engine::Screen::width(), height = engine::Screen::height();
  const float aspect = height > 0 ? float(width) / float(height) : 1.0f;
  const float w = h * aspect;
  // A view without area yields a point outside 0..1, so both the corner test and the overlap test
  // in OnPreMimic fail instead of dividing by zero.
  if (h <= 0 || w <= 0) return {-1, -1};
  return {(world.x - c.x) / w + 0.5f, (world.y - c.y) / h + 0.5f};
}

bool InViewport(engine::Vector2 v) { return v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1; }
}  // namespace

// m_Visible holds the result of the last OnPreMimic, so that has to run first in a frame for this
// answer to be current.
bool MimicReference::isMimicking() const { return isActiveAndEnabled() && (!mimicOnlyVisible || m_Visible); }

engine::GameObject* MimicReference::visibleObject() const {
  if (engine::GameObject* o = m_VisibleObject.Get()) return o;
  return gameObject();
}

// The fade starts from the present alpha, so turning back midway causes no jump: from 0.4, fading
// in takes 0.3 seconds. If the alpha is already at its end, the next StepFades just clears the
// direction.
void MimicReference::SetCreateFrontMimics(bool create) {
  m_CreateFrontMimics = create;
  m_FrontFade = create ? 1 : -1;
}

// The running fade is cancelled too; otherwise the next StepFades would go on moving the alpha
// away from the value set here.
void MimicReference::SnapCreateFrontMimics(bool create) {
  m_CreateFrontMimics = create;
  m_FrontFade = 0;
  m_FrontAlpha = create ? 1.0f : 0.0f;
}

void MimicReference::SetCreateBackMimics(bool create) {
  m_CreateBackMimics = create;
  m_BackFade = create ? 1 : -1;
}

// The ends are hit exactly, which the done tests in StepFades and the "alpha > 0" tests of
// wantsFront and wantsBack rely on. At alpha 0.9 and dt 0.1 the sum is 1.1, so 1 is stored.
void MimicReference::Fade(float& alpha, int direction, float dt) {
  if (direction > 0) alpha = alpha + kFadeSpeed * dt >= 1 ? 1.0f : alpha + kFadeSpeed * dt;
  if (direction < 0) alpha = alpha - kFadeSpeed * dt <= 0 ? 0.0f : alpha - kFadeSpeed * dt;
}

void MimicReference::StepFades(float dt) {
  // A fade finishes the frame after it reached its end, as a routine waiting for the frame's end would.
  if (m_FrontFade != 0) {
    // From alpha 0 with dt 0.25, two calls reach 1 and the third clears the direction.
    const bool done = m_FrontFade > 0 ? m_FrontAlpha >= 1 : m_FrontAlpha <= 0;
    if (done)
      m_FrontFade = 0;
    else
      Fade(m_FrontAlpha, m_FrontFade, dt);
  }
  if (m_BackFade != 0) {
    const bool done = m_BackFade > 0 ? m_BackAlpha >= 1 : m_BackAlpha <= 0;
    if (done)
      m_BackFade = 0;
    else
      Fade(m_BackAlpha, m_BackFade, dt);
  }
}

// Follows the object's present position but not a later turn or resize, which need a new
// measurement. With offset (-1, -2) and the object at (10, 5), the corner is (9, 3).
engine::Rect MimicReference::GetBoundsRect() const {
  const engine::Vector3 p = transform().position();
  return engine::Rect(engine::Vector2(p.x, p.y) + m_BoundsPositionOffsetCached, m_BoundsRectCached.size());
}

void MimicReference::CalculateBounds() {
  m_BoundsDirty = false;
  engine::GameObject* visible = visibleObject();
  // One list shared by all references to reuse its storage, so this method must not be entered
  // again while the loop below runs.
  static std::vector<engine::Drawable*> drawables;
  drawables.clear();
  if (visible) visible->GetComponentsInChildren(drawables);
  bool any = false;
  engine::Bounds total;
  for (engine::Drawable* d : drawables) {
    if (!d->enabled()) continue;
    engine::Bounds b;
    if (!d->GetWorldBounds(b)) continue;
    // The first box replaces the total instead of joining it, so the default value of the total
    // cannot stretch the union.
    if (!any)
      total = b;
    else
      total.Encapsulate(b);
    any = true;
  }
  // Nothing drawn: an empty rectangle at the object.
  const engine::Vector3 p = transform().position();
  engine::Rect rect(p.x, p.y, 0, 0);
  if (any) rect = engine::Rect(total.min().x, total.min().y, total.size().x, total.size().y);
  m_BoundsPositionCached = rect.min();
  m_BoundsPositionOffsetCached = rect.min() - engine::Vector2(p.x, p.y);
  // A width of 0, as when nothing was drawn, makes OnPreMimic measure again the next time it gets
  // that far.
  m_BoundsRectCached = engine::Rect(0, 0, rect.width, rect.height);
}

// Visibility is reset first, so each early return below means "not in view".
void MimicReference::OnPreMimic() {
  m_Visible = false;
  // Measured again when marked, and while nothing has been measured yet (the renderers may have
  // had nothing to show when the reference started).
  const bool measure = alwaysUpdateBounds || m_BoundsDirty || m_BoundsRectCached.width <= 0;
  if (!mimicOnlyVisible) {
    if (measure) CalculateBounds();
    m_Visible = true;
    return;
  }
  const MapTransform* m = m_MapTransform.Get();
  // Off any section side, the sheet is the one under the node.
  PaperSheet* sheet = m_PaperSheet.Get();
  if (!sheet && m) sheet = MapUtils::GetPaperSheetByNodePosition(engine::Vector2(m->mapPosition().nodePosition));
  // Returning before the measurement leaves the dirty mark set, so a change made out of sight is
  // measured once the object comes near the view.
  if (!sheet || !sheet->isVisibleByPlayerCamera()) return;
  engine::Camera* camera = PaperLinks::PlayerCamera();
  if (!camera || !m) return;
  const engine::Vector2 p(m->mapPosition().nodePosition);
  // These are the corners of a 6 by 6 square: a node at (10, 10) gives (13, 13), (7, 7), (13, 7)
  // and (7, 13). One corner in view is enough to go on.
  const engine::Vector2 samples[] = {p + engine::Vector2(3, 3), p - engine::Vector2(3, 3), p + engine::Vector2(3, -3),
                                     p + engine::Vector2(-3, 3)};
  bool near = false;
  for (const engine::Vector2& s : samples)
    if (InViewport(ToViewport(*camera, s))) {
      near = true;
      break;
    }
  if (!near) return;
  if (measure) CalculateBounds();
  const engine::Rect bounds = GetBoundsRect();
  const engine::Vector2 a = ToViewport(*camera, bounds.min());
  const engine::Vector2 b = ToViewport(*camera, bounds.min() + bounds.size());
  // An overlap test with touching edges counted, so an object larger than the screen also passes.
  // Spanning -0.2 to 0.1 across counts as visible in x.
  m_Visible = a.x <= 1 && b.x >= 0 && a.y <= 1 && b.y >= 0;
}

void MimicReference::Awake() { m_MapTransform = engine::Ref<MapTransform>(GetComponent<MapTransform>()); }

void MimicReference::OnEnable() {
  MimicsController* controller = MimicsController::instance();
  if (!controller && GlobalManagers::isPlaying()) controller = MimicsController::CreateInstance();
  if (controller) controller->AddMimicReference(this);
  // Cleared before the search, so a reference enabled again under another parent does not keep its
  // former sheet.
  m_PaperSheet = {};
  if (LevelSectionSide* side = gameObject()->GetComponentInParent<LevelSectionSide>())
    if (LevelSection* section = side->levelSection())
      if (LevelSectionReference* reference = section->levelSectionReference())
        m_PaperSheet = engine::Ref<PaperSheet>(reference->paperSheet());
}

// Outside play the table is left alone; DestroyInstance disposes whatever it still holds.
void MimicReference::OnDisable() {
  if (!GlobalManagers::isPlaying()) return;
  if (MimicsController* controller = MimicsController::instance()) controller->RemoveMimicReference(this);
}

// The alphas jump straight to the flags' values, so an object starts with its copies fully shown
// or absent, without a fade.
void MimicReference::Start() {
  m_BackAlpha = m_CreateBackMimics ? 1.0f : 0.0f;
  m_FrontAlpha = m_CreateFrontMimics ? 1.0f : 0.0f;
  CalculateBounds();
}
