/* A C host whose threads log through the library at the same time, with
 * the log4crc of its caller (the sample's rolling files in ./logs):
 *
 *   log_threads_host lines <expected>
 *     eight threads log 1,000 distinct business lines each, once the
 *     loggers have started;
 *   log_threads_host purchases <expected> <port> <port> <port> <port>
 *     four threads run a purchase each on a context of its own, against
 *     the terminal on their port, for an amount of 1251 to 1254;
 *   log_threads_host first-calls <expected>
 *     the process's first calls come from four threads at once: two
 *     start terminal contexts, one logs, one uses a TLV store.
 *
 * Every business line that reaches the host's log callback is written to
 * <expected> when the threads are done, so that the business file can be
 * checked against it once the process has ended (check_log_file). Each
 * thread checks that its callback got its own lines, in the order it
 * logged them. Exits 0 when every check passed. */
#define _POSIX_C_SOURCE 200809L

#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "host_lines.h"
#include "zumbra_callbacks.h"
#include "zumbra_ecr.h"
#include "zumbra_log.h"
#include "zumbra_tlv_store.h"

#define THREADS_MAX 8
#define LINES_A_THREAD 1000

static int failures = 0;
static pthread_mutex_t failuresLock = PTHREAD_MUTEX_INITIALIZER;

static void fail(const char* what, int lane) {
  pthread_mutex_lock(&failuresLock);
  printf("lane %d: %s\n", lane, what);
  fflush(stdout);
  ++failures;
  pthread_mutex_unlock(&failuresLock);
}

typedef struct Lane {
  int index;
  unsigned port;
  pthread_t thread;
  Lines received;
} Lane;

static Lane lanes[THREADS_MAX];
static int laneCount = 0;

/* The lane of the calling thread: set by each thread before it logs. A
 * line logged on a thread that is no lane (there is none) goes to lane 0. */
static _Thread_local Lane* ownLane = NULL;
static Lines otherThreads;
static pthread_mutex_t otherThreadsLock = PTHREAD_MUTEX_INITIALIZER;

static void onBusLine(const char* line) {
  if (ownLane) {
    append(&ownLane->received, line);
    return;
  }
  pthread_mutex_lock(&otherThreadsLock);
  append(&otherThreads, line);
  pthread_mutex_unlock(&otherThreadsLock);
}
static void ignoreLine(const char* line) { (void)line; }
static bool yes(const char* prompt) {
  (void)prompt;
  return true;
}
static void shown(const char* prompt) { (void)prompt; }
static void statusChanged(ecr_terminalStatus status) { (void)status; }

static void registerCallbacks(void) {
  cb_setHandleBusLog(onBusLine);
  cb_setHandleDevLog(ignoreLine);
  cb_setHandleCommLog(ignoreLine);
  cb_setHandleStatusChange(statusChanged);
  cb_setShowPromptScreen(shown);
  cb_setWaitForCard(yes);
  cb_setWaitForPin(yes);
  cb_setWaitForCardRemoval(shown);
}

/* All lanes leave it together, so that their first calls meet. */
static pthread_barrier_t together;

/* Whether `line`, up to its line end, ends with `message`. */
static int endsWith(const char* line, const char* message) {
  const char* end = strchr(line, '\n');
  size_t length = end ? (size_t)(end - line) : strlen(line);
  size_t wanted = strlen(message);
  return length >= wanted && memcmp(line + length - wanted, message, wanted) == 0;
}

static void* logLines(void* argument) {
  Lane* lane = argument;
  int i;
  char message[64];
  const char* line;
  ownLane = lane;
  pthread_barrier_wait(&together);
  for (i = 0; i < LINES_A_THREAD; ++i) logBusInfo("thread %d line %d", lane->index, i);
  /* Its own lines, each once and in its order, and nothing else. */
  if (lane->received.count != LINES_A_THREAD) fail("the callback did not get each line once", lane->index);
  line = lane->received.text;
  for (i = 0; i < LINES_A_THREAD && lane->received.count == LINES_A_THREAD; ++i) {
    snprintf(message, sizeof message, "INFO  - thread %d line %d", lane->index, i);
    if (!endsWith(line, message) || !strchr(line, '\n')) {
      fail("the callback got another line than the thread logged", lane->index);
      break;
    }
    line = strchr(line, '\n') + 1;
  }
  return NULL;
}

