// vlFailingAllocation.h - running out of memory on demand, for tests.
//
// Replaces the global allocation functions of the test executable that includes it (include it
// from one file only). They pass through to malloc and free until a test arms them.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>
#include <optional>

namespace failingAllocation {

// While set, every allocation fails.
inline std::atomic<bool> failAll{false};
// n >= 0: the allocation after n more that succeed fails, once; -1: none fails.
inline std::atomic<int> succeedBeforeFailure{-1};
// Allocations asked for so far, failed ones included.
inline std::atomic<long> allocations{0};

// Runs `call` with its first allocation failing, then its second, and so on, starting at
// allocation number `firstFailure` (0 for the first), until a run ends before the allocation that
// was due to fail. After each run, with allocations back to normal, `check(result, failedAt)`
// gets a pointer to what the run returned, or null when std::bad_alloc left it. Returns the
// number of runs that met their failure.
template <typename Call, typename Check>
int sweep(Call call, Check check, int firstFailure = 0) {
  int runsThatFailed = 0;
  for (int failedAt = firstFailure;; ++failedAt) {
    std::optional<decltype(call())> result;
    succeedBeforeFailure = failedAt;
    try {
      result.emplace(call());
    } catch (const std::bad_alloc&) {
    }
    const bool metFailure = succeedBeforeFailure.exchange(-1) < 0;
    check(result ? &*result : nullptr, failedAt);
    if (!metFailure) return runsThatFailed;
    ++runsThatFailed;
  }
}

}  // namespace failingAllocation

// These replacements pair malloc with free themselves; optimising GCC inlines the free into
// callers of the standard new and takes it for a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
  using namespace failingAllocation;
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (failAll.load(std::memory_order_relaxed)) throw std::bad_alloc();
  if (succeedBeforeFailure.load(std::memory_order_relaxed) >= 0 &&
      succeedBeforeFailure.fetch_sub(1) == 0)
    throw std::bad_alloc();
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return ::operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return ::operator new(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return ::operator new(size, tag);
}
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete[](void* memory) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
  std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
  std::free(memory);
}
