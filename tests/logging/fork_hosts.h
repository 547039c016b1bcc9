/* What the two forking hosts share: their failed checks, their threads and
 * the lines each thread's callback received, and their children, waited for
 * with a time limit, so that one that hangs is counted and killed rather
 * than holding the test up. */
#ifndef ZQ_TESTS_LOGGING_FORK_HOSTS_H
#define ZQ_TESTS_LOGGING_FORK_HOSTS_H

#include <pthread.h>
#include <signal.h>
#include <stdatomic.h>
#include <stdio.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>

#include "host_lines.h"
#include "zumbra_printout.h"

static atomic_int failures = 0;

static void fail(const char* what, int who) {
  printf("%s %d\n", what, who);
  fflush(stdout);
  atomic_fetch_add(&failures, 1);
}

/* Each thread's own lines: no lock that a fork could catch held. */
static _Thread_local Lines* ownLines = NULL;

static void onBusLine(const char* line) {
  if (ownLines) append(ownLines, line);
}
static void ignoreLine(const char* line) { (void)line; }

/* Takes the printouts' process-wide locks once each: the line adders'
 * binding, the phrases and the fiscal lines. */
static void usePrintoutSettings(int who) {
  PrintoutCtx_s* printout = NULL;
  pr_FiscalFormatLine fiscal = {1, 15};
  if (pr_initPrintoutCtx(&printout) != PRINTOUT_OK) fail("pr_initPrintoutCtx failed on thread", who);
  pr_setDictionaryPhrase(PR_DICT_MID, "MID:");
  pr_setFiscalFormatLine(PR_FISCAL_LINE_0, fiscal);
  pr_cleanPrintoutCtx(&printout);
}

/* A thread that logs beside the forking one. */
typedef struct Worker {
  int index;
  pthread_t thread;
  Lines received;
  atomic_int logged;
} Worker;

static void sleepMicroseconds(long microseconds) {
  struct timespec step;
  step.tv_sec = microseconds / 1000000;
  step.tv_nsec = (microseconds % 1000000) * 1000;
  nanosleep(&step, NULL);
}

static double now(void) {
  struct timespec time;
  clock_gettime(CLOCK_MONOTONIC, &time);
  return (double)time.tv_sec + (double)time.tv_nsec / 1e9;
}

/* Waits for the children until `seconds` have passed; one still running then
 * is killed and counted as hung. Sets passed[i] for each child that exited 0,
 * prints one line for each that did not, and answers how many did not. */
static int waitForChildren(const pid_t* children, int count, int* passed, double seconds) {
  int left = count;
  int failed = 0;
  int hung = 0;
  int i;
  const double deadline = now() + seconds;
  for (i = 0; i < count; ++i) passed[i] = -1;
  while (left > 0 && now() < deadline) {
    for (i = 0; i < count; ++i) {
      int status = 0;
      if (passed[i] != -1 || waitpid(children[i], &status, WNOHANG) != children[i]) continue;
      --left;
      passed[i] = WIFEXITED(status) && WEXITSTATUS(status) == 0;
      if (!passed[i]) {
        printf("a child failed: child %d, status 0x%x\n", i, (unsigned)status);
        ++failed;
      }
    }
    if (left > 0) sleepMicroseconds(10000);
  }
  for (i = 0; i < count; ++i) {
    if (passed[i] != -1) continue;
    passed[i] = 0;
    ++hung;
    kill(children[i], SIGKILL);
    waitpid(children[i], NULL, 0);
  }
  if (hung) printf("%d of %d children hung\n", hung, count);
  fflush(stdout);
  return failed + hung;
}

/* A child's lines, kept in <expected>.child<index> until the parent adds
 * them to its own: writes them there, answering nonzero when it cannot. */
static int writeChildLines(const char* expected, int index, const char* text, size_t length) {
  char path[512];
  FILE* out;
  snprintf(path, sizeof path, "%s.child%d", expected, index);
  out = fopen(path, "wb");
  if (!out) return 1;
  if (length && fwrite(text, 1, length, out) != length) {
    fclose(out);
    return 1;
  }
  return fclose(out) != 0;
}

/* Adds those lines to `out` and removes their file, answering nonzero when
 * it cannot. */
static int addChildLines(FILE* out, const char* expected, int index) {
  char path[512];
  char buffer[4096];
  size_t got;
  int failed = 0;
  FILE* in;
  snprintf(path, sizeof path, "%s.child%d", expected, index);
  in = fopen(path, "rb");
  if (!in) return 1;
  while ((got = fread(buffer, 1, sizeof buffer, in)) > 0) failed |= fwrite(buffer, 1, got, out) != got;
  fclose(in);
  remove(path);
  return failed;
}

#endif
