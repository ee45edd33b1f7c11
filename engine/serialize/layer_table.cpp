/*
 * Reads the layer names from "layers.yaml" in the data folder and hands them to LayerMask. A
 * missing file counts as success. The whole list is parsed before the table is touched, so a bad
 * entry changes nothing.
 */
#include "engine/serialize/layer_table.h"

#include <filesystem>
#include <vector>

#include "engine/base/format.h"
#include "engine/scene/layer_mask.h"
#include "engine/serialize/reflect.h"
#include "engine/serialize/scene_io.h"

namespace engine {

bool LoadLayerTable(const std::string& dataRoot, std::string& error) {
  const std::string file = (std::filesystem::path(dataRoot) / "layers.yaml").string();
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return true;
  YAML::Node root;
  if (!ParseYamlFile(file, root, error)) return false;
  const YAML::Node list = root.IsMap() ? root["layers"] : YAML::Node();
  if (!list || !list.IsSequence()) {
    error = Format("{0}: expected a list 'layers' of layer names", file);
    return false;
  }
  std::vector<std::string> names;
  for (const YAML::Node& n : list) {
    std::string name;
    // A null entry passes as an empty name and is still pushed, so later names keep their index
    // and names.size() is the index of the entry being read.
    if (!n.IsNull() && !ReadScalar(n, name)) {
      error = Format("{0}: layer {1} is not a name", file, names.size());
      return false;
    }
    names.push_back(name);
  }
  std::string why;
  if (!LayerMask::SetLayerTable(names, why)) {
    error = Format("{0}: {1}", file, why);
    return false;
  }
  return true;
}

}  // namespace engine
