#pragma once
// EmulatedJavaRuntime: an in-process JavaRuntime for the builds without Java, where classes are
// defined in C++ (a factory per class name) and objects are JavaRecords (fields and methods of
// ours). Tests drive it to play the Java side; EmulatedBridgeSdk defines the service's SDK in it.

#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "game/services/sdk/java_bridge.h"

class JavaRecord : public JavaObject {
 public:
  using Method = std::function<JavaValue(const JavaArgs&)>;
  explicit JavaRecord(std::string className) : m_ClassName(std::move(className)) {}

  JavaRecord& Set(const std::string& field, JavaValue value);
  JavaRecord& Def(const std::string& method, Method body);

  std::string ClassName() const override { return m_ClassName; }
  JavaValue Call(const std::string& method, const JavaArgs& args) override;
  JavaValue GetField(const std::string& name) override;

 private:
  std::string m_ClassName;
  std::mutex m_Mutex;
  std::map<std::string, JavaValue> m_Fields;
  std::map<std::string, Method> m_Methods;
};

std::shared_ptr<JavaRecord> NewJavaRecord(std::string className);
// A java.util.List of the values: size() and get(index).
JavaRef NewJavaList(std::vector<JavaValue> values);

class EmulatedJavaRuntime : public JavaRuntime {
 public:
  using Factory = std::function<JavaRef(const JavaArgs&)>;
  void DefineClass(const std::string& className, Factory factory);
  void SetStaticField(const std::string& className, const std::string& field, JavaValue value);

  JavaRef NewObject(const std::string& className, const JavaArgs& args) override;
  JavaValue GetStaticField(const std::string& className, const std::string& field) override;

 private:
  std::mutex m_Mutex;
  std::map<std::string, Factory> m_Classes;
  std::map<std::string, JavaValue> m_Statics;
};
