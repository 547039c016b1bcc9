// Forks made by a thread that is inside one of the library's locks: from a
// log4c appender that runs under the log4c lock, from code that holds one of
// the other locks, from a signal handler while its thread waits for one, and
// from a signal handler while its thread's own fork runs the library's fork
// handlers; and a line that a signal handler logs while its thread waits for
// the log4c lock.
// The fork must return in the parent however the other threads stand, the
// forking thread must carry on in the child as it would in the parent, and a
// lock the child was given whole must be free there. Each case runs in a
// process of its own; a fork that does not return ends the process.
#include <gtest/gtest.h>
#include <log4c.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "core/ForkGuard.h"
#include "core/Log4cLock.h"
#include "core/Logger.h"
#include "core/zumbra_callbacks.h"

namespace {

using zq::app::utils::ForkRank;
using zq::app::utils::RankedMutex;
using namespace std::chrono_literals;

// Ends the process when the case has not finished in time: a fork that waits
// for ever cannot be failed any other way.
class Watchdog {
 public:
  // Returns once the watching thread waits: a child forked while it was
  // still starting could find the sanitizers' allocator held by it.
  explicit Watchdog(const char* what) : what_(what), thread_([this] { watch(); }) {
    std::unique_lock<std::mutex> hold(mutex_);
    woken_.wait(hold, [this] { return started_; });
  }
  ~Watchdog() {
    {
      const std::lock_guard<std::mutex> hold(mutex_);
      done_ = true;
    }
    woken_.notify_all();
    thread_.join();
  }

 private:
  void watch() {
    std::unique_lock<std::mutex> hold(mutex_);
    started_ = true;
    woken_.notify_all();
    if (woken_.wait_for(hold, 60s, [this] { return done_; })) return;
    std::fprintf(stderr, "%s: no progress in 60 s, a fork or a line hangs\n", what_);
    std::_Exit(3);
  }

