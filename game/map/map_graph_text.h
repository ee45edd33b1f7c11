#pragma once
// The authored form of a map graph in scene data: rows of one-character node codes, the top row
// first, with a legend for what each code means, and the list of edges that differ from the
// default (walkable by all):
//
//   m_MapGraph:
//     origin: [0, 0]             # sheet-local cell of the lower-left code (optional)
//     legend:                    # '.' is no node and '#' a default node, unless redefined
//       "^": {axis: ForwardUp}
//       "~": {walk: None}
//       "s": {walk: Player|Pushable, surface: 1, cost: 2, climbable: true}
//     rows:
//       - "##^#"
//       - "#~s."
//     edges:
//       - {cell: [1, 0], direction: Up, walk: None}
//
// Legend fields: walk ("All", "None" or members joined by '|'), axis (a MapNodeAxis name: the
// one-way axes carry the one-way direction), climbable, cost, surface (the surface type index).
// Every row has the same length; a malformed row, code or edge is an error naming the row.

#include <yaml-cpp/yaml.h>

#include <string>

#include "engine/serialize/reflect.h"
#include "game/map/map_graph.h"

namespace engine {
template <>
struct Codec<MapGraph> {
  static bool Read(const YAML::Node& n, MapGraph& graph, ReadContext& ctx, const std::string& field);
  static YAML::Node Write(const MapGraph& graph, WriteContext& ctx);
};
}  // namespace engine
