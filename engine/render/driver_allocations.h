#pragma once
// DriverAllocations: while one exists, the leak checker of sanitizer builds does not track the
// calling thread's allocations. Wrapped around GL driver calls only: Mesa's loader and its
// software rasteriser (which compiles shader variants at the first draw of each state) keep
// allocations for the life of the process that are reported from code the checker cannot name.
// None of our own allocations happen inside these calls.

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace engine {

class DriverAllocations {
 public:
#if defined(__SANITIZE_ADDRESS__)
  DriverAllocations() { __lsan_disable(); }
  ~DriverAllocations() { __lsan_enable(); }
#else
  // User-provided, so a scope object that does nothing is not an unused variable.
  DriverAllocations() {}
  ~DriverAllocations() {}
#endif
  DriverAllocations(const DriverAllocations&) = delete;
  DriverAllocations& operator=(const DriverAllocations&) = delete;
};

}  // namespace engine
