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

// This thread's marks, one count a rank. Only this thread and its own
// signal handlers read them, so they need no more than to be written before
// the lock is taken and after it is given back, which the signal fences
// keep the compiler to.
thread_local unsigned char marks[kRanks] = {};

// The locks this thread took before its fork, and how: only these are given
// back after it, also when a lock was enrolled while the fork went on.
thread_local bool takenForFork[kRanks] = {};
thread_local ForkHold holdForFork[kRanks] = {};

ForkHold holdOf(std::size_t rank, std::size_t ownFrom) {
  if (marks[rank] != 0) return ForkHold::OWN;
  return rank < ownFrom ? ForkHold::IF_FREE : ForkHold::WAIT;
}

void beforeFork() {
  // Past the last lock this thread holds: the ranks before it are only tried.
  std::size_t ownFrom = 0;
  for (std::size_t rank = 0; rank < kRanks; ++rank) {
    if (marks[rank] != 0) ownFrom = rank + 1;
  }
  for (std::size_t rank = 0; rank < kRanks; ++rank) {
    const ForkHandlers* const handlers = enrolled[rank].handlers.load(std::memory_order_acquire);
    if (!handlers) continue;
    holdForFork[rank] = holdOf(rank, ownFrom);
    takenForFork[rank] = handlers->prepare(enrolled[rank].lock.load(std::memory_order_relaxed), holdForFork[rank]);
  }
}

// In the reverse order of their taking.
template <void (*const ForkHandlers::*after)(void*, ForkHold)>
void afterFork() {
  for (std::size_t rank = kRanks; rank-- > 0;) {
    if (!takenForFork[rank]) continue;
    takenForFork[rank] = false;
    const ForkHandlers* const handlers = enrolled[rank].handlers.load(std::memory_order_acquire);
    (handlers->*after)(enrolled[rank].lock.load(std::memory_order_relaxed), holdForFork[rank]);
  }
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
  ++marks[static_cast<std::size_t>(rank)];
  std::atomic_signal_fence(std::memory_order_seq_cst);
#endif
}

void markGivenBack(ForkRank rank) noexcept {
#ifdef _WIN32
  (void)rank;
#else
  std::atomic_signal_fence(std::memory_order_seq_cst);
  --marks[static_cast<std::size_t>(rank)];
#endif
}

const ForkHandlers RankedMutex::handlers = {RankedMutex::prepare, RankedMutex::giveBack, RankedMutex::giveBack};

RankedMutex::RankedMutex(ForkRank rank) noexcept : rank_(rank) { guardAcrossFork(rank, this, handlers); }

void RankedMutex::lock() {
  markTaking(rank_);
  try {
    mutex_.lock();
  } catch (...) {
    markGivenBack(rank_);
    throw;
  }
}

bool RankedMutex::try_lock() noexcept {
  markTaking(rank_);
  if (mutex_.try_lock()) return true;
  markGivenBack(rank_);
  return false;
}

void RankedMutex::unlock() noexcept {
  mutex_.unlock();
  markGivenBack(rank_);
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
