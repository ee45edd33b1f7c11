#include "engine/serialize/data_path.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/base/format.h"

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

bool ResolveDataFile(const std::string& root, const std::string& name, std::string& file, std::string& error) {
  namespace fs = std::filesystem;
  std::string normal;
  if (!NormalizeDataPath(name, normal)) {
    error = Format("'{0}' is not a path inside the data folder", name);
    return false;
  }
  const fs::path folder = root.empty() ? fs::path(".") : fs::path(root);
  const fs::path joined = folder / normal;
  // Links are followed as far as the path exists; what is missing stays as written and fails to open.
  std::error_code ec;
  const fs::path base = fs::weakly_canonical(folder, ec);
  const fs::path real = ec ? fs::path() : fs::weakly_canonical(joined, ec);
  if (ec) {
    error = Format("'{0}' can't be resolved: {1}", name, ec.message());
    return false;
  }
  const fs::path inside = real.lexically_relative(base);
  if (inside.empty() || *inside.begin() == "..") {
    error = Format("'{0}' leads outside the data folder through a link", name);
    return false;
  }
  file = root.empty() ? normal : joined.string();
  return true;
}

bool ReadRegularFile(const std::string& path, size_t maxBytes, std::string& text, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (ec || !fs::exists(status)) {
    error = Format("{0}: can't open the file", path);
    return false;
  }
  if (fs::is_directory(status)) {
    error = Format("{0}: is a folder, not a file", path);
    return false;
  }
  if (!fs::is_regular_file(status)) {
    error = Format("{0}: not a regular file", path);
    return false;
  }
  const uintmax_t size = fs::file_size(path, ec);
  if (!ec && size > maxBytes) {
    error = Format("{0}: {1} bytes, more than the {2} a file may have", path, size, maxBytes);
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = Format("{0}: can't open the file", path);
    return false;
  }
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // A file that grew after the size was read is cut at the bound rather than read for ever.
  if (text.size() > maxBytes) text.resize(maxBytes);
  return true;
}

}  // namespace engine
