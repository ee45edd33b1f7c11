/*
 * Replaces the global operator new and delete so that each allocation made through them adds one
 * to a program-wide counter before memory is taken from the C heap. A meter notes the counter when
 * it is made, and Report takes the difference and turns it into a per-iteration figure or a failed
 * run. The counter and the stack-printing switch are shared by all threads, so allocations on
 * other threads during a measurement count too.
 */
#include "bench/alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
extern "C" void __sanitizer_print_stack_trace();
#endif

namespace {
// Initialised at compile time, so allocations made by other files' static constructors find it
// ready.
std::atomic<uint64_t> s_Allocations{0};
// Set while a meter counts and PF_BENCH_ALLOCATION_STACKS asks for the stacks.
std::atomic<bool> s_PrintStacks{false};
#if defined(__SANITIZE_ADDRESS__)
// Printing a stack may itself allocate and come back into Count; this stops the recursion on the
// thread that is printing, without silencing the others.
thread_local bool t_Printing = false;
#endif

void Count() {
  // Relaxed order is enough: only the total matters, and no other data is published through it.
  s_Allocations.fetch_add(1, std::memory_order_relaxed);
#if defined(__SANITIZE_ADDRESS__)
  if (s_PrintStacks.load(std::memory_order_relaxed) && !t_Printing) {
    t_Printing = true;
    __sanitizer_print_stack_trace();
    t_Printing = false;
  }
#endif
}

void* Allocate(std::size_t size) {
  Count();
  // malloc(0) may return null, which operator new would take for running out of memory, so an
  // empty request asks for one byte.
  return std::malloc(size ? size : 1);
}
void* AllocateAligned(std::size_t size, std::align_val_t align) {
  Count();
  std::size_t a = static_cast<std::size_t>(align);
  // aligned_alloc is given a multiple of the alignment: 20 bytes at 16 become (20 + 15) / 16 * 16
  // = 32.
  return std::aligned_alloc(a, (size + a - 1) / a * a);
}
}  // namespace

namespace bench {

uint64_t AllocationCount() { return s_Allocations.load(std::memory_order_relaxed); }

AllocationMeter::AllocationMeter() : m_Before(AllocationCount()) {
  if (std::getenv("PF_BENCH_ALLOCATION_STACKS")) s_PrintStacks = true;
}

AllocationMeter::~AllocationMeter() { s_PrintStacks = false; }

// The counter is read before the "allocs/iter" entry and the error text are built, since those may
// allocate and would be charged to the loop. 30 allocations over 10 iterations report 3. A second
// call does nothing.
void AllocationMeter::Report(benchmark::State& state, Heap heap) {
  if (!m_Counting) return;
  m_Counting = false;
  s_PrintStacks = false;
  const uint64_t allocations = AllocationCount() - m_Before;
  const double iterations = state.iterations() > 0 ? double(state.iterations()) : 1.0;
  state.counters["allocs/iter"] = benchmark::Counter(double(allocations) / iterations);
  if (heap == Heap::MustNotAllocate && allocations != 0) {
    state.SkipWithError(
        ("the timed loop made " + std::to_string(allocations) + " allocations; it must make none").c_str());
  }
}

void NotRunHere(benchmark::State& state, const std::string& reason) {
  // The prefix is what RunBenchmarks looks for to leave this run out of the failures.
  state.SkipWithError((kNotRunHere + reason).c_str());
}

}  // namespace bench

// Every form of the global allocation functions, so whatever a library calls is counted and freed
// by its matching form.
void* operator new(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
// Forwards to the single-object form, which counts, so an array allocation is counted once.
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t align) {
  if (void* p = AllocateAligned(size, align)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) { return operator new(size, align); }
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, align);
}

// Memory from both malloc and aligned_alloc is released with free, so the delete forms need
// neither the size nor the alignment.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
