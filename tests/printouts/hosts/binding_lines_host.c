/* The Java binding's line reader on its printout context while another
 * thread changes that context: the native methods called as a virtual
 * machine calls them, with a small stand-in JNIEnv of this host's own (no
 * virtual machine runs under ThreadSanitizer).
 *
 *   binding_lines_host setter   another thread sets the normal line length
 *                               to 40 again and again (setNormalLineLength);
 *   binding_lines_host fiscal   another thread prints fiscal short summaries,
 *                               on the fiscal printer's width for their
 *                               duration (prepareFiscalShortSummary).
 *
 * The reader prints standard short summaries (prepareShortSummary) and takes
 * their lines with getNextLine. Each line's text array holds the line
 * length of its font with which the line is handed out: for a line in the
 * normal font as long as its text and at least 40, for the big and small
 * fonts 64. The reader measures it in the call that hands the line out, so
 * that a width changed meanwhile by the other thread never shows, and no
 * access of the two threads races. Exits 0 when every check passed. */
#define _POSIX_C_SOURCE 200809L

#include <stdatomic.h>
#include <stdlib.h>

#include <jni.h>

#include "till_host.h"
#include "zumbra_terminal_NativeEcrPaymentTerminal.h"

/* The binding's handles. */
extern EcrCtx_s* ecrCtx;
extern PrintoutCtx_s* printoutCtx;

#define HOST_WIDTH 40
#define SUMMARIES 20000

/* A JNIEnv of this host's own: a JNIEnv points to the table of functions,
 * so the table's address comes first, and the functions find the rest of
 * their thread's stand-in behind it. It knows one byte array at a time and
 * the EcrPrintoutLine last constructed. */
typedef struct StandInEnv {
  const struct JNINativeInterface_* functions;
  jsize arrayLength;
  int arrayInUse;
  jbyte arrayBytes[PR_LINE_TEXT_MAX_LEN + 1];
  /* The last EcrPrintoutLine: its fields as the constructor got them. */
  jint lineId, fontSize, negative, lineType, pictureType, bold;
  jsize textLength;
  jbyte text[PR_LINE_TEXT_MAX_LEN + 1];
} StandInEnv;

static StandInEnv* standIn(JNIEnv* env) { return (StandInEnv*)(void*)env; }

/* Handles that stand for the class and its constructor: any non-null value. */
static char lineClass, lineConstructor;

static jclass JNICALL findClass(JNIEnv* env, const char* name) {
  (void)env;
  CHECK(strcmp(name, "zumbra/api/EcrPrintoutLine") == 0);
  return (jclass)(void*)&lineClass;
}

static jmethodID JNICALL getMethodId(JNIEnv* env, jclass cls, const char* name, const char* signature) {
  (void)env;
  CHECK(cls == (jclass)(void*)&lineClass);
  CHECK(strcmp(name, "<init>") == 0 && strcmp(signature, "(I[BIIIII)V") == 0);
  return (jmethodID)(void*)&lineConstructor;
}

static jbyteArray JNICALL newByteArray(JNIEnv* env, jsize length) {
  StandInEnv* s = standIn(env);
  if (s->arrayInUse || length < 0 || length > PR_LINE_TEXT_MAX_LEN) {
    fail("a byte array of %d bytes asked for", (int)length);
    return NULL;
  }
  s->arrayInUse = 1;
  s->arrayLength = length;
  return (jbyteArray)(void*)s->arrayBytes;
}

static void JNICALL setByteArrayRegion(JNIEnv* env, jbyteArray array, jsize start, jsize length,
                                       const jbyte* bytes) {
  StandInEnv* s = standIn(env);
  CHECK(array == (jbyteArray)(void*)s->arrayBytes && start == 0 && length <= s->arrayLength);
  memcpy(s->arrayBytes, bytes, (size_t)length);
}

static jobject JNICALL newObjectV(JNIEnv* env, jclass cls, jmethodID constructor, va_list args) {
  StandInEnv* s = standIn(env);
  jbyteArray text;
  CHECK(cls == (jclass)(void*)&lineClass && constructor == (jmethodID)(void*)&lineConstructor);
  s->lineId = va_arg(args, jint);
  text = va_arg(args, jbyteArray);
  s->fontSize = va_arg(args, jint);
  s->negative = va_arg(args, jint);
  s->lineType = va_arg(args, jint);
  s->pictureType = va_arg(args, jint);
  s->bold = va_arg(args, jint);
  CHECK(text == (jbyteArray)(void*)s->arrayBytes);
  s->textLength = s->arrayLength;
  memcpy(s->text, s->arrayBytes, (size_t)s->arrayLength);
  return (jobject)(void*)s;
}

static void JNICALL deleteLocalRef(JNIEnv* env, jobject ref) {
  StandInEnv* s = standIn(env);
  if (ref == (jobject)(void*)s->arrayBytes) s->arrayInUse = 0;
}

static struct JNINativeInterface_ functions;

static void makeStandIn(StandInEnv* s) {
  memset(s, 0, sizeof *s);
  s->functions = &functions;
}

static JNIEnv* envOf(StandInEnv* s) { return (JNIEnv*)(void*)s; }

