/*
 * Measures time as seconds on the steady clock since the object was constructed, so changes to the
 * system time don't disturb it.
 */
#include "engine/runtime/platform.h"

#include <chrono>

namespace engine {

namespace {
double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

Platform::Platform() : m_StartSeconds(SteadySeconds()) {}

double Platform::Seconds() const { return SteadySeconds() - m_StartSeconds; }

}  // namespace engine
