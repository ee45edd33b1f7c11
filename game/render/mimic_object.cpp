/*
 * Builds and drives the copies that redraw a reference object, one for the front of the sheet and
 * one for each flap its bounds touch. Each frame a pool counts the copies it needs, creates the
 * shortfall, hands out a state (side, flap, section) to each, and only then places them; a second
 * pass runs the copiers down each copy's tree. The tree mirrors the reference's children and is
 * filled by mutual recursion between BuildSubObjects and Initialize. The pools share static
 * scratch lists, so one pool's placing pass must finish before the next one starts.
 */
#include "game/render/mimic_object.h"

#include <algorithm>
#include <string>

#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/core/scene_object_utils.h"
#include "game/host/global_managers.h"
#include "game/levels/level_manager.h"
#include "game/map/map_transform.h"
#include "game/map/map_utils.h"
#include "game/paper/paper_sheet.h"
#include "game/paper/paper_sheet_collisions.h"
#include "game/render/mimic_components.h"
#include "game/render/mimic_reference.h"

PF_DEFINE_TYPE(MimicSubObject, "Project.MimicSubObject", engine::Component)
PF_DEFINE_TYPE(MimicObject, "Project.MimicObject", engine::Component)

namespace {
// Set on the copy's root and on the components added here; child objects take the root's own flags
// instead, in BuildSubObjects.
constexpr engine::HideFlags kCopyFlags = engine::HideFlags::DontSave;

// A component already pending destruction does not count, so an object whose last drawable is on
// its way out is treated as having none.
bool HasCopiedComponent(const engine::GameObject& object) {
  for (const auto& c : object.components()) {
    if (c->IsPendingDestroy()) continue;
    if (MimicUtils::GetMimicComponentType(c->GetType())) return true;
  }
  return false;
}

// The object's own active state is not tested, only that of its descendants. An inactive
// descendant is passed over with everything below it, so a branch whose sole sprite sits on an
// inactive grandchild is judged empty.
bool SubtreeHasCopiedComponent(const engine::GameObject& object) {
  if (HasCopiedComponent(object)) return true;
  for (const engine::Transform* child : object.transform().children()) {
    const engine::GameObject& o = *child->gameObject();
    if (o.activeInHierarchy() && SubtreeHasCopiedComponent(o)) return true;
  }
  return false;
}
}  // namespace

// ---- Sub-objects --------------------------------------------------------------------------------

bool MimicSubObject::IsRefObjectWorthMimiking(const engine::GameObject& refObject) {
  if (refObject.layer == MimicUtils::uiLayer()) return false;
  return SubtreeHasCopiedComponent(refObject);
}

// Recurses through Initialize, which calls back here for the next level down. The list is cleared
// first, so it holds just the children accepted by this call.
void MimicSubObject::BuildSubObjects(MimicObject& copy, engine::Transform& copyParent,
                                     const engine::Transform& refParent, std::vector<MimicSubObject*>& out) {
  out.clear();
  for (size_t i = 0; i < refParent.childCount(); ++i) {
    engine::GameObject& refChild = *refParent.GetChild(i)->gameObject();
    engine::Ref<engine::GameObject> made;
    engine::GameObject* child = SceneObjectUtils::MakeSureChildObjectWithNameExists(
        copyParent, made, refChild.Name(), copy.gameObject()->hideFlags, int(i));
    if (!child) continue;
    MimicSubObject* sub = SceneObjectUtils::MakeSureComponentExists<MimicSubObject>(*child, kCopyFlags);
    // The child object has to exist before Initialize can judge the reference child, so a refused
    // one is destroyed again here, as is one that got no sub-object component.
    if (sub && sub->Initialize(copy, refChild)) {
      out.push_back(sub);
    } else {
      SceneObjectUtils::DestroyBranched(child);
    }
  }
}

