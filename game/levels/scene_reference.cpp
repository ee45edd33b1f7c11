#include "game/levels/scene_reference.h"

bool engine::Codec<SceneReference>::Read(const YAML::Node& n, SceneReference& v, ReadContext& ctx,
                                         const std::string& f) {
  std::string path;
  if (n && !ReadScalar(n, path)) {
    ctx.Error(f, "expected a scene path");
    return false;
  }
  v.SetScenePath(std::move(path));
  return true;
}
