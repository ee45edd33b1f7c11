#pragma once
// AndroidCallbackProxy<R>: the proxy one Android family call hands over. The Java side calls its
// one method (on its own thread); the proxy converts the answer and completes the call's task
// there. When the Java side never calls, the watchdog completes the task with the time-out
// record; an answer that comes after that is dropped with a warning.

#include <functional>
#include <memory>
#include <string>

#include "engine/async/task_completion_source.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "game/services/sdk/java_bridge.h"
#include "game/services/sdk/sdk_worker.h"

template <class R>
class AndroidCallbackProxy : public JavaProxy {
 public:
  using Convert = std::function<R(const JavaArgs&)>;

  // `interfaceName` under the SDK's package; `method` the one the Java side calls.
  static std::shared_ptr<AndroidCallbackProxy> Make(const std::string& interfaceName, std::string method,
                                                    std::string what, Convert convert, R timedOut) {
    auto proxy = std::shared_ptr<AndroidCallbackProxy>(
        new AndroidCallbackProxy(interfaceName, std::move(method), std::move(what), std::move(convert)));
    engine::TaskCompletionSource<R> source = proxy->m_Source;
    proxy->m_Watch = SdkCallbackWatchdog::Watch(proxy->m_What, [source, timedOut] { source.TrySetResult(timedOut); });
    return proxy;
  }

  engine::Task<R> task() const { return m_Source.GetTask(); }

 protected:
  JavaValue Invoke(const std::string& method, const JavaArgs& args) override {
    if (method != m_Method) throw JavaError(engine::Format("{0} has no method '{1}'", ClassName(), method));
    const bool inTime = SdkCallbackWatchdog::Done(m_Watch);
    R result;
    try {
      result = m_Convert(args);
    } catch (const std::exception& e) {
      engine::Log::Error("{0}: the answer could not be read ({1})", m_What, e.what());
      result = R{};  // ErrorUnknown
    }
    if (!inTime || !m_Source.TrySetResult(std::move(result)))
      engine::Log::Warning("{0}: answer after the time-out dropped", m_What);
    return {};
  }

 private:
  AndroidCallbackProxy(const std::string& interfaceName, std::string method, std::string what, Convert convert)
      : JavaProxy(kOstrelJavaPackageName() + interfaceName),
        m_Method(std::move(method)),
        m_What(std::move(what)),
        m_Convert(std::move(convert)) {}
  static std::string kOstrelJavaPackageName() { return "com.ostrel.bridge.api."; }

  std::string m_Method;
  std::string m_What;
  Convert m_Convert;
  engine::TaskCompletionSource<R> m_Source;
  uint64_t m_Watch = 0;
};
