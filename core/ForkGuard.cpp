#include "core/ForkGuard.h"

#include <atomic>
#include <cstddef>

#ifndef _WIN32
#include <pthread.h>
#endif

namespace zq::app::utils {

namespace {

#ifndef _WIN32

constexpr std::size_t kRanks = static_cast<std::size_t>(ForkRank::COUNT);

// One lock a rank, enrolled once and kept for the process's life. The
// handlers are published after the lock, so a fork that sees them sees it.
struct Enrolled {
  std::atomic<void*> lock{nullptr};
  std::atomic<const ForkHandlers*> handlers{nullptr};
};
Enrolled enrolled[kRanks];

// What this thread knows of the locks, one count a rank. Only this thread
// and its own signal handlers read them, so they need no more than to be
// written in the right order around the taking and the giving back, which
// the signal fences keep the compiler to.
struct ThreadMarks {
  // From just before the thread takes the lock until just after it has given
  // it back, its forks' takings among them.
  unsigned char taking[kRanks];
  // From just after this thread's fork took the lock for the fork until just
  // before it gives it back: the calls this thread makes meanwhile borrow it.
  unsigned char heldForFork[kRanks];
  // The borrowings of this thread not yet given back.
  unsigned char borrowed[kRanks];
};
thread_local ThreadMarks mine = {};

void signalFence() { std::atomic_signal_fence(std::memory_order_seq_cst); }

// One fork of this thread's: the locks it took before the fork, and how, so
// that only these are given back after it, also when a lock was enrolled
// while the fork went on. A signal handler may fork while this thread's own
// fork runs its handlers, and its fork keeps its record one level above.
struct ForkRecord {
  bool taken[kRanks];
  ForkHold hold[kRanks];
};
// Far more forks in forks than any host's signal handlers make.
constexpr std::size_t kNestedForks = 8;
thread_local ForkRecord records[kNestedForks];
// The forks of this thread between their prepare and their parent or child
// handlers: the record of the innermost one is records[forksUnderway - 1].
thread_local std::size_t forksUnderway = 0;

ForkHold holdOf(std::size_t rank, std::size_t ownFrom) {
  if (mine.taking[rank] != 0) return ForkHold::OWN;
  return rank < ownFrom ? ForkHold::IF_FREE : ForkHold::WAIT;
}

void beforeFork() {
  const std::size_t level = forksUnderway;
  forksUnderway = level + 1;
  signalFence();
  // Deeper than the records go: this fork takes nothing, and its child may
  // find a lock held, as it may for any fork of a signal handler.
  if (level >= kNestedForks) return;
  ForkRecord& record = records[level];
  // Past the last lock this thread holds: the ranks before it are only tried.
  std::size_t ownFrom = 0;
  for (std::size_t rank = 0; rank < kRanks; ++rank) {
    record.taken[rank] = false;
    if (mine.taking[rank] != 0) ownFrom = rank + 1;
  }
  for (std::size_t rank = 0; rank < kRanks; ++rank) {
    const ForkHandlers* const handlers = enrolled[rank].handlers.load(std::memory_order_acquire);
    if (!handlers) continue;
    const ForkHold hold = holdOf(rank, ownFrom);
    record.hold[rank] = hold;
    // Marked before the taking, so that a fork from a signal handler that
    // lands meanwhile leaves the lock to this one.
    markTaking(static_cast<ForkRank>(rank));
    if (!handlers->prepare(enrolled[rank].lock.load(std::memory_order_relaxed), hold)) {
      markGivenBack(static_cast<ForkRank>(rank));
      continue;
    }
    if (hold != ForkHold::OWN) {
      ++mine.heldForFork[rank];
      signalFence();
    }
    record.taken[rank] = true;
  }
}

// In the reverse order of their taking.
template <void (*const ForkHandlers::*after)(void*, ForkHold)>
void afterFork() {
  if (forksUnderway == 0) return;
  const std::size_t level = forksUnderway - 1;
  if (level < kNestedForks) {
    ForkRecord& record = records[level];
    for (std::size_t rank = kRanks; rank-- > 0;) {
      if (!record.taken[rank]) continue;
      record.taken[rank] = false;
      const ForkHold hold = record.hold[rank];
      if (hold != ForkHold::OWN) {
        --mine.heldForFork[rank];
        signalFence();
      }
      const ForkHandlers* const handlers = enrolled[rank].handlers.load(std::memory_order_acquire);
      (handlers->*after)(enrolled[rank].lock.load(std::memory_order_relaxed), hold);
      markGivenBack(static_cast<ForkRank>(rank));
    }
  }
  signalFence();
  forksUnderway = level;
}

// One set of handlers for all the locks: POSIX runs the prepare handlers of
// separate registrations in the reverse order of registering them, and the
// locks are made in whatever order a host's calls make them.
bool installForkHandlers() {
  return pthread_atfork(beforeFork, afterFork<&ForkHandlers::parent>, afterFork<&ForkHandlers::child>) == 0;
}

#endif

}  // namespace

void guardAcrossFork(ForkRank rank, void* lock, const ForkHandlers& handlers) noexcept {
#ifdef _WIN32
  // No fork on Windows.
  (void)rank;
  (void)lock;
  (void)handlers;
#else
  const auto index = static_cast<std::size_t>(rank);
  if (index >= kRanks || !lock) return;
  // Installed by the first lock made, when no lock of the library is held
  // yet: pthread_atfork waits for a fork going on in another thread.
  static const bool installed = installForkHandlers();
  // Out of memory for the registration: a child may find this lock held.
  if (!installed) return;
  enrolled[index].lock.store(lock, std::memory_order_relaxed);
  enrolled[index].handlers.store(&handlers, std::memory_order_release);
#endif
}

void markTaking(ForkRank rank) noexcept {
#ifdef _WIN32
  (void)rank;
#else
  ++mine.taking[static_cast<std::size_t>(rank)];
  signalFence();
#endif
}

void markGivenBack(ForkRank rank) noexcept {
#ifdef _WIN32
  (void)rank;
#else
  signalFence();
  --mine.taking[static_cast<std::size_t>(rank)];
#endif
}

bool borrowForOwnFork(ForkRank rank) noexcept {
#ifdef _WIN32
  (void)rank;
  return false;
#else
  const auto index = static_cast<std::size_t>(rank);
  if (mine.heldForFork[index] == 0) return false;
  ++mine.borrowed[index];
  signalFence();
  return true;
#endif
}

bool returnBorrowed(ForkRank rank) noexcept {
#ifdef _WIN32
  (void)rank;
  return false;
#else
  const auto index = static_cast<std::size_t>(rank);
  if (mine.borrowed[index] == 0) return false;
  signalFence();
  --mine.borrowed[index];
  return true;
#endif
}

const ForkHandlers RankedMutex::handlers = {RankedMutex::prepare, RankedMutex::giveBack, RankedMutex::giveBack};

RankedMutex::RankedMutex(ForkRank rank) noexcept : rank_(rank) { guardAcrossFork(rank, this, handlers); }

void RankedMutex::lock() {
  takeMarked(rank_, [this] { mutex_.lock(); });
}

bool RankedMutex::try_lock() noexcept {
  markTaking(rank_);
  if (borrowForOwnFork(rank_) || mutex_.try_lock()) return true;
  markGivenBack(rank_);
  return false;
}

void RankedMutex::unlock() noexcept {
  giveBackMarked(rank_, [this] { mutex_.unlock(); });
}

// The forking thread's own mutex stays its own. A mutex keeps no list of its
// waiters, only its lock word, so one the forking thread took is whole in
// the child once given back, though its waiters did not come along.
bool RankedMutex::prepare(void* lock, ForkHold hold) {
  std::mutex& mutex = static_cast<RankedMutex*>(lock)->mutex_;
  switch (hold) {
    case ForkHold::WAIT:
      mutex.lock();
      return true;
    case ForkHold::IF_FREE:
      return mutex.try_lock();
    case ForkHold::OWN:
      break;
  }
  return false;
}

void RankedMutex::giveBack(void* lock, ForkHold) { static_cast<RankedMutex*>(lock)->mutex_.unlock(); }

}  // namespace zq::app::utils
