/*
 * Looks origami up in the authored table and counts them, in all or by world. Find and GetLevel
 * both go through IndexOf, a linear search that gives -1 for an unknown identity, and then choose
 * their own fallback. The counts walk the whole table on each call and store nothing, so they
 * follow what the level manager holds at that moment.
 */
#include "game/ui/origami_table.h"

#include "engine/serialize/reflect.h"
#include "game/host/global_managers.h"
#include "game/levels/level_manager.h"

void OrigamiTable::OrigamiInfo::DeclareFields(engine::Fields<OrigamiInfo>& f) {
  f.Add("level", &OrigamiInfo::level)
      .Add("nameLocTerm", &OrigamiInfo::nameLocTerm)
      .Add("bigSprite", &OrigamiInfo::bigSprite)
      .Add("smallSprite", &OrigamiInfo::smallSprite);
}

void OrigamiTable::Entry::DeclareFields(engine::Fields<Entry>& f) {
  f.Add("m_GUID", &Entry::m_GUID).Add("info", &Entry::info);
}

void OrigamiTable::DeclareFields(engine::Fields<OrigamiTable>& f) {
  f.Add("m_DefaultInfo", &OrigamiTable::m_DefaultInfo).Add("m_Table", &OrigamiTable::m_Table);
}

int OrigamiTable::IndexOf(const std::string& guid) const {
  if (guid.empty()) return -1;
  for (size_t i = 0; i < m_Table.size(); ++i)
    if (m_Table[i].m_GUID == guid) return int(i);
  // A second pass by value runs only when no row has the same text, so an exact text match wins
  // even over an earlier row of equal value.
  const ::Guid value = UniqueGUIDS::GetGUID(guid);
  for (size_t i = 0; i < m_Table.size(); ++i)
    if (m_Table[i].Value() == value) return int(i);
  return -1;
}

const OrigamiTable::OrigamiInfo& OrigamiTable::Find(const std::string& guid) const {
  const int i = IndexOf(guid);
  // The reference points into m_Table or m_DefaultInfo, so it must not be kept across a change to
  // either.
  return i >= 0 ? m_Table[size_t(i)].info : m_DefaultInfo;
}

LevelEnum OrigamiTable::GetLevel(const std::string& guid) const {
  const int i = IndexOf(guid);
  // An unknown identity gives Other here, whatever level m_DefaultInfo carries.
  return i >= 0 ? m_Table[size_t(i)].info.level : LevelEnum::Other;
}

bool OrigamiTable::IsCollected(const std::string& guid) {
  const LevelManager* levels = GlobalManagers::levelManager();
  return levels && !guid.empty() && levels->ContainsPersistentCollectable(guid);
}

int OrigamiTable::GetTotalOrigamiCollectedCount() const {
  int count = 0;
  for (const Entry& e : m_Table) count += IsCollected(e.m_GUID) ? 1 : 0;
  return count;
}

int OrigamiTable::GetOrigamiCount(LevelEnum level) const {
  int count = 0;
  for (const Entry& e : m_Table) count += e.info.level == level ? 1 : 0;
  return count;
}

int OrigamiTable::GetOrigamiCollectedCount(LevelEnum level) const {
  int count = 0;
  for (const Entry& e : m_Table) count += e.info.level == level && IsCollected(e.m_GUID) ? 1 : 0;
  return count;
}

void OrigamiTable::GetOrigamiGuidsForLevel(LevelEnum level, std::vector<std::string>& out) const {
  for (const Entry& e : m_Table)
    if (e.info.level == level) out.push_back(e.m_GUID);
}
