/*
 * Ties drawables, particles, skins and whole objects to the level section or paper sheet above
 * them. The two section filters turn section indices into bits of each drawable's
 * renderingLayerMask. The paper filters share a base that finds the sheet through the side and its
 * section, subscribes to the paper manager and calls OnVisibilityChanged when the sheet's
 * visibility flips. The others poll a renderer in Update or listen for a change of active section,
 * and remember or compare the last state so that they act only on a change.
 */
#include "game/render/section_filters.h"

#include <algorithm>

#include "engine/animation/sprite_skin.h"
#include "engine/base/log.h"
#include "engine/math/rect.h"
#include "engine/render/camera2d.h"
#include "engine/runtime/drawable.h"
#include "engine/runtime/particle_system.h"
#include "engine/runtime/scene_renderer.h"
#include "engine/runtime/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "engine/serialize/reflect.h"
#include "game/core/scene_object_utils.h"
#include "game/host/global_managers.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_section.h"
#include "game/levels/level_section_reference.h"
#include "game/levels/level_section_side.h"
#include "game/paper/paper_manager.h"
#include "game/paper/paper_sheet.h"

PF_DEFINE_TYPE(OnlyRenderInLevelSection, "Project.OnlyRenderInLevelSection", engine::Component)
PF_DEFINE_TYPE(OnlyRenderInVisibleLevelSections, "Project.OnlyRenderInVisibleLevelSections", engine::Component)
PF_DEFINE_TYPE(PaperVisibilityFilter, "Project.PaperVisibilityFilter", engine::Component)
PF_DEFINE_TYPE(OnlyActiveWithPaperVisibility, "Project.OnlyActiveWithPaperVisibility", PaperVisibilityFilter)
PF_DEFINE_TYPE(DisableParticlesWithPaperVisibility, "Project.DisableParticlesWithPaperVisibility",
               PaperVisibilityFilter)
PF_REGISTER_TYPE(DisableComponentsWhenNotVisible, "Project.DisableComponentsWhenNotVisible", engine::Component)
PF_DEFINE_TYPE(DisableSpriteSkin, "Project.DisableSpriteSkin", engine::Component)
PF_DEFINE_TYPE(EnableSpriteSkinOnRender, "Project.EnableSpriteSkinOnRender", engine::Component)

uint32_t SectionRenderingLayerBit(int index) { return index < 0 ? 0u : 1u << (index & 31); }

namespace {
// Gives null as soon as one link from side to section to reference is missing, so callers need to
// test just the result.
LevelSectionReference* ReferenceOf(const LevelSectionSide* side) {
  LevelSection* section = side ? side->levelSection() : nullptr;
  return section ? section->levelSectionReference() : nullptr;
}

// The filter on the parent or above, if any.
OnlyRenderInLevelSection* OuterFilter(const engine::GameObject& object) {
  // The search starts at the parent because one from the object itself would find the filter that
  // is asking.
  const engine::Transform* parent = object.transform().parent();
  return parent ? parent->gameObject()->GetComponentInParent<OnlyRenderInLevelSection>() : nullptr;
}

// Whether a filter on the object itself or above owns the renderer's mask.
bool OwnedByFilter(const engine::GameObject& object) {
  return object.GetComponentInParent<OnlyRenderInLevelSection>() != nullptr;
}
}  // namespace

// ---- Section masks ------------------------------------------------------------------------------

void OnlyRenderInLevelSection::Start() {
  ValidateInstance();
  UpdateLayerMasks();
}

void OnlyRenderInLevelSection::ValidateInstance() {
  // Forces a fresh collection even if OnEnable has already filled the list and cleared the flag.
  m_ComponentsDirty = true;
  if (OnlyRenderInLevelSection* outer = OuterFilter(*gameObject())) {
    // The outermost filter owns the whole branch.
    outer->SetComponentsDirty();
    SetEnabled(false);
    return;
  }
  m_LevelSectionSide = engine::Ref<LevelSectionSide>(gameObject()->GetComponentInParent<LevelSectionSide>());
  if (!m_LevelSectionSide) engine::Log::Warning("Object is not in any section side: '{0}'", gameObject()->Name());
  UpdateComponents();
}

