#pragma once
// GUIDBehaviour: the scene component that gives an object its stable identity, by which other
// objects and the save data name it. The authored text is parsed once (UniqueGUIDS) and cached.

#include <string>

#include "engine/scene/component.h"
#include "game/core/guid.h"

namespace engine {
template <class C>
class Fields;
}

class GUIDBehaviour : public engine::Component {
  PF_OBJECT(GUIDBehaviour, engine::Component)

 public:
  static void DeclareFields(engine::Fields<GUIDBehaviour>& f);

  Guid GUID() const { return UniqueGUIDS::GetGUID(m_GUID, m_Guid); }
  const std::string& guidString() const { return m_GUID; }
  // A new text drops the cached parse.
  void SetGUIDString(const std::string& text) {
    m_GUID = text;
    m_Guid = Guid{};
  }

 private:
  std::string m_GUID;
  mutable Guid m_Guid;
};
