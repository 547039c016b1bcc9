// The library's locks across a fork: a child forked while other threads held
// some of them finds every one of them free and usable.
#pragma once

#include <mutex>

namespace zq::app::utils {

// Every process-wide lock of the library, in the order in which the library
// nests them: a thread that holds one of them may go on to take a later one,
// never an earlier one. Before a fork the forking thread takes all of them in
// this order, so it waits only for threads that will give theirs back.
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

// What one lock does across a fork, each given the lock it was enrolled with:
// `prepare` takes it in the forking thread, `parent` gives it back in the
// parent, `child` leaves it free and whole in the child, where the forking
// thread is the only thread and holds it.
struct ForkHandlers {
  void (*prepare)(void* lock);
  void (*parent)(void* lock);
  void (*child)(void* lock);
};

// Enrols the lock of `rank` with its handlers, for the rest of the process.
// Called when the lock is made, on its first use, before it is first taken.
// A fork made by another thread at that very moment may find the lock not
// yet enrolled and take it into the child held, as it may find any other
// process-wide object of the library half made on its first use: a host
// whose threads call the library while it forks makes its first calls
// before (README, Threads). Without fork (Windows) it does nothing.
void guardAcrossFork(ForkRank rank, void* lock, const ForkHandlers& handlers) noexcept;

// A plain mutex: taken before the fork, given back after it in both
// processes. Answers the mutex, so that it can be made and enrolled in one
// line: `static std::mutex& m = guardedAcrossFork(rank, *new std::mutex);`.
std::mutex& guardedAcrossFork(ForkRank rank, std::mutex& mutex) noexcept;

}  // namespace zq::app::utils
