#pragma once
// The platform's bridge to Java objects, as the Android SDK is reached: create an object of a
// named class, call its methods with strings, ints, longs, booleans, string arrays and objects,
// read its public fields, read a static field of a class, and hand over proxies (objects of ours
// that implement a named Java interface and are called back from the Java side, on its threads).
// A failing Java-side call raises JavaError in the calling code. JavaRuntime::Current() is the
// runtime of the running program: an Android build installs the engine's; EmulatedJavaRuntime
// (emulated_java_runtime.h) stands in for it everywhere else.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

class JavaObject;
using JavaRef = std::shared_ptr<JavaObject>;

class JavaError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class JavaValue {
 public:
  using Strings = std::vector<std::string>;
  JavaValue() = default;
  JavaValue(std::nullptr_t) {}
  JavaValue(bool v) : m_Value(v) {}
  JavaValue(int32_t v) : m_Value(v) {}
  JavaValue(int64_t v) : m_Value(v) {}
  JavaValue(const char* v) : m_Value(std::string(v)) {}
  JavaValue(std::string v) : m_Value(std::move(v)) {}
  JavaValue(Strings v) : m_Value(std::move(v)) {}
  JavaValue(JavaRef v) {
    if (v) m_Value = std::move(v);
  }

  bool IsNull() const { return std::holds_alternative<std::monostate>(m_Value); }
  // The value as that type; JavaError when it holds another (null reads as false, 0 or "" only
  // where noted by the Or forms).
  bool AsBool() const;
  int32_t AsInt() const;
  int64_t AsLong() const;  // an int widens
  const std::string& AsString() const;
  const Strings& AsStrings() const;
  JavaRef AsObject() const;  // null for a null value
  // A string, or none for null.
  std::optional<std::string> AsOptionalString() const;

 private:
  std::variant<std::monostate, bool, int32_t, int64_t, std::string, Strings, JavaRef> m_Value;
};
using JavaArgs = std::vector<JavaValue>;

class JavaObject {
 public:
  virtual ~JavaObject() = default;
  virtual std::string ClassName() const = 0;
  virtual JavaValue Call(const std::string& method, const JavaArgs& args) = 0;
  virtual JavaValue GetField(const std::string& name) = 0;
};

// An object of ours implementing a Java interface: the Java side calls `Invoke`.
class JavaProxy : public JavaObject {
 public:
  explicit JavaProxy(std::string interfaceName) : m_Interface(std::move(interfaceName)) {}
  std::string ClassName() const override { return m_Interface; }
  JavaValue Call(const std::string& method, const JavaArgs& args) override { return Invoke(method, args); }
  JavaValue GetField(const std::string& name) override;

 protected:
  virtual JavaValue Invoke(const std::string& method, const JavaArgs& args) = 0;

 private:
  std::string m_Interface;
};

class JavaRuntime {
 public:
  virtual ~JavaRuntime() = default;
  virtual JavaRef NewObject(const std::string& className, const JavaArgs& args) = 0;
  virtual JavaValue GetStaticField(const std::string& className, const std::string& field) = 0;

  static JavaRuntime* Current() { return s_Current; }
  static void SetCurrent(JavaRuntime* runtime) { s_Current = runtime; }

 private:
  static inline JavaRuntime* s_Current = nullptr;
};

// A field read of an object that may be null: JavaError names what was missing.
JavaValue Field(const JavaRef& object, const std::string& name);