static atomic_bool printing = true;
static unsigned long othersDone = 0;

static void* setWidths(void* unused) {
  StandInEnv s;
  (void)unused;
  makeStandIn(&s);
  while (atomic_load(&printing)) {
    const jint code = Java_zumbra_terminal_NativeEcrPaymentTerminal_setNormalLineLength(envOf(&s), NULL, HOST_WIDTH);
    if (code == PRINTOUT_OK) {
      ++othersDone;
    } else if (code != PRINTOUT_NULL_CTX) {
      fail("setNormalLineLength answered %d", (int)code);
    }
  }
  return NULL;
}

static void* printFiscalSummaries(void* unused) {
  StandInEnv s;
  (void)unused;
  makeStandIn(&s);
  while (atomic_load(&printing)) {
    const jint code = Java_zumbra_terminal_NativeEcrPaymentTerminal_prepareFiscalShortSummary(envOf(&s), NULL);
    if (code == PRINTOUT_OK) {
      ++othersDone;
    } else if (code != PRINTOUT_NULL_CTX) {
      fail("prepareFiscalShortSummary answered %d", (int)code);
    }
  }
  return NULL;
}

/* The length of the text array of a line handed out as the host expects it. */
static jsize expectedTextLength(const StandInEnv* s) {
  const jbyte* end = memchr(s->text, 0, (size_t)s->textLength);
  const jsize text = end != NULL ? (jsize)(end - s->text) : s->textLength;
  const jsize width = s->fontSize == PR_FONT_NORMAL ? HOST_WIDTH : PR_LINE_TEXT_MAX_LEN;
  return text > width ? text : width;
}

int main(int argc, char** argv) {
  StandInEnv s;
  JNIEnv* env;
  pthread_t other;
  void* (*otherThread)(void*) = NULL;
  unsigned long summaries = 0, refused = 0, lines = 0, misfits = 0;
  double deadline;

  if (argc == 2 && strcmp(argv[1], "setter") == 0) otherThread = setWidths;
  if (argc == 2 && strcmp(argv[1], "fiscal") == 0) otherThread = printFiscalSummaries;
  if (otherThread == NULL) {
    printf("usage: %s setter|fiscal\n", argv[0]);
    return 2;
  }
  functions.FindClass = findClass;
  functions.GetMethodID = getMethodId;
  functions.NewByteArray = newByteArray;
  functions.SetByteArrayRegion = setByteArrayRegion;
  functions.NewObjectV = newObjectV;
  functions.DeleteLocalRef = deleteLocalRef;
  makeStandIn(&s);
  env = envOf(&s);

  CHECK(Java_zumbra_terminal_NativeEcrPaymentTerminal_initialize(env, NULL) == ECR_OK);
  plantPurchase(ecrCtx, PURCHASE_LOCAL);
  CHECK(Java_zumbra_terminal_NativeEcrPaymentTerminal_initializePrintout(env, NULL) == PRINTOUT_OK);
  CHECK(Java_zumbra_terminal_NativeEcrPaymentTerminal_setNormalLineLength(env, NULL, HOST_WIDTH) ==
        PRINTOUT_OK);

  pthread_create(&other, NULL, otherThread, NULL);
  deadline = deadlineFromNow();
  while (summaries < SUMMARIES && secondsNow() < deadline) {
    const jint code = Java_zumbra_terminal_NativeEcrPaymentTerminal_prepareShortSummary(env, NULL);
    if (code == PRINTOUT_NULL_CTX) {
      /* The other thread's call holds the context or is printing. */
      ++refused;
      sched_yield();
      continue;
    }
    if (code != PRINTOUT_OK) {
      fail("prepareShortSummary answered %d", (int)code);
      continue;
    }
    ++summaries;
    /* Until no line is left or a call is refused; meanwhile the other
     * thread's fiscal summary may take the context's place. */
    while (Java_zumbra_terminal_NativeEcrPaymentTerminal_getNextLine(env, NULL) != NULL) {
      ++lines;
      CHECK(!s.arrayInUse);
      if (s.textLength != expectedTextLength(&s)) {
        if (misfits == 0) {
          printf("first misfit: line %d, font %d, text array of %d bytes for '%.*s'\n", (int)s.lineId,
                 (int)s.fontSize, (int)s.textLength, (int)s.textLength, (const char*)s.text);
        }
        ++misfits;
      }
    }
  }
  atomic_store(&printing, false);
  pthread_join(other, NULL);

  printf("%lu standard summaries (%lu refused), %lu lines read, %lu calls of the other thread done; "
         "%lu text arrays of another length\n",
         summaries, refused, lines, othersDone, misfits);
  if (misfits > 0) fail("%lu lines came with a text array of another length", misfits);
  CHECK(summaries > 0 && lines > 0 && othersDone > 0);

  Java_zumbra_terminal_NativeEcrPaymentTerminal_cleanupPrintout(env, NULL);
  CHECK(printoutCtx == NULL);
  Java_zumbra_terminal_NativeEcrPaymentTerminal_cleanup(env, NULL);
  CHECK(ecrCtx == NULL);
  printf("%s\n", failures == 0 ? "OK" : "FAILED");
  return failures == 0 ? 0 : 1;
}
