/*
 * Keeps the registered sections and groups and works out, from one active section, which sections
 * are active and which neighbour them. Searches scan the lists in registration order and return
 * the first match. SetActive and ClearActive rebuild both derived sets, but registering does not,
 * so a group registered after its section became active shows in them only at the next rebuild.
 * The lists hold references that can come to read as null, so walks that follow an entry check it
 * first.
 */
#include "game/levels/level_section_registry.h"

#include <algorithm>

#include "engine/scene/game_object.h"
#include "game/core/list_pool.h"
#include "game/levels/level_section_group.h"
#include "game/levels/level_section_reference.h"
#include "game/levels/section_sheet.h"

namespace {
// Compares the objects the references resolve to, and returns an iterator so that Remove can erase
// at that place.
template <class T>
auto Find(std::vector<engine::Ref<T>>& list, const T* item) {
  return std::find_if(list.begin(), list.end(), [&](const engine::Ref<T>& r) { return r.Get() == item; });
}
}  // namespace

template <class T>
void LevelSectionRegistry::Add(std::vector<engine::Ref<T>>& list, T& item) {
  // Registering twice leaves one entry, so a single Remove takes the item out.
  if (Find(list, &item) != list.end()) return;
  list.emplace_back(&item);
  item.m_Registered = true;
}

template <class T>
void LevelSectionRegistry::Remove(std::vector<engine::Ref<T>>& list, T& item) {
  auto it = Find(list, &item);
  if (it == list.end()) return;
  // Erasing moves the later entries down by one, so an index from IndexOf holds only until the
  // next removal.
  list.erase(it);
  item.m_Registered = false;
}

void LevelSectionRegistry::Register(LevelSectionReference& section) { Add(m_LevelSections, section); }
void LevelSectionRegistry::Unregister(LevelSectionReference& section) { Remove(m_LevelSections, section); }
void LevelSectionRegistry::RegisterGroup(LevelSectionGroup& group) { Add(m_LevelSectionGroups, group); }
void LevelSectionRegistry::UnregisterGroup(LevelSectionGroup& group) { Remove(m_LevelSectionGroups, group); }

void LevelSectionRegistry::Clear() {
  // The flags are reset before the lists are emptied, because the items are reached through the
  // lists. The active section and its derived sets are left as they are; ClearActive resets those.
  for (auto& s : m_LevelSections)
    if (s) s->m_Registered = false;
  for (auto& g : m_LevelSectionGroups)
    if (g) g->m_Registered = false;
  m_LevelSections.clear();
  m_LevelSectionGroups.clear();
}

LevelSectionReference* LevelSectionRegistry::GetByIndex(int index) const {
  if (index < 0 || index >= count()) return nullptr;
  // An index in range can still give null, when the section registered there has gone.
  return m_LevelSections[size_t(index)].Get();
}

int LevelSectionRegistry::IndexOf(const LevelSectionReference* section) const {
  if (!section) return -1;
  for (size_t i = 0; i < m_LevelSections.size(); ++i)
    if (m_LevelSections[i].Get() == section) return int(i);
  return -1;
}

LevelSectionReference* LevelSectionRegistry::GetByName(std::string_view objectName) const {
  for (const auto& s : m_LevelSections)
    if (s && s->gameObject()->Name() == objectName) return s.Get();
  return nullptr;
}

LevelSectionReference* LevelSectionRegistry::GetByScenePath(std::string_view scenePath) const {
  for (const auto& s : m_LevelSections)
    if (s && s->sceneReference().scenePath() == scenePath) return s.Get();
  return nullptr;
}

LevelSectionReference* LevelSectionRegistry::GetByNodePosition(engine::Vector2 node) const {
  for (const auto& s : m_LevelSections) {
    const SectionSheet* sheet = s ? s->sectionSheet() : nullptr;
    // Where sheets overlap, the section registered first wins.
    if (sheet && sheet->ContainsNodePosition(node)) return s.Get();
  }
  return nullptr;
}

bool LevelSectionRegistry::IsSectionPartOfGroup(const LevelSectionReference* section, LevelSectionGroup*& group) const {
  group = nullptr;
  if (!section) return false;
  for (const auto& g : m_LevelSectionGroups) {
    if (g && g->Contains(section)) {
      group = g.Get();
      return true;
    }
  }
  return false;
}

void LevelSectionRegistry::GetAllGroupedPaperSheetsInSectionReference(LevelSectionReference* section,
                                                                      std::vector<LevelSectionReference*>& out) const {
  // A member whose section went with its scene reads as null: callers walk the list unchecked.
  LevelSectionGroup* group = nullptr;
  // Results are appended to what the list already holds. A grouped section yields its whole group
  // in authored order, an ungrouped one yields itself, and null yields nothing.
  if (IsSectionPartOfGroup(section, group)) {
    for (const auto& member : group->sectionReferences())
      if (member) out.push_back(member.Get());
    return;
  }
  if (section) out.push_back(section);
}

