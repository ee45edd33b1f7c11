/*
 * Keeps one shared table of layer names, built on first use, in which a name's position is its
 * layer index. Lookups, masks and table replacement all go through it, so indices and masks
 * obtained before a replacement are not updated by it.
 */
#include "engine/scene/layer_mask.h"

#include <array>

#include "engine/base/format.h"

namespace engine {

namespace {
std::array<std::string, LayerMask::kLayerCount>& Table() {
  static std::array<std::string, LayerMask::kLayerCount> s_Table = {"Default", "UI", "Paper", "Actors"};
  return s_Table;
}
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  // Unnamed slots hold empty strings, so an empty name would otherwise match the first of them.
  if (name.empty()) return -1;
  const auto& table = Table();
  for (int i = 0; i < kLayerCount; ++i)
    if (table[size_t(i)] == name) return i;
  return -1;
}

const std::string& LayerMask::LayerToName(int layer) {
  static const std::string s_None;
  return layer >= 0 && layer < kLayerCount ? Table()[size_t(layer)] : s_None;
}

uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  uint32_t mask = 0;
  // With the built-in table, "UI" and "Paper" give 2 | 4 = 6; an unknown name becomes -1, whose
  // bit is 0.
  for (std::string_view name : names) mask |= LayerBit(NameToLayer(name));
  return mask;
}

bool LayerMask::SetLayerTable(const std::vector<std::string>& names, std::string& error) {
  if (names.size() > size_t(kLayerCount)) {
    error = "a layer table holds at most 32 layers";
    return false;
  }
  // Checked before anything is written, so a refused table changes nothing; empty names may
  // repeat.
  for (size_t i = 0; i < names.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (!names[i].empty() && names[i] == names[j]) {
        error = Format("layer '{0}' is named twice", names[i]);
        return false;
      }
  auto& table = Table();
  for (size_t i = 0; i < table.size(); ++i) table[i] = i < names.size() ? names[i] : std::string();
  return true;
}

void LayerMask::ResetTable() {
  std::string ignored;
  SetLayerTable({"Default", "UI", "Paper", "Actors"}, ignored);
}

}  // namespace engine
