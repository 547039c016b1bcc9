/* A C host that forks from inside the library's own lines, with the log4crc
 * of its caller (the sample's rolling files in ./logs):
 *
 *   fork_inside_line_host appender <expected>
 *     an appender type of the host's own, put on the business file category
 *     around its rolling file, forks on each of 20 marked lines that the main
 *     thread logs, under the library's log4c lock;
 *   fork_inside_line_host layout <expected>
 *     the same from a layout type of the host's own, put on that rolling file
 *     in place of its "dated" layout, which it calls to format the line;
 *   fork_inside_line_host signal <expected>
 *     a signal handler forks, 200 times, on a thread that logs without pause;
 *   fork_inside_line_host nested <expected>
 *     the main thread forks while another thread is inside a slow line, in an
 *     appender of the host's own on the business file, so that the fork waits
 *     in the library's fork handler for the log4c lock; a signal handler on
 *     the main thread forks meanwhile, and the slow line ends only once that
 *     fork has returned. 10 times, each child of the signal handler leaving
 *     at once, and each child of the main thread as the appender's do;
 *   fork_inside_line_host nested-handler <expected>
 *     the same, with a prepare handler of the host's own that logs a line,
 *     registered with pthread_atfork before the library's first call, and a
 *     thread that logs without pause. POSIX runs the handler in both forks:
 *     in the signal handler's, its line comes while its thread waits for the
 *     log4c lock in the main thread's fork, and is dropped; in the main
 *     thread's, the fork holds the lock and the line reaches its callback.
 *     The slow line here ends at most half a second after the signal, as a
 *     slow appender's would, and the thread that logs without pause takes the
 *     lock as the slow line gives it back. Every fork returns, and after them
 *     that thread's last line reaches its callback.
 *
 * Meanwhile, but for the nested modes, two more threads log on every
 * family, one of them making and freeing printout contexts and setting a
 * phrase and a fiscal line between its lines, so that the library's earlier
 * locks are taken and given back all the time. Every fork must return: a
 * parent that makes no progress for a minute is reported and ends. Half of
 * the appender's and the layout's children exec /bin/true from where they
 * were forked, as a compressor of old log files would be started; the other
 * half end the line they were forked in, log, make and free a terminal
 * context, and exit. Every child of the signal handler in signal mode execs
 * /bin/true. Each child must exit 0, and every thread of the parent logs on
 * after the forks.
 *
 * Every business line that reaches the host's log callback, in the parent
 * and in each child that ended its line, is written to <expected> once all
 * are done, for check_log_file: a forked line reaches the file and the
 * callback in each process that ends it. Exits 0 when every check passed. */
#define _POSIX_C_SOURCE 200809L

#include <errno.h>
#include <log4c.h>
#include <log4c/layout_type_dated.h>
#include <pthread.h>
#include <signal.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

#include "fork_hosts.h"
#include "zumbra_callbacks.h"
#include "zumbra_ecr.h"
#include "zumbra_log.h"
#include "zumbra_printout.h"

#define MARK "fork here"
#define SLOW_MARK "slow line"
#define LINE_FORKS 20
#define NESTED_FORKS 10
#define SIGNAL_FORKS 200
/* Lines the signalled thread logs between two signals, at the least. */
#define LINES_A_SIGNAL 3
/* Far more than any step needs, also under the sanitizers on a loaded
 * machine: a parent or a child that takes longer hangs. */
#define SECONDS 60

/* The threads that log beside the forking one; the last one also uses the
 * printouts' process-wide settings. */
#define OTHERS 2
#define PRINTOUT_THREAD 1
/* The thread that logs without pause: the signalled one in signal mode, and
 * in nested-handler mode the one beside the slow line. */
#define UNPAUSED OTHERS
/* How long the slow line of nested-handler mode lasts at most, after the
 * signal. */
#define SLOW_LINE_SECONDS 0.5

static int writeLines(FILE* out, const char* text, size_t length) {
  return length && fwrite(text, 1, length, out) != length;
}

/* The two others, and the unpaused thread after them; in nested modes the
 * slow thread is the first. */
static Worker workers[OTHERS + 1];
static atomic_int stop = 0;
static Lines mainLines;
static int nestedMode = 0;
static int handlerMode = 0;

