/* What the printout hosts of this folder share: a till as a C host keeps
 * one (a terminal context whose store holds a purchase as the terminal left
 * it, with a refused link, so that no printout ever sends a request, and a
 * printout context), reading a printout's lines as a host whose calls may
 * meet another thread's call on the same context, and the failure count.
 * Plain C; an includer defines _POSIX_C_SOURCE first. */
#ifndef ZQ_TEST_TILL_HOST_H
#define ZQ_TEST_TILL_HOST_H

#include <pthread.h>
#include <sched.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include "../../support/RefusedPort.h"

#include "zumbra_ecr.h"
#include "zumbra_printout.h"

/* The tag numbers by their names. */
enum {
#define ZQ_TAG(name, number) name = number,
#include "core/TagList.def"
#undef ZQ_TAG
  ZQ_TAG_NAMES_END
};

/* Each loop of a host stops at its round limit or after this many seconds,
 * whichever comes first: the sanitizer builds are slower by far. */
#define ZQ_HOST_SECONDS 2.0

#define ZQ_MAX_LINES 128

static int failures = 0;
static pthread_mutex_t failuresLock = PTHREAD_MUTEX_INITIALIZER;

static inline void fail(const char* format, ...) {
  va_list args;
  pthread_mutex_lock(&failuresLock);
  va_start(args, format);
  vprintf(format, args);
  va_end(args);
  printf("\n");
  fflush(stdout);
  ++failures;
  pthread_mutex_unlock(&failuresLock);
}

