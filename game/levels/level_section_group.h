#pragma once
// LevelSectionGroup: sections that are active together: when one of them becomes the active
// section, the whole group is active and the members' neighbours are the neighbours.

#include <vector>

#include "engine/scene/component.h"

namespace engine {
template <class C>
class Fields;
}
class LevelSectionReference;
class LevelSectionRegistry;

class LevelSectionGroup : public engine::Component {
  PF_OBJECT(LevelSectionGroup, engine::Component)

 public:
  bool Contains(const LevelSectionReference* section) const;
  // False for a member; else whether some member lists the section as a neighbour.
  bool IsNeighbor(const LevelSectionReference* section) const;
  // Appends, member by member and neighbour by neighbour, each neighbour that is no member and
  // not in the list yet.
  void GetNeighbors(std::vector<LevelSectionReference*>& out) const;
  const std::vector<engine::Ref<LevelSectionReference>>& sectionReferences() const { return m_LevelSectionReferences; }
  const std::vector<engine::Ref<LevelSectionReference>>& GetSections() const { return m_LevelSectionReferences; }
  bool registered() const { return m_Registered; }

  void AddSection(LevelSectionReference* section) { m_LevelSectionReferences.emplace_back(section); }

  static void DeclareFields(engine::Fields<LevelSectionGroup>& f);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  friend class LevelSectionRegistry;

  std::vector<engine::Ref<LevelSectionReference>> m_LevelSectionReferences;
  bool m_Registered = false;
};
