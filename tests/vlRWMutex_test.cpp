#include "vlRWMutex.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

using Valmera::Thread::VlRWMutex;
using Valmera::Thread::VlRWMutexReadLocker;
using Valmera::Thread::VlRWMutexWriteLocker;

namespace {

static_assert(!std::is_copy_constructible_v<VlRWMutex> && !std::is_copy_assignable_v<VlRWMutex>);
static_assert(!std::is_copy_constructible_v<VlRWMutexReadLocker> &&
              !std::is_copy_assignable_v<VlRWMutexReadLocker>);
static_assert(!std::is_copy_constructible_v<VlRWMutexWriteLocker> &&
              !std::is_copy_assignable_v<VlRWMutexWriteLocker>);

// The lock's fields and their order are fixed, so the tests can read its counts through a mirror
// of that layout, under the lock's own mutex, the way the lock itself reads them. This is what
// makes "the writer is counted now" observable without timing.
struct Layout {
  pthread_cond_t readersDone;
  pthread_cond_t writersDone;
  pthread_mutex_t mutex;
  int32_t readers;
  int32_t writers;
};
static_assert(std::is_standard_layout_v<VlRWMutex> && sizeof(Layout) == sizeof(VlRWMutex));

struct Counts {
  int32_t readers;
  int32_t writers;
  bool operator==(const Counts& other) const {
    return readers == other.readers && writers == other.writers;
  }
};

std::ostream& operator<<(std::ostream& out, const Counts& counts) {
  return out << "{readers " << counts.readers << ", writers " << counts.writers << "}";
}

// Runs `inside` with the lock's mutex held and its counts as they stand. Blocks while another
// thread holds the write lock; never call it while holding the write lock yourself.
void inspect(VlRWMutex& lock, const std::function<void(Counts)>& inside) {
  auto* bytes = reinterpret_cast<unsigned char*>(&lock);
  auto* mutex = reinterpret_cast<pthread_mutex_t*>(bytes + offsetof(Layout, mutex));
  pthread_mutex_lock(mutex);
  Counts counts{};
  std::memcpy(&counts.readers, bytes + offsetof(Layout, readers), sizeof counts.readers);
  std::memcpy(&counts.writers, bytes + offsetof(Layout, writers), sizeof counts.writers);
  inside(counts);
  pthread_mutex_unlock(mutex);
}

Counts countsOf(VlRWMutex& lock) {
  Counts result{};
  inspect(lock, [&](Counts counts) { result = counts; });
  return result;
}

// Wakes every reader that waits for counted writers to finish, the way a spurious wake-up would:
// a broadcast on the lock's own condition, under its mutex.
void wakeWaitingReaders(VlRWMutex& lock) {
  auto* writersDone = reinterpret_cast<pthread_cond_t*>(reinterpret_cast<unsigned char*>(&lock) +
                                                        offsetof(Layout, writersDone));
  inspect(lock, [&](Counts) { pthread_cond_broadcast(writersDone); });
}

constexpr auto kPatience = std::chrono::seconds(5);
// Only ever evidence that a thread is blocked, never what a test waits on to make progress.
constexpr auto kBlockedEvidence = std::chrono::milliseconds(20);

// Waits until `ready` holds. A lock that loses a wake-up would hang the test; aborting turns that
// into a failure that names what never happened.
void awaitOrAbort(const std::function<bool()>& ready, const char* what) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!ready()) {
    if (std::chrono::steady_clock::now() > deadline) {
      std::fprintf(stderr, "timed out waiting until %s\n", what);
      std::abort();
    }
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
}

void awaitCounts(VlRWMutex& lock, Counts expected, const char* what) {
  awaitOrAbort([&] { return countsOf(lock) == expected; }, what);
}

// Orders the events of a test across threads: each event takes the next number.
class Timeline {
 public:
  int mark() { return ++last; }

 private:
  std::atomic<int> last{0};
};

// A thread that runs one call and says when it has returned.
class Actor {
 public:
  explicit Actor(std::function<void()> call)
      : thread([this, call = std::move(call)] {
          call();
          done = true;
        }) {}
  ~Actor() { thread.join(); }

