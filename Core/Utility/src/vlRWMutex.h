// vlRWMutex.h - a writer-preferring reader/writer lock and the scope guards that hold it.
//
// Built from one POSIX mutex and two condition variables. Once a writer has asked for the lock,
// readers that ask after it wait until no writer is left. The lock is not re-entrant and does not
// detect misuse: a thread holds at most one share or the write lock of one lock at a time.
#pragma once

#include <pthread.h>

#include <cstdint>

namespace Valmera::Thread {

class VlRWMutex {
 public:
  // Both counts 0; the mutex and both conditions with default attributes.
  VlRWMutex();
  // No thread may hold or wait for the lock when it is destroyed.
  ~VlRWMutex();

  VlRWMutex(const VlRWMutex&) = delete;
  VlRWMutex& operator=(const VlRWMutex&) = delete;

  // Waits while writers are counted, then holds a share. The caller holds neither a share nor
  // the write lock.
  void lockForRead();
  // Gives the caller's share back.
  void unlockRead();
  // Counts the caller as a writer (from then on new readers wait), waits until no reader holds a
  // share, then holds the write lock. The write lock is the internal mutex itself: until
  // unlockWrite, every other call on this lock blocks.
  void lockForWrite();
  // Gives the caller's write lock back.
  void unlockWrite();

  // Gives the caller's share up, waits once on `condition` (no loop around it: spurious wakes
  // return too), then holds a share again at once, even ahead of counted writers. Every thread
  // that waits on `condition` at the same time must do so through this same lock.
  void waitWithReadReleased(pthread_cond_t* condition);
  // Gives the caller's write lock up, waits once on `condition`, then takes the write lock back
  // as lockForWrite does. Every thread that waits on `condition` at the same time must do so
  // through this same lock.
  void waitWithWriteReleased(pthread_cond_t* condition);

 private:
  // The tail of every release, run with `mutex` held after the count went down.
  void broadcastReleases();
  // Counts the caller as a writer and waits, with `mutex` held, until no reader holds a share.
  void countWriterAndWaitForReaders();

  pthread_cond_t readersDone;  // broadcast whenever a release leaves `readers` at 0
  pthread_cond_t writersDone;  // broadcast whenever a release leaves `writers` at 0
  pthread_mutex_t mutex;       // guards both counts; held by the writer that holds the lock
  int32_t readers;             // readers that hold a share
  int32_t writers;             // writers that hold the write lock or wait for readers to leave
};

// Holds a share of `lock` for its lifetime, also when an exception leaves the scope.
class VlRWMutexReadLocker {
 public:
  // Takes a share at once; `lock` must not be null.
  explicit VlRWMutexReadLocker(VlRWMutex* lock);
  virtual ~VlRWMutexReadLocker();

  VlRWMutexReadLocker(const VlRWMutexReadLocker&) = delete;
  VlRWMutexReadLocker& operator=(const VlRWMutexReadLocker&) = delete;

 private:
  VlRWMutex* heldLock;
};

// Holds the write lock of `lock` for its lifetime, also when an exception leaves the scope.
class VlRWMutexWriteLocker {
 public:
  // Takes the write lock at once; `lock` must not be null.
  explicit VlRWMutexWriteLocker(VlRWMutex* lock);
  virtual ~VlRWMutexWriteLocker();

  VlRWMutexWriteLocker(const VlRWMutexWriteLocker&) = delete;
  VlRWMutexWriteLocker& operator=(const VlRWMutexWriteLocker&) = delete;

 private:
  VlRWMutex* heldLock;
};

}  // namespace Valmera::Thread
