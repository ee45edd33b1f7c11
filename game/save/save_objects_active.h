#pragma once
// SaveObjectsActive: a saveable component that keeps whether each of a list of objects is shown,
// each object named by its GUID.

#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "game/core/saveable_object.h"

namespace engine {
template <class C>
class Fields;
}

class SaveObjectsActive : public engine::Component, public ISaveableComponent {
  PF_OBJECT(SaveObjectsActive, engine::Component)

 public:
  // Written as a one-item flow list holding a flow map of GUID texts to true or false.
  struct SaveState {
    YAMLDictionary<std::string, bool> objectActivations;
    bool operator==(const SaveState&) const = default;
  };

  // Each listed object's GUID with whether it is active in the hierarchy. Two listed objects of
  // one GUID keep the last one's flag, with a warning.
  YAMLObject CaptureState() override;
  // Each listed object is shown or hidden as the state says; one the state does not name is hidden.
  void RestoreState(const YAMLObject& state) override;

  void SetObjectsToSave(std::vector<engine::Ref<GUIDBehaviour>> objects) { m_ObjectsToSave = std::move(objects); }
  static void DeclareFields(engine::Fields<SaveObjectsActive>& f);

 private:
  std::vector<engine::Ref<GUIDBehaviour>> m_ObjectsToSave;
};

namespace SaveYaml {
template <>
struct Codec<SaveObjectsActive::SaveState> {
  static YAML::Node Write(const SaveObjectsActive::SaveState& v, Writer& w);
  static bool Read(const YAML::Node& n, SaveObjectsActive::SaveState& v, Reader& r, const std::string& path);
};
}  // namespace SaveYaml
