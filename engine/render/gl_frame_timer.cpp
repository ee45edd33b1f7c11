/*
 * Measures frames with a ring of timer queries, each slot holding a query and the CPU side of the
 * same frame. BeginFrame collects finished results and opens the next slot's query; EndFrame
 * closes it, stores the CPU time and marks the slot pending. Calls must come in pairs, and m_Open
 * makes a stray one do nothing.
 */
#include "engine/render/gl_frame_timer.h"

#include <epoxy/gl.h>

namespace engine {

bool GlFrameTimer::Init() {
  glGenQueries(kQueries, m_Queries.data());
  m_Supported = glGetError() == GL_NO_ERROR && m_Queries[0] != 0;
  if (!m_Supported) m_Queries = {};
  return m_Supported;
}

GlFrameTimer::~GlFrameTimer() {
  if (m_Supported) glDeleteQueries(kQueries, m_Queries.data());
}

uint64_t GlFrameTimer::Now() {
  return uint64_t(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

void GlFrameTimer::Collect() {
  // Each pass clears one flag, so the loop ends after at most one trip round the ring.
  while (m_Pending[size_t(m_Oldest)]) {
    const uint32_t query = m_Queries[size_t(m_Oldest)];
    GLint available = 0;
    glGetQueryObjectiv(query, GL_QUERY_RESULT_AVAILABLE, &available);
    if (!available) return;
    GLuint64 elapsed = 0;
    glGetQueryObjectui64v(query, GL_QUERY_RESULT, &elapsed);
    // Nanoseconds to milliseconds: 16,600,000 becomes 16.6.
    m_Latest.gpuFrameTime = double(elapsed) / 1e6;
    m_Latest.cpuFrameTime = m_CpuTimes[size_t(m_Oldest)];
    m_Latest.presentCalled = m_EndTicks[size_t(m_Oldest)];
    m_Latest.frameComplete = Now();
    ++m_ResultCount;
    m_Pending[size_t(m_Oldest)] = false;
    m_Oldest = (m_Oldest + 1) % kQueries;
  }
}

void GlFrameTimer::BeginFrame() {
  if (!m_Supported || m_Open) return;
  Collect();
  m_BeginTicks = Now();
  // The GPU is a whole ring behind: this frame goes unmeasured rather than waiting.
  if (m_Pending[size_t(m_Next)]) return;
  glBeginQuery(GL_TIME_ELAPSED, m_Queries[size_t(m_Next)]);
  m_Open = true;
}

void GlFrameTimer::EndFrame() {
  // Also taken when BeginFrame skipped the frame, so nothing is stored for it.
  if (!m_Open) return;
  glEndQuery(GL_TIME_ELAPSED);
  m_Open = false;
  const uint64_t end = Now();
  m_CpuTimes[size_t(m_Next)] = double(end - m_BeginTicks) / 1e6;
  m_EndTicks[size_t(m_Next)] = end;
  m_Pending[size_t(m_Next)] = true;
  m_Next = (m_Next + 1) % kQueries;
}

bool GlFrameTimer::LatestTiming(FrameTiming& out) {
  if (m_ResultCount == 0) return false;
  out = m_Latest;
  return true;
}

}  // namespace engine
