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
  // Where the path was authored ("<file>: object 'A', component 'T', field 'f'"), for messages;
  // empty for references made in code.
  const std::string& origin() const { return m_Origin; }
  void SetOrigin(std::string origin) { m_Origin = std::move(origin); }
  // Whether the world's scene source has the scene (an empty path has nothing to load and passes);
  // when it has not, logs that the scene couldn't be loaded, naming where the path came from.
  bool CheckFound() const;
  operator const std::string&() const { return m_ScenePath; }

  // Kept for symmetry with the other serialisable records; nothing needs doing around a read.
  void OnBeforeSerialize() {}
  void OnAfterDeserialize() {}

  // The same scene, wherever it was named.
  bool operator==(const SceneReference& o) const { return m_ScenePath == o.m_ScenePath; }

 private:
  std::string m_ScenePath;
  std::string m_Origin;
};

template <>
struct engine::Codec<SceneReference> {
  static bool Read(const YAML::Node& n, SceneReference& v, ReadContext& ctx, const std::string& f);
  static YAML::Node Write(const SceneReference& v, WriteContext&) { return YAML::Node(v.scenePath()); }
};
