/*
 * Converts single values between C++ and YAML scalars, and holds the bookkeeping that a whole read
 * or write shares. Reads report to one Reader, whose Fail returns false for callers to pass
 * straight on, and which limits the number of items and the nesting depth. Number reads must use
 * up the whole text and fit the caller's range. Writes do not fail: a number that is not finite
 * becomes 0, with a warning on the Writer.
 */
#include "game/core/save_yaml.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "engine/base/format.h"

namespace SaveYaml {

// Lists that emit the same text come back as one node, which the YAML emitter can then write once
// with an anchor and afterwards as aliases. The result must not be changed, since every user of
// that list would see it. Empty lists are not shared.
YAML::Node Writer::Shared(const YAML::Node& list) {
  if (list.size() == 0) return list;
  YAML::Emitter text;
  text << list;
  auto [it, added] = m_Lists.emplace(text.c_str(), list);
  return it->second;
}

// Later failures do not replace the first, so the innermost and most precise path survives while
// the callers return.
bool Reader::Fail(const std::string& path, const std::string& what) {
  if (error.empty()) error = path.empty() ? what : engine::Format("{0}: {1}", path, what);
  return false;
}

bool Reader::CountItem(const std::string& path) {
  // Exactly kMaxItems entries pass; the next one fails.
  if (++items <= kMaxItems) return true;
  return Fail(path, engine::Format("more than {0} list items and map entries", kMaxItems));
}

Nest::Nest(Reader& reader, const std::string& path) : m_Reader(reader), m_Ok(++reader.depth <= kMaxDepth) {
  if (!m_Ok) reader.Fail(path, engine::Format("nested deeper than {0} levels", kMaxDepth));
}

std::string Join(const std::string& path, const std::string& name) { return path.empty() ? name : path + "." + name; }

namespace {

// Without a precision, to_chars gives the shortest digits that read back to the same value of that
// type: 0.1f becomes 0.1, where going through double would give 0.10000000149011612. The type of
// value therefore matters.
template <class F>
std::string ShortestText(F value) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), value);
  std::string text(buffer, ec == std::errc() ? end : buffer);
  // A whole value keeps a dot, so the text reads as a number with a fraction wherever it is read.
  if (text.find_first_of(".en") == std::string::npos) text += ".0";
  return text;
}

// Only a screen on characters: "1-2" passes here and is refused later, because from_chars has to
// use up the whole text.
bool IsPlainNumber(const std::string& s) {
  // Decimal notation only: YAML's ".nan", ".inf", hexadecimal and the like are not saved numbers.
  size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
  if (i >= s.size() || !(std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '.')) return false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != 'e' && c != 'E' && c != '-' && c != '+')
      return false;
  }
  return true;
}

bool IsScalarValue(const YAML::Node& n) { return n.IsScalar(); }

}  // namespace

std::string FloatText(float value) { return ShortestText(value); }
std::string DoubleText(double value) { return ShortestText(value); }

YAML::Node WriteScalar(bool value) { return YAML::Node(value ? "true" : "false"); }
YAML::Node WriteScalar(int64_t value) { return YAML::Node(std::to_string(value)); }

// Infinity and NaN are replaced because the number reads accept finite decimal text only and would
// refuse them when the file is loaded.
YAML::Node WriteScalar(float value, Writer& writer) {
  if (!std::isfinite(value)) {
    writer.Warn(engine::Format("a saved number was {0}; it is written as 0", value));
    value = 0;
  }
  return YAML::Node(FloatText(value));
}

YAML::Node WriteScalar(double value, Writer& writer) {
  if (!std::isfinite(value)) {
    writer.Warn(engine::Format("a saved number was {0}; it is written as 0", value));
    value = 0;
  }
  return YAML::Node(DoubleText(value));
}

YAML::Node WriteScalar(const std::string& value) { return YAML::Node(value); }
YAML::Node WriteScalar(const Guid& value) { return YAML::Node(value.ToString()); }

bool ReadScalar(const YAML::Node& n, bool& out, Reader& r, const std::string& path) {
  if (IsScalarValue(n)) {
    const std::string& s = n.Scalar();
    if (s == "true" || s == "True" || s == "TRUE") {
      out = true;
      return true;
    }
    if (s == "false" || s == "False" || s == "FALSE") {
      out = false;
      return true;
    }
  }
  return r.Fail(path, "expected true or false");
}

bool ReadScalar(const YAML::Node& n, int64_t& out, int64_t min, int64_t max, Reader& r, const std::string& path) {
  if (IsScalarValue(n)) {
    const std::string& s = n.Scalar();
    // from_chars does not accept a leading plus, so it is skipped.
    const char* begin = s.data() + (!s.empty() && s[0] == '+' ? 1 : 0);
    int64_t x = 0;
    auto [end, ec] = std::from_chars(begin, s.data() + s.size(), x);
    if (ec == std::errc() && end == s.data() + s.size() && begin != end && x >= min && x <= max) {
      out = x;
      return true;
    }
    // Tells a whole number outside the range, such as 3000000000 against INT32_MAX, from text like
    // 1.5 or 12a, where parsing stops before the end.
    if (ec == std::errc::result_out_of_range || (ec == std::errc() && end == s.data() + s.size()))
      return r.Fail(path, engine::Format("expected a whole number from {0} to {1}", min, max));
  }
  return r.Fail(path, "expected a whole number");
}

bool ReadScalar(const YAML::Node& n, double& out, double limit, Reader& r, const std::string& path) {
  if (IsScalarValue(n) && IsPlainNumber(n.Scalar())) {
    const std::string& s = n.Scalar();
    // s[0] exists here because IsPlainNumber refuses an empty text.
    const char* begin = s.data() + (s[0] == '+' ? 1 : 0);
    double x = 0;
    auto [end, ec] = std::from_chars(begin, s.data() + s.size(), x);
    if (ec == std::errc() && end == s.data() + s.size()) {
      if (!std::isfinite(x) || std::fabs(x) > limit) return r.Fail(path, "a number past the range of its field");
      out = x;
      return true;
    }
    if (ec == std::errc::result_out_of_range) return r.Fail(path, "a number past the range of its field");
  }
  return r.Fail(path, "expected a number");
}

bool ReadScalar(const YAML::Node& n, std::string& out, Reader& r, const std::string& path) {
  if (n.IsNull()) {
    out.clear();
    return true;
  }
  if (!IsScalarValue(n)) return r.Fail(path, "expected a text");
  // A carriage return is never part of a saved text: it comes from a file edited with other line
  // endings, and the writer could not carry it (a plain scalar ending in one reads back without it).
  out = n.Scalar();
  std::erase(out, '\r');
  return true;
}

bool ReadScalar(const YAML::Node& n, Guid& out, Reader& r, const std::string& path) {
  // A null reads as the default GUID rather than as an error.
  if (n.IsNull()) {
    out = Guid{};
    return true;
  }
  if (IsScalarValue(n) && Guid::TryParse(n.Scalar(), out)) return true;
  return r.Fail(path, "expected a GUID (32 hexadecimal digits as 8-4-4-4-12)");
}

// Stricter than a text value: a null key is refused, and carriage returns are kept.
bool ReadKey(const YAML::Node& key, std::string& out, Reader& r, const std::string& path) {
  if (!IsScalarValue(key)) return r.Fail(path, "a map key that is not a text");
  out = key.Scalar();
  return true;
}

}  // namespace SaveYaml
