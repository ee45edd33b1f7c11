#pragma once
// OrigamiTable: the catalogue of the origami figures hidden in the worlds, authored in the menu
// manager's asset: for each origami's identity its world, its name term (its description term is
// the name term followed by ":desc") and its pictures. It answers how many origami exist and how
// many are found, in all or in one world; whether one is found is the level manager's game-wide
// list of persistent collectables, asked each time. An identity not in the table gets the default
// entry's terms and pictures.

#include <string>
#include <vector>

#include "game/core/guid.h"
#include "game/levels/level_enum.h"

namespace engine {
template <class C>
class Fields;
}

class OrigamiTable {
 public:
  struct OrigamiInfo {
    LevelEnum level = LevelEnum::Other;
    std::string nameLocTerm;
    // The pictures, by sprite name.
    std::string bigSprite, smallSprite;
    static void DeclareFields(engine::Fields<OrigamiInfo>& f);
  };
  // An entry: the identity as authored (the hyphenated form, or any text an actor carries) and
  // its info.
  struct Entry {
    std::string m_GUID;
    OrigamiInfo info;
    ::Guid Value() const { return UniqueGUIDS::GetGUID(m_GUID); }
    static void DeclareFields(engine::Fields<Entry>& f);
  };

  OrigamiInfo m_DefaultInfo;
  std::vector<Entry> m_Table;

  const std::string& GetNameLocTerm(const std::string& guid) const { return Find(guid).nameLocTerm; }
  std::string GetDescriptionLocTerm(const std::string& guid) const { return GetNameLocTerm(guid) + ":desc"; }
  const std::string& GetSpriteBig(const std::string& guid) const { return Find(guid).bigSprite; }
  const std::string& GetSpriteSmall(const std::string& guid) const { return Find(guid).smallSprite; }
  // The world of an origami; Other for an identity not in the table.
  LevelEnum GetLevel(const std::string& guid) const;
  bool isOrigami(const std::string& guid) const { return IndexOf(guid) >= 0; }
  int GetTotalOrigamiCount() const { return int(m_Table.size()); }
  int GetTotalOrigamiCollectedCount() const;
  int GetOrigamiCount(LevelEnum level) const;
  int GetOrigamiCollectedCount(LevelEnum level) const;
  // Appends the identities of the world's origami, in table order.
  void GetOrigamiGuidsForLevel(LevelEnum level, std::vector<std::string>& out) const;
  // Whether the level manager holds the identity as a found persistent collectable.
  static bool IsCollected(const std::string& guid);

  static void DeclareFields(engine::Fields<OrigamiTable>& f);

 private:
  // Identities match by their value (a text and its hyphenated form are the same origami).
  int IndexOf(const std::string& guid) const;
  const OrigamiInfo& Find(const std::string& guid) const;
};
