/*
 * Typed reads of a JavaValue, which throw JavaError on a mismatch, and the field reads that fail
 * for proxies and null objects.
 */
#include "game/services/sdk/java_bridge.h"

#include "engine/base/format.h"

namespace {
// Being noreturn, it lets the readers below end without a return value.
[[noreturn]] void WrongType(const char* wanted) { throw JavaError(engine::Format("Java value is not a {0}", wanted)); }
}  // namespace

bool JavaValue::AsBool() const {
  if (auto* v = std::get_if<bool>(&m_Value)) return *v;
  WrongType("boolean");
}
int32_t JavaValue::AsInt() const {
  if (auto* v = std::get_if<int32_t>(&m_Value)) return *v;
  WrongType("int");
}
int64_t JavaValue::AsLong() const {
  if (auto* v = std::get_if<int64_t>(&m_Value)) return *v;
  // Widening goes one way: AsInt still throws for a value stored as int64_t.
  if (auto* v = std::get_if<int32_t>(&m_Value)) return *v;
  WrongType("long");
}
const std::string& JavaValue::AsString() const {
  if (auto* v = std::get_if<std::string>(&m_Value)) return *v;
  WrongType("string");
}
const JavaValue::Strings& JavaValue::AsStrings() const {
  if (auto* v = std::get_if<Strings>(&m_Value)) return *v;
  WrongType("string array");
}
JavaRef JavaValue::AsObject() const {
  // A null JavaRef is stored as the empty alternative by the JavaValue constructor, so this test
  // covers it too.
  if (IsNull()) return nullptr;
  if (auto* v = std::get_if<JavaRef>(&m_Value)) return *v;
  WrongType("object");
}
std::optional<std::string> JavaValue::AsOptionalString() const {
  if (IsNull()) return std::nullopt;
  // Only null gives none; a number here still throws.
  return AsString();
}

JavaValue JavaProxy::GetField(const std::string& name) {
  throw JavaError(engine::Format("The proxy of {0} has no field '{1}'", m_Interface, name));
}

JavaValue Field(const JavaRef& object, const std::string& name) {
  if (!object) throw JavaError(engine::Format("Field '{0}' read on a null object", name));
  return object->GetField(name);
}
