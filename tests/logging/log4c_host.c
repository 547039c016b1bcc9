/* A C host that shares log4c with the library, or opens and closes the
 * library again and again, with the log4crc of its caller (the sample's
 * files in ./logs, and the host's own category "hostApp"):
 *
 *   log4c_host atexit <host lines>    (built linked with the library)
 *     the host starts log4c and logs through its own category before and
 *     after the library's first call, and from an atexit handler that it
 *     registered before that call: after the library's exit has run;
 *   log4c_host dlclose <host lines>   (built to open the library)
 *     the host opens the library, uses it, closes it and then logs
 *     through its own category, also from an atexit handler;
 *   log4c_host rounds <host lines>    (built to open the library)
 *     three rounds of opening the library, using it on a worker thread and
 *     closing it again.
 *
 * Built with ZQ_HOST_LOG4C, the host links log4c and uses it itself, so
 * that log4c stays loaded while the library comes and goes; without it,
 * the host knows nothing of log4c. The business lines the host's callback
 * received are written to <host lines> for check_log_file. Exits 0 when
 * every call answered as it should. */
#define _POSIX_C_SOURCE 200809L

#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifdef ZQ_HOST_DLOPEN
#include <dlfcn.h>
#endif
#ifdef ZQ_HOST_LOG4C
#include <log4c.h>
#endif

#include "zumbra_callbacks.h"
#include "zumbra_ecr.h"
#include "zumbra_log.h"

/* The library's functions the host calls, resolved by dlsym when the host
 * opens it. */
typedef struct Library {
  void* module;
  const char* (*getVersion)(void);
  ecr_status (*initialize)(EcrCtx_s**);
  void (*cleanup)(EcrCtx_s**);
  void (*logBusInfo)(const char*, ...);
  void (*setBusLog)(cb_LogHandler);
} Library;

static int failures = 0;

static void check(int condition, const char* what) {
  if (condition) return;
  printf("check failed: %s\n", what);
  fflush(stdout);
  ++failures;
}

/* The business lines of the host's callback; one thread logs at a time. */
static char hostLines[1 << 16];
static size_t hostLinesLength = 0;

static void onBusLine(const char* line) {
  size_t length = strlen(line);
  if (hostLinesLength + length < sizeof hostLines) {
    memcpy(hostLines + hostLinesLength, line, length);
    hostLinesLength += length;
  }
}

#ifdef ZQ_HOST_DLOPEN
/* ISO C has no conversion from void* to a function pointer. */
static void resolve(void* module, const char* name, void* pointer, size_t size) {
  void* symbol = dlsym(module, name);
  check(symbol != NULL, name);
  if (symbol) memcpy(pointer, &symbol, size);
}
#define RESOLVE(library, field, name) resolve((library)->module, name, &(library)->field, sizeof (library)->field)

static int openLibrary(Library* library) {
  memset(library, 0, sizeof *library);
  library->module = dlopen(ZQ_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
  if (!library->module) {
    printf("cannot open %s: %s\n", ZQ_LIBRARY_PATH, dlerror());
    return 0;
  }
  RESOLVE(library, getVersion, "ecr_getVersion");
  RESOLVE(library, initialize, "ecr_initialize");
  RESOLVE(library, cleanup, "ecr_cleanup");
  RESOLVE(library, logBusInfo, "logBusInfo");
  RESOLVE(library, setBusLog, "cb_setHandleBusLog");
  return failures == 0;
}

static void closeLibrary(Library* library) { check(dlclose(library->module) == 0, "dlclose"); }
#else
static int openLibrary(Library* library) {
  library->module = NULL;
  library->getVersion = ecr_getVersion;
  library->initialize = ecr_initialize;
  library->cleanup = ecr_cleanup;
  library->logBusInfo = logBusInfo;
  library->setBusLog = cb_setHandleBusLog;
  return 1;
}
#endif

/* A host's own use of the library: a context made and freed, a line. */
static void useLibrary(const Library* library, int round) {
  EcrCtx_s* ctx = NULL;
  library->setBusLog(onBusLine);
  check(library->getVersion() != NULL, "ecr_getVersion");
  check(library->initialize(&ctx) == ECR_OK, "ecr_initialize");
  library->logBusInfo("round %d of the host", round);
  library->cleanup(&ctx);
  check(ctx == NULL, "ecr_cleanup");
}

#ifdef ZQ_HOST_LOG4C
static log4c_category_t* hostCategory = NULL;

static void hostLog(const char* line) {
  log4c_category_log(hostCategory, LOG4C_PRIORITY_INFO, "%s", line);
}

static void startHostLogging(void) {
  check(log4c_init() == 0, "the host's log4c_init");
  hostCategory = log4c_category_get("hostApp");
  hostLog("host line before the library");
}
#else
static void hostLog(const char* line) { (void)line; }
static void startHostLogging(void) {}
#endif

static void logAtExit(void) { hostLog("host line at exit"); }

#ifdef ZQ_HOST_DLOPEN
typedef struct Round {
  const Library* library;
  int number;
} Round;

static void* runRound(void* argument) {
  const Round* round = argument;
  useLibrary(round->library, round->number);
  return NULL;
}
#endif

static int writeHostLines(const char* path) {
  FILE* out = fopen(path, "wb");
  if (!out) return 1;
  fwrite(hostLines, 1, hostLinesLength, out);
  return fclose(out) != 0;
}

int main(int argc, char** argv) {
  Library library;
  const char* mode = argc == 3 ? argv[1] : "";
  startHostLogging();
#ifdef ZQ_HOST_DLOPEN
  if (strcmp(mode, "dlclose") == 0) {
    atexit(logAtExit);
    if (!openLibrary(&library)) return 1;
    useLibrary(&library, 1);
    closeLibrary(&library);
    hostLog("host line after dlclose");
  } else if (strcmp(mode, "rounds") == 0) {
    int number;
    for (number = 1; number <= 3; ++number) {
      pthread_t worker;
      Round round;
      if (!openLibrary(&library)) return 1;
      round.library = &library;
      round.number = number;
      check(pthread_create(&worker, NULL, runRound, &round) == 0, "pthread_create");
      pthread_join(worker, NULL);
      closeLibrary(&library);
      hostLog("host line between rounds");
    }
  } else {
    printf("usage: log4c_host dlclose|rounds <host lines>\n");
    return 2;
  }
#else
  if (strcmp(mode, "atexit") != 0) {
    printf("usage: log4c_host atexit <host lines>\n");
    return 2;
  }
  /* Before the library's first call, so that it runs after the library's
   * own exit action. */
  atexit(logAtExit);
  openLibrary(&library);
  useLibrary(&library, 1);
  hostLog("host line after the library");
#endif
  if (writeHostLines(argv[2]) != 0) return 1;
  printf("%s: %d failed checks\n", mode, failures);
  return failures == 0 ? 0 : 1;
}
