/*
 * Converts an integer rectangle to and from a YAML map. Read reports bad input through the context
 * and assigns the target only after every check has passed, so a failed read leaves it unchanged.
 */
#include "game/paper/rect_int_codec.h"

bool engine::Codec<engine::RectInt>::Read(const YAML::Node& n, engine::RectInt& v, engine::ReadContext& ctx,
                                           const std::string& f) {
  if (!n.IsMap()) {
    ctx.Error(f, "expected a map of x, y, width and height");
    return false;
  }
  int64_t values[4] = {0, 0, 0, 0};
  const char* keys[4] = {"x", "y", "width", "height"};
  // A map of x: 2 and width: 5 gives the rectangle (2, 0, 5, 0).
  for (int i = 0; i < 4; ++i) {
    if (!n[keys[i]]) continue;  // an absent edge keeps zero
    if (!ReadScalar(n[keys[i]], values[i])) {
      ctx.Error(f, Format("'{0}' is not a whole number", keys[i]));
      return false;
    }
  }
  // Rejecting unknown keys makes a misspelling such as "widht" an error; otherwise the width would
  // silently stay zero.
  for (const auto& entry : n) {
    std::string key = entry.first.as<std::string>();
    if (key != "x" && key != "y" && key != "width" && key != "height") {
      ctx.Error(f, Format("unknown key '{0}' (expected x, y, width and height)", key));
      return false;
    }
  }
  v = engine::RectInt(int32_t(values[0]), int32_t(values[1]), int32_t(values[2]), int32_t(values[3]));
  return true;
}

YAML::Node engine::Codec<engine::RectInt>::Write(const engine::RectInt& v, engine::WriteContext&) {
  YAML::Node n(YAML::NodeType::Map);
  n["x"] = v.x;
  n["y"] = v.y;
  n["width"] = v.width;
  n["height"] = v.height;
  // Flow style keeps the whole rectangle on one line in braces.
  n.SetStyle(YAML::EmitterStyle::Flow);
  return n;
}