  bool finished() const { return done; }
  // Evidence that the call is blocked: it has not returned after a short while.
  bool staysBlocked() const {
    std::this_thread::sleep_for(kBlockedEvidence);
    return !done;
  }
  void awaitFinished(const char* what) const {
    awaitOrAbort([this] { return done.load(); }, what);
  }

 private:
  std::atomic<bool> done{false};
  std::thread thread;
};

// A one-shot go signal from the test to an actor that holds the lock.
class Gate {
 public:
  void open() { isOpen = true; }
  void pass() const {
    awaitOrAbort([this] { return isOpen.load(); }, "the gate opens");
  }

 private:
  std::atomic<bool> isOpen{false};
};

TEST(VlRWMutex, ReleasingTheWriteLockAloneLeavesBothCountsAtZero) {
  VlRWMutex lock;
  EXPECT_EQ(countsOf(lock), (Counts{0, 0}));
  lock.lockForWrite();
  lock.unlockWrite();
  EXPECT_EQ(countsOf(lock), (Counts{0, 0}));
  lock.lockForRead();
  EXPECT_EQ(countsOf(lock), (Counts{1, 0}));
  lock.unlockRead();
  EXPECT_EQ(countsOf(lock), (Counts{0, 0}));
}

TEST(VlRWMutex, TwoReadersHoldSharesAtOnce) {
  VlRWMutex lock;
  std::atomic<int> holding{0};
  auto reader = [&] {
    VlRWMutexReadLocker locker(&lock);
    ++holding;
    awaitOrAbort([&] { return holding == 2; }, "both readers hold a share");
  };
  Actor first(reader), second(reader);
  first.awaitFinished("the first reader returns");
  second.awaitFinished("the second reader returns");
  EXPECT_EQ(countsOf(lock), (Counts{0, 0}));
}

TEST(VlRWMutex, HeldWriteLockBlocksEveryOtherCallUntilReleased) {
  const struct {
    const char* name;
    void (*call)(VlRWMutex&);
  } cases[] = {
      {"lockForRead", [](VlRWMutex& lock) { VlRWMutexReadLocker locker(&lock); }},
      {"lockForWrite", [](VlRWMutex& lock) { VlRWMutexWriteLocker locker(&lock); }},
  };
  for (const auto& c : cases) {
    VlRWMutex lock;
    Timeline timeline;
    lock.lockForWrite();
    std::atomic<int> returned{0};
    {
      Actor other([&] {
        c.call(lock);
        returned = timeline.mark();
      });
      EXPECT_TRUE(other.staysBlocked()) << c.name;
      const int released = timeline.mark();
      lock.unlockWrite();
      other.awaitFinished(c.name);
      EXPECT_GT(returned, released) << c.name;
    }
    EXPECT_EQ(countsOf(lock), (Counts{0, 0})) << c.name;
  }
}

// Readers R1 and R2 hold shares; writer W asks; reader R3 asks after W was counted.
TEST(VlRWMutex, CountedWriterWaitsForSharesAndKeepsLaterReadersOut) {
  VlRWMutex lock;
  Timeline timeline;
  Gate releaseR1, releaseR2, releaseW;
  std::atomic<int> r1Released{0}, r2Released{0}, wGranted{0}, wReleased{0}, r3Granted{0};
  auto holdShare = [&](const Gate& gate, std::atomic<int>& released) {
    lock.lockForRead();
    gate.pass();
    released = timeline.mark();
    lock.unlockRead();
  };
  Actor r1([&] { holdShare(releaseR1, r1Released); });
  Actor r2([&] { holdShare(releaseR2, r2Released); });
  awaitCounts(lock, {2, 0}, "R1 and R2 hold shares");

  Actor w([&] {
    lock.lockForWrite();
    wGranted = timeline.mark();
    releaseW.pass();
    wReleased = timeline.mark();
    lock.unlockWrite();
  });
  awaitCounts(lock, {2, 1}, "W is counted");
  Actor r3([&] {
    VlRWMutexReadLocker locker(&lock);
    r3Granted = timeline.mark();
  });
  EXPECT_TRUE(r3.staysBlocked()) << "R3 got in while W was counted";

  releaseR1.open();
  awaitCounts(lock, {1, 1}, "R1 has left");
  EXPECT_FALSE(w.finished());
  releaseR2.open();
  awaitOrAbort([&] { return wGranted != 0; }, "W holds the write lock");
  EXPECT_TRUE(r3.staysBlocked()) << "R3 got in while W held the write lock";
  releaseW.open();
  r3.awaitFinished("R3 gets in after W");
  w.awaitFinished("W returns");

  EXPECT_GT(wGranted, r1Released);
  EXPECT_GT(wGranted, r2Released);
  EXPECT_GT(r3Granted, wReleased);
  EXPECT_EQ(countsOf(lock), (Counts{0, 0}));
}