/* The parent's progress, for the watchdog: forks that returned. */
static atomic_int forksReturned = 0;
static atomic_int forksWanted = 0;
/* Each thread's lines before the next fork returns, and after the last. */
static int linesAFork = 0;
static atomic_int afterForks = 0;
/* The slow lines that have begun, in nested modes. */
static atomic_int inSlowLine = 0;

/* How many lines a thread may have logged by now: the files stay well below
 * the 1 MiB at which they roll, however slowly a loaded machine lets the
 * forks come. With the host's fork handler the lines are due as each slow
 * line begins, so that the unpaused thread waits for the log4c lock while
 * the slow line holds it, and takes it as soon as it is given back. */
static int lineBudget(void) {
  const int steps = handlerMode ? atomic_load(&inSlowLine) : atomic_load(&forksReturned);
  return (steps + 1) * linesAFork + (atomic_load(&afterForks) ? 20 : 0);
}

static void* watch(void* argument) {
  int seen = -1;
  double since = now();
  (void)argument;
  while (!atomic_load(&stop)) {
    const int returned = atomic_load(&forksReturned);
    if (returned != seen) {
      seen = returned;
      since = now();
    } else if (now() - since > SECONDS) {
      /* No stdio: a fork that hangs may hold its locks, and malloc's. */
      char text[128];
      const int length = snprintf(text, sizeof text, "the parent hangs: fork %d of %d has not returned in %d s\n",
                                  returned + 1, atomic_load(&forksWanted), SECONDS);
      if (write(STDOUT_FILENO, text, (size_t)length) < 0) _exit(2);
      _exit(1);
    }
    sleepMicroseconds(10000);
  }
  return NULL;
}

static void* logOn(void* argument) {
  Worker* worker = argument;
  const unsigned char frame[] = {0x02, '2', '0', 0x1C, '1', 0x1C, 'x', 'y', 'z', 0x03, 0x41};
  int i;
  ownLines = &worker->received;
  for (i = 0; !atomic_load(&stop); ++i) {
    while (i >= lineBudget() && !atomic_load(&stop)) sleepMicroseconds(100);
    logBusInfo("thread %d line %d", worker->index, i);
    logDevInfo("thread %d line %d", worker->index, i);
    logCommInfo("thread %d line %d", worker->index, i);
    if (i % 32 == worker->index) logCommTraceHex(frame, sizeof frame);
    if (worker->index == PRINTOUT_THREAD && i % 4 == 0) usePrintoutSettings(worker->index);
    atomic_store(&worker->logged, i + 1);
    /* The others take their time, so that no file fills up and rolls; the
     * unpaused thread logs without pause, so that its signals find it
     * inside its lines, or so that it takes the log4c lock on its free path
     * as soon as it is given back. */
    if (worker->index != UNPAUSED) sleepMicroseconds(200);
  }
  logBusInfo("thread %d: its last line, after the forks", worker->index);
  return NULL;
}

/* ---- Forks from inside a line: the host's appender or layout. ---------- */

static pid_t lineChildren[LINE_FORKS];
static int lineForks = 0;
/* In a child that ends its line: which one, and where its lines begin. */
static int inChild = 0;
static int childIndex = -1;
static size_t childLinesFrom = 0;

static char* const trueArguments[] = {"true", NULL};

/* Runs on the main thread, inside its marked line, under the library's
 * log4c lock. */
static void forkFromTheLine(void) {
  const int n = lineForks++;
  const pid_t child = fork();
  if (child == 0) {
    if (n % 2 == 0) {
      execv("/bin/true", trueArguments);
      _exit(127);
    }
    /* The callback gets the marked line once the line has ended. */
    inChild = 1;
    childIndex = n;
    childLinesFrom = mainLines.length;
    return;
  }
  if (child < 0) fail("cannot fork", n);
  lineChildren[n] = child;
  atomic_fetch_add(&forksReturned, 1);
}

/* The business file's rolling appender, which the host's appender wraps. */
static log4c_appender_t* businessFile = NULL;