void OnlyRenderInLevelSection::UpdateComponents() {
  // Until SetComponentsDirty or ValidateInstance marks it again, a filter that has found its index
  // skips the search.
  if (!m_ComponentsDirty) return;
  std::vector<engine::Drawable*> found;
  gameObject()->GetComponentsInChildren(found, true);
  m_Renderers.clear();
  for (engine::Drawable* d : found) m_Renderers.emplace_back(d);
  // OnEnable can arrive here before ValidateInstance has looked up the side.
  if (!m_LevelSectionSide)
    m_LevelSectionSide = engine::Ref<LevelSectionSide>(gameObject()->GetComponentInParent<LevelSectionSide>());
  LevelManager* levels = GlobalManagers::levelManager();
  LevelSectionReference* reference = ReferenceOf(m_LevelSectionSide.Get());
  // The -1 stands for a missing manager or for any missing link between the side and its
  // reference.
  const int index = levels && reference ? levels->GetLevelSectionIndex(reference) : -1;
  if (index < 0) {
    m_Index = -1;
    return;  // stays dirty: the section may register later
  }
  m_Index = index;
  m_ComponentsDirty = false;
}

void OnlyRenderInLevelSection::UpdateLayerMasks() {
  UpdateComponents();
  // The mask is assigned, not added to: index 3 gives exactly 8, and an index still at -1 gives 0,
  // which leaves the drawables in no section.
  for (auto& r : m_Renderers)
    if (engine::Drawable* d = r.Get()) d->renderingLayerMask = SectionRenderingLayerBit(m_Index);
}

void OnlyRenderInVisibleLevelSections::Start() {
  // A section filter here or above already writes these masks, so this one stays out rather than
  // overwrite them.
  if (OwnedByFilter(*gameObject())) return;
  LevelSectionSide* side = gameObject()->GetComponentInParent<LevelSectionSide>();
  if (!side) {
    engine::Log::Warning("Object is not in any section side: {0}",
                         SceneObjectUtils::GetHierarchyPath(&transform(), true));
    return;
  }
  m_LevelSectionSide = engine::Ref<LevelSectionSide>(side);
  const engine::Vector3 at = transform().position();
  // The area starts as a point at the object's position and only grows. With the object at (2, 3)
  // and one drawable spanning (4, 1) to (6, 5), it becomes (2, 1) to (6, 5).
  engine::Rect area(at.x, at.y, 0, 0);
  std::vector<engine::Drawable*> found, kept;
  gameObject()->GetComponentsInChildren(found, true);
  for (engine::Drawable* d : found) {
    // Drawables under a nested section filter keep that filter's mask, and their bounds do not
    // widen the area.
    if (OwnedByFilter(*d->gameObject())) continue;
    kept.push_back(d);
    // Cleared first because the section loop adds bits with |=; if the area meets no sheet, the
    // mask stays 0.
    d->renderingLayerMask = 0;
    // A renderer's bounds come from what it draws, which it makes as it prepares to draw.
    d->PrepareForRender();
    engine::Bounds b;
    // A drawable without bounds leaves the area as it is but still gets the shared mask below.
    if (!d->GetWorldBounds(b)) continue;
    const engine::Vector3 lo = b.min(), hi = b.max();
    area = engine::Rect::MinMaxRect(std::min(area.xMin(), lo.x), std::min(area.yMin(), lo.y),
                                    std::max(area.xMax(), hi.x), std::max(area.yMax(), hi.y));
  }
  LevelManager* levels = GlobalManagers::levelManager();
  PaperManager* paper = GlobalManagers::paperManager();
  const engine::Vector2Int offset = paper ? paper->GetPaperSideOffset(side->side()) : engine::Vector2Int();
  for (int i = 0; levels && i < levels->levelSectionReferenceCount(); ++i) {
    LevelSectionReference* reference = levels->sections().GetByIndex(i);
    PaperSheet* sheet = reference ? reference->paperSheet() : nullptr;
    if (!sheet) continue;
    const engine::RectInt r = sheet->boundsRect_raw();
    // Shifts the sheet by this side's offset before comparing it with the world bounds: a sheet at
    // x 10 with an offset of 100 is tested from x 110.
    const engine::Rect rect(float(r.x + offset.x), float(r.y + offset.y), float(r.width), float(r.height));
    if (!rect.Overlaps(area)) continue;
    // The test uses the combined area, so each kept drawable gets the same bits even if its own
    // bounds miss a sheet. Overlapping sections 1 and 3 gives 2 | 8, which is 10.
    for (engine::Drawable* d : kept) d->renderingLayerMask |= SectionRenderingLayerBit(i);
  }
  // Stores the same area as centre and size, flat at the object's own depth.
  m_Bounds = engine::Bounds({area.center().x, area.center().y, at.z}, {area.width, area.height, 0});
}

