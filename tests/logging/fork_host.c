/* A C host that forks while its threads use the library, with the log4crc
 * of its caller (the sample's rolling files in ./logs):
 *
 *   fork_host fork <expected>
 *     three threads log through the library, two of them on the three
 *     families, with dumps, and one on the business family while it makes
 *     and frees printout contexts and sets a phrase and a fiscal line;
 *     meanwhile the main thread forks 30 times, spread over the threads'
 *     lines. Each child logs, makes and frees a terminal context
 *     and a printout context of its own, logs again and exits. The parent
 *     waits for its children with a time limit: one that has not ended by
 *     then hangs, and is killed and counted.
 *
 *   fork_host <when>-<which> <expected>
 *     the same, with a fork handler of the host's own that logs a line and
 *     sets a phrase: a prepare, parent or child handler (<which>), registered
 *     with pthread_atfork before the library's first call or after it
 *     (<when>: before or after). POSIX runs the prepare handlers in the
 *     reverse order of their registration and the parent and child handlers
 *     in it, so a handler registered before the library's runs while the
 *     library holds its locks for the fork, on the forking thread. Each
 *     handler's line must reach its callback, in the process that logged it,
 *     on every fork. A parent that has not finished in two minutes hangs,
 *     and ends.
 *
 * Every business line that reaches the host's log callback, in the parent
 * and in each child, is written to <expected> once all are done, so that the
 * business file can be checked against it once the process has ended
 * (check_log_file): a child's lines reach the file once and whole, as the
 * parent's do. Exits 0 when every check passed. */
#define _POSIX_C_SOURCE 200809L

#include <pthread.h>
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

#define THREADS 3
/* The thread that makes and frees printout contexts and sets printout
 * settings between its lines; the others log on every family. */
#define PRINTOUT_THREAD 2
#define FORKS 30
/* A fork each time every thread has logged this many more lines. */
#define LINES_A_FORK 60
/* Enough for every fork, few enough that no log file rolls. */
#define LINES_A_THREAD 2000
/* Far more than a child needs, also under the sanitizers on a loaded
 * machine: one still running then hangs. */
#define CHILD_SECONDS 60

static int writeLines(FILE* out, const Lines* lines) {
  return lines->length && fwrite(lines->text, 1, lines->length, out) != lines->length;
}

static Worker workers[THREADS];
static atomic_int stop = 0;
static Lines mainLines;

/* The lines of the host's own fork handlers: those of the prepare and
 * parent handlers are the parent's, those of the child handler each
 * child's. */
static Lines parentHandlerLines;
static Lines childHandlerLines;
static int forkNumber = 0;
/* Which of the host's fork handlers is registered: "prepare", "parent",
 * "child", or none. */
static const char* handlerKind = NULL;

static void* work(void* argument) {
  Worker* worker = argument;
  const unsigned char frame[] = {0x02, '2', '0', 0x1C, '1', 0x1C, 'x', 'y', 'z', 0x03, 0x41,
                                 '0', '1', '2', '3', '4', '5', '6', '7', '8'};
  int i;
  ownLines = &worker->received;
  for (i = 0; i < LINES_A_THREAD && !atomic_load(&stop); ++i) {
    logBusInfo("thread %d line %d", worker->index, i);
    if (worker->index == PRINTOUT_THREAD) {
      usePrintoutSettings(worker->index);
    } else {
      logDevInfo("thread %d line %d", worker->index, i);
      logCommInfo("thread %d line %d", worker->index, i);
      if (i % 32 == worker->index) logCommTraceHex(frame, sizeof frame);
    }
    atomic_store(&worker->logged, i + 1);
  }
  /* Alive until the forks are done: a thread that ended unjoined before a
   * fork would be a thread the child never joins. */
  while (!atomic_load(&stop)) sleepMicroseconds(1000);
  return NULL;
}

/* ---- The host's own fork handlers. ------------------------------------ */

static void logFromHandler(const char* which, Lines* lines) {
  Lines* const saved = ownLines;
  ownLines = lines;
  logBusInfo("%s handler of fork %d", which, forkNumber);
  pr_setDictionaryPhrase(PR_DICT_MID, "MID:");
  ownLines = saved;
}
static void prepareHandler(void) { logFromHandler("prepare", &parentHandlerLines); }
static void parentHandler(void) { logFromHandler("parent", &parentHandlerLines); }
static void childHandler(void) { logFromHandler("child", &childHandlerLines); }

/* Whether `lines` hold the line of `which` handler of fork `n`. */
static int handlerLogged(const Lines* lines, const char* which, int n) {
  char line[64];
  snprintf(line, sizeof line, "- %s handler of fork %d\n", which, n);
  return lines->text && strstr(lines->text, line) != NULL;
}

/* "before-prepare" and the like: when the handler is registered, and which
 * one; answers 0 for a mode that names none. */
static int handlerMode(const char* mode, int* before, const char** which) {
  static const char* const kinds[] = {"prepare", "parent", "child"};
  const char* kind;
  size_t i;
  if (strncmp(mode, "before-", 7) == 0) {
    *before = 1;
    kind = mode + 7;
  } else if (strncmp(mode, "after-", 6) == 0) {
    *before = 0;
    kind = mode + 6;
  } else {
    return 0;
  }
  for (i = 0; i < sizeof kinds / sizeof kinds[0]; ++i) {
    if (strcmp(kind, kinds[i]) == 0) {
      *which = kinds[i];
      return 1;
    }
  }
  return 0;
}

static int registerHandler(const char* which) {
  if (strcmp(which, "prepare") == 0) return pthread_atfork(prepareHandler, NULL, NULL);
  if (strcmp(which, "parent") == 0) return pthread_atfork(NULL, parentHandler, NULL);
  return pthread_atfork(NULL, NULL, childHandler);
}