static int forkingAppend(log4c_appender_t* appender, const log4c_logging_event_t* event) {
  (void)appender;
  if (strstr(event->evt_msg, MARK)) forkFromTheLine();
  return log4c_appender_append(businessFile, (log4c_logging_event_t*)event);
}
static int openNothing(log4c_appender_t* appender) {
  (void)appender;
  return 0;
}
static const log4c_appender_type_t forkingAppenderType = {"hostForkingAppender", openNothing, forkingAppend, NULL};

static const char* forkingFormat(const log4c_layout_t* layout, const log4c_logging_event_t* event) {
  if (strstr(event->evt_msg, MARK)) forkFromTheLine();
  return log4c_layout_type_dated.format(layout, event);
}
static const log4c_layout_type_t forkingLayoutType = {"hostForkingLayout", forkingFormat};

/* The host's own log4c code on the library's business file category, put
 * there through the log4c API once the library has started log4c. */
static void putForkingCode(int layout) {
  log4c_category_t* category = log4c_category_get("businessFile");
  businessFile = (log4c_appender_t*)log4c_category_get_appender(category);
  if (!businessFile) {
    fail("the log4crc gives businessFile no appender:", 0);
    return;
  }
  if (layout) {
    log4c_layout_t* forking = log4c_layout_get("hostForkingLayout");
    log4c_layout_type_set(&forkingLayoutType);
    log4c_layout_set_type(forking, &forkingLayoutType);
    log4c_appender_set_layout(businessFile, forking);
  } else {
    log4c_appender_t* forking = log4c_appender_get("hostForkingAppender");
    log4c_appender_type_set(&forkingAppenderType);
    log4c_appender_set_type(forking, &forkingAppenderType);
    log4c_appender_set_layout(forking, log4c_appender_get_layout(businessFile));
    log4c_category_set_appender(category, forking);
  }
}

/* A child that ended the line it was forked in: its callback got that line,
 * it logs, and it makes and frees a terminal context. It leaves by _exit:
 * the rest of the process's exit is the parent's. */
static void runChild(const char* expected) {
  EcrCtx_s* ctx = NULL;
  char line[64];
  const char* lines;
  atomic_store(&failures, 0);
  logBusInfo("child %d: its line ended", childIndex);
  lines = mainLines.text + childLinesFrom;
  snprintf(line, sizeof line, "- marked line %d: " MARK "\n", childIndex);
  if (!nestedMode && !strstr(lines, line)) fail("its callback missed the line it was forked in: child", childIndex);
  snprintf(line, sizeof line, "- child %d: its line ended\n", childIndex);
  if (!strstr(lines, line)) fail("its callback missed its own line: child", childIndex);
  if (ecr_initialize(&ctx) != ECR_OK || !ctx) fail("ecr_initialize failed in child", childIndex);
  ecr_cleanup(&ctx);
  if (writeChildLines(expected, childIndex, lines, mainLines.length - childLinesFrom) != 0)
    fail("cannot write its lines: child", childIndex);
  fflush(stdout);
  _exit(atomic_load(&failures) == 0 ? 0 : 1);
}

static void forkInsideLines(const char* expected) {
  int i;
  atomic_store(&forksWanted, LINE_FORKS);
  for (i = 0; i < LINE_FORKS; ++i) {
    /* Spread over the other threads' lines. */
    sleepMicroseconds(2000);
    logBusInfo("marked line %d: " MARK, i);
    if (inChild) runChild(expected);
  }
}

/* ---- Forks from a signal handler. -------------------------------------- */

static pid_t signalChildren[SIGNAL_FORKS];

static void forkInHandler(int signal) {
  const int saved = errno;
  const int n = atomic_load(&forksReturned);
  const pid_t child = fork();
  (void)signal;
  if (child == 0) {
    execv("/bin/true", trueArguments);
    _exit(127);
  }
  if (n < SIGNAL_FORKS) signalChildren[n] = child;
  atomic_store(&forksReturned, n + 1);
  errno = saved;
}

/* Puts `handler` on SIGUSR1; answers 0 when it is there. */
static int handleSignal(void (*handler)(int)) {
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  if (sigaction(SIGUSR1, &action, NULL) == 0) return 0;
  fail("cannot set the signal handler", 0);
  return 1;
}

