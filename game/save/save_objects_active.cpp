/*
 * Captures which of the listed objects are active as a map from GUID text to flag, and applies
 * such a map back to the list. CaptureState wraps the map in a YAMLObject, and the codec at the
 * end turns it into a YAML node and back. RestoreState walks the current list, not the saved map,
 * so a saved GUID that is no longer listed has no effect.
 */
#include "game/save/save_objects_active.h"

#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"

PF_REGISTER_TYPE(SaveObjectsActive, "Project.SaveObjectsActive", engine::Component)

namespace {
// The constant is there so that its initialiser registers the state type during static
// initialisation.
const bool kRegistered = StateTypes::Register<SaveObjectsActive::SaveState>("Project.SaveObjectsActive+SaveState");
}

void SaveObjectsActive::DeclareFields(engine::Fields<SaveObjectsActive>& f) {
  f.Add("m_ObjectsToSave", &SaveObjectsActive::m_ObjectsToSave);
}

YAMLObject SaveObjectsActive::CaptureState() {
  SaveState state;
  for (const auto& object : m_ObjectsToSave) {
    if (!object) continue;
    const bool active = object->gameObject()->activeInHierarchy();
    if (!state.objectActivations.Add(object->GUID().ToString(), active))
      engine::Log::Warning("'{0}' lists two objects of the GUID {1}; the last one's state is kept",
                           gameObject()->Name(), object->GUID().ToString());
    engine::Log::Info("Saving {0} as enabled: {1}", object->gameObject()->Name(), active ? "True" : "False");
  }
  return YAMLObject::Of(std::move(state));
}

void SaveObjectsActive::RestoreState(const YAMLObject& state) {
  const SaveState* saved = state.As<SaveState>();
  if (!saved) {
    engine::Log::Warning("'{0}' was given a state of type '{1}', not its own; ignoring...", gameObject()->Name(),
                         state.type());
    return;
  }
  for (const auto& object : m_ObjectsToSave) {
    if (!object) continue;
    const bool* active = saved->objectActivations.Find(object->GUID().ToString());
    // With {A: true, B: false} saved and A, B and C listed, A is shown, B is hidden by its flag
    // and C because no entry is found.
    object->gameObject()->SetActive(active && *active);
  }
}

namespace SaveYaml {

YAML::Node Codec<SaveObjectsActive::SaveState>::Write(const SaveObjectsActive::SaveState& v, Writer& w) {
  YAML::Node map = SaveYaml::Write(v.objectActivations, w);
  map.SetStyle(YAML::EmitterStyle::Flow);
  YAML::Node seq(YAML::NodeType::Sequence);
  seq.SetStyle(YAML::EmitterStyle::Flow);
  seq.push_back(map);
  return seq;
}

// Takes [] as no entries and [{...}] as one map; two items or a bare map are refused. Write gives
// the one-item form even for an empty state.
bool Codec<SaveObjectsActive::SaveState>::Read(const YAML::Node& n, SaveObjectsActive::SaveState& v, Reader& r,
                                               const std::string& path) {
  v = {};
  if (!n.IsSequence() || n.size() > 1) return r.Fail(path, "expected a list holding one map of GUIDs to true or false");
  if (n.size() == 0) return true;
  return SaveYaml::Read(n[0], v.objectActivations, r, path);
}

}  // namespace SaveYaml