/* What a child does: its lines reach its callback and the file, and it
 * makes and frees contexts of its own. It leaves by _exit: the rest of the
 * process's exit is the parent's, and a leak checker in the child would
 * count what the parent's other threads held. */
static void runChild(int n, const char* expected) {
  EcrCtx_s* ctx = NULL;
  PrintoutCtx_s* printout = NULL;
  char line[64];
  atomic_store(&failures, 0);
  ownLines = &mainLines;
  mainLines.length = 0;
  logBusInfo("child %d: forked", n);
  snprintf(line, sizeof line, "- child %d: forked\n", n);
  if (!mainLines.text || !strstr(mainLines.text, line)) fail("its callback missed its line: child", n);
  if (ecr_initialize(&ctx) != ECR_OK || !ctx) fail("ecr_initialize failed in child", n);
  ecr_cleanup(&ctx);
  if (ctx) fail("ecr_cleanup left the context in child", n);
  if (pr_initPrintoutCtx(&printout) != PRINTOUT_OK || !printout) fail("pr_initPrintoutCtx failed in child", n);
  if (pr_setNormalLineLen(printout, 40) != PRINTOUT_OK) fail("pr_setNormalLineLen failed in child", n);
  pr_cleanPrintoutCtx(&printout);
  logBusInfo("child %d: done", n);
  if (handlerKind && strcmp(handlerKind, "child") == 0) {
    if (!handlerLogged(&childHandlerLines, "child", n)) fail("its child handler's line missed its callback: child", n);
    append(&mainLines, childHandlerLines.text);
  }
  if (writeChildLines(expected, n, mainLines.text, mainLines.length) != 0) fail("cannot write its lines: child", n);
  fflush(stdout);
  _exit(atomic_load(&failures) == 0 ? 0 : 1);
}

static void firstCalls(void) {
  EcrCtx_s* ctx = NULL;
  if (ecr_initialize(&ctx) != ECR_OK) fail("ecr_initialize failed on thread", -1);
  ecr_cleanup(&ctx);
  usePrintoutSettings(-1);
}

static int fewestLogged(void) {
  int fewest = LINES_A_THREAD;
  int i;
  for (i = 0; i < THREADS; ++i) {
    int logged = atomic_load(&workers[i].logged);
    if (logged < fewest) fewest = logged;
  }
  return fewest;
}

/* The parent's lines, then those of each child that passed: the lines of
 * one that failed are not known. */
static int writeExpected(const char* expected, int children, const int* passed) {
  FILE* out = fopen(expected, "wb");
  int failed = 0;
  int i;
  if (!out) return 1;
  failed |= writeLines(out, &mainLines);
  failed |= writeLines(out, &parentHandlerLines);
  for (i = 0; i < THREADS; ++i) failed |= writeLines(out, &workers[i].received);
  for (i = 0; i < children; ++i) {
    if (passed[i]) failed |= addChildLines(out, expected, i);
  }
  return fclose(out) != 0 || failed;
}

int main(int argc, char** argv) {
  pid_t children[FORKS];
  int passed[FORKS] = {0};
  int forked = 0;
  int before = 0;
  int i;
  if (argc != 3 || (strcmp(argv[1], "fork") != 0 && !handlerMode(argv[1], &before, &handlerKind))) {
    printf("usage: fork_host fork|before-prepare|before-parent|before-child|after-prepare|after-parent|after-child "
           "<expected>\n");
    return 2;
  }
  /* A fork that never returns ends the process, rather than the test's time
   * limit. */
  alarm(120);
  if (handlerKind && before && registerHandler(handlerKind) != 0) fail("cannot register the fork handler", 0);
  ownLines = &mainLines;
  cb_setHandleBusLog(onBusLine);
  cb_setHandleDevLog(ignoreLine);
  cb_setHandleCommLog(ignoreLine);
  /* The first calls of each kind come before the threads and the forks, as
   * the README asks: the loggers start and open each family's file, and
   * the library makes what it makes on first use. */
  ecr_getVersion();
  firstCalls();
  if (handlerKind && !before && registerHandler(handlerKind) != 0) fail("cannot register the fork handler", 0);
  for (i = 0; i < THREADS; ++i) {
    workers[i].index = i;
    atomic_init(&workers[i].logged, 0);
    if (pthread_create(&workers[i].thread, NULL, work, &workers[i]) != 0) {
      printf("cannot start thread %d\n", i);
      return 1;
    }
  }
  for (i = 0; i < FORKS; ++i) {
    pid_t child;
    while (fewestLogged() < i * LINES_A_FORK) sleepMicroseconds(100);
    forkNumber = i;
    child = fork();
    if (child == 0) runChild(i, argv[2]);
    if (child < 0) {
      fail("cannot fork", i);
      break;
    }
    children[forked++] = child;
    if (handlerKind && strcmp(handlerKind, "child") != 0 && !handlerLogged(&parentHandlerLines, handlerKind, i))
      fail("the handler's line missed its callback: fork", i);
  }
  atomic_store(&stop, 1);
  for (i = 0; i < THREADS; ++i) pthread_join(workers[i].thread, NULL);
  if (waitForChildren(children, forked, passed, CHILD_SECONDS) != 0) atomic_fetch_add(&failures, 1);
  if (writeExpected(argv[2], forked, passed) != 0) {
    printf("cannot write %s\n", argv[2]);
    return 1;
  }
  printf("%s: %d children, %d failed checks\n", argv[1], forked, atomic_load(&failures));
  return atomic_load(&failures) == 0 ? 0 : 1;
}
