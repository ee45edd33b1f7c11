#pragma once
// How a list of culled renderers is drawn: in which order (DrawingSettings) and which of them
// (FilteringSettings).

#include <climits>
#include <cstdint>

#include "engine/math/vector3.h"
#include "engine/render/material.h"

namespace engine {

enum class SortingCriteria : uint32_t {
  None = 0,
  SortingLayer = 1,  // sorting layer, then order in layer (sorting groups as one item)
  RenderQueue = 2,
  BackToFront = 4,  // farther along the sort axis first
  QuantizedFrontToBack = 8,  // nearer first
  OptimizeStateChanges = 16,  // same material next to each other where nothing else decides
  CommonOpaque = SortingLayer | RenderQueue | QuantizedFrontToBack | OptimizeStateChanges,
  CommonTransparent = SortingLayer | RenderQueue | BackToFront | OptimizeStateChanges,
};
constexpr SortingCriteria operator|(SortingCriteria a, SortingCriteria b) {
  return SortingCriteria(uint32_t(a) | uint32_t(b));
}
constexpr bool HasCriterion(SortingCriteria set, SortingCriteria c) { return (uint32_t(set) & uint32_t(c)) != 0; }

struct DrawingSettings {
  SortingCriteria criteria = SortingCriteria::CommonTransparent;
  // Distances are measured from `cameraPosition` along `sortAxis` (the view direction unless a
  // custom axis is given, such as "up" for objects that stand on the ground).
  Vector3 cameraPosition;
  Vector3 sortAxis{0, 0, 1};
  // Draws every renderer with this material in place of its own (its property block is kept).
  const Material* overrideMaterial = nullptr;
};

struct RenderQueueRange {
  int lowerBound = 0;
  int upperBound = 5000;
  static constexpr RenderQueueRange All() { return {0, 5000}; }
  static constexpr RenderQueueRange Opaque() { return {0, kFirstTransparentQueue - 1}; }
  static constexpr RenderQueueRange Transparent() { return {kFirstTransparentQueue, 5000}; }
  constexpr bool Contains(int q) const { return q >= lowerBound && q <= upperBound; }
};

// Both ends included.
struct SortingLayerRange {
  int lowerBound = INT_MIN;
  int upperBound = INT_MAX;
  static constexpr SortingLayerRange All() { return {}; }
  constexpr bool Contains(int v) const { return v >= lowerBound && v <= upperBound; }
};

struct FilteringSettings {
  RenderQueueRange renderQueueRange = RenderQueueRange::All();
  uint32_t layerMask = 0xFFFFFFFFu;  // object layers
  uint32_t renderingLayerMask = 0xFFFFFFFFu;  // drawn when it shares a bit with the renderer's
  SortingLayerRange sortingLayerRange;
};

}  // namespace engine