// Both lists are emptied before the worth-copying test, so a refused or repeated call leaves no
// pointers from an earlier build. On false the caller destroys the object.
bool MimicSubObject::Initialize(MimicObject& copy, engine::GameObject& refObject) {
  m_MimicObject = &copy;
  m_RefObject = engine::Ref<engine::GameObject>(&refObject);
  m_SubObjects.clear();
  m_MimicComponents.clear();
  if (!IsRefObjectWorthMimiking(refObject)) return false;
  engine::GameObject& self = *gameObject();
  // The transform copier is made for every accepted child and kept out of the component list, so
  // that OnMimicSubObject can run it first.
  m_MimicTransform = SceneObjectUtils::MakeSureComponentExists<MimicTransform>(self, kCopyFlags);
  if (m_MimicTransform) m_MimicTransform->SetUp(*this);
  for (const auto& c : refObject.components()) {
    if (c->IsPendingDestroy()) continue;
    const engine::TypeInfo* copier = MimicUtils::GetMimicComponentType(c->GetType());
    if (!copier) {
      MimicUtils::ReportSkipped(c->GetType(), refObject.Name());
      continue;
    }
    // A copier already on the object is reused, so building again does not stack a second one.
    engine::Component* made = self.GetComponent(*copier);
    if (!made) made = self.AddComponent(*copier);
    if (!made) continue;
    made->hideFlags = kCopyFlags;
    // The registry stores plain type infos, so the cast confirms that the created component really
    // is a copier before it is bound and driven.
    auto* mimic = dynamic_cast<MimicComponentBase*>(made);
    if (!mimic) continue;
    mimic->SetUp(*this);
    m_MimicComponents.push_back(mimic);
  }
  // A child with nothing to draw itself still gets here if a descendant draws, and so remains as a
  // link in the hierarchy.
  BuildSubObjects(copy, transform(), refObject.transform(), m_SubObjects);
  return true;
}

// A child on the UI layer keeps its layer, yet its children are still visited. If the reference
// child is gone, the whole branch below stays as it is.
void MimicSubObject::SetInvisibleLayer(bool invisible) {
  engine::GameObject* ref = m_RefObject.Get();
  if (!ref) return;
  if (ref->layer != MimicUtils::uiLayer()) {
    const int layer = invisible ? MimicUtils::invisibleLayer() : ref->layer;
    if (layer >= 0) gameObject()->layer = layer;
  }
  for (MimicSubObject* sub : m_SubObjects) sub->SetInvisibleLayer(invisible);
}

// Parents are brought up to date before their children, and each object's transform before its
// visuals.
void MimicSubObject::OnMimicSubObject() {
  if (m_MimicTransform) m_MimicTransform->Mimic();
  for (IMimicComponent* c : m_MimicComponents) c->Mimic();
  for (MimicSubObject* sub : m_SubObjects) sub->OnMimicSubObject();
}

// ---- Copies -------------------------------------------------------------------------------------

void MimicObject::Awake() {
  m_MapTransform =
      engine::Ref<MapTransform>(SceneObjectUtils::MakeSureComponentExists<MapTransform>(*gameObject(), kCopyFlags));
}

void MimicObject::Bind(MimicReference& reference) {
  m_MimicReference = engine::Ref<MimicReference>(&reference);
  m_PaperSide = PaperSide::Front;
  m_VisualFoldIndex = -1;
}

// Only stores the state; OnPreMimic acts on it. The collisions pointer is a raw one, and the pool
// sets it anew for each copy, parked ones included, before placing.
void MimicObject::SetState(PaperSide side, PaperSheetCollisions* collisions, LevelSectionReference* section,
                           int foldIndex) {
  m_PaperSide = side;
  m_PaperSheetCollisions = collisions;
  m_LevelSectionReference = engine::Ref<LevelSectionReference>(section);
  m_VisualFoldIndex = foldIndex;
}

// Needs Bind first: without a live reference the tree is left untouched.
void MimicObject::Validate() {
  MimicReference* reference = m_MimicReference.Get();
  if (!reference) return;
  MimicSubObject::BuildSubObjects(*this, transform(), reference->transform(), m_SubObjects);
}

