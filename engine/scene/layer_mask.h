#pragma once
// LayerMask: the project's named layers. An object sits on one of 32 layers (GameObject::layer);
// the table gives each index its name, lookups go both ways, and a mask has the bit of each
// layer it names. The table is data ("layers.yaml" in the data folder, read with the catalogue);
// the built-in table stands until it is read (engine/serialize/layer_table.h).

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class LayerMask {
 public:
  static constexpr int kLayerCount = 32;

  // -1 for a name the table does not hold (and for the empty name).
  static int NameToLayer(std::string_view name);
  // Empty for an unnamed layer or an index outside 0 .. 31.
  static const std::string& LayerToName(int layer);
  // The bit of one layer; 0 outside 0 .. 31.
  static uint32_t LayerBit(int layer) { return layer >= 0 && layer < kLayerCount ? 1u << uint32_t(layer) : 0u; }
  // The bits of the named layers; an unknown name adds nothing.
  static uint32_t GetMask(std::initializer_list<std::string_view> names);

  // Replaces the table: entry i names layer i. False (and the table unchanged) with more than 32
  // entries or a name given twice.
  static bool SetLayerTable(const std::vector<std::string>& names, std::string& error);
  // Back to the built-in table: "Default" 0, "UI" 1, "Paper" 2, "Actors" 3.
  static void ResetTable();
};

}  // namespace engine
