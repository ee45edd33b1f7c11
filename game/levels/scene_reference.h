#pragma once
// SceneReference: a scene named by the path the world loads it by ("Scenes/Levels/Village").
// Authored as the path text.

#include <string>
#include <utility>

#include "engine/serialize/reflect.h"

class SceneReference {
 public:
  SceneReference() = default;
  explicit SceneReference(std::string path) : m_ScenePath(std::move(path)) {}

  const std::string& scenePath() const { return m_ScenePath; }
  void SetScenePath(std::string path) { m_ScenePath = std::move(path); }
  operator const std::string&() const { return m_ScenePath; }

  // Kept for symmetry with the other serialisable records; nothing needs doing around a read.
  void OnBeforeSerialize() {}
  void OnAfterDeserialize() {}

  bool operator==(const SceneReference&) const = default;

 private:
  std::string m_ScenePath;
};

template <>
struct engine::Codec<SceneReference> {
  static bool Read(const YAML::Node& n, SceneReference& v, ReadContext& ctx, const std::string& f);
  static YAML::Node Write(const SceneReference& v, WriteContext&) { return YAML::Node(v.scenePath()); }
};