static void forkFromSignals(void) {
  Worker* signalled = &workers[UNPAUSED];
  int i;
  if (handleSignal(forkInHandler) != 0) return;
  signalled->index = UNPAUSED;
  /* Its callback's lines never grow their buffer: a signal that catches the
   * thread inside malloc's own lock would hang the fork in the C library. */
  signalled->received.size = (size_t)1 << 22;
  signalled->received.text = malloc(signalled->received.size);
  if (!signalled->received.text) abort();
  if (pthread_create(&signalled->thread, NULL, logOn, signalled) != 0) {
    fail("cannot start the signalled thread", 0);
    return;
  }
  atomic_store(&forksWanted, SIGNAL_FORKS);
  for (i = 0; i < SIGNAL_FORKS; ++i) {
    /* Within the lines its budget gives it for this fork, so that the
     * signal finds it logging rather than waiting for the fork. */
    while (atomic_load(&signalled->logged) < i * linesAFork + LINES_A_SIGNAL) sleepMicroseconds(100);
    pthread_kill(signalled->thread, SIGUSR1);
    /* One signal at a time: a second one pending with the first is lost. */
    while (atomic_load(&forksReturned) <= i) sleepMicroseconds(100);
  }
}

/* ---- A signal handler's fork inside the main thread's own fork. -------- */

static pthread_t mainThread;
/* The main thread's file in /proc, to see it wait. */
static char mainTask[64];
static pid_t nestedChildren[NESTED_FORKS];
static atomic_int nestedReturned = 0;
static atomic_int mainForking = 0;
static atomic_int slowLinesWanted = 0;
/* Set while the signal handler forks. */
static volatile sig_atomic_t inSignalHandler = 0;

/* Whether the main thread sleeps in the kernel, as one waiting for a lock
 * does: "tid (name) state ...". */
static int mainSleeps(void) {
  char path[96];
  char state = 0;
  FILE* stat;
  snprintf(path, sizeof path, "/proc/%s/stat", mainTask);
  stat = fopen(path, "r");
  if (!stat) return 0;
  if (fscanf(stat, "%*d (%*[^)]) %c", &state) != 1) state = 0;
  fclose(stat);
  return state == 'S';
}

/* The signal handler: it forks, and its child leaves at once, as POSIX
 * allows a child of a signal handler. */
static void forkInNestedHandler(int signal) {
  const int saved = errno;
  const int n = atomic_load(&nestedReturned);
  pid_t child;
  (void)signal;
  inSignalHandler = 1;
  child = fork();
  if (child == 0) _exit(0);
  inSignalHandler = 0;
  if (n < NESTED_FORKS) nestedChildren[n] = child;
  atomic_store(&nestedReturned, n + 1);
  errno = saved;
}

/* The host's prepare handler, in nested-handler mode: it runs inside the
 * main thread's forks, and inside the signal handler's. */
static void prepareHandler(void) {
  if (inSignalHandler)
    logBusInfo("prepare handler of the signal handler's fork %d", atomic_load(&nestedReturned));
  else
    logBusInfo("prepare handler of fork %d", lineForks);
}

/* Inside the slow line, under the log4c lock: once the main thread's fork
 * waits for the lock, the signal goes to it, and the line ends only after
 * the signal handler's fork has returned, or after a minute; with the host's
 * fork handler, after half a second at most. */
static void slowLine(void) {
  const int n = atomic_load(&inSlowLine);
  const double most = handlerMode ? SLOW_LINE_SECONDS : SECONDS;
  double since;
  atomic_store(&inSlowLine, n + 1);
  while (!atomic_load(&mainForking) || !mainSleeps()) sleepMicroseconds(100);
  pthread_kill(mainThread, SIGUSR1);
  since = now();
  while (atomic_load(&nestedReturned) <= n && now() - since < most) sleepMicroseconds(100);
}

static int slowAppend(log4c_appender_t* appender, const log4c_logging_event_t* event) {
  (void)appender;
  if (strstr(event->evt_msg, SLOW_MARK)) slowLine();
  return log4c_appender_append(businessFile, (log4c_logging_event_t*)event);
}
static const log4c_appender_type_t slowAppenderType = {"hostSlowAppender", openNothing, slowAppend, NULL};

