// Forks made by a thread that is inside one of the library's locks: from a
// log4c appender that runs under the log4c lock, from code that holds one of
// the other locks, and from a signal handler while its thread waits for one.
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
  explicit Watchdog(const char* what) : what_(what), thread_([this] { watch(); }) {}
  ~Watchdog() {
    {
      const std::lock_guard<std::mutex> hold(mutex_);
      done_ = true;
    }
    woken_.notify_one();
    thread_.join();
  }

 private:
  void watch() {
    std::unique_lock<std::mutex> hold(mutex_);
    if (woken_.wait_for(hold, 60s, [this] { return done_; })) return;
    std::fprintf(stderr, "%s: no progress in 60 s, the fork hangs\n", what_);
    std::_Exit(3);
  }

  const char* what_;
  std::mutex mutex_;
  std::condition_variable woken_;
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

}  // namespace