  const char* what_;
  std::mutex mutex_;
  std::condition_variable woken_;
  bool started_ = false;
  bool done_ = false;
  std::thread thread_;
};

// The exit status of a child, or -1 when it is still running after 60 s
// (it is killed then).
int statusOf(pid_t child) {
  for (int i = 0; i < 6000; ++i) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    std::this_thread::sleep_for(10ms);
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return -1;
}

// Two of the library's ranks, the one before the other; the case's process
// uses neither for anything else.
RankedMutex& earlier() {
  static RankedMutex& mutex = *new RankedMutex(ForkRank::PHRASE_DICTIONARY);
  return mutex;
}
RankedMutex& later() {
  static RankedMutex& mutex = *new RankedMutex(ForkRank::FISCAL_LINE_TABLE);
  return mutex;
}

// A child's verdict: it checks what it may rely on, then leaves without
// running the parent's exit.
[[noreturn]] void leaveChild(bool passed) { _exit(passed ? 0 : 1); }

std::atomic<pid_t> forkedChild{0};
// The marked line is in the appender, and the other thread holds its lock.
std::atomic<bool> insideLine{false};
std::atomic<bool> otherHolding{false};

// A host's own log4c appender on developerFile: it forks on a marked line,
// as a rolling appender that compresses its old file might, once the other
// thread holds the earlier lock and is on its way to log.
int forkingAppend(log4c_appender_t*, const log4c_logging_event_t* event) {
  if (std::strstr(event->evt_msg, "fork here") == nullptr) return 0;
  insideLine = true;
  while (!otherHolding) std::this_thread::sleep_for(1ms);
  // Time for it to reach the log4c lock; the case holds without it, since
  // that thread keeps its lock until it has logged.
  std::this_thread::sleep_for(20ms);
  forkedChild = fork();
  return 0;
}
int openNothing(log4c_appender_t*) { return 0; }
const log4c_appender_type_t forkingAppenderType = {"testForkingAppender", openNothing, forkingAppend, nullptr};

void attachForkingAppender() {
  log4c_appender_type_set(&forkingAppenderType);
  log4c_appender_t* appender = log4c_appender_new("testForkingAppender");
  log4c_appender_set_type(appender, &forkingAppenderType);
  log4c_category_set_appender(log4c_category_get("developerFile"), appender);
}

// What this thread's host callback got, in the child as in the parent.
thread_local std::string linesHere;
void keepLine(const char* line) { linesHere += line; }

// The appender forks inside a line, under the log4c lock, while another
// thread holds an earlier lock of the library and waits to log: the fork may
// wait for neither. The child ends the line, logs, and finds the earlier lock
// held, as the other thread held it at the fork.
TEST(ForkGuardTest, AnAppenderForksWhileAThreadUnderAnEarlierLockWaitsToLog) {
  ASSERT_TRUE(zq::app::logging::initializeLoggers());
  attachForkingAppender();
  cb_setHandleDevLog(keepLine);
  const pid_t parent = getpid();
  const Watchdog watchdog("appender fork");

  std::thread other([] {
    while (!insideLine) std::this_thread::sleep_for(1ms);
    const std::lock_guard<RankedMutex> hold(earlier());
    otherHolding = true;
    logDevInfo("line under the earlier lock");
  });
  logDevInfo("fork here");
  if (getpid() != parent) {
    logDevInfo("child line");
    const bool endedTheLine = linesHere.find("- fork here\n") != std::string::npos;
    const bool logged = linesHere.find("- child line\n") != std::string::npos;
    const bool earlierHeld = !earlier().try_lock();
    if (!endedTheLine || !logged || !earlierHeld)
      std::fprintf(stderr, "child: ended the line %d, logged %d, earlier lock held %d; its lines:\n%s", endedTheLine,
                   logged, earlierHeld, linesHere.c_str());
    leaveChild(endedTheLine && logged && earlierHeld);
  }
  other.join();
  ASSERT_GT(forkedChild.load(), 0);
  EXPECT_EQ(statusOf(forkedChild), 0);
  logDevInfo("parent line");
  EXPECT_NE(linesHere.find("- parent line\n"), std::string::npos);
}

// How the forking thread stands to the two locks, and what the child then
// finds: the lock the forking thread holds is still its own (it gives it
// back as it goes on), and a lock that no one held at the fork is free.
TEST(ForkGuardTest, AThreadThatHoldsALockForks) {
  struct Case {
    const char* name;
    bool holdsEarlier;
    bool holdsLater;
    // Another thread holds the later lock a moment and gives it back.
    bool laterBusyAMoment;
  };
  const Case cases[] = {
      {"holds the earlier lock", true, false, false},
      {"holds the later lock", false, true, false},
      {"holds both", true, true, false},
      {"holds the earlier lock, the later one busy a moment", true, false, true},
      {"holds none, the later one busy a moment", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Watchdog watchdog(c.name);
    std::unique_lock<RankedMutex> heldEarlier(earlier(), std::defer_lock);
    std::unique_lock<RankedMutex> heldLater(later(), std::defer_lock);
    if (c.holdsEarlier) heldEarlier.lock();
    if (c.holdsLater) heldLater.lock();
    std::atomic<bool> busy{false};
    std::thread other;
    if (c.laterBusyAMoment) {
      other = std::thread([&busy] {
        const std::lock_guard<RankedMutex> hold(later());
        busy = true;
        std::this_thread::sleep_for(50ms);
      });
      while (!busy) std::this_thread::sleep_for(1ms);
    }
    const pid_t child = fork();
    if (child == 0) {
      // Its own locks it gives back as it would in the parent; then both
      // are free.
      if (heldEarlier.owns_lock()) heldEarlier.unlock();
      if (heldLater.owns_lock()) heldLater.unlock();
      const bool earlierFree = earlier().try_lock();
      const bool laterFree = later().try_lock();
      leaveChild(earlierFree && laterFree);
    }
    ASSERT_GT(child, 0);
    if (other.joinable()) other.join();
    EXPECT_EQ(statusOf(child), 0);
  }
}

// A signal handler that forks, on a thread that is waiting for a lock another
// thread holds: the fork may not wait for that lock, which its holder gives
// back only once the fork has returned.
std::atomic<pid_t> childOfHandler{0};
std::atomic<bool> handlerReturned{false};
void forkInHandler(int) {
  const int saved = errno;
  const pid_t child = fork();
  if (child == 0) _exit(0);
  childOfHandler = child;
  handlerReturned = true;
  errno = saved;
}

// Whether the thread sleeps in the kernel, as one waiting for a mutex does.
bool sleeps(pid_t thread) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/task/%d/stat", static_cast<int>(thread));
  FILE* stat = std::fopen(path, "r");
  if (!stat) return false;
  char state = 0;
  // "tid (name) state ...": the name of this program has no parenthesis.
  const bool read = std::fscanf(stat, "%*d (%*[^)]) %c", &state) == 1;
  std::fclose(stat);
  return read && state == 'S';
}

TEST(ForkGuardTest, ASignalHandlerForksWhileItsThreadWaitsForALock) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "ThreadSanitizer holds a signal back until its thread has the mutex it waits for";
#endif
  struct sigaction action = {};
  action.sa_handler = forkInHandler;
  ASSERT_EQ(sigaction(SIGUSR1, &action, nullptr), 0);
  const Watchdog watchdog("signal fork");

