#pragma once
// How an integer rectangle is authored: a map of x, y, width and height. The engine has no codec
// for it yet; this one lives with the paper, its first user, until it does.

#include "engine/math/rect_int.h"
#include "engine/serialize/reflect.h"

template <>
struct engine::Codec<engine::RectInt> {
  static bool Read(const YAML::Node& n, engine::RectInt& v, engine::ReadContext& ctx, const std::string& f);
  static YAML::Node Write(const engine::RectInt& v, engine::WriteContext&);
};
