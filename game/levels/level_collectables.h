#pragma once
// LevelCollectables: what the player has picked up in the loaded level: the keys (each with a
// used flag, since a key opens one door once) and the GUIDs of the level's collectables, in order
// of collection. Owned by the level instance and saved with the level's state.

#include <string>
#include <vector>

#include "game/core/save_records.h"

class LevelCollectables {
 public:
  using Key = SaveRecords::CollectedKey;
  // The save record of the lists, a field of the level's state.
  using Data = SaveRecords::LevelCollectablesData;

  // Records the key as collected and not used; nothing when it is recorded already.
  void AddKey(const std::string& guid);
  bool HasKey(const std::string& guid) const { return FindKey(guid) != nullptr; }
  // False for a key never collected.
  bool IsKeyUsed(const std::string& guid) const;
  // Meant for indices below keyCount; any other reads as an unused key rather than past the list.
  bool IsKeyUsed(int index) const { return index >= 0 && index < keyCount() && m_CollectedKeys[size_t(index)].used; }
  // Nothing for a key never collected.
  void SetKeyUsed(const std::string& guid, bool used);
  int keyCount() const { return int(m_CollectedKeys.size()); }

  void AddLevelCollectable(const std::string& guid);
  const std::vector<Key>& collectedKeys() const { return m_CollectedKeys; }
  const std::vector<std::string>& collectables() const { return m_Collectables; }

  void Capture(Data& data) const;
  // Both lists are emptied first, so a record without lists leaves them empty.
  void Restore(const Data& data);

 private:
  const Key* FindKey(const std::string& guid) const;

  std::vector<Key> m_CollectedKeys;
  std::vector<std::string> m_Collectables;
};
