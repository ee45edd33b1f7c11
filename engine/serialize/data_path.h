#pragma once
// Names of data files as the game gives them ("Scenes/Level1", "Managers/GameManager.asset"):
// paths relative to the data folder that must stay inside it.

#include <cstddef>
#include <string>

namespace engine {

// The name in the one spelling the data index uses ("Scenes/./A" is "Scenes/A"); false when it is
// empty, absolute, or climbs out of the data folder through "..".
bool NormalizeDataPath(const std::string& name, std::string& out);

// The file on disk that a name found in data stands for, below `root` (the data folder; empty is the
// working folder). Every reader opens what data names through this: false, with the reason in
// `error`, when the name is not a path inside the folder (NormalizeDataPath) or when a symbolic link
// on its way leads outside it. The reason names the value only; the caller adds its file and field.
bool ResolveDataFile(const std::string& root, const std::string& name, std::string& file, std::string& error);

// The most a data file may hold: far above any the game ships, far below what would run it out of memory.
inline constexpr size_t kDataFileMaxBytes = size_t(64) << 20;

// The whole of a regular file of at most `maxBytes`; false, with "{path}: ..." in `error`, for one
// that is missing, a folder, a device or pipe (which would never end or never begin), or too big.
bool ReadRegularFile(const std::string& path, size_t maxBytes, std::string& text, std::string& error);

}  // namespace engine
