// vlRWMutex.cpp - the writer-preferring reader/writer lock and its lockers.

#include "vlRWMutex.h"

// The results of the POSIX calls are deliberately not looked at: the lock reports no errors, and
// with default attributes and callers that keep the rules, these calls do not fail.

namespace Valmera::Thread {

VlRWMutex::VlRWMutex() : readers(0), writers(0) {
  pthread_mutex_init(&mutex, nullptr);
  pthread_cond_init(&readersDone, nullptr);
  pthread_cond_init(&writersDone, nullptr);
}

VlRWMutex::~VlRWMutex() {
  pthread_mutex_destroy(&mutex);
  pthread_cond_destroy(&readersDone);
  pthread_cond_destroy(&writersDone);
}

void VlRWMutex::lockForRead() {
  pthread_mutex_lock(&mutex);
  while (writers != 0) pthread_cond_wait(&writersDone, &mutex);
  ++readers;
  pthread_mutex_unlock(&mutex);
}

void VlRWMutex::unlockRead() {
  pthread_mutex_lock(&mutex);
  --readers;
  broadcastReleases();
  pthread_mutex_unlock(&mutex);
}

void VlRWMutex::lockForWrite() {
  pthread_mutex_lock(&mutex);
  countWriterAndWaitForReaders();
  // `mutex` stays locked: holding it is holding the write lock.
}

void VlRWMutex::unlockWrite() {
  --writers;
  broadcastReleases();
  pthread_mutex_unlock(&mutex);
}

void VlRWMutex::waitWithReadReleased(pthread_cond_t* condition) {
  pthread_mutex_lock(&mutex);
  --readers;
  broadcastReleases();
  pthread_cond_wait(condition, &mutex);
  // The share comes back without waiting for counted writers; no writer holds the write lock
  // now, since this thread holds `mutex`.
  ++readers;
  pthread_mutex_unlock(&mutex);
}

void VlRWMutex::waitWithWriteReleased(pthread_cond_t* condition) {
  --writers;
  broadcastReleases();
  // The wait releases `mutex`, and with it the write lock, while this thread sleeps.
  pthread_cond_wait(condition, &mutex);
  countWriterAndWaitForReaders();
}

// A broadcast goes out whenever its test holds, waiters or not: waiters are not counted, so the
// release cannot know. Readers (`writersDone`) are woken before writers (`readersDone`).
void VlRWMutex::broadcastReleases() {
  if (writers == 0) pthread_cond_broadcast(&writersDone);
  if (readers == 0) pthread_cond_broadcast(&readersDone);
}

void VlRWMutex::countWriterAndWaitForReaders() {
  ++writers;  // from here on new readers wait
  while (readers != 0) pthread_cond_wait(&readersDone, &mutex);
}

VlRWMutexReadLocker::VlRWMutexReadLocker(VlRWMutex* lock) : heldLock(lock) {
  lock->lockForRead();
}

VlRWMutexReadLocker::~VlRWMutexReadLocker() {
  heldLock->unlockRead();
}

VlRWMutexWriteLocker::VlRWMutexWriteLocker(VlRWMutex* lock) : heldLock(lock) {
  lock->lockForWrite();
}

VlRWMutexWriteLocker::~VlRWMutexWriteLocker() {
  heldLock->unlockWrite();
}

}  // namespace Valmera::Thread
