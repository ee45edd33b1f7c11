#pragma once
// Saveable scene objects: a `SaveableObject` on a scene object collects the states of the
// components beside it that implement `ISaveableComponent`, by component type, and the level
// instance saves that map under the object's GUID. Saveable objects register when they start and
// leave the registry when they are destroyed.

#include <vector>

#include "engine/base/object.h"
#include "game/core/guid_behaviour.h"
#include "game/core/yaml_dictionary.h"

// A component whose state its object's SaveableObject saves. The state is a registered state type
// (StateTypes), wrapped with YAMLObject::Of.
class ISaveableComponent {
 public:
  virtual YAMLObject CaptureState() = 0;
  // Given the state this component's type captured last time.
  virtual void RestoreState(const YAMLObject& state) = 0;

 protected:
  ~ISaveableComponent() = default;
};

class SaveableObject : public GUIDBehaviour {
  PF_OBJECT(SaveableObject, GUIDBehaviour)

 public:
  // The states of the saveable components on this object, in the object's component order; two
  // components of one type keep the last one's state.
  YAMLTypeObjectMap CaptureState() const;
  // Each saveable component that has an entry for its type is given it; the others are left alone.
  void RestoreState(const YAMLTypeObjectMap& state) const;

  // The started saveable objects, in the order they started; destroyed ones are gone.
  static const std::vector<engine::Ref<SaveableObject>>& saveableObjects() { return s_SaveableObjects; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  static std::vector<engine::Ref<SaveableObject>> s_SaveableObjects;
};
