#pragma once
// MainThreadContext: the queue through which other threads hand work to the main thread. Actions
// may be posted from any thread; the frame driver drains them on the main thread once per frame.

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class MainThreadContext {
 public:
  static MainThreadContext& Get();

  // Makes the calling thread the main thread (the frame driver does this at start).
  void BindToCurrentThread();
  // False on every thread until one is bound.
  bool IsMainThread() const;

  void Post(std::function<void()> action);
  // Runs the actions queued before the drain began; those they post wait for the next drain. An
  // action that throws is logged and the others still run. Returns how many ran. Off the main
  // thread, or inside another drain, it runs nothing.
  size_t Drain();
  size_t PendingCount() const;

 private:
  MainThreadContext() = default;

  std::atomic<std::thread::id> m_MainThread{};
  mutable std::mutex m_Mutex;
  std::vector<std::function<void()>> m_Queue;
  // Swapped with the queue at each drain; both keep their capacity, so a steady drain allocates nothing.
  std::vector<std::function<void()>> m_Running;
  bool m_Draining = false;
};

}  // namespace engine
