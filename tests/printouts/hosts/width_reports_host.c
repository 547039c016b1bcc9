/* A host with one printout context that two of its threads use at once:
 * one sets the normal line width to 40 again and again, as a till's
 * settings screen may; the other prints fiscal short summaries (on the
 * fiscal printer's width for their duration) and standard short summaries
 * one after the other, and reads each standard one.
 *
 * Each call is either refused (the other thread's call holds the context)
 * or done whole, so every standard summary comes out 40 wide: its blank
 * lines are exactly 40 blanks, and no line is wider. A width the setter
 * changed after its call had let the context go would wipe the width a
 * fiscal summary saved at its start, and the summaries after it would come
 * out on the fiscal width.
 *
 * A third thread interrupts the setter with a signal every few hundred
 * microseconds, and the handler keeps it until the other thread has been
 * inside a fiscal summary for a while, as an unlucky scheduler would:
 * whatever the setter does between two steps of its call then meets a
 * fiscal summary half-way. Exits 0 when every check passed. */
#define _POSIX_C_SOURCE 200809L

#include <signal.h>
#include <stdatomic.h>

#include "till_host.h"

#define HOST_WIDTH 40u
#define ROUNDS 100000

static PrintoutCtx_s* printout = NULL;
static atomic_bool printing = true;
static unsigned long widthsSet = 0;

/* The fiscal summary of the reporting thread is under way. */
static atomic_bool inFiscalSummary = false;

/* How often the setter is interrupted, and how long it is kept at most
 * waiting for a fiscal summary, then within one. */
#define INTERRUPT_EVERY_NS 300000L
#define WAIT_FOR_FISCAL_S 200e-6
#define KEEP_IN_FISCAL_S 20e-6

static void holdSetter(int signal) {
  const double giveUp = secondsNow() + WAIT_FOR_FISCAL_S;
  double until;
  (void)signal;
  while (!atomic_load(&inFiscalSummary) && secondsNow() < giveUp) {
  }
  until = secondsNow() + KEEP_IN_FISCAL_S;
  while (secondsNow() < until) {
  }
}

static pthread_t setter;

static void* interruptSetter(void* unused) {
  const struct timespec pause = {0, INTERRUPT_EVERY_NS};
  (void)unused;
  while (atomic_load(&printing)) {
    pthread_kill(setter, SIGUSR1);
    nanosleep(&pause, NULL);
  }
  return NULL;
}

static void* setWidths(void* unused) {
  (void)unused;
  while (atomic_load(&printing)) {
    const uint32_t code = pr_setNormalLineLen(printout, HOST_WIDTH);
    if (code == PRINTOUT_OK) {
      ++widthsSet;
    } else if (code != PRINTOUT_NULL_CTX) {
      fail("pr_setNormalLineLen answered %u", code);
    }
  }
  return NULL;
}

static int blankOnly(const char* text) {
  for (; *text != '\0'; ++text) {
    if (*text != ' ') return 0;
  }
  return 1;
}

/* Every text line in the normal font at most the host's width, and each
 * blank one exactly that wide; at least one of them. */
static int atHostWidth(const Printout* report) {
  size_t i;
  unsigned blankLines = 0;
  for (i = 0; i < report->count; ++i) {
    const pr_Line* line = &report->lines[i];
    const size_t length = strlen(line->text);
    if (line->lineType != PR_LINE_TEXT || line->fontSize != PR_FONT_NORMAL) continue;
    if (length > HOST_WIDTH) return 0;
    if (blankOnly(line->text)) {
      if (length != HOST_WIDTH) return 0;
      ++blankLines;
    }
  }
  return blankLines > 0;
}

int main(void) {
  EcrCtx_s* ecr = plantedTerminal(PURCHASE_LOCAL);
  Printout report;
  pthread_t interrupter;
  struct sigaction action;
  unsigned long standardReports = 0, narrowReports = 0, fiscalReports = 0, rounds = 0;
  double deadline;

  CHECK(pr_initPrintoutCtx(&printout) == PRINTOUT_OK);
  CHECK(pr_setNormalLineLen(printout, HOST_WIDTH) == PRINTOUT_OK);
  /* Alone, a fiscal summary gives the width back, and the standard summary
   * after it is at the host's width. */
  CHECK(pr_prepareFiscalShortSummary(printout, ecr) == PRINTOUT_OK);
  CHECK(pr_prepareShortSummary(printout, ecr) == PRINTOUT_OK);
  CHECK(readPrintout(printout, &report) == 0);
  if (!atHostWidth(&report)) {
    printPrintout("standard summary before the threads", &report);
    fail("the standard summary before the threads is not %u wide", HOST_WIDTH);
  }

  memset(&action, 0, sizeof action);
  action.sa_handler = holdSetter;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  CHECK(sigaction(SIGUSR1, &action, NULL) == 0);
  pthread_create(&setter, NULL, setWidths, NULL);
  pthread_create(&interrupter, NULL, interruptSetter, NULL);
  deadline = deadlineFromNow();
  for (rounds = 0; rounds < ROUNDS && secondsNow() < deadline; ++rounds) {
    uint32_t code;
    atomic_store(&inFiscalSummary, true);
    code = pr_prepareFiscalShortSummary(printout, ecr);
    atomic_store(&inFiscalSummary, false);
    if (code == PRINTOUT_OK) {
      ++fiscalReports;
    } else if (code != PRINTOUT_NULL_CTX) {
      fail("pr_prepareFiscalShortSummary answered %u", code);
    }
    code = pr_prepareShortSummary(printout, ecr);
    if (code == PRINTOUT_NULL_CTX) continue;
    if (code != PRINTOUT_OK) {
      fail("pr_prepareShortSummary answered %u", code);
      continue;
    }
    ++standardReports;
    if (readPrintout(printout, &report) != 0) {
      fail("the lines of a standard summary could not be read");
    } else if (!atHostWidth(&report)) {
      if (narrowReports == 0) printPrintout("first standard summary not at the host's width", &report);
      ++narrowReports;
    }
  }
  atomic_store(&printing, false);
  pthread_join(interrupter, NULL);
  pthread_join(setter, NULL);

  printf("%lu rounds: %lu fiscal and %lu standard summaries, %lu widths set; %lu standard summaries "
         "not %u wide\n",
         rounds, fiscalReports, standardReports, widthsSet, narrowReports, HOST_WIDTH);
  if (narrowReports > 0) fail("%lu standard summaries were not at the host's width", narrowReports);
  CHECK(standardReports > 0);
  CHECK(fiscalReports > 0);

  pr_cleanPrintoutCtx(&printout);
  ecr_cleanup(&ecr);
  printf("%s\n", failures == 0 ? "OK" : "FAILED");
  return failures == 0 ? 0 : 1;
}
