#pragma once
// LevelSectionRegistry: the level manager's record of the loaded level's sections and groups, the
// active section and the two sets derived from it: the active sections (the active one, or its
// whole group) and their neighbours. The manager adds the busy test, the map reset and the
// change event around it.
//
// Sections are kept in registration order (a section's index there is its section index).
// The sets enumerate in the order their members were added. Destroyed sections read as null and
// are never reported as members.

#include <string_view>
#include <vector>

#include "engine/base/object.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "game/levels/level_section_reference.h"

class LevelSectionGroup;

class LevelSectionRegistry {
 public:
  // Registration appends and sets the item's flag; an item already registered is not added again.
  void Register(LevelSectionReference& section);
  // Removes the first occurrence and clears the flag; nothing for an item not registered.
  void Unregister(LevelSectionReference& section);
  void RegisterGroup(LevelSectionGroup& group);
  void UnregisterGroup(LevelSectionGroup& group);
  // Clears the flag of every registered item still alive and empties the lists (end of play).
  void Clear();

  int count() const { return int(m_LevelSections.size()); }
  // The caller keeps the index within 0 to count - 1.
  LevelSectionReference* GetByIndex(int index) const;
  // -1 when the section is not registered.
  int IndexOf(const LevelSectionReference* section) const;
  // The first registered section whose object bears the name.
  LevelSectionReference* GetByName(std::string_view objectName) const;
  // The first registered section whose scene path equals the path.
  LevelSectionReference* GetByScenePath(std::string_view scenePath) const;
  // The first registered section whose sheet holds the node: inside its rectangle (maximum edges
  // excluded) and, for a sheet of other than four points, its outline.
  LevelSectionReference* GetByNodePosition(engine::Vector2 node) const;

  // The first registered group containing the section; false and null for null or none.
  bool IsSectionPartOfGroup(const LevelSectionReference* section, LevelSectionGroup*& group) const;
  // The group's members in order, or the section alone; appended to `out`.
  void GetAllGroupedPaperSheetsInSectionReference(LevelSectionReference* section,
                                                  std::vector<LevelSectionReference*>& out) const;

  LevelSectionReference* activeSection() const { return m_ActiveSectionReference.Get(); }
  // Stores the section and rebuilds the sets; false (and nothing rebuilt) when it is already active.
  bool SetActive(LevelSectionReference* section);
  // Forgets the active section and empties both sets.
  void ClearActive();
  bool IsSectionActive(const LevelSectionReference* section, bool considerNeighbors) const;
  // Appends the active set, then the neighbour set when asked.
  void GetAllActiveSections(std::vector<LevelSectionReference*>& out, bool includeNeighbors) const;
  // The first registered group containing the active section.
  LevelSectionGroup* GetLevelSectionGroup() const;
  // The union of the sheet rectangles of the sections grouped with the active one.
  bool GetActivePapersBoundsRect(engine::Rect& bounds) const;

  const std::vector<engine::Ref<LevelSectionReference>>& activeSet() const { return m_ActiveSectionReferences; }
  const std::vector<engine::Ref<LevelSectionReference>>& neighbourSet() const {
    return m_ActiveNeighboringSectionReferences;
  }

 private:
  template <class T>
  static void Add(std::vector<engine::Ref<T>>& list, T& item);
  template <class T>
  static void Remove(std::vector<engine::Ref<T>>& list, T& item);
  void RebuildSets();
  static void AddOnce(std::vector<engine::Ref<LevelSectionReference>>& set, LevelSectionReference* section);
  static bool Holds(const std::vector<engine::Ref<LevelSectionReference>>& set, const LevelSectionReference* section);

  std::vector<engine::Ref<LevelSectionReference>> m_LevelSections;
  std::vector<engine::Ref<LevelSectionGroup>> m_LevelSectionGroups;
  engine::Ref<LevelSectionReference> m_ActiveSectionReference;
  std::vector<engine::Ref<LevelSectionReference>> m_ActiveSectionReferences;
  std::vector<engine::Ref<LevelSectionReference>> m_ActiveNeighboringSectionReferences;
};