static void putSlowAppender(void) {
  log4c_category_t* category = log4c_category_get("businessFile");
  log4c_appender_t* slow = log4c_appender_get("hostSlowAppender");
  businessFile = (log4c_appender_t*)log4c_category_get_appender(category);
  if (!businessFile) {
    fail("the log4crc gives businessFile no appender:", 0);
    return;
  }
  log4c_appender_type_set(&slowAppenderType);
  log4c_appender_set_type(slow, &slowAppenderType);
  log4c_appender_set_layout(slow, log4c_appender_get_layout(businessFile));
  log4c_category_set_appender(category, slow);
}

/* The slow lines, one each time the main thread asks for one. */
static void* logSlowLines(void* argument) {
  Worker* worker = argument;
  int i;
  ownLines = &worker->received;
  for (i = 0; i < NESTED_FORKS; ++i) {
    while (atomic_load(&slowLinesWanted) <= i) sleepMicroseconds(100);
    logBusInfo("thread %d: " SLOW_MARK " %d", worker->index, i);
    atomic_store(&worker->logged, i + 1);
  }
  return NULL;
}

static void forkBesideSlowLines(const char* expected) {
  Worker* slow = &workers[0];
  size_t forkLinesFrom;
  char task[64];
  ssize_t length;
  int i;
  length = readlink("/proc/thread-self", task, sizeof task - 1);
  if (length <= 0) {
    fail("cannot read /proc/thread-self", 0);
    return;
  }
  task[length] = '\0';
  /* "<pid>/task/<tid>" */
  snprintf(mainTask, sizeof mainTask, "%s", task);
  mainThread = pthread_self();
  if (handleSignal(forkInNestedHandler) != 0) return;
  slow->index = 0;
  if (pthread_create(&slow->thread, NULL, logSlowLines, slow) != 0) {
    fail("cannot start the slow thread", 0);
    return;
  }
  atomic_store(&forksWanted, NESTED_FORKS);
  for (i = 0; i < NESTED_FORKS; ++i) {
    pid_t child;
    atomic_store(&slowLinesWanted, i + 1);
    while (atomic_load(&inSlowLine) <= i) sleepMicroseconds(100);
    forkLinesFrom = mainLines.length;
    atomic_store(&mainForking, 1);
    child = fork();
    if (child == 0) {
      /* Past the line of the host's prepare handler, which the parent logged. */
      inChild = 1;
      childIndex = i;
      childLinesFrom = mainLines.length;
      runChild(expected);
    }
    atomic_store(&mainForking, 0);
    if (child < 0) fail("cannot fork", i);
    lineChildren[lineForks++] = child;
    if (atomic_load(&nestedReturned) != i + 1) fail("the signal handler did not fork inside fork", i);
    if (handlerMode) {
      char line[64];
      snprintf(line, sizeof line, "- prepare handler of fork %d\n", i);
      if (!mainLines.text || !strstr(mainLines.text + forkLinesFrom, line))
        fail("the prepare handler's line missed its callback: fork", i);
    }
    atomic_fetch_add(&forksReturned, 1);
  }
  pthread_join(slow->thread, NULL);
}

/* ---- The parent's checks. ---------------------------------------------- */

/* Whether worker `i` logs beside the forking thread, on logOn. */
static int logsBeside(int i, int signals) {
  if (nestedMode) return handlerMode && i == UNPAUSED;
  return i < OTHERS || (signals && i == UNPAUSED);
}

/* The parent's lines, then those of each child that ended its line and
 * passed. */
static int writeExpected(const char* expected, const int* passed) {
  FILE* out = fopen(expected, "wb");
  int failed = 0;
  int i;
  if (!out) return 1;
  failed |= writeLines(out, mainLines.text, mainLines.length);
  for (i = 0; i <= OTHERS; ++i) failed |= writeLines(out, workers[i].received.text, workers[i].received.length);
  /* Half of the appender's and the layout's children exec'd. */
  for (i = nestedMode ? 0 : 1; i < lineForks; i += nestedMode ? 1 : 2) {
    if (passed[i]) failed |= addChildLines(out, expected, i);
  }
  return fclose(out) != 0 || failed;
}

