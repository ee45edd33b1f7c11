#pragma once
// Names of data files as the game gives them ("Scenes/Level1", "Managers/GameManager.asset"):
// paths relative to the data folder that must stay inside it.

#include <string>

namespace engine {

// The name in the one spelling the data index uses ("Scenes/./A" is "Scenes/A"); false when it is
// empty, absolute, or climbs out of the data folder through "..".
bool NormalizeDataPath(const std::string& name, std::string& out);

}  // namespace engine
