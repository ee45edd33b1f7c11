#pragma once
// Reading and writing hierarchies of objects as YAML: scene files, templates and Instantiate.
//
//   objects:
//     - name: Door
//       id: 1                      # local id, referenced by fields of this file
//       active: true
//       position: [0, 2, 0]
//       rotation: 90               # degrees about the view axis
//       components:
//         - type: Project.Door
//           id: 2
//           m_Key: 3               # a local id; a text names an asset
//       children: [...]

#include <string>
#include <unordered_map>
#include <vector>

#include <yaml-cpp/yaml.h>

#include "engine/scene/world.h"

namespace engine {

// Reads "<root>/<path>.scene" files.
class YamlSceneSource : public SceneSource {
 public:
  explicit YamlSceneSource(std::string root) : m_Root(std::move(root)) {}
  bool Exists(const std::string& path) const override;
  bool Read(const std::string& path, Scene& into, std::string& error) override;
  std::string FileOf(const std::string& path) const;

 private:
  std::string m_Root;
};

// Reads a parsed scene file (a map with an 'objects' list) into `into`; messages name `file`.
bool ReadSceneDocument(const YAML::Node& root, const std::string& file, Scene& into, std::string& error);

// Creates the objects of a list of object nodes in `scene` (under `parent` when given), with the
// lifecycle suspended so fields are in place before anything wakes. Returns false and fills
// `errors` (each naming file, object and field) when anything is wrong; nothing is left behind then.
// Negative local ids name objects outside the list (see WriteObjectList), found in `externals`.
using ExternalRefs = std::unordered_map<int64_t, Ref<Object>>;
bool ReadObjectList(const YAML::Node& list, Scene& scene, Transform* parent, const std::string& file,
                    std::vector<GameObject*>& roots, std::vector<std::string>& errors,
                    const ExternalRefs* externals = nullptr);

// Parses YAML text, turning a syntax error into a message naming the file and line. One file holds
// one document; a key given twice in one map is an error, and so is a document that would take more
// than kYamlNodeBudget nodes once its aliases are expanded (an alias bomb), so no reader is ever
// handed more than that.
inline constexpr uint64_t kYamlNodeBudget = 500'000;
bool ParseYaml(const std::string& text, const std::string& file, YAML::Node& out, std::string& error);
bool ParseYamlFile(const std::string& path, YAML::Node& out, std::string& error);
// The errors of a failed read as one message: the first ten, then how many more there were.
std::string JoinReadErrors(const std::vector<std::string>& errors, const std::string& file);

// The object nodes of these roots and their subtrees; references inside the set become local ids,
// references to assets become asset names. With `externals`, references to other objects get
// negative ids recorded there (for copies in memory); without, they are written as null.
YAML::Node WriteObjectList(const std::vector<const GameObject*>& roots, ExternalRefs* externals = nullptr);
std::string WriteScene(const Scene& scene);

// Copies an object and its subtree (references inside the copy point into the copy). The copy is
// woken at once when active.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
// Places the objects described by a template's object node.
GameObject* InstantiateNode(const YAML::Node& objectNode, const std::string& file, Scene* scene, Transform* parent,
                            std::string& error, const ExternalRefs* externals = nullptr);

}  // namespace engine