bool LevelSectionRegistry::SetActive(LevelSectionReference* section) {
  // A reference whose section has gone reads as null, just like one never set, and WasSet() tells
  // the two apart. Setting null after the active section has gone therefore still rebuilds the
  // sets and returns true, while setting null when nothing was active returns false.
  if (section == m_ActiveSectionReference.Get() && (section || !m_ActiveSectionReference.WasSet())) return false;
  m_ActiveSectionReference = engine::Ref<LevelSectionReference>(section);
  RebuildSets();
  return true;
}

void LevelSectionRegistry::ClearActive() {
  m_ActiveSectionReference = nullptr;
  RebuildSets();
}

void LevelSectionRegistry::RebuildSets() {
  // Both sets are emptied before the early return, so no active section means no active neighbours
  // either.
  m_ActiveSectionReferences.clear();
  m_ActiveNeighboringSectionReferences.clear();
  LevelSectionReference* active = m_ActiveSectionReference.Get();
  if (!active) return;
  LevelSectionGroup* group = nullptr;
  if (IsSectionPartOfGroup(active, group)) {
    // The active section gets in as a member, since its membership is what found the group.
    for (const auto& member : group->sectionReferences()) AddOnce(m_ActiveSectionReferences, member.Get());
    ListPool<LevelSectionReference*>::List neighbours = ListPool<LevelSectionReference*>::Get();
    group->GetNeighbors(*neighbours);
    for (LevelSectionReference* n : *neighbours) AddOnce(m_ActiveNeighboringSectionReferences, n);
    // The pooled list goes back before the return; the set holds its own references and does not
    // depend on it.
    ListPool<LevelSectionReference*>::Release(neighbours);
    return;
  }
  AddOnce(m_ActiveSectionReferences, active);
  // Only the neighbours that the active section itself lists count, not sections that list it.
  for (const auto& n : active->neighbors()) AddOnce(m_ActiveNeighboringSectionReferences, n.Get());
}

void LevelSectionRegistry::AddOnce(std::vector<engine::Ref<LevelSectionReference>>& set,
                                   LevelSectionReference* section) {
  // Null is dropped here, so callers can pass the result of Get() unchecked.
  if (section && !Holds(set, section)) set.emplace_back(section);
}

bool LevelSectionRegistry::Holds(const std::vector<engine::Ref<LevelSectionReference>>& set,
                                 const LevelSectionReference* section) {
  // Entries whose section has gone also read as null, so without this test a null argument would
  // match one of them.
  if (!section) return false;
  return std::any_of(set.begin(), set.end(), [&](const auto& r) { return r.Get() == section; });
}

bool LevelSectionRegistry::IsSectionActive(const LevelSectionReference* section, bool considerNeighbors) const {
  return Holds(m_ActiveSectionReferences, section) ||
         (considerNeighbors && Holds(m_ActiveNeighboringSectionReferences, section));
}

void LevelSectionRegistry::GetAllActiveSections(std::vector<LevelSectionReference*>& out, bool includeNeighbors) const {
  // Active sections come before neighbours, and both are appended without clearing the list.
  for (const auto& s : m_ActiveSectionReferences)
    if (s) out.push_back(s.Get());
  if (!includeNeighbors) return;
  for (const auto& s : m_ActiveNeighboringSectionReferences)
    if (s) out.push_back(s.Get());
}

LevelSectionGroup* LevelSectionRegistry::GetLevelSectionGroup() const {
  LevelSectionGroup* group = nullptr;
  // The returned flag can be ignored, because the group is set to null whenever none matches.
  IsSectionPartOfGroup(activeSection(), group);
  return group;
}

bool LevelSectionRegistry::GetActivePapersBoundsRect(engine::Rect& bounds) const {
  LevelSectionReference* active = activeSection();
  // Returning false leaves the caller's bounds untouched.
  if (!active) return false;
  ListPool<LevelSectionReference*>::List grouped = ListPool<LevelSectionReference*>::Get();
  GetAllGroupedPaperSheetsInSectionReference(active, *grouped);
  bool any = false;
  float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  for (LevelSectionReference* s : *grouped) {
    if (!s) continue;
    const engine::RectInt r = s->cameraRect();
    // The first rectangle sets the starting extremes instead of the zeros above: for a single
    // sheet from x 5 to 15, a minimum taken against 0 would stretch the bounds back to 0.
    if (!any) {
      xMin = float(r.xMin()), yMin = float(r.yMin()), xMax = float(r.xMax()), yMax = float(r.yMax());
      any = true;
      continue;
    }
    xMin = std::min(xMin, float(r.xMin()));
    yMin = std::min(yMin, float(r.yMin()));
    xMax = std::max(xMax, float(r.xMax()));
    yMax = std::max(yMax, float(r.yMax()));
  }
  ListPool<LevelSectionReference*>::Release(grouped);
  // Converts corners to a position and a size: sheets from x -5 to 5 and from 5 to 15 give xMin -5
  // and width 15 - (-5) = 20.
  if (any) bounds = engine::Rect(xMin, yMin, xMax - xMin, yMax - yMin);
  return any;
}