// ---- Paper visibility ---------------------------------------------------------------------------

bool PaperVisibilityFilter::ValidateComponents(const char* what) {
  LevelSectionSide* side = gameObject()->GetComponentInParent<LevelSectionSide>();
  LevelSectionReference* reference = ReferenceOf(side);
  PaperSheet* sheet = reference ? reference->paperSheet() : nullptr;
  if (!sheet) {
    engine::Log::Error("{0} is only for level side objects \n{1}", what,
                       SceneObjectUtils::GetHierarchyPath(&transform(), true));
    return false;
  }
  m_PaperSheet = engine::Ref<PaperSheet>(sheet);
  // The sheet may be seen already, and the paper manager reports only changes.
  m_Visible = sheet->isVisibleByPlayerCamera();
  // Reached only with a sheet in hand, so a filter outside a side never subscribes. The first
  // state is not sent from here: the subclasses call OnVisibilityChanged themselves when this
  // returns true.
  m_Subscriptions.Add(GlobalManagers::paperManager(), &PaperManager::onPaperVisiblityChange,
                      [this](PaperSheet* s, int index) { CheckPaperSheet(s, index); });
  return true;
}

void PaperVisibilityFilter::CheckPaperSheet(PaperSheet* sheet, int) {
  // The event names the sheet that changed, so reports about other sheets are dropped.
  if (!sheet || sheet != m_PaperSheet.Get()) return;
  // A report that leaves the visibility as it was ends here, which spares a needless switch and
  // forced render.
  if (sheet->isVisibleByPlayerCamera() == m_Visible) return;
  m_Visible = sheet->isVisibleByPlayerCamera();
  OnVisibilityChanged();
}

// The subscription lasts until destruction, not until disabling: OnlyActiveWithPaperVisibility
// switches its own object off and must still hear when the sheet is seen again.
void PaperVisibilityFilter::OnDestroy() { m_Subscriptions.Clear(); }

void OnlyActiveWithPaperVisibility::Start() {
  // Keeps a repeated Start from subscribing a second time.
  if (m_Started) return;
  m_Started = true;
  if (ValidateComponents("OnlyActiveWithPaperVisibility")) OnVisibilityChanged();
}

void OnlyActiveWithPaperVisibility::OnVisibilityChanged() {
  gameObject()->SetActive(m_Visible);
  // The sheet is rendered again so that it shows the object's new state.
  if (PaperSheet* sheet = paperSheet()) sheet->ForceRender();
}

void DisableParticlesWithPaperVisibility::Awake() {
  // Fetched before validation, because OnVisibilityChanged uses it straight away.
  m_ParticleSystem = engine::Ref<engine::ParticleSystem>(GetComponent<engine::ParticleSystem>());
  if (ValidateComponents("DisableParticlesWithPaperVisibility")) OnVisibilityChanged();
}

void DisableParticlesWithPaperVisibility::OnVisibilityChanged() {
  if (engine::ParticleSystem* ps = m_ParticleSystem.Get()) {
    if (m_Visible)
      ps->Play();
    else
      ps->Pause();
  }
  if (PaperSheet* sheet = paperSheet()) sheet->ForceRender();
}

// ---- Renderer visibility ------------------------------------------------------------------------

void DisableComponentsWhenNotVisible::DeclareFields(engine::Fields<DisableComponentsWhenNotVisible>& f) {
  f.Add("components", &DisableComponentsWhenNotVisible::components);
}

void DisableComponentsWhenNotVisible::Awake() {
  m_Renderer = engine::Ref<engine::Drawable>(GetComponent<engine::Drawable>());
}

