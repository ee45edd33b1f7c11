/*
 * Answers membership and neighbour questions for a set of sections by walking its member list, and
 * announces the group to the level manager in Awake. Neighbours are taken relative to the whole
 * group, so members that list each other do not count.
 */
#include "game/levels/level_section_group.h"

#include <algorithm>

#include "engine/serialize/reflect.h"
#include "game/host/global_managers.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_section_reference.h"

PF_REGISTER_TYPE(LevelSectionGroup, "Project.LevelSectionGroup", engine::Component)

void LevelSectionGroup::DeclareFields(engine::Fields<LevelSectionGroup>& f) {
  f.Add("m_LevelSectionReferences", &LevelSectionGroup::m_LevelSectionReferences);
}

bool LevelSectionGroup::Contains(const LevelSectionReference* section) const {
  // A member whose section has gone reads as null, so a null argument must be refused here or it
  // would match that member.
  if (!section) return false;
  return std::any_of(m_LevelSectionReferences.begin(), m_LevelSectionReferences.end(),
                     [&](const auto& m) { return m.Get() == section; });
}

bool LevelSectionGroup::IsNeighbor(const LevelSectionReference* section) const {
  if (!section || Contains(section)) return false;
  return std::any_of(m_LevelSectionReferences.begin(), m_LevelSectionReferences.end(),
                     [&](const auto& m) { return m && m->IsNeighboring(section); });
}

void LevelSectionGroup::GetNeighbors(std::vector<LevelSectionReference*>& out) const {
  for (const auto& member : m_LevelSectionReferences) {
    if (!member) continue;
    for (const auto& n : member->neighbors()) {
      LevelSectionReference* s = n.Get();
      // If two members list each other and both list a third section, only the third is appended,
      // and once. Entries the caller already had in the list also block a repeat.
      if (!s || Contains(s) || std::find(out.begin(), out.end(), s) != out.end()) continue;
      out.push_back(s);
    }
  }
}

void LevelSectionGroup::Awake() {
  if (LevelManager* levels = GlobalManagers::levelManager()) levels->RegisterLevelSectionGroup(*this);
}

void LevelSectionGroup::OnDestroy() {
  if (!GlobalManagers::isPlaying()) return;
  if (LevelManager* levels = GlobalManagers::levelManager()) levels->UnregisterLevelSectionGroup(*this);
}
