/*
 * Reads a scene path together with the place it was authored, so that a later failed lookup can
 * name both.
 */
#include "game/levels/scene_reference.h"

#include "engine/base/log.h"
#include "engine/scene/world.h"

bool engine::Codec<SceneReference>::Read(const YAML::Node& n, SceneReference& v, ReadContext& ctx,
                                         const std::string& f) {
  std::string path;
  // An absent node is no error: it leaves the path empty, which CheckFound accepts.
  if (n && !ReadScalar(n, path)) {
    ctx.Error(f, "expected a scene path");
    return false;
  }
  v.SetScenePath(std::move(path));
  v.SetOrigin(ctx.Where(f));
  return true;
}

bool SceneReference::CheckFound() const {
  const engine::SceneSource* source = engine::World::Get().sceneSource();
  // Without a scene source nothing can be checked, so the reference passes.
  if (m_ScenePath.empty() || !source || source->Exists(m_ScenePath)) return true;
  if (m_Origin.empty())
    engine::Log::Error("Scene '{0}' couldn't be loaded because it was not found", m_ScenePath);
  else
    engine::Log::Error("Scene '{0}' couldn't be loaded because it was not found; {1} names it", m_ScenePath, m_Origin);
  return false;
}
