#include "engine/serialize/data_path.h"

#include <filesystem>

namespace engine {

bool NormalizeDataPath(const std::string& name, std::string& out) {
  namespace fs = std::filesystem;
  const fs::path path(name);
  if (name.empty() || path.has_root_path()) return false;
  // Normal form keeps ".." only at the front, where it would leave the folder.
  const fs::path normal = path.lexically_normal();
  if (normal.empty() || normal == "." || *normal.begin() == "..") return false;
  out = normal.generic_string();
  return true;
}

}  // namespace engine
