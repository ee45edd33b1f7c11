/*
 * Keeps two lists in order of collection, whose add methods skip a GUID already present, and
 * copies both whole into and out of the save record.
 */
#include "game/levels/level_collectables.h"

#include <algorithm>

#include "engine/serialize/reflect.h"

const LevelCollectables::Key* LevelCollectables::FindKey(const std::string& guid) const {
  // The result points into the vector, so it holds only until the next AddKey or Restore.
  auto it = std::find_if(m_CollectedKeys.begin(), m_CollectedKeys.end(), [&](const Key& k) { return k.GUID == guid; });
  return it == m_CollectedKeys.end() ? nullptr : &*it;
}

void LevelCollectables::AddKey(const std::string& guid) {
  if (!HasKey(guid)) m_CollectedKeys.push_back({guid, false});
}

bool LevelCollectables::IsKeyUsed(const std::string& guid) const {
  const Key* key = FindKey(guid);
  return key && key->used;
}

void LevelCollectables::SetKeyUsed(const std::string& guid, bool used) {
  // The list itself is not const in this method, so the const that FindKey adds may be cast away.
  if (const Key* key = FindKey(guid)) const_cast<Key*>(key)->used = used;
}

void LevelCollectables::AddLevelCollectable(const std::string& guid) {
  if (std::find(m_Collectables.begin(), m_Collectables.end(), guid) == m_Collectables.end())
    m_Collectables.push_back(guid);
}

void LevelCollectables::Capture(Data& data) const {
  data.collectables = m_Collectables;
  data.collectedKeys = m_CollectedKeys;
}

void LevelCollectables::Restore(const Data& data) {
  m_CollectedKeys = data.collectedKeys;
  m_Collectables = data.collectables;
}
