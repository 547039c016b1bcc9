// The lock of every call the library makes into log4c.
//
// log4c 1.2.4 is not made for two threads at once: its appenders open their
// files on the first line, its layouts and its rolling files share state,
// and two lines written together are lost, doubled or torn. Every call the
// library makes into log4c, and every read or change of the loggers' handles,
// runs under this lock.
#pragma once

#include <atomic>

namespace zq::app::logging {

// Taken once for every line the library logs, so its free path is one atomic
// operation each way, a fraction of what a mutex costs there; a thread that
// finds it taken sleeps on a condition variable until it is given back,
// rather than spinning while the holder writes to a file.
//
// Marked for forks (core/ForkGuard.h) from before it is taken until after it
// is given back: a host's log4c appender, layout or rolling policy runs under
// it, and may fork, as may a signal handler on a thread that holds it. While
// a fork of this thread's holds it for the fork, this thread borrows it.
class Log4cLock {
 public:
  constexpr Log4cLock() noexcept = default;
  Log4cLock(const Log4cLock&) = delete;
  Log4cLock& operator=(const Log4cLock&) = delete;

  void lock();
  void unlock() noexcept;

  // Takes the lock for one line, as lock() does, or answers false and takes
  // nothing when this thread is among the lock's sleepers: waiting for it, or
  // waking a thread that waits, or holding the sleepers' mutex for a fork. A
  // line comes there only from a signal handler, or from a host's fork
  // handler inside a signal handler's fork, and the lock's wait is not made
  // to be entered twice by one thread: its second wait may never be woken,
  // and the sleepers' mutex may be its own thread's. Such a line is dropped,
  // as a line from inside a line is. A line that borrows the lock from this
  // thread's own fork is taken as ever.
  bool lockForLine();

 private:
  friend struct Log4cLockAcrossFork;

  bool tryTake() noexcept;
  void take();
  void giveBack() noexcept;

  std::atomic<int> state_{0};
};

// The one lock of the process, enrolled for forks on the first call, before
// it is first taken. Constant-initialised and never destroyed, so that it
// serves from the first line to the process's very end.
Log4cLock& log4cLock();

}  // namespace zq::app::logging