// POSIX lets a wait return without a signal. The test holds a share, writer W is counted, reader
// R asks; the test then wakes R again and again: each time R must find W still counted and wait
// again. R may not be waiting yet at the first wake-up, hence many, spread over a while.
TEST(VlRWMutex, ReaderWokenWithoutCauseWaitsAgainWhileAWriterIsCounted) {
  VlRWMutex lock;
  lock.lockForRead();
  Actor w([&] { VlRWMutexWriteLocker locker(&lock); });
  awaitCounts(lock, {1, 1}, "W is counted");
  Actor r([&] { VlRWMutexReadLocker locker(&lock); });
  for (int wakeUp = 0; wakeUp < 100 && !r.finished(); ++wakeUp) {
    wakeWaitingReaders(lock);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_FALSE(r.finished()) << "R got in while W was counted";
  lock.unlockRead();
  w.awaitFinished("W returns");
  r.awaitFinished("R returns");
  EXPECT_EQ(countsOf(lock), (Counts{0, 0}));
}

// The test thread holds a share; writers W1 and W2 are both counted; reader R asks after them.
TEST(VlRWMutex, TwoCountedWritersGoOneAfterTheOtherBeforeWaitingReaders) {
  VlRWMutex lock;
  Timeline timeline;
  std::atomic<int> granted{0}, releasesAllowed{0}, inside{0};
  std::atomic<int> releasedAt[2] = {}, readerGranted{0};
  lock.lockForRead();
  auto writer = [&] {
    VlRWMutexWriteLocker locker(&lock);
    EXPECT_EQ(inside++, 0) << "two writers hold the write lock";
    const int order = granted++;
    awaitOrAbort([&] { return releasesAllowed > order; }, "the writer may leave");
    --inside;
    releasedAt[order] = timeline.mark();
  };
  Actor w1(writer), w2(writer);
  awaitCounts(lock, {1, 2}, "both writers are counted while a share is held");
  Actor r([&] {
    lock.lockForRead();
    readerGranted = timeline.mark();
    lock.unlockRead();
  });
  EXPECT_TRUE(r.staysBlocked());

  lock.unlockRead();
  awaitOrAbort([&] { return granted == 1; }, "the first writer holds the write lock");
  EXPECT_TRUE(r.staysBlocked()) << "reader woken while the first writer held the lock";
  EXPECT_EQ(granted, 1) << "the second writer got in beside the first";
  ++releasesAllowed;
  awaitOrAbort([&] { return granted == 2; }, "the second writer holds the write lock");
  EXPECT_TRUE(r.staysBlocked()) << "reader woken before the second writer left";
  ++releasesAllowed;
  r.awaitFinished("the reader gets in after both writers");
  EXPECT_GT(readerGranted, releasedAt[1]);
  EXPECT_GT(releasedAt[1], releasedAt[0]);
}

// The two wait operations: a lock, the caller's condition, and a go signal for the thread that
// waited once it is back.
class VlRWMutexWait : public ::testing::Test {
 protected:
  ~VlRWMutexWait() override { pthread_cond_destroy(&condition); }

  VlRWMutex lock;
  pthread_cond_t condition = PTHREAD_COND_INITIALIZER;
  Timeline timeline;
  Gate leave;
};

TEST_F(VlRWMutexWait, ReaderLetsAWriterInAndGetsItsShareBack) {
  std::atomic<bool> holding{false};
  std::atomic<int> back{0};
  Actor reader([&] {
    lock.lockForRead();
    holding = true;
    lock.waitWithReadReleased(&condition);
    back = timeline.mark();
    leave.pass();
    lock.unlockRead();
  });
  // Only the wait gives the share up, so {0, 0} seen after the share was taken means the reader
  // sleeps in it.
  awaitOrAbort([&] { return holding.load(); }, "the reader holds a share");
  awaitCounts(lock, {0, 0}, "the reader waits with its share released");

  Actor writer([&] { VlRWMutexWriteLocker locker(&lock); });
  writer.awaitFinished("a writer takes and releases the write lock meanwhile");

  lock.lockForWrite();  // signalled the usual way, under the lock's mutex
  pthread_cond_signal(&condition);
  const int signalled = timeline.mark();
  lock.unlockWrite();
  awaitOrAbort([&] { return back != 0; }, "the reader returns from the wait");
  EXPECT_GT(back, signalled);
  EXPECT_EQ(countsOf(lock), (Counts{1, 0})) << "the reader holds its share again";
  leave.open();
  reader.awaitFinished("the reader returns");
  EXPECT_EQ(countsOf(lock), (Counts{0, 0}));
}

// Deliberate: the share comes back at once, even while a writer is counted and waits for readers.
TEST_F(VlRWMutexWait, ReaderTakesItsShareBackAheadOfACountedWriter) {
  std::atomic<bool> holding{false};
  Actor reader([&] {
    lock.lockForRead();
    holding = true;
    lock.waitWithReadReleased(&condition);
    leave.pass();
    lock.unlockRead();
  });
  awaitOrAbort([&] { return holding.load(); }, "the reader holds a share");
  lock.lockForRead();
  awaitCounts(lock, {1, 0}, "the reader waits with its share released, the test holds one");
  Actor writer([&] { VlRWMutexWriteLocker locker(&lock); });
  awaitCounts(lock, {1, 1}, "the writer is counted");

  pthread_cond_signal(&condition);
  awaitCounts(lock, {2, 1}, "the reader has its share back beside the counted writer");
  lock.unlockRead();
  EXPECT_TRUE(writer.staysBlocked()) << "the writer got in while the reader held its share";
  leave.open();
  writer.awaitFinished("the writer gets in after the reader leaves");
  reader.awaitFinished("the reader returns");
}

TEST_F(VlRWMutexWait, WriterLetsReadersInAndReturnsWhenTheyLeave) {
  std::atomic<bool> locked{false};
  std::atomic<int> back{0}, releasedByWriter{0}, probeGranted{0};
  Actor writer([&] {
    lock.lockForWrite();
    locked = true;
    lock.waitWithWriteReleased(&condition);
    back = timeline.mark();
    leave.pass();
    releasedByWriter = timeline.mark();
    lock.unlockWrite();
  });
  awaitOrAbort([&] { return locked.load(); }, "the writer holds the write lock");
  // Blocks until the wait gives the lock's mutex up.
  awaitCounts(lock, {0, 0}, "the writer waits with the write lock released");

  lock.lockForRead();
  pthread_cond_signal(&condition);
  awaitCounts(lock, {1, 1}, "the woken writer is counted again and waits for the share");
  EXPECT_EQ(back, 0) << "the writer returned while a reader held a share";
  const int shareReleased = timeline.mark();
  lock.unlockRead();
  awaitOrAbort([&] { return back != 0; }, "the writer has returned");
  EXPECT_GT(back, shareReleased);

  Actor probe([&] {
    VlRWMutexReadLocker locker(&lock);
    probeGranted = timeline.mark();
  });
  EXPECT_TRUE(probe.staysBlocked()) << "a reader got in beside the writer";
  leave.open();
  probe.awaitFinished("the probe reader gets in");
  EXPECT_GT(probeGranted, releasedByWriter);
}

TEST(VlRWMutexLockers, ReleaseWhenAnExceptionLeavesTheScope) {
  const struct {
    const char* name;
    void (*hold)(VlRWMutex&);
  } cases[] = {
      {"VlRWMutexReadLocker",
       [](VlRWMutex& lock) {
         VlRWMutexReadLocker locker(&lock);
         throw std::runtime_error("leaving");
       }},
      {"VlRWMutexWriteLocker",
       [](VlRWMutex& lock) {
         VlRWMutexWriteLocker locker(&lock);
         throw std::runtime_error("leaving");
       }},
  };
  for (const auto& c : cases) {
    VlRWMutex lock;
    EXPECT_THROW(c.hold(lock), std::runtime_error) << c.name;
    Actor next([&] {
      lock.lockForRead();
      lock.unlockRead();
      lock.lockForWrite();
      lock.unlockWrite();
    });
    next.awaitFinished(c.name);
    EXPECT_EQ(countsOf(lock), (Counts{0, 0})) << c.name;
  }
}

// Writers change two counters together; readers check under their share that the counters agree
// and that every writer counted before they asked has come and gone before they got in.
TEST(VlRWMutexStress, ReadersSeeWholeWritesAndNeverOvertakeACountedWriter) {
  constexpr int kWriters = 4, kWritesEach = 300, kReaders = 8, kReadsEach = 1500;
  VlRWMutex lock;
  int64_t first = 0, second = 0;  // guarded by `lock`
  std::atomic<int> readersInside{0}, writersInside{0}, writesDone{0};
  std::atomic<int> tornReads{0}, overtakes{0}, exclusionBreaks{0};

  auto writer = [&](int index) {
    for (int i = 0; i < kWritesEach; ++i) {
      // Both ways of holding the write lock take turns.
      auto write = [&] {
        if (writersInside++ != 0 || readersInside != 0) ++exclusionBreaks;
        if (first != second) ++tornReads;
        ++first;
        // Widens the window in which a reader without exclusion would see the counters differ.
        if ((i + index) % 16 == 0) std::this_thread::yield();
        ++second;
        ++writesDone;
        --writersInside;
      };
      if (i % 2 == 0) {
        VlRWMutexWriteLocker locker(&lock);
        write();
      } else {
        lock.lockForWrite();
        write();
        lock.unlockWrite();
      }
    }
  };
  auto reader = [&](int index) {
    for (int i = 0; i < kReadsEach; ++i) {
      // Writers counted now wait for shares or for the write lock; each must finish its write
      // before this reader gets in. A writer cannot hold the write lock while `inspect` runs.
      int writersAhead = 0, writesBefore = 0;
      inspect(lock, [&](Counts counts) {
        writersAhead = counts.writers;
        writesBefore = writesDone;
      });
      VlRWMutexReadLocker locker(&lock);
      ++readersInside;
      if (writersInside != 0) ++exclusionBreaks;
      if (writesDone < writesBefore + writersAhead) ++overtakes;
      if (first != second) ++tornReads;
      // Some shares are held a little longer, so that writers often wait counted while readers
      // keep asking: the case the overtake check is about.
      if ((i + index) % 8 == 0) std::this_thread::sleep_for(std::chrono::microseconds(20));
      --readersInside;
    }
  };

  {
    std::vector<std::unique_ptr<Actor>> actors;
    for (int i = 0; i < kReaders; ++i)
      actors.push_back(std::make_unique<Actor>([&, i] { reader(i); }));
    for (int i = 0; i < kWriters; ++i)
      actors.push_back(std::make_unique<Actor>([&, i] { writer(i); }));
    for (auto& actor : actors) actor->awaitFinished("every reader and writer is done");
  }
  EXPECT_EQ(first, int64_t{kWriters} * kWritesEach);
  EXPECT_EQ(second, first);
  EXPECT_EQ(tornReads, 0);
  EXPECT_EQ(overtakes, 0);
  EXPECT_EQ(exclusionBreaks, 0);
  EXPECT_EQ(countsOf(lock), (Counts{0, 0}));
}

}  // namespace
