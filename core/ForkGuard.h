// The library's locks across a fork: a fork never waits for ever, whichever
// thread makes it and from wherever, and a child forked by a thread that
// held none of the locks finds every one of them free and usable.
#pragma once

#include <mutex>

namespace zq::app::utils {

// Every process-wide lock of the library, in the order in which the library
// nests them: a thread that holds one of them may go on to take a later one,
// never an earlier one (it may only try an earlier one, without waiting).
enum class ForkRank {
  JNI_CALLBACK_REGISTRATION,  // installs the callback bridges, which may log
  LINE_ADDER_BINDING,         // a line added under it reads the fiscal line table and may log
  CALLBACK_STORE_INSTALLATION,
  JNI_CHARACTER_CHECKER,
  PHRASE_DICTIONARY,
  FISCAL_LINE_TABLE,
  LOG4C,  // last: a line may be logged under any of the others
  COUNT,
};

// How the forking thread takes one lock before its fork. A fork may come from
// inside the library: from a host's log4c appender, layout or rolling policy,
// which run under the log4c lock, or from a signal handler, on a thread that
// may hold any of the locks or be waiting for one. Each thread marks the
// locks it holds (markTaking), and the forking thread takes them by rank:
//   - the locks it holds, or is taking or giving back, it leaves to itself
//     (OWN): it gives them back as it goes on, in the parent and in the child;
//   - a lock ranked after every lock it holds it takes, waiting for its holder
//     (WAIT): that holder takes only later locks, which are given back in turn;
//   - a lock ranked before one it holds it takes only if it is free (IF_FREE):
//     its holder may be waiting for the later lock, and so for the fork.
// A thread that holds none of them takes them all, waiting, so its child
// finds every lock free. A child forked by a thread that held some finds held
// what another thread held at the fork of the locks ranked before the
// forking thread's last one, and of one it was taking or giving back: a call
// in the child that needs such a lock waits for good. The forking thread
// itself carries on in the child as in the parent: it ends the line it was
// in, and may then log and exec (README, Threads).
//
// While the fork's handlers hold a lock for the fork, from the moment they
// took it until they give it back, the lock is the forking thread's. POSIX
// runs a host's own fork handlers in the middle of the library's: the
// prepare handlers of a host that registered them before the library's
// first lock run after the library's, and its parent and child handlers
// before the library's. A call that the forking thread makes meanwhile, from
// such a handler or from a signal handler, borrows the lock rather than
// waiting for it (borrowForOwnFork), and gives nothing back with it
// (returnBorrowed). A fork made meanwhile, from a signal handler, finds the
// lock marked, so it is OWN for that fork, which gives back exactly what it
// took itself: each fork keeps its own record, one level above the fork it
// interrupted. A lock that the fork could only try and found held (IF_FREE)
// is not the forking thread's: a call from such a handler that needs it
// waits for its holder, as any call does.
enum class ForkHold { WAIT, IF_FREE, OWN };

// What one lock does across a fork, each given the lock it was enrolled with
// and how the forking thread stands to it: `prepare` takes what the lock needs
// taken, in the way `hold` says, and answers whether it took anything; only
// then `parent` gives it back in the parent, and `child` leaves it whole in
// the child, where the forking thread is the only thread.
struct ForkHandlers {
  bool (*prepare)(void* lock, ForkHold hold);
  void (*parent)(void* lock, ForkHold hold);
  void (*child)(void* lock, ForkHold hold);
};

// Enrols the lock of `rank` with its handlers, for the rest of the process.
// Called when the lock is made, on its first use, before it is first taken.
// A fork made by another thread at that very moment may find the lock not
// yet enrolled and take it into the child held, as it may find any other
// process-wide object of the library half made on its first use: a host
// whose threads call the library while it forks makes its first calls
// before (README, Threads). Without fork (Windows) it does nothing.
void guardAcrossFork(ForkRank rank, void* lock, const ForkHandlers& handlers) noexcept;

// The marks of the calling thread: from just before it starts taking the lock
// of `rank` until just after it has given it back, so that a signal handler
// that forks anywhere in between finds it marked. Async-signal-safe.
void markTaking(ForkRank rank) noexcept;
void markGivenBack(ForkRank rank) noexcept;

// Whether the fork that the calling thread is making holds the lock of
// `rank` for that fork now; if so the thread takes it by borrowing it and
// answers true. `returnBorrowed` gives back such a borrowing and answers
// true, or answers false when the thread has none of that lock, which it
// then gives back itself. Both async-signal-safe.
bool borrowForOwnFork(ForkRank rank) noexcept;
bool returnBorrowed(ForkRank rank) noexcept;

// How every process-wide lock of the library is taken and given back: marked
// from before the taking until after the giving back, and borrowed while this
// thread's own fork holds it. `take` runs only when the lock is not borrowed,
// `giveBack` only when it was not.
template <typename Take>
void takeMarked(ForkRank rank, Take&& take) {
  markTaking(rank);
  if (borrowForOwnFork(rank)) return;
  try {
    take();
  } catch (...) {
    markGivenBack(rank);
    throw;
  }
}
template <typename GiveBack>
void giveBackMarked(ForkRank rank, GiveBack&& giveBack) noexcept {
  if (!returnBorrowed(rank)) giveBack();
  markGivenBack(rank);
}

// A process-wide mutex of the library: enrolled for forks when it is made,
// and it marks the threads that take it. Made once and never destroyed, as
// every process-wide lock of the library is:
// `static RankedMutex& m = *new RankedMutex(ForkRank::...);`.
class RankedMutex {
 public:
  explicit RankedMutex(ForkRank rank) noexcept;
  RankedMutex(const RankedMutex&) = delete;
  RankedMutex& operator=(const RankedMutex&) = delete;

  void lock();
  bool try_lock() noexcept;
  void unlock() noexcept;

 private:
  static bool prepare(void* lock, ForkHold hold);
  static void giveBack(void* lock, ForkHold hold);
  static const ForkHandlers handlers;

  std::mutex mutex_;
  const ForkRank rank_;
};

}  // namespace zq::app::utils