int main(int argc, char** argv) {
  int passed[SIGNAL_FORKS] = {0};
  pthread_t watchdog;
  const char* mode = argc == 3 ? argv[1] : "";
  const int signals = strcmp(mode, "signal") == 0;
  const int withHandler = strcmp(mode, "nested-handler") == 0;
  const int nested = withHandler || strcmp(mode, "nested") == 0;
  int forks;
  int i;
  if (!signals && !nested && strcmp(mode, "appender") != 0 && strcmp(mode, "layout") != 0) {
    printf("usage: fork_inside_line_host appender|layout|signal|nested|nested-handler <expected>\n");
    return 2;
  }
  nestedMode = nested;
  handlerMode = withHandler;
  /* Before the library's first call, so that POSIX runs it after the
   * library's own prepare handler. */
  if (withHandler && pthread_atfork(prepareHandler, NULL, NULL) != 0) fail("cannot register the fork handler", 0);
  ownLines = &mainLines;
  cb_setHandleBusLog(onBusLine);
  cb_setHandleDevLog(ignoreLine);
  cb_setHandleCommLog(ignoreLine);
  /* The first calls of each kind come before the threads and the forks, as
   * the README asks: the loggers start and open each family's file, and
   * the printouts make their locks. */
  ecr_getVersion();
  usePrintoutSettings(-1);
  /* The host's log4c code goes in before any other thread logs. */
  if (nested)
    putSlowAppender();
  else if (!signals)
    putForkingCode(strcmp(mode, "layout") == 0);
  linesAFork = signals ? 10 : 50;
  /* The threads that log beside the forking one. With nested forks only the
   * slow one, so that the main thread's fork waits for nothing but the
   * log4c lock, and with the host's handler the unpaused one, which takes
   * no other lock of the library; the signalled thread is started with its
   * signals. */
  for (i = 0; i < OTHERS + 1; ++i) {
    if (!logsBeside(i, 0)) continue;
    workers[i].index = i;
    if (pthread_create(&workers[i].thread, NULL, logOn, &workers[i]) != 0) {
      printf("cannot start thread %d\n", i);
      return 1;
    }
  }
  pthread_create(&watchdog, NULL, watch, NULL);

  if (signals)
    forkFromSignals();
  else if (nested)
    forkBesideSlowLines(argv[2]);
  else
    forkInsideLines(argv[2]);

  /* Every thread logs on after the forks, to the end of its budget. */
  atomic_store(&afterForks, 1);
  for (i = 0; i < OTHERS + 1; ++i) {
    if (!logsBeside(i, signals)) continue;
    while (atomic_load(&workers[i].logged) < lineBudget()) sleepMicroseconds(100);
  }
  logBusInfo("main: after the forks");
  atomic_store(&stop, 1);
  for (i = 0; i < OTHERS + 1; ++i) {
    if (logsBeside(i, signals)) pthread_join(workers[i].thread, NULL);
  }
  pthread_join(watchdog, NULL);
  if (withHandler) {
    const Lines* unpaused = &workers[UNPAUSED].received;
    char line[64];
    snprintf(line, sizeof line, "- thread %d: its last line, after the forks\n", UNPAUSED);
    if (!unpaused->text || !strstr(unpaused->text, line)) fail("its last line missed its callback: thread", UNPAUSED);
  }

  forks = signals ? atomic_load(&forksReturned) : lineForks;
  if (waitForChildren(signals ? signalChildren : lineChildren, forks, passed, SECONDS) != 0)
    atomic_fetch_add(&failures, 1);
  if (nested) {
    int nestedPassed[NESTED_FORKS];
    const int returned = atomic_load(&nestedReturned);
    if (waitForChildren(nestedChildren, returned < NESTED_FORKS ? returned : NESTED_FORKS, nestedPassed, SECONDS) != 0)
      atomic_fetch_add(&failures, 1);
  }
  if (writeExpected(argv[2], passed) != 0) {
    printf("cannot write %s\n", argv[2]);
    return 1;
  }
  printf("%s: %d forks returned, %d failed checks\n", mode, forks, atomic_load(&failures));
  return atomic_load(&failures) == 0 ? 0 : 1;
}
