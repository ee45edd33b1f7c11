/*
 * Turns sorting layer names into signed ordering values and clears dead renderers out of the lists
 * that still hold them. The layer names and the registry of lists are process-wide state without
 * locking, so use them from one thread.
 */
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
  // Counts from Default, so the names Back, Default, Front give -1, 0, 1. Both sides are cast
  // first to keep the subtraction signed.
  return static_cast<int>(it - names.begin()) - static_cast<int>(DefaultIndex());
}

bool SortingLayers::Exists(std::string_view name) {
  auto& names = LayerNames();
  return std::find(names.begin(), names.end(), name) != names.end();
}

void SortingLayers::Set(const std::vector<std::string>& namesInOrder) {
  auto& names = LayerNames();
  // Values already stored in a renderer's sortingLayer do not follow a change of names.
  names = namesInOrder;
  if (std::find(names.begin(), names.end(), "Default") == names.end()) names.push_back("Default");
}

const std::vector<std::string>& SortingLayers::Names() { return LayerNames(); }

namespace {
// Never destroyed: lists held by other statics unregister during exit, in any order.
std::vector<std::vector<Renderable*>*>& Lists() {
  static auto* s_Lists = new std::vector<std::vector<Renderable*>*>();
  return *s_Lists;
}
}  // namespace

void RendererLists::Register(std::vector<Renderable*>* list) { Lists().push_back(list); }
void RendererLists::Unregister(std::vector<Renderable*>* list) { std::erase(Lists(), list); }
// Puts null in place instead of erasing, so sizes and positions hold for a loop walking the list,
// which must skip nulls.
void RendererLists::Forget(const Renderable* r) {
  for (std::vector<Renderable*>* list : Lists())
    std::replace(list->begin(), list->end(), const_cast<Renderable*>(r), static_cast<Renderable*>(nullptr));
}

Renderable::~Renderable() { RendererLists::Forget(this); }

int Renderable::RenderQueue() const { return material ? material->renderQueue : kTransparentQueue; }

}  // namespace engine