void MimicObject::OnPreMimic() {
  if (!enabled()) return;
  MimicReference* reference = m_MimicReference.Get();
  MapTransform* m = m_MapTransform.Get();
  const MapTransform* ref = reference ? reference->mapTransform() : nullptr;
  if (!m || !ref) return;
  // Mirroring needs the flap's collisions; without them the copy takes the reference's placement
  // unmirrored.
  if (m_PaperSide == PaperSide::Back && m_PaperSheetCollisions) {
    MapUtils::TransformByVisualFold(*m, *ref, *m_PaperSheetCollisions, m_VisualFoldIndex);
  } else {
    m->SetUseVisualPosition(true);
    m->Copy(*ref);
  }
  m->SetSide(m_PaperSide);
  // The side may not have changed: the scene transform is written all the same.
  m->UpdateTransform();
}

void MimicObject::OnMimic() {
  for (MimicSubObject* sub : m_SubObjects) sub->OnMimicSubObject();
}

void MimicObject::SetInvisibleLayer(bool invisible) {
  // Unlike the sub-objects, the root returns to the default layer and not to its reference's.
  const int layer = invisible ? MimicUtils::invisibleLayer() : MimicUtils::defaultLayer();
  if (layer >= 0) gameObject()->layer = layer;
  for (MimicSubObject* sub : m_SubObjects) sub->SetInvisibleLayer(invisible);
}

// ---- Pools --------------------------------------------------------------------------------------

MimicObjectPool::MimicObjectPool(MimicReference& reference, engine::Transform* parent)
    : m_Reference(&reference), m_Parent(parent ? parent->gameObject() : nullptr) {}

MimicObjectPool::~MimicObjectPool() { Dispose(); }

// Copies destroyed elsewhere are skipped through their empty refs. The list ends up empty, so the
// destructor's call after an explicit Dispose does nothing.
void MimicObjectPool::Dispose() {
  for (engine::Ref<MimicObject>& copy : m_MimicObjectList)
    if (MimicObject* c = copy.Get()) SceneObjectUtils::DestroyBranched(c->gameObject());
  m_MimicObjectList.clear();
  m_CurrentActorCount = 0;
}

// The order matters: the flags are set before Validate because the children read them from the
// root, and Bind comes first because Validate builds from the reference. The copy starts inactive
// until the pool hands it out.
void MimicObjectPool::CreateCopy() {
  MimicReference* reference = m_Reference.Get();
  engine::GameObject* parent = m_Parent.Get();
  const std::string name = "Mimic_{" + reference->gameObject()->Name() + "}";
  engine::GameObject* o = parent ? engine::GameObject::Create(name, &parent->transform())
                                 : engine::GameObject::Create(name, reference->gameObject()->scene());
  if (!o) return;
  o->hideFlags = kCopyFlags;
  MimicObject* copy = o->AddComponent<MimicObject>();
  copy->hideFlags = kCopyFlags;
  copy->Bind(*reference);
  m_MimicObjectList.emplace_back(copy);
  o->SetActive(false);
  copy->Validate();
}

// Grows but never shrinks: with 3 copies and a count of 1, the list stays at 3 and the actor count
// becomes 1. The actor count is the number wanted, even if creating copies fails.
void MimicObjectPool::Resize(int count) {
  m_CurrentActorCount = count;
  while (int(m_MimicObjectList.size()) < count) {
    const size_t before = m_MimicObjectList.size();
    CreateCopy();
    if (m_MimicObjectList.size() == before) break;  // the copy could not be made
  }
}

