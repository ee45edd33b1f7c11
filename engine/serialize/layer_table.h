#pragma once
// The layer table as data: "layers.yaml" in the data folder holds `layers:`, the list of layer
// names by index (see engine/scene/layer_mask.h).

#include <string>

namespace engine {

// A folder without the file keeps the built-in table. False with the reason (and the table
// unchanged) on a malformed file.
bool LoadLayerTable(const std::string& dataRoot, std::string& error);

}  // namespace engine
