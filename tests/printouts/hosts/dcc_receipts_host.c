/* A host with two tills on two threads. Till A prints the receipts of its
 * converted (DCC) purchase, standard and fiscal, whose phrases are English,
 * and of a bilingual purchase, whose main parts are repeated in English,
 * again and again, and reads each. Till B, meanwhile, asks for receipts
 * with a NULL terminal context (its terminal is not set up yet) or a NULL
 * printout context.
 *
 * B's calls hold nothing, so they answer 1 and change nothing: not the
 * receipt B printed before, and not the English of A's receipts, which
 * depends on a process-wide switch that belongs to the receipt being built.
 * Every receipt of A answers 0 and equals A's first receipt of its kind.
 * Exits 0 when every check passed. */
#define _POSIX_C_SOURCE 200809L

#include <stdatomic.h>

#include "till_host.h"

#define ROUNDS 20000

/* A's receipts: the purchase, the layout and the copy. */
typedef struct Kind {
  const char* name;
  Purchase purchase;
  int fiscal;
  int customerCopy;
} Kind;

static const Kind kinds[] = {
    {"standard DCC receipt", PURCHASE_DCC, 0, 1},
    {"fiscal DCC receipt", PURCHASE_DCC, 1, 0},
    {"bilingual receipt", PURCHASE_BILINGUAL, 0, 1},
};
#define KINDS (sizeof kinds / sizeof kinds[0])

static uint32_t receipt(PrintoutCtx_s* printout, EcrCtx_s* ecr, int fiscal, int customerCopy) {
  return fiscal ? pr_prepareTransactionFiscalPrintout(printout, ecr, customerCopy != 0)
                : pr_prepareTransactionPrintout(printout, ecr, customerCopy != 0);
}

static int mentions(const Printout* printout, const char* text) {
  size_t i;
  for (i = 0; i < printout->count; ++i) {
    if (strstr(printout->lines[i].text, text) != NULL) return 1;
  }
  return 0;
}

static atomic_bool printing = true;
static PrintoutCtx_s* printoutB = NULL;
static EcrCtx_s* terminalB = NULL;
static unsigned long callsB = 0;

/* Till B: every receipt function with a NULL context of either kind. */
static void* tillB(void* unused) {
  (void)unused;
  while (atomic_load(&printing)) {
    int fiscal;
    for (fiscal = 0; fiscal < 2; ++fiscal) {
      CHECK(receipt(printoutB, NULL, fiscal, 1) == PRINTOUT_NULL_CTX);
      CHECK(receipt(NULL, terminalB, fiscal, 0) == PRINTOUT_NULL_CTX);
      CHECK(receipt(NULL, NULL, fiscal, 1) == PRINTOUT_NULL_CTX);
      callsB += 3;
    }
  }
  return NULL;
}

int main(void) {
  EcrCtx_s* terminalsA[KINDS];
  PrintoutCtx_s* printoutA = NULL;
  Printout first[KINDS], again, printedB, afterB;
  unsigned long printed[KINDS] = {0}, differing[KINDS] = {0};
  unsigned long rounds;
  size_t k;
  pthread_t threadB;
  double deadline;

  CHECK(pr_initPrintoutCtx(&printoutA) == PRINTOUT_OK);
  for (k = 0; k < KINDS; ++k) {
    terminalsA[k] = plantedTerminal(kinds[k].purchase);
    CHECK(receipt(printoutA, terminalsA[k], kinds[k].fiscal, kinds[k].customerCopy) == PRINTOUT_OK);
    CHECK(readPrintout(printoutA, &first[k]) == 0);
  }
  /* Each as the host expects it: the DCC receipts in English, the
   * bilingual one in both languages. */
  CHECK(mentions(&first[0], "RECEIPT FOR CLIENT") && !mentions(&first[0], "RACHUNEK"));
  CHECK(mentions(&first[1], "HOUR: ") && !mentions(&first[1], "GODZINA"));
  CHECK(mentions(&first[2], "GODZINA") && mentions(&first[2], "HOUR: "));

  /* B's own receipt, read once as it comes, then printed again to be read
   * after the threads: its refused calls must leave it as it is. */
  terminalB = plantedTerminal(PURCHASE_LOCAL);
  CHECK(pr_initPrintoutCtx(&printoutB) == PRINTOUT_OK);
  CHECK(receipt(printoutB, terminalB, 0, 0) == PRINTOUT_OK);
  CHECK(readPrintout(printoutB, &printedB) == 0);
  CHECK(printedB.count > 0);
  CHECK(receipt(printoutB, terminalB, 0, 0) == PRINTOUT_OK);

  pthread_create(&threadB, NULL, tillB, NULL);
  deadline = deadlineFromNow();
  for (rounds = 0; rounds < ROUNDS && secondsNow() < deadline; ++rounds) {
    const size_t kind = rounds % KINDS;
    const uint32_t code =
        receipt(printoutA, terminalsA[kind], kinds[kind].fiscal, kinds[kind].customerCopy);
    if (code != PRINTOUT_OK) {
      fail("a %s answered %u", kinds[kind].name, code);
      continue;
    }
    ++printed[kind];
    if (readPrintout(printoutA, &again) != 0) {
      fail("the lines of a %s could not be read", kinds[kind].name);
    } else if (!samePrintout(&first[kind], &again)) {
      if (differing[kind] == 0) {
        printPrintout("first receipt", &first[kind]);
        printPrintout("first differing receipt", &again);
      }
      ++differing[kind];
    }
  }
  atomic_store(&printing, false);
  pthread_join(threadB, NULL);

  for (k = 0; k < KINDS; ++k) {
    printf("%s: %lu printed, %lu differ from the first\n", kinds[k].name, printed[k], differing[k]);
    if (differing[k] > 0) fail("%lu of %lu %ss differ from the first", differing[k], printed[k], kinds[k].name);
    CHECK(printed[k] > 0);
  }
  printf("till B: %lu refused calls\n", callsB);
  CHECK(callsB > 0);
  /* B's receipt is still there, from its first line. */
  CHECK(readPrintout(printoutB, &afterB) == 0);
  CHECK(samePrintout(&printedB, &afterB));

  pr_cleanPrintoutCtx(&printoutB);
  pr_cleanPrintoutCtx(&printoutA);
  ecr_cleanup(&terminalB);
  for (k = 0; k < KINDS; ++k) ecr_cleanup(&terminalsA[k]);
  printf("%s\n", failures == 0 ? "OK" : "FAILED");
  return failures == 0 ? 0 : 1;
}
