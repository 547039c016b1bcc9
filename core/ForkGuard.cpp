#include "core/ForkGuard.h"

#include <atomic>
#include <cstddef>

#ifndef _WIN32
#include <pthread.h>
#endif

namespace zq::app::utils {

namespace {

void lockMutex(void* lock) { static_cast<std::mutex*>(lock)->lock(); }

// The forking thread took it and is its owner in both processes. A mutex
// keeps no list of its waiters, only its lock word, so one whose waiters
// did not come along into the child is whole once given back.
void unlockMutex(void* lock) { static_cast<std::mutex*>(lock)->unlock(); }

constexpr ForkHandlers kMutexHandlers = {lockMutex, unlockMutex, unlockMutex};

#ifndef _WIN32

constexpr std::size_t kRanks = static_cast<std::size_t>(ForkRank::COUNT);

// One lock a rank, enrolled once and kept for the process's life. The
// handlers are published after the lock, so a fork that sees them sees it.
struct Enrolled {
  std::atomic<void*> lock{nullptr};
  std::atomic<const ForkHandlers*> handlers{nullptr};
};
Enrolled enrolled[kRanks];

// The locks this thread took before its fork: only these are given back
// after it, also when a lock was enrolled while the fork went on.
thread_local bool takenForFork[kRanks] = {};

void beforeFork() {
  for (std::size_t rank = 0; rank < kRanks; ++rank) {
    const ForkHandlers* const handlers = enrolled[rank].handlers.load(std::memory_order_acquire);
    if (!handlers) continue;
    handlers->prepare(enrolled[rank].lock.load(std::memory_order_relaxed));
    takenForFork[rank] = true;
  }
}

// In the reverse order of their taking.
template <void (*const ForkHandlers::*after)(void*)>
void afterFork() {
  for (std::size_t rank = kRanks; rank-- > 0;) {
    if (!takenForFork[rank]) continue;
    takenForFork[rank] = false;
    const ForkHandlers* const handlers = enrolled[rank].handlers.load(std::memory_order_acquire);
    (handlers->*after)(enrolled[rank].lock.load(std::memory_order_relaxed));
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

std::mutex& guardedAcrossFork(ForkRank rank, std::mutex& mutex) noexcept {
  guardAcrossFork(rank, &mutex, kMutexHandlers);
  return mutex;
}

}  // namespace zq::app::utils
