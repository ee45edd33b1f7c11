/*
 * Plays the Java side in plain C++, where a class is a stored factory and an object is a record
 * with one map of field values and one of callable bodies. NewObject runs the factory that
 * DefineClass stored, and a JavaRecord then answers Call and GetField from what Def and Set put
 * into it. A failed lookup throws a JavaError that starts with the Java exception's name. The maps
 * are read and written under their owner's mutex, but stored code runs after it is released.
 */
#include "game/services/sdk/emulated_java_runtime.h"

#include "engine/base/format.h"

JavaRecord& JavaRecord::Set(const std::string& field, JavaValue value) {
  std::lock_guard lock(m_Mutex);
  m_Fields[field] = std::move(value);
  return *this;
}

JavaRecord& JavaRecord::Def(const std::string& method, Method body) {
  std::lock_guard lock(m_Mutex);
  m_Methods[method] = std::move(body);
  return *this;
}

JavaValue JavaRecord::Call(const std::string& method, const JavaArgs& args) {
  Method body;
  {
    std::lock_guard lock(m_Mutex);
    auto it = m_Methods.find(method);
    if (it == m_Methods.end())
      throw JavaError(engine::Format("java.lang.NoSuchMethodError: {0}.{1}", m_ClassName, method));
    // Copied out so the body runs unlocked: it may call or set something on this same record,
    // which would otherwise lock a non-recursive mutex twice.
    body = it->second;
  }
  return body(args);
}

JavaValue JavaRecord::GetField(const std::string& name) {
  std::lock_guard lock(m_Mutex);
  auto it = m_Fields.find(name);
  if (it == m_Fields.end()) throw JavaError(engine::Format("java.lang.NoSuchFieldError: {0}.{1}", m_ClassName, name));
  return it->second;
}

std::shared_ptr<JavaRecord> NewJavaRecord(std::string className) {
  return std::make_shared<JavaRecord>(std::move(className));
}

JavaRef NewJavaList(std::vector<JavaValue> values) {
  auto list = NewJavaRecord("java.util.ArrayList");
  // Both lambdas share this vector, which therefore lives as long as the record's methods; nothing
  // changes it later, so they read it without a lock.
  auto shared = std::make_shared<std::vector<JavaValue>>(std::move(values));
  list->Def("size", [shared](const JavaArgs&) { return JavaValue(int32_t(shared->size())); });
  list->Def("get", [shared](const JavaArgs& args) {
    // A missing argument becomes -1 and fails the range check below.
    const int32_t index = args.empty() ? -1 : args[0].AsInt();
    if (index < 0 || size_t(index) >= shared->size())
      throw JavaError(engine::Format("java.lang.IndexOutOfBoundsException: {0}", index));
    return (*shared)[size_t(index)];
  });
  return list;
}

void EmulatedJavaRuntime::DefineClass(const std::string& className, Factory factory) {
  std::lock_guard lock(m_Mutex);
  m_Classes[className] = std::move(factory);
}

void EmulatedJavaRuntime::SetStaticField(const std::string& className, const std::string& field, JavaValue value) {
  std::lock_guard lock(m_Mutex);
  m_Statics[className + "#" + field] = std::move(value);
}

JavaRef EmulatedJavaRuntime::NewObject(const std::string& className, const JavaArgs& args) {
  Factory factory;
  {
    std::lock_guard lock(m_Mutex);
    auto it = m_Classes.find(className);
    if (it == m_Classes.end()) throw JavaError("java.lang.ClassNotFoundException: " + className);
    // Copied for the same reason as in Call: a factory may create further objects in this runtime.
    factory = it->second;
  }
  return factory(args);
}

JavaValue EmulatedJavaRuntime::GetStaticField(const std::string& className, const std::string& field) {
  std::lock_guard lock(m_Mutex);
  auto it = m_Statics.find(className + "#" + field);
  if (it == m_Statics.end()) throw JavaError(engine::Format("java.lang.NoSuchFieldError: {0}.{1}", className, field));
  return it->second;
}