void DisableComponentsWhenNotVisible::Update() {
  engine::Drawable* r = m_Renderer.Get();
  if (!r || components.empty()) return;
  // This tests the renderer's enabled flag, not whether a camera sees it. isVisible holds the
  // state last applied, so a component switched by other code stays that way until the flag flips.
  // As it starts false, an enabled renderer switches the list on at the first update.
  if (r->enabled() && !isVisible) {
    for (auto& c : components)
      if (engine::Component* component = c.Get()) component->SetEnabled(true);
    isVisible = true;
  } else if (!r->enabled() && isVisible) {
    for (auto& c : components)
      if (engine::Component* component = c.Get()) component->SetEnabled(false);
    isVisible = false;
  }
}

// ---- Skins --------------------------------------------------------------------------------------

void DisableSpriteSkin::Awake() {
  // The list is gathered once, so skins added below later are not controlled.
  std::vector<engine::SpriteSkin*> found;
  gameObject()->GetComponentsInChildren(found, false);
  for (engine::SpriteSkin* s : found) m_SpriteSkins.emplace_back(s);
}

void DisableSpriteSkin::UpdateComponents() {
  LevelManager* levels = GlobalManagers::levelManager();
  if (!levels) return;
  // Added on enabling and cleared in OnDisable, so a disabled object does not follow section
  // changes.
  m_Subscriptions.Add(levels->onActiveSectionChange, [this] { OnChangeActiveSection(); });
  // The section is the one named after this object's scene.
  if (engine::Scene* scene = gameObject()->scene()) {
    const std::string& path = scene->path();
    // Only the part after the last slash is the name: "levels/A1" looks up "A1", and a path
    // without a slash is used whole.
    const size_t slash = path.rfind('/');
    m_LevelSection = engine::Ref<LevelSectionReference>(
        levels->sections().GetByName(slash == std::string::npos ? path : path.substr(slash + 1)));
  }
}

void DisableSpriteSkin::OnEnable() {
  UpdateComponents();
  // Applies the present state at once, since the event tells only of later changes.
  OnChangeActiveSection();
}

void DisableSpriteSkin::OnDisable() { m_Subscriptions.Clear(); }

void DisableSpriteSkin::OnChangeActiveSection() {
  LevelManager* levels = GlobalManagers::levelManager();
  // A missing manager or section counts as inactive, so skins that were switched on go off.
  const bool active = levels && m_LevelSection && levels->IsSectionActive(m_LevelSection.Get(), false);
  if (active && !m_Enabled)
    EnableSpriteSkins(true);
  else if (!active && m_Enabled)
    EnableSpriteSkins(false);
}

void DisableSpriteSkin::EnableSpriteSkins(bool on) {
  m_Enabled = on;
  for (auto& s : m_SpriteSkins)
    if (engine::SpriteSkin* skin = s.Get()) skin->SetActive(on);
}

void EnableSpriteSkinOnRender::Awake() {
  m_Renderer = engine::Ref<engine::Drawable>(GetComponent<engine::Drawable>());
  m_SpriteSkin = engine::Ref<engine::SpriteSkin>(GetComponent<engine::SpriteSkin>());
}

void EnableSpriteSkinOnRender::Update() {
  engine::Drawable* r = m_Renderer.Get();
  engine::SpriteSkin* skin = m_SpriteSkin.Get();
  if (!r || !skin) return;
  // Seen: its box meets the view of a camera of the last frame drawn.
  bool seen = false;
  engine::Bounds b;
  // A renderer without bounds counts as unseen, so its skin is stopped.
  if (r->GetWorldBounds(b)) {
    const engine::Vector2Int screen(engine::Screen::width(), engine::Screen::height());
    for (const engine::RenderCamera& c : engine::SceneRenderer::Get().Cameras()) {
      // A camera without a target texture is measured against the screen size.
      const engine::Vector2 half = c.view.HalfExtents(c.target ? c.target->Size() : screen);
      // The view is built from its centre: a camera at x 10 with a half width of 8 covers 2 to 18.
      const engine::Rect view(c.view.position.x - half.x, c.view.position.y - half.y, 2 * half.x, 2 * half.y);
      const engine::Rect box(b.min().x, b.min().y, b.size().x, b.size().y);
      if (view.Overlaps(box)) {
        seen = true;
        break;
      }
    }
  }
  if (seen != skin->isActive()) skin->SetActive(seen);
}
