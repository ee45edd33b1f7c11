#pragma once
// Reading and writing flag sets in authored data either as a whole number (-1 for every flag) or
// as member names joined by '|' ("Mobile | StandaloneLinux64"), which reads better in assets.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/serialize/reflect.h"

struct FlagName {
  std::string_view name;
  int32_t value;
};

// False (with an error in `ctx` naming the field) for a text that is neither a number nor names
// from the table.
bool ReadFlagNames(const YAML::Node& node, std::span<const FlagName> names, int32_t& out, engine::ReadContext& ctx,
                   const std::string& field);

// The codec of a flag set whose member names are Table[0..N).
template <class E, const FlagName* Table, size_t N>
struct FlagSetCodec {
  static bool Read(const YAML::Node& n, E& v, engine::ReadContext& ctx, const std::string& f) {
    int32_t bits = 0;
    if (!ReadFlagNames(n, std::span<const FlagName>(Table, N), bits, ctx, f)) return false;
    v = static_cast<E>(bits);
    return true;
  }
  static YAML::Node Write(E v, engine::WriteContext&) { return YAML::Node(static_cast<int64_t>(v)); }
};
