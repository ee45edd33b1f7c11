/*
 * Runs queued jobs on one background thread and keeps a table of callbacks still waiting for an
 * answer. Run adds to the queue and wakes Loop, which takes jobs from the front, and Flush waits
 * until the queue is empty and the thread idle. The watchdog has no thread of its own: overdue
 * entries expire only when ExpireOverdue is called, on the caller's thread.
 */
#include "game/services/sdk/sdk_worker.h"

#include <vector>

#include "engine/base/format.h"
#include "engine/base/log.h"

// The thread may enter Loop at once; m_Thread is the last member declared, so the mutex, queue and
// flags it uses already exist.
SdkWorker::SdkWorker() : m_Thread([this] { Loop(); }) {}

SdkWorker::~SdkWorker() {
  {
    std::lock_guard lock(m_Mutex);
    m_Stop = true;
  }
  m_Wake.notify_all();
  m_Thread.join();
}

SdkWorker& SdkWorker::Get() {
  static SdkWorker s_Worker;
  return s_Worker;
}

void SdkWorker::Run(std::function<void()> job) {
  SdkWorker& worker = Get();
  {
    std::lock_guard lock(worker.m_Mutex);
    worker.m_Jobs.push_back(std::move(job));
  }
  worker.m_Wake.notify_one();
}

void SdkWorker::Flush() {
  SdkWorker& worker = Get();
  std::unique_lock lock(worker.m_Mutex);
  // An empty queue is not enough: the last job leaves the queue before it runs, and m_Busy covers
  // that time.
  worker.m_Idle.wait(lock, [&] { return worker.m_Jobs.empty() && !worker.m_Busy; });
}

void SdkWorker::Loop() {
  std::unique_lock lock(m_Mutex);
  while (true) {
    m_Wake.wait(lock, [&] { return m_Stop || !m_Jobs.empty(); });
    // A stop request alone does not end the loop, so jobs queued before the destructor still run
    // before join returns.
    if (m_Jobs.empty()) return;  // stopping, with nothing left to run
    std::function<void()> job = std::move(m_Jobs.front());
    m_Jobs.pop_front();
    m_Busy = true;
    // Jobs run unlocked, so other threads can queue more meanwhile and a job may itself call Run.
    lock.unlock();
    try {
      job();
    } catch (const std::exception& e) {
      engine::Log::Error("SDK worker job failed: {0}", e.what());
    } catch (...) {
      engine::Log::Error("SDK worker job failed");
    }
    lock.lock();
    m_Busy = false;
    if (m_Jobs.empty()) m_Idle.notify_all();
  }
}

uint64_t SdkCallbackWatchdog::Watch(std::string what, std::function<void()> onTimeout) {
  std::lock_guard lock(s_Mutex);
  const uint64_t id = s_NextId++;
  s_Pending.emplace(id, Pending{std::move(what), Clock::now(), std::move(onTimeout)});
  return id;
}

bool SdkCallbackWatchdog::Done(uint64_t id) {
  std::lock_guard lock(s_Mutex);
  // An id leaves the table once, through Done or through expiry, so the caller can tell whether
  // the answer beat the time-out.
  return s_Pending.erase(id) > 0;
}

size_t SdkCallbackWatchdog::ExpireOverdue(Clock::time_point now) {
  std::vector<Pending> overdue;
  {
    std::lock_guard lock(s_Mutex);
    const auto limit = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeoutSeconds));
    for (auto it = s_Pending.begin(); it != s_Pending.end();) {
      // The limit is inclusive: with 60 s, an entry aged exactly 60 s expires and one aged 59.9 s
      // stays.
      if (now - it->second.since >= limit) {
        overdue.push_back(std::move(it->second));
        it = s_Pending.erase(it);
      } else {
        ++it;
      }
    }
  }
  // The time-outs run after s_Mutex is released, so they may call Watch or Done, which lock it
  // again.
  for (Pending& p : overdue) {
    engine::Log::Warning("No answer to {0} within {1} s: completed as timed out", p.what, timeoutSeconds);
    p.onTimeout();
  }
  return overdue.size();
}

size_t SdkCallbackWatchdog::PendingCount() {
  std::lock_guard lock(s_Mutex);
  return s_Pending.size();
}

void SdkCallbackWatchdog::Reset() {
  std::lock_guard lock(s_Mutex);
  s_Pending.clear();
}