// For example, a reference that wants both sides and touches 2 flaps gives a count of 3: copy 0
// becomes the front, copies 1 and 2 the backs, and a fourth copy from a busier frame is parked.
void MimicObjectPool::OnPreMimic() {
  MimicReference* reference = m_Reference.Get();
  // The list is shared, so flaps found by the previous pool would otherwise take this pool's
  // copies.
  s_FoldStates.clear();
  int count = 0;
  LevelManager* levels = GlobalManagers::levelManager();
  LevelSectionReference* active = levels ? levels->GetActiveSection() : nullptr;
  const MapTransform* m = reference ? reference->mapTransform() : nullptr;
  const bool mimicking = reference && reference->isMimicking();
  // If any of these conditions fails, the count stays 0 and every copy is parked below.
  if (mimicking && m && m->mapPosition().isPaperPosition() && active) {
    MapUtils::RectToPolyline(reference->GetBoundsRect(), s_Polygon, kFoldMargin);
    s_Collisions.clear();
    levels->GetAllActiveSectionCollisions(s_Collisions, true);
    if (reference->wantsFront()) ++count;
    if (reference->wantsBack())
      for (PaperSheetCollisions* collisions : s_Collisions) {
        if (!collisions) continue;
        const int folds = int(collisions->visualCollisionFolds->size());
        for (int i = 0; i < folds; ++i)
          if (collisions->PolygonCollidingWithVisualFoldPolygon(s_Polygon, i, true)) {
            // Each touched flap gets its own entry, so one sheet can call for several back copies.
            s_FoldStates.push_back({collisions, i});
            ++count;
          }
      }
  } else {
    active = levels ? levels->GetActiveSection() : nullptr;
  }
  Resize(count);
  s_CurrentActorIndex = 0;
  // Falls below the count when copies could not be made; the front is served first, so the last
  // flaps go without.
  const int wanted = std::min(count, int(m_MimicObjectList.size()));
  // A count above 0 also proves that the reference, its map transform and the active section are
  // non-null, which the code below relies on.
  if (count > 0 && reference->wantsFront() && s_CurrentActorIndex < wanted) {
    MimicObject* copy = m_MimicObjectList[size_t(s_CurrentActorIndex)].Get();
    if (!copy->gameObject()->activeSelf()) copy->gameObject()->SetActive(true);
    // Drawn into the front picture of the sheet it stands on (the active section off any sheet).
    PaperSheet* own = reference->paperSheet();
    if (!own) own = MapUtils::GetPaperSheetByNodePosition(engine::Vector2(m->mapPosition().nodePosition));
    LevelSectionReference* section = own ? own->sectionReference() : nullptr;
    copy->SetState(PaperSide::Front, nullptr, section ? section : active, -1);
    ++s_CurrentActorIndex;
  }
  if (count > 0 && reference->wantsBack())
    for (const FoldState& state : s_FoldStates) {
      if (s_CurrentActorIndex >= wanted) break;
      MimicObject* copy = m_MimicObjectList[size_t(s_CurrentActorIndex)].Get();
      if (!copy->gameObject()->activeSelf()) copy->gameObject()->SetActive(true);
      PaperSheet* sheet = state.collisions->paperSheet;
      copy->SetState(PaperSide::Back, state.collisions, sheet ? sheet->sectionReference() : nullptr, state.foldIndex);
      ++s_CurrentActorIndex;
    }
  // Parked copies are reset to a plain front state, so none keeps a collisions pointer from an
  // earlier frame.
  for (size_t i = size_t(s_CurrentActorIndex); i < m_MimicObjectList.size(); ++i) {
    MimicObject* copy = m_MimicObjectList[i].Get();
    if (copy->gameObject()->activeSelf()) copy->gameObject()->SetActive(false);
    copy->SetState(PaperSide::Front, nullptr, active, -1);
  }
  // Runs after all states are set, since placing reads the side and flap just assigned.
  for (engine::Ref<MimicObject>& copy : m_MimicObjectList) copy.Get()->OnPreMimic();
}

void MimicObjectPool::OnMimic() {
  for (engine::Ref<MimicObject>& copy : m_MimicObjectList) copy.Get()->OnMimic();
}
