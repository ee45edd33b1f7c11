/*
 * Writes the event records as JSON text directly. Each ToJson chains calls on a temporary
 * JsonObject, which appends members to one string in call order until Close ends it; string values
 * pass through EscapeJsonString on the way. Member names are copied as they are, so they must need
 * no escaping.
 */
#include "game/services/in_game_events.h"

#include <cmath>

#include "engine/base/format.h"

std::string InGameJson::EscapeJsonString(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20)
          out += engine::Format("\\u{0:04x}", int(c));
        else
          out += c;
    }
  }
  return out;
}

namespace {

// Builds "{...}" one member at a time; a member equal to its default is skipped.
class JsonObject {
 public:
  // JSON has no NaN or infinity, so those become null.
  JsonObject& Number(const char* name, double value) {
    // Integral values without a decimal point; others in their shortest exact form.
    std::string text = std::isfinite(value) ? engine::Format("{0}", value) : "null";
    return Member(name, text);
  }
  JsonObject& Text(const char* name, const std::string& value, const char* defaultValue = nullptr) {
    if (defaultValue && value == defaultValue) return *this;
    return Member(name, engine::Format("\"{0}\"", InGameJson::EscapeJsonString(value)));
  }
  std::string Close() { return m_Text + "}"; }

 private:
  JsonObject& Member(const char* name, const std::string& value) {
    // The text starts as "{", so a size above 1 means a member already stands before this one.
    if (m_Text.size() > 1) m_Text += ',';
    m_Text += engine::Format("\"{0}\":{1}", name, value);
    return *this;
  }
  std::string m_Text = "{";
};

}  // namespace

std::string FirstTimeUserExperienceStepComplete::ToJson() const {
  return JsonObject()
      .Number("stepNumber", stepNumber)
      .Text("stepName", stepName)
      .Text("stepDesc", stepDesc, "")
      .Close();
}

std::string ProgressCheckpointComplete::ToJson() const {
  return JsonObject()
      .Number("checkpointNumber", checkpointNumber)
      .Text("checkpointName", checkpointName)
      .Text("checkpointType", checkpointType)
      .Text("checkpointDesc", checkpointDesc, "")
      .Close();
}