  std::unique_lock<RankedMutex> heldLater(later());
  std::atomic<pid_t> waiting{0};
  std::thread waiter([&waiting] {
    waiting = static_cast<pid_t>(syscall(SYS_gettid));
    const std::lock_guard<RankedMutex> hold(later());
  });
  while (waiting == 0 || !sleeps(waiting)) std::this_thread::sleep_for(1ms);
  ASSERT_EQ(pthread_kill(waiter.native_handle(), SIGUSR1), 0);
  while (!handlerReturned) std::this_thread::sleep_for(1ms);
  heldLater.unlock();
  waiter.join();
  EXPECT_EQ(statusOf(childOfHandler), 0);
}

// A line that a signal handler logs itself, on a thread that waits for the
// log4c lock another thread holds: the lock's wait is not made to be entered
// twice by one thread, so the line is dropped and the handler returns; the
// thread then takes the lock once it is given back, and logs its own line.
std::atomic<bool> lineHandlerReturned{false};
void logInHandler(int) {
  const int saved = errno;
  logDevInfo("line of the signal handler");
  lineHandlerReturned = true;
  errno = saved;
}

TEST(ForkGuardTest, ASignalHandlerLogsWhileItsThreadWaitsForTheLog4cLock) {
  ASSERT_TRUE(zq::app::logging::initializeLoggers());
  cb_setHandleDevLog(keepLine);
  struct sigaction action = {};
  action.sa_handler = logInHandler;
  ASSERT_EQ(sigaction(SIGUSR1, &action, nullptr), 0);
  const Watchdog watchdog("line in a signal handler");

  // Held as a thread inside a slow appender holds it.
  zq::app::logging::log4cLock().lock();
  std::atomic<pid_t> waiting{0};
  std::atomic<bool> handlerLineDropped{false};
  std::atomic<bool> ownLineLogged{false};
  std::thread waiter([&] {
    waiting = static_cast<pid_t>(syscall(SYS_gettid));
    logDevInfo("line of the waiting thread");
    handlerLineDropped = linesHere.find("- line of the signal handler\n") == std::string::npos;
    ownLineLogged = linesHere.find("- line of the waiting thread\n") != std::string::npos;
  });
  while (waiting == 0 || !sleeps(waiting)) std::this_thread::sleep_for(1ms);
  ASSERT_EQ(pthread_kill(waiter.native_handle(), SIGUSR1), 0);
  while (!lineHandlerReturned) std::this_thread::sleep_for(1ms);
  zq::app::logging::log4cLock().unlock();
  waiter.join();
  EXPECT_TRUE(handlerLineDropped);
  EXPECT_TRUE(ownLineLogged);
}

// A fork from a signal handler in the middle of the library's own fork
// handlers, on the forking thread: a lock of the test's own, enrolled between
// two of the library's ranks, raises the signal from its prepare, parent or
// child handler. Its handler's fork leaves to the forking thread what that
// thread's fork holds, and gives back only what it took itself; the outer
// fork then gives back all it took. So both forks return, both children exit
// 0, and afterwards every lock is free, in the parent and in the outer child.
enum class Phase { NONE, PREPARE, PARENT, CHILD };
std::atomic<Phase> raiseIn{Phase::NONE};