#define CHECK(condition)                                                           \
  do {                                                                             \
    if (!(condition)) fail("%s:%d: check failed: %s", __FILE__, __LINE__, #condition); \
  } while (0)

static inline double secondsNow(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

/* The end of a host's loops: ZQ_HOST_SECONDS from now. */
static inline double deadlineFromNow(void) { return secondsNow() + ZQ_HOST_SECONDS; }

static inline void setText(EcrCtx_s* ecr, TlvTag tag, const char* text) {
  CHECK(ecr_setTag(ecr, tag, (const uint8_t*)text, strlen(text)) == ECR_OK);
}

static inline void setBytes(EcrCtx_s* ecr, TlvTag tag, const uint8_t* bytes, size_t length) {
  CHECK(ecr_setTag(ecr, tag, bytes, length) == ECR_OK);
}

/* What a till's last transaction was. */
typedef enum Purchase {
  PURCHASE_LOCAL,     /* 12,50 PLN, receipt in Polish */
  PURCHASE_DCC,       /* paid as 2,85 EUR: a DCC receipt, its phrases in English */
  PURCHASE_BILINGUAL  /* 12,50 PLN, its main parts repeated in English */
} Purchase;

/* Sets up the terminal context ecr (its protocol and a refused link) and
 * plants in its store the terminal's identity and address (so that no
 * printout asks the terminal for them) and a PIN-verified chip purchase of
 * the kind given. */
static inline void plantPurchase(EcrCtx_s* ecr, Purchase purchase) {
  static const uint8_t expiry[] = {0x12, 0x25};
  static const uint8_t aid[] = {0xA0, 0x00, 0x00, 0x00, 0x03, 0x10, 0x10};
  static const uint8_t pln[] = {0x09, 0x85};
  static const uint8_t eur[] = {0x09, 0x78};
  static const uint8_t amountPln[] = {0x00, 0x00, 0x00, 0x00, 0x12, 0x50};
  static const uint8_t amountEur[] = {0x00, 0x00, 0x00, 0x00, 0x02, 0x85};
  static const uint8_t exponent[] = {0x02};
  static const uint8_t pin[] = {'A'};
  static const uint8_t ac[] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
  static const uint8_t cryptogram[] = {0x40};
  static const uint8_t date[] = {0x24, 0x03, 0x07};
  static const uint8_t hour[] = {0x13, 0x05, 0x59};
  static const uint8_t bilingual[] = {0x01};
  ecr_setProtocol(ecr, 0);
  /* A refused link still counts: the readers never talk to the terminal. */
  CHECK(ecr_setTcpIpLink(ecr, "127.0.0.1", zq_refusedPort(), 300) == ECR_COMM_ERROR);
  setText(ecr, TAG_TID, "T0000042");
  setText(ecr, TAG_MID, "000000000123456");
  setText(ecr, TAG_TERMINAL_ADDRESS_1, "SKLEP TESTOWY");
  setText(ecr, TAG_TERMINAL_ADDRESS_2, "UL. DLUGA 1");
  setText(ecr, TAG_TERMINAL_ADDRESS_3, "00-001 WARSZAWA");
  setText(ecr, TAG_AUTHORIZATION_MESSAGE_NUMBER, "000123");
  setText(ecr, TAG_TRANSACTION_NUMBER, "000123");
  setText(ecr, TAG_TRANSACTION_TYPE, "0");
  setText(ecr, TAG_TRANSACTION_RETURN_CODE, "0");
  setText(ecr, TAG_MASKED_PAN, "4111********1111");
  setText(ecr, TAG_MASKED_PAN_FOR_CUSTOMER, "************1111");
  setBytes(ecr, TAG_CARD_EXPIRY_DATE, expiry, sizeof expiry);
  setBytes(ecr, TAG_AID, aid, sizeof aid);
  setText(ecr, TAG_APP_PREFERRED_NAME, "VISA DEBIT");
  setText(ecr, TAG_USED_READER, "C");
  setBytes(ecr, TAG_CURRENCY_EXPONENT, exponent, sizeof exponent);
  setBytes(ecr, TAG_AUTHORIZATION_METHOD, pin, sizeof pin);
  setText(ecr, TAG_AUTHORIZATION_TYPE, "1");
  setText(ecr, TAG_AUTHORIZATION_CODE, "123456");
  setBytes(ecr, TAG_AC, ac, sizeof ac);
  setBytes(ecr, TAG_EMV_CRYPTOGRAM_TYPE, cryptogram, sizeof cryptogram);
  setBytes(ecr, TAG_TRANSACTION_DATE, date, sizeof date);
  setBytes(ecr, TAG_TRANSACTION_TIME, hour, sizeof hour);
  if (purchase == PURCHASE_DCC) {
    setText(ecr, TAG_EXCHANGE_RATE, "4,4512");
    setBytes(ecr, TAG_TRANSACTION_CURRENCY, eur, sizeof eur);
    setBytes(ecr, TAG_AMOUNT, amountEur, sizeof amountEur);
    setBytes(ecr, TAG_TERMINAL_CURRENCY, pln, sizeof pln);
    setBytes(ecr, TAG_AMOUNT_IN_TERMINAL_CURRENCY, amountPln, sizeof amountPln);
  } else {
    setBytes(ecr, TAG_TRANSACTION_CURRENCY, pln, sizeof pln);
    setBytes(ecr, TAG_AMOUNT, amountPln, sizeof amountPln);
  }
  if (purchase == PURCHASE_BILINGUAL) {
    setBytes(ecr, TAG_ADDITIONAL_TRANSACTION_FLAG, bilingual, sizeof bilingual);
  }
}

/* A new terminal context, set up with plantPurchase. */
static inline EcrCtx_s* plantedTerminal(Purchase purchase) {
  EcrCtx_s* ecr = NULL;
  CHECK(ecr_initialize(&ecr) == ECR_OK);
  plantPurchase(ecr, purchase);
  return ecr;
}

/* A printout as the host read it. */
typedef struct Printout {
  size_t count;
  pr_Line lines[ZQ_MAX_LINES];
} Printout;

/* Reads the lines of the printout on ctx. A call that meets another
 * thread's call on the context is refused (1) and leaves the cursor where
 * it was, so it is simply made again. Answers 0 when every line was read. */
static inline int readPrintout(PrintoutCtx_s* ctx, Printout* printout) {
  printout->count = 0;
  for (;;) {
    pr_Line line;
    uint32_t code;
    memset(&line, 0, sizeof line);
    code = pr_getNextLine(ctx, &line);
    if (code == PRINTOUT_NO_MORE_LINES) return 0;
    if (code == PRINTOUT_NULL_CTX) {
      sched_yield();
      continue;
    }
    if (code != PRINTOUT_OK || printout->count == ZQ_MAX_LINES) return 1;
    printout->lines[printout->count++] = line;
  }
}

static inline int samePrintout(const Printout* a, const Printout* b) {
  return a->count == b->count && memcmp(a->lines, b->lines, a->count * sizeof(pr_Line)) == 0;
}

static inline void printPrintout(const char* title, const Printout* printout) {
  size_t i;
  printf("%s (%u lines):\n", title, (unsigned)printout->count);
  for (i = 0; i < printout->count; ++i) {
    printf("  [%2u] font %u, type %u: '%s'\n", (unsigned)i, printout->lines[i].fontSize,
           printout->lines[i].lineType, printout->lines[i].text);
  }
  fflush(stdout);
}

#endif