static void* purchase(void* argument) {
  Lane* lane = argument;
  EcrCtx_s* ctx = NULL;
  ecr_transactionResult result = ECR_TRANSACTION_RESULT_7;
  char amount[16];
  char message[64];
  ownLane = lane;
  snprintf(amount, sizeof amount, "%d", 1251 + lane->index);
  pthread_barrier_wait(&together);
  if (ecr_initialize(&ctx) == ECR_OK) ecr_setProtocol(ctx, 0);
  if (!ctx || ecr_setTcpIpLink(ctx, "127.0.0.1", (uint16_t)lane->port, 5000) != ECR_OK ||
      ecr_setCashRegisterId(ctx, "1", 1) != ECR_OK ||
      ecr_setTransactionType(ctx, ECR_TRANSACTION_PURCHASE) != ECR_OK ||
      ecr_setTransactionTitle(ctx, "") != ECR_OK || ecr_setTransactionAmount(ctx, amount) != ECR_OK) {
    fail("the purchase could not be set up", lane->index);
  } else if (ecr_startTransaction(ctx) != ECR_OK || ecr_readTransactionResult(ctx, &result) != ECR_OK ||
             result != ECR_TRANSACTION_RESULT_0) {
    fail("the purchase was not accepted", lane->index);
  }
  ecr_closeConnection(ctx);
  ecr_cleanup(&ctx);
  /* Its own amount reached its own callback, and no other lane's. */
  snprintf(message, sizeof message, "- Set amount to %s\n", amount);
  if (!lane->received.text || !strstr(lane->received.text, message)) fail("its amount line is missing", lane->index);
  if (lane->received.text && strstr(lane->received.text, "- Set amount to 125") !=
                                 strstr(lane->received.text, message)) {
    fail("another lane's amount line reached it", lane->index);
  }
  return NULL;
}

/* The first calls of the process, one kind a lane. */
static void* firstCalls(void* argument) {
  Lane* lane = argument;
  EcrCtx_s* ctx = NULL;
  TlvStore_s* store = NULL;
  unsigned char value[8];
  size_t length = sizeof value;
  int i;
  ownLane = lane;
  /* Registered by all lanes at once: none may be lost to the defaults. */
  registerCallbacks();
  pthread_barrier_wait(&together);
  switch (lane->index) {
    case 0:
    case 1:
      if (ecr_initialize(&ctx) != ECR_OK) fail("ecr_initialize", lane->index);
      ecr_cleanup(&ctx);
      break;
    case 2:
      for (i = 0; i < 50; ++i) logBusInfo("early line %d", i);
      break;
    default:
      tlv_init(&store);
      if (addTag(store, 0x9F02, (const unsigned char*)"\x00\x01", 2) != 0) fail("addTag", lane->index);
      if (readTag(store, 0x9F02, value, &length) != 0 || length != 2) fail("readTag", lane->index);
      tlv_clean(&store);
      break;
  }
  if (strcmp(ecr_getVersion(), "") == 0) fail("ecr_getVersion", lane->index);
  for (i = 0; i < 50; ++i) logBusInfo("lane %d after its first calls, line %d", lane->index, i);
  return NULL;
}

static int writeExpected(const char* path) {
  FILE* out = fopen(path, "wb");
  int i;
  if (!out) return 1;
  for (i = 0; i < laneCount; ++i) {
    if (lanes[i].received.length) fwrite(lanes[i].received.text, 1, lanes[i].received.length, out);
  }
  if (otherThreads.length) fwrite(otherThreads.text, 1, otherThreads.length, out);
  return fclose(out) != 0;
}

static int usage(void) {
  printf("usage: log_threads_host lines|first-calls <expected>\n"
         "       log_threads_host purchases <expected> <port> <port> <port> <port>\n");
  return 2;
}

int main(int argc, char** argv) {
  void* (*run)(void*) = NULL;
  int i;
  if (argc < 3) return usage();
  if (strcmp(argv[1], "lines") == 0 && argc == 3) {
    run = logLines;
    laneCount = 8;
  } else if (strcmp(argv[1], "purchases") == 0 && argc == 7) {
    run = purchase;
    laneCount = 4;
  } else if (strcmp(argv[1], "first-calls") == 0 && argc == 3) {
    run = firstCalls;
    laneCount = 4;
  } else {
    return usage();
  }
  if (run != firstCalls) {
    registerCallbacks();
    /* The loggers are up before the lanes start. */
    ecr_getVersion();
  }
  pthread_barrier_init(&together, NULL, (unsigned)laneCount);
  for (i = 0; i < laneCount; ++i) {
    lanes[i].index = i;
    lanes[i].port = run == purchase ? (unsigned)strtoul(argv[3 + i], NULL, 10) : 0;
    if (pthread_create(&lanes[i].thread, NULL, run, &lanes[i]) != 0) {
      printf("cannot start lane %d\n", i);
      return 1;
    }
  }
  for (i = 0; i < laneCount; ++i) pthread_join(lanes[i].thread, NULL);
  pthread_barrier_destroy(&together);
  if (writeExpected(argv[2]) != 0) {
    printf("cannot write %s\n", argv[2]);
    return 1;
  }
  printf("%s: %d failed checks\n", argv[1], failures);
  return failures == 0 ? 0 : 1;
}