void raiseOnce(Phase now) {
  Phase expected = now;
  if (raiseIn.compare_exchange_strong(expected, Phase::NONE)) raise(SIGUSR1);
}
// Held from the outer fork's prepare handler until its parent or child
// handler gives it back; a fork that would take it again meanwhile would wait
// for itself, were it a mutex.
bool signallingHeld = false;
bool takenTwice = false;
bool prepareSignalling(void*, zq::app::utils::ForkHold hold) {
  if (hold == zq::app::utils::ForkHold::OWN) return false;
  if (signallingHeld) {
    takenTwice = true;
    return false;
  }
  signallingHeld = true;
  raiseOnce(Phase::PREPARE);
  return true;
}
void parentSignalling(void*, zq::app::utils::ForkHold) {
  raiseOnce(Phase::PARENT);
  signallingHeld = false;
}
void childSignalling(void*, zq::app::utils::ForkHold) {
  raiseOnce(Phase::CHILD);
  signallingHeld = false;
}
const zq::app::utils::ForkHandlers signallingHandlers = {prepareSignalling, parentSignalling, childSignalling};

// Ranked before the signalling lock: the outer fork holds it while the signal
// comes, in each phase.
RankedMutex& first() {
  static RankedMutex& mutex = *new RankedMutex(ForkRank::JNI_CALLBACK_REGISTRATION);
  return mutex;
}

// Whether another thread finds the locks free, and its line reaches its
// callback: the earlier lock and the log4c lock come after the signalling
// lock, the first one before it. (The forking thread would only borrow a
// lock its fork failed to give back.) ThreadSanitizer lets no child of a
// process with threads start one: there the forking thread checks.
bool everyLockFree(const char* line, bool inChild) {
  bool firstFree = false;
  bool earlierFree = false;
  bool logged = false;
  const auto check = [&] {
    firstFree = first().try_lock();
    if (firstFree) first().unlock();
    earlierFree = earlier().try_lock();
    if (earlierFree) earlier().unlock();
    logDevInfo("%s", line);
    logged = linesHere.find(line) != std::string::npos;
  };
#if defined(__SANITIZE_THREAD__)
  if (inChild) {
    check();
  } else {
    std::thread(check).join();
  }
#else
  (void)inChild;
  std::thread(check).join();
#endif
  if (!firstFree || !earlierFree || !logged || takenTwice)
    std::fprintf(stderr, "%s: first lock free %d, earlier lock free %d, line logged %d, taken twice %d\n", line,
                 firstFree, earlierFree, logged, takenTwice);
  return firstFree && earlierFree && logged && !takenTwice;
}

TEST(ForkGuardTest, ASignalHandlerForksInsideTheForkingThreadsOwnFork) {
  ASSERT_TRUE(zq::app::logging::initializeLoggers());
  cb_setHandleDevLog(keepLine);
  (void)first();
  (void)earlier();
  static int signallingLock = 0;
  zq::app::utils::guardAcrossFork(ForkRank::JNI_CHARACTER_CHECKER, &signallingLock, signallingHandlers);
  struct sigaction action = {};
  action.sa_handler = forkInHandler;
  ASSERT_EQ(sigaction(SIGUSR1, &action, nullptr), 0);

  const struct {
    const char* name;
    Phase phase;
  } cases[] = {
      {"in the prepare handler", Phase::PREPARE},
      {"in the parent handler", Phase::PARENT},
      {"in the child handler", Phase::CHILD},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Watchdog watchdog(c.name);
    handlerReturned = false;
    childOfHandler = 0;
    raiseIn = c.phase;
    const pid_t child = fork();
    if (child == 0) {
      bool passed = everyLockFree("outer child line", true);
      if (c.phase == Phase::CHILD) passed = passed && handlerReturned && statusOf(childOfHandler) == 0;
      leaveChild(passed);
    }
    ASSERT_GT(child, 0);
    EXPECT_EQ(statusOf(child), 0);
    if (c.phase != Phase::CHILD) {
      EXPECT_TRUE(handlerReturned);
      EXPECT_EQ(statusOf(childOfHandler), 0);
    }
    EXPECT_TRUE(everyLockFree("parent line", false));
  }
}

}  // namespace
