#include "engine/render/renderable.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/render/material.h"

namespace engine {

namespace {
std::vector<std::string>& LayerNames() {
  static std::vector<std::string> s_Names = {"Default"};
  return s_Names;
}
size_t DefaultIndex() {
  auto& names = LayerNames();
  return static_cast<size_t>(std::find(names.begin(), names.end(), "Default") - names.begin());
}
}  // namespace

int SortingLayers::ValueOf(std::string_view name) {
  auto& names = LayerNames();
  auto it = std::find(names.begin(), names.end(), name);
  if (it == names.end()) {
    Log::Error("Sorting layer '{0}' does not exist: 'Default' is used", name);
    return 0;
  }
  return static_cast<int>(it - names.begin()) - static_cast<int>(DefaultIndex());
}

bool SortingLayers::Exists(std::string_view name) {
  auto& names = LayerNames();
  return std::find(names.begin(), names.end(), name) != names.end();
}

void SortingLayers::Set(const std::vector<std::string>& namesInOrder) {
  auto& names = LayerNames();
  names = namesInOrder;
  if (std::find(names.begin(), names.end(), "Default") == names.end()) names.push_back("Default");
}

const std::vector<std::string>& SortingLayers::Names() { return LayerNames(); }

int Renderable::RenderQueue() const { return material ? material->renderQueue : kTransparentQueue; }

}  // namespace engine
