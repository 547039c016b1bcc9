#include "core/Log4cLock.h"

#include <condition_variable>
#include <mutex>
#include <new>

#include "core/ForkGuard.h"

namespace zq::app::logging {

namespace {

using utils::ForkHandlers;
using utils::ForkHold;
using utils::ForkRank;

constexpr int FREE = 0;
constexpr int TAKEN = 1;
constexpr int AWAITED = 2;  // taken, and a thread may be waiting for it

struct Sleepers {
  std::mutex mutex;
  std::condition_variable given;
};

// Made when the lock is enrolled for forks, and never destroyed: lines are
// logged until the process's very end.
Sleepers& sleepersOf() {
  static Sleepers& sleepers = *new Sleepers;
  return sleepers;
}

void signalFence() { std::atomic_signal_fence(std::memory_order_seq_cst); }

// How often this thread is among the sleepers now: about to take their
// mutex, holding it, asleep on the condition variable, or just after giving
// the mutex back; a fork of this thread's that holds the mutex counts as
// well. Read only by this thread's own forks, which may come from a signal
// handler: such a fork leaves the mutex alone, since this thread may hold it.
thread_local unsigned amongSleepers = 0;

void joinSleepers() {
  ++amongSleepers;
  signalFence();
}
void leaveSleepers() {
  signalFence();
  --amongSleepers;
}

struct AmongSleepers {
  AmongSleepers() { joinSleepers(); }
  ~AmongSleepers() { leaveSleepers(); }
};

// Constant-initialised, so that it serves from the first line on.
Log4cLock theLog4cLock;

}  // namespace

// Across a fork (core/ForkGuard.h): the forking thread takes the lock and the
// sleepers' mutex, so that no thread is inside log4c, or inside the condition
// variable's own bookkeeping, when the child's copy is made. When the forking
// thread holds the lock itself (or is taking it or giving it back), the lock
// stays its own and only the sleepers' mutex is taken, so that the line it is
// in can end in the child too: the mutex is held only for a moment by a
// thread on its way to sleep or to wake one. Not even that while this thread
// is among the sleepers itself (a signal handler's fork, also one that lands
// while this thread's own fork holds the mutex), where it may hold it.
struct Log4cLockAcrossFork {
  static bool takeForFork(void* lock, ForkHold hold) {
    Log4cLock& self = *static_cast<Log4cLock*>(lock);
    switch (hold) {
      case ForkHold::WAIT:
        self.take();
        break;
      case ForkHold::IF_FREE:
        if (!self.tryTake()) return false;
        break;
      case ForkHold::OWN:
        if (amongSleepers != 0) return false;
        break;
    }
    joinSleepers();
    sleepersOf().mutex.lock();
    return true;
  }

  static void giveBackInParent(void* lock, ForkHold hold) {
    sleepersOf().mutex.unlock();
    leaveSleepers();
    if (hold != ForkHold::OWN) static_cast<Log4cLock*>(lock)->giveBack();
  }

  // The threads that slept on the condition variable did not come along into
  // the child, but it still counts them: it is made anew rather than trusted
  // (its destructor would wait for them, and a wake could too). No thread of
  // the child is inside it: the forking thread was not among the sleepers.
  // The mutex is the forking thread's own, and it gives it back, and the lock
  // too unless it held it before the fork: then the line it is in gives the
  // lock back as it ends.
  static void makeWholeInChild(void* lock, ForkHold hold) {
    Sleepers& sleepers = sleepersOf();
    new (&sleepers.given) std::condition_variable;
    sleepers.mutex.unlock();
    leaveSleepers();
    if (hold != ForkHold::OWN) static_cast<Log4cLock*>(lock)->giveBack();
  }

  static constexpr ForkHandlers handlers = {takeForFork, giveBackInParent, makeWholeInChild};
};

void Log4cLock::lock() {
  utils::takeMarked(ForkRank::LOG4C, [this] { take(); });
}

bool Log4cLock::lockForLine() {
  bool taken = true;
  utils::takeMarked(ForkRank::LOG4C, [this, &taken] {
    taken = amongSleepers == 0;
    if (taken) take();
  });
  if (!taken) utils::markGivenBack(ForkRank::LOG4C);
  return taken;
}

void Log4cLock::unlock() noexcept {
  utils::giveBackMarked(ForkRank::LOG4C, [this] { giveBack(); });
}

bool Log4cLock::tryTake() noexcept {
  int free = FREE;
  return state_.compare_exchange_strong(free, TAKEN, std::memory_order_acquire);
}

void Log4cLock::take() {
  if (tryTake()) return;
  const AmongSleepers among;
  Sleepers& sleepers = sleepersOf();
  std::unique_lock<std::mutex> guard(sleepers.mutex);
  // Marked as awaited, so that whoever holds it wakes a sleeper as it leaves;
  // the mark stays when this thread takes it, so that it wakes the next one
  // in turn.
  while (state_.exchange(AWAITED, std::memory_order_acquire) != FREE) sleepers.given.wait(guard);
}

void Log4cLock::giveBack() noexcept {
  if (state_.exchange(FREE, std::memory_order_release) != AWAITED) return;
  const AmongSleepers among;
  Sleepers& sleepers = sleepersOf();
  const std::lock_guard<std::mutex> guard(sleepers.mutex);
  sleepers.given.notify_one();
}

Log4cLock& log4cLock() {
  // The sleepers are made before the lock is enrolled for forks, rather than
  // at the first wait: a fork may come from a signal handler, which must not
  // be the one to allocate them.
  static const bool enrolled =
      ((void)sleepersOf(), utils::guardAcrossFork(ForkRank::LOG4C, &theLog4cLock, Log4cLockAcrossFork::handlers), true);
  (void)enrolled;
  return theLog4cLock;
}

}  // namespace zq::app::logging
