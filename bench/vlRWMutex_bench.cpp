// The reader/writer lock beside std::shared_mutex and pthread_rwlock_t: uncontended read and
// write pairs, and a read-mostly load (one write in a hundred) at 1 to 8 threads.
#include "vlRWMutex.h"

#include <benchmark/benchmark.h>
#include <pthread.h>

#include <cstdint>
#include <shared_mutex>
#include <thread>

namespace {

struct VlLock {
  Valmera::Thread::VlRWMutex lock;
  void readLock() { lock.lockForRead(); }
  void readUnlock() { lock.unlockRead(); }
  void writeLock() { lock.lockForWrite(); }
  void writeUnlock() { lock.unlockWrite(); }
};

struct StdSharedMutex {
  std::shared_mutex lock;
  void readLock() { lock.lock_shared(); }
  void readUnlock() { lock.unlock_shared(); }
  void writeLock() { lock.lock(); }
  void writeUnlock() { lock.unlock(); }
};

struct PosixRWLock {
  pthread_rwlock_t lock = PTHREAD_RWLOCK_INITIALIZER;
  ~PosixRWLock() { pthread_rwlock_destroy(&lock); }
  void readLock() { pthread_rwlock_rdlock(&lock); }
  void readUnlock() { pthread_rwlock_unlock(&lock); }
  void writeLock() { pthread_rwlock_wrlock(&lock); }
  void writeUnlock() { pthread_rwlock_unlock(&lock); }
};

// One lock and the value it guards, shared by all threads of a benchmark.
template <typename Lock>
struct Shared {
  static Lock lock;
  static int64_t value;
};
template <typename Lock>
Lock Shared<Lock>::lock;
template <typename Lock>
int64_t Shared<Lock>::value = 0;

template <typename Lock>
void readPair(benchmark::State& state) {
  auto& lock = Shared<Lock>::lock;
  for (auto _ : state) {
    lock.readLock();
    benchmark::DoNotOptimize(Shared<Lock>::value);
    lock.readUnlock();
  }
}

template <typename Lock>
void writePair(benchmark::State& state) {
  auto& lock = Shared<Lock>::lock;
  for (auto _ : state) {
    lock.writeLock();
    benchmark::DoNotOptimize(++Shared<Lock>::value);
    lock.writeUnlock();
  }
}

template <typename Lock>
void readMostly(benchmark::State& state) {
  auto& lock = Shared<Lock>::lock;
  int64_t round = 0;
  for (auto _ : state) {
    if (++round % 100 == 0) {
      lock.writeLock();
      benchmark::DoNotOptimize(++Shared<Lock>::value);
      lock.writeUnlock();
    } else {
      lock.readLock();
      benchmark::DoNotOptimize(Shared<Lock>::value);
      lock.readUnlock();
    }
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK_TEMPLATE(readPair, VlLock);
BENCHMARK_TEMPLATE(readPair, StdSharedMutex);
BENCHMARK_TEMPLATE(readPair, PosixRWLock);
BENCHMARK_TEMPLATE(writePair, VlLock);
BENCHMARK_TEMPLATE(writePair, StdSharedMutex);
BENCHMARK_TEMPLATE(writePair, PosixRWLock);
BENCHMARK_TEMPLATE(readMostly, VlLock)->ThreadRange(1, 8)->UseRealTime();
BENCHMARK_TEMPLATE(readMostly, StdSharedMutex)->ThreadRange(1, 8)->UseRealTime();
BENCHMARK_TEMPLATE(readMostly, PosixRWLock)->ThreadRange(1, 8)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // The C library takes shortcuts in its mutexes while a process has never started a thread. A
  // program that needs a reader/writer lock has threads, so every figure here is taken after one.
  std::thread([] {}).join();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
