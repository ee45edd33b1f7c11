#pragma once
// DataFileCache<T>: what the files of the data folder hold, by data path ("Cutscenes/Intro.timeline"),
// read on first use and kept for the run. A name outside the data folder (or a link leading out of
// it) is reported once; a file
// that fails to read is kept as null, so its loader's message is said once too.

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/log.h"
#include "engine/runtime/application.h"
#include "engine/serialize/data_path.h"

namespace engine {

template <class T>
class DataFileCache {
 public:
  // `load(file, dataPath)` reads the full path and logs its own failures; `kind` names the files in
  // messages ("Timeline").
  template <class Load>
  const T* Find(std::string_view dataPath, const char* kind, Load&& load) {
    // The full path is the key: tests point the data folder elsewhere between runs.
    std::string normal, file, why;
    if (!NormalizeDataPath(std::string(dataPath), normal) ||
        !ResolveDataFile(Application::dataPath(), normal, file, why)) {
      if (std::find(m_Refused.begin(), m_Refused.end(), dataPath) == m_Refused.end()) {
        m_Refused.emplace_back(dataPath);
        Log::Error("{0} '{1}' not loaded: {2}", kind, dataPath,
                   why.empty() ? std::string("the name is not a path inside the data folder") : why);
      }
      return nullptr;
    }
    for (const Entry& e : m_Loaded)
      if (e.file == file) return e.value.get();
    m_Loaded.push_back({file, load(file, normal)});
    return m_Loaded.back().value.get();
  }

 private:
  struct Entry {
    std::string file;
    std::unique_ptr<T> value;
  };
  std::vector<Entry> m_Loaded;
  std::vector<std::string> m_Refused;
};

}  // namespace engine
