#pragma once
// ObjectTemplate: an authored object hierarchy that can be placed any number of times.

#include <yaml-cpp/yaml.h>

#include "engine/assets/asset.h"

namespace engine {

class GameObject;
class Scene;
class Transform;

class ObjectTemplate : public Asset {
  PF_OBJECT(ObjectTemplate, Asset)

 public:
  // Places a copy in `parent`'s scene under it, or at the root of `scene` (the active scene when null).
  GameObject* Instantiate(Transform* parent = nullptr, Scene* scene = nullptr) const;

  YAML::Node objectNode;
};

}  // namespace engine
