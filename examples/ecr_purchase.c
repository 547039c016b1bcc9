/* ecr_purchase: one card purchase on a payment terminal, from a native host.
 *
 *   ecr_purchase [address [port [amount]]]
 *
 * address defaults to 127.0.0.1, port to 5000 and amount to 1250 (minor
 * units of the terminal's currency, so 12.50). The program connects over
 * TCP/IP, answers what the terminal asks by printing it (and saying yes),
 * runs the purchase, prints its outcome and the merchant and customer
 * copies of its receipt. Every answer of the library is printed with its
 * name from the public headers, "3 (ECR_COMM_ERROR)". It waits up to 30 s
 * for each reply of the terminal, and says so before it starts. It uses
 * nothing but the library's installed public headers:
 *
 *   cc ecr_purchase.c -I<prefix>/include/zumbrajni -L<prefix>/lib -lzumbrajni -Wl,-rpath,<prefix>/lib
 *
 * Exit status: 0 when the purchase went through; 1 when it did not, or when
 * a setter refused its value (the program stops there); 2 with the usage
 * line when the address is not a dotted IPv4 address (the library takes no
 * host name and no IPv6), the port not a number from 1 to 65535 or the
 * amount not 1 to 12 digits, or all zeros. */
#include <iconv.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "zumbra_callbacks.h"
#include "zumbra_ecr.h"
#include "zumbra_printout.h"

/* Time-out of every exchange with the terminal, in milliseconds: a terminal
 * that stays silent holds a command this long before it answers
 * ECR_COMM_ERROR. */
#define LINK_TIMEOUT_MS 30000u
/* The longest amount the library takes, in digits. */
#define AMOUNT_MAX_DIGITS 12

/* ---- The library's answers, by name ---- */

static const char* statusName(ecr_status status) {
  switch (status) {
    case ECR_OK: return "ECR_OK";
    case ECR_ERROR: return "ECR_ERROR";
    case ECR_COMM_ERROR: return "ECR_COMM_ERROR";
    case ECR_INVALID_ARGUMENT: return "ECR_INVALID_ARGUMENT";
    case ECR_NO_DATA: return "ECR_NO_DATA";
    case ECR_NOT_INITIALIZED: return "ECR_NOT_INITIALIZED";
    case ECR_NOT_IMPLEMENTED: return "ECR_NOT_IMPLEMENTED";
    case ECR_LOGGER_ERROR: return "ECR_LOGGER_ERROR";
    case ECR_EMPTY: return "ECR_EMPTY";
  }
  return "not an ecr_status";
}

static const char* printoutStatusName(uint32_t status) {
  switch (status) {
    case PRINTOUT_OK: return "PRINTOUT_OK";
    case PRINTOUT_NULL_CTX: return "PRINTOUT_NULL_CTX";
    case PRINTOUT_VALUE_REFUSED: return "PRINTOUT_VALUE_REFUSED";
    case PRINTOUT_CLOSING_DAY_REFUSED: return "PRINTOUT_CLOSING_DAY_REFUSED";
    case PRINTOUT_NO_MORE_LINES: return "PRINTOUT_NO_MORE_LINES";
  }
  return "not a pr_Status";
}

/* The last return code: the protocol's outcome of the last command
 * (ecr_getLastReturnCode in zumbra_ecr.h). */
static const char* returnCodeMeaning(uint32_t code) {
  static const char* const meanings[] = {
      "success",
      "communication error",
      "argument missing",
      "unknown return code",
      "the terminal's return code 2 or 3",
      "the terminal's return code 4",
      "the terminal's return code 5",
      "the terminal's return code 6",
      "the terminal's return code 7 or 64",
      "no data",
      "the terminal's return code 9",
      "the terminal's return code 11",
      "terminal not ready",
      "unexpected terminal status",
  };
  return code < sizeof meanings / sizeof meanings[0] ? meanings[code] : "not a return code";
}

static const char* terminalStatusName(ecr_terminalStatus status) {
  switch (status) {
    case TERMINAL_STATUS_READY: return "TERMINAL_STATUS_READY";
    case TERMINAL_STATUS_WAITING_FOR_CARD: return "TERMINAL_STATUS_WAITING_FOR_CARD";
    case TERMINAL_STATUS_WAITING_FOR_PIN: return "TERMINAL_STATUS_WAITING_FOR_PIN";
    case TERMINAL_STATUS_PROMPT_3: return "TERMINAL_STATUS_PROMPT_3";
    case TERMINAL_STATUS_PROMPT_4: return "TERMINAL_STATUS_PROMPT_4";
    case TERMINAL_STATUS_WAITING_FOR_SIGNATURE: return "TERMINAL_STATUS_WAITING_FOR_SIGNATURE";
    case TERMINAL_STATUS_END_DATA_READY: return "TERMINAL_STATUS_END_DATA_READY";
    case TERMINAL_STATUS_WAITING_FOR_CARD_REMOVAL: return "TERMINAL_STATUS_WAITING_FOR_CARD_REMOVAL";
    case TERMINAL_STATUS_BUSY: return "TERMINAL_STATUS_BUSY";
    case TERMINAL_STATUS_PROCESSING: return "TERMINAL_STATUS_PROCESSING";
    case TERMINAL_STATUS_ASK_FOR_COPY: return "TERMINAL_STATUS_ASK_FOR_COPY";
    case TERMINAL_STATUS_ASK_FOR_AUTHORIZATION_CODE: return "TERMINAL_STATUS_ASK_FOR_AUTHORIZATION_CODE";
    case TERMINAL_STATUS_WAITING_FOR_USER_ACTION: return "TERMINAL_STATUS_WAITING_FOR_USER_ACTION";
    case TERMINAL_STATUS_BATCH_COMPLETED: return "TERMINAL_STATUS_BATCH_COMPLETED";
    case TERMINAL_STATUS_ASK_FOR_CURRENCY: return "TERMINAL_STATUS_ASK_FOR_CURRENCY";
    case TERMINAL_STATUS_ASK_FOR_CASHBACK: return "TERMINAL_STATUS_ASK_FOR_CASHBACK";
    case TERMINAL_STATUS_PROMPT_16: return "TERMINAL_STATUS_PROMPT_16";
    case TERMINAL_STATUS_WAITING_FOR_AMOUNT: return "TERMINAL_STATUS_WAITING_FOR_AMOUNT";
    case TERMINAL_STATUS_ASK_FOR_SELECTION: return "TERMINAL_STATUS_ASK_FOR_SELECTION";
    case TERMINAL_STATUS_APPLICATION_ERROR: return "TERMINAL_STATUS_APPLICATION_ERROR";
    case TERMINAL_STATUS_RECONCILIATION_NEEDED: return "TERMINAL_STATUS_RECONCILIATION_NEEDED";
    case TERMINAL_STATUS_UNRECOGNISED: return "TERMINAL_STATUS_UNRECOGNISED";
  }
  return "not an ecr_terminalStatus";
}

/* Prints what a function answered when it is not ECR_OK; true for ECR_OK. */
static bool accepted(const char* function, ecr_status status) {
  if (status == ECR_OK) return true;
  printf("%s: %d (%s)\n", function, (int)status, statusName(status));
  return false;
}

/* ---- What the terminal asks the host ---- */

static void onStatusChange(ecr_terminalStatus status) {
  printf("  terminal status: %d (%s)\n", (int)status, terminalStatusName(status));
}

static void onPrompt(const char* prompt) { printf("  terminal shows: %s\n", prompt); }

static bool onWaitForCard(const char* prompt) {
  printf("  terminal waits for a card: %s\n", prompt);
  return true; /* false would interrupt the transaction */
}

static bool onWaitForPin(const char* prompt) {
  printf("  terminal waits for the PIN: %s\n", prompt);
  return true;
}

static void onWaitForCardRemoval(const char* prompt) {
  printf("  terminal waits for the card to be removed: %s\n", prompt);
}

static bool onSignature(const char* prompt) {
  printf("  terminal asks whether the signature is right: %s -> yes\n", prompt);
  return true;
}

static bool onCopy(const char* prompt) {
  printf("  terminal asks for a copy of the receipt: %s -> no\n", prompt);
  return false;
}

static bool onYesNo(const char* prompt) {
  printf("  terminal asks: %s -> yes\n", prompt);
  return true;
}

static void registerCallbacks(void) {
  cb_setHandleStatusChange(onStatusChange);
  cb_setShowPromptScreen(onPrompt);
  cb_setShowOkScreen(onPrompt);
  cb_setWaitForCard(onWaitForCard);
  cb_setWaitForPin(onWaitForPin);
  cb_setWaitForCardRemoval(onWaitForCardRemoval);
  cb_setSignatureRequest(onSignature);
  cb_setCopyRequest(onCopy);
  cb_setShowYesNoScreen(onYesNo);
}

/* ---- The receipt ---- */

/* Print lines are Windows-1250 text; the console shows UTF-8. */
static void showLine(iconv_t toUtf8, const pr_Line* line) {
  char in[PR_LINE_TEXT_SIZE];
  char out[4 * PR_LINE_TEXT_SIZE];
  char* inPtr = in;
  char* outPtr = out;
  size_t inLeft;
  size_t outLeft = sizeof out - 1;

  if (line->lineType == PR_LINE_PICTURE) {
    printf("  [%s logo]\n", line->pictureType == PR_PICTURE_HEADER_LOGO ? "header" : "footer");
    return;
  }
  memcpy(in, line->text, sizeof in);
  inLeft = strlen(in);
  if (toUtf8 == (iconv_t)-1 || iconv(toUtf8, &inPtr, &inLeft, &outPtr, &outLeft) == (size_t)-1) {
    strcpy(out, in); /* no converter: the bytes as they are */
  } else {
    *outPtr = '\0';
  }
  printf("  |%s|%s%s%s%s\n", out, line->fontSize == PR_FONT_BIG ? " big" : "",
         line->fontSize == PR_FONT_SMALL ? " small" : "", line->bold ? " bold" : "",
         line->negative ? " inverted" : "");
}

/* One copy of the receipt of the last transaction, built and shown line by
 * line as a receipt printer would get it. */
static void printReceipt(PrintoutCtx_s* printout, EcrCtx_s* ctx, bool customerCopy) {
  pr_Line line;
  iconv_t toUtf8 = iconv_open("UTF-8", "WINDOWS-1250");
  uint32_t status = pr_prepareTransactionPrintout(printout, ctx, customerCopy);

  printf("%s copy of the receipt (%u lines):\n", customerCopy ? "customer" : "merchant",
         (unsigned)pr_getNumberOfLines(printout));
  if (status != PRINTOUT_OK) {
    printf("pr_prepareTransactionPrintout: %u (%s)\n", (unsigned)status, printoutStatusName(status));
  }
  while (pr_getNextLine(printout, &line) == PRINTOUT_OK) showLine(toUtf8, &line);
  if (toUtf8 != (iconv_t)-1) iconv_close(toUtf8);
}

static void printReceipts(EcrCtx_s* ctx) {
  PrintoutCtx_s* printout = NULL;
  pr_initPrintoutCtx(&printout);
  pr_setNormalLineLen(printout, 40);
  pr_setBigLineLen(printout, 20);
  pr_setSmallLineLen(printout, 48);
  /* The receipt's header asks the terminal for its general information
   * (address, merchant and terminal IDs) when the purchase did not bring
   * them; that request names the terminal by its index. */
  accepted("ecr_setTerminalIndex", ecr_setTerminalIndex(ctx, 1));
  printReceipt(printout, ctx, false);
  printReceipt(printout, ctx, true);
  pr_cleanPrintoutCtx(&printout);
}

/* ---- The arguments ---- */

/* True when text is one digit or more and nothing else. */
static bool isDigits(const char* text) {
  if (*text == '\0') return false;
  for (; *text != '\0'; ++text) {
    if (*text < '0' || *text > '9') return false;
  }
  return true;
}

/* True for a dotted IPv4 address, as the library reads it: four numbers
 * from 0 to 255 in decimal digits, without a leading zero, joined by dots. */
static bool isDottedIpv4(const char* text) {
  int part;
  for (part = 0; part < 4; ++part) {
    unsigned value = 0;
    int digits = 0;
    if (part > 0 && *text++ != '.') return false;
    for (; *text >= '0' && *text <= '9'; ++text, ++digits) {
      if (digits > 0 && value == 0) return false; /* a leading zero */
      value = value * 10 + (unsigned)(*text - '0');
      if (value > 255) return false;
    }
    if (digits == 0) return false;
  }
  return *text == '\0';
}

/* An amount to pay: 1 to 12 digits, as the library takes them, and not all
 * zeros. The library's setter takes 0 as well, but keeps it as no amount:
 * the purchase would then read the terminal's status and stop with
 * ECR_NO_DATA, "Transaction amount required but missing" in the developer
 * log. Refused here, where the user learns why at once. */
static bool isAmount(const char* text) {
  return isDigits(text) && strlen(text) <= AMOUNT_MAX_DIGITS && strspn(text, "0") < strlen(text);
}

/* A port from 1 to 65535, written in digits alone; 0 for anything else. */
static uint16_t parsePort(const char* text) {
  unsigned long value = 0;
  if (!isDigits(text)) return 0;
  for (; *text != '\0'; ++text) {
    value = value * 10 + (unsigned long)(*text - '0');
    if (value > 65535) return 0;
  }
  return (uint16_t)value;
}

/* ---- The purchase ---- */

int main(int argc, char** argv) {
  const char* address = argc > 1 ? argv[1] : "127.0.0.1";
  const uint16_t port = argc > 2 ? parsePort(argv[2]) : 5000;
  const char* amount = argc > 3 ? argv[3] : "1250";
  EcrCtx_s* ctx = NULL;
  ecr_status status;
  uint32_t returnCode = 0;
  int succeeded = 0;

  if (argc > 4 || !isDottedIpv4(address) || port == 0 || !isAmount(amount)) {
    fprintf(stderr,
            "usage: ecr_purchase [address [port [amount]]]\n"
            "  address a dotted IPv4 address such as 192.168.1.50 (no host name, no IPv6),\n"
            "  port 1 to 65535, amount 1 to 12 digits, not all zeros (minor units of the\n"
            "  terminal's currency)\n");
    return 2;
  }
  printf("libzumbrajni %s\n", ecr_getVersion());

  if (!accepted("ecr_initialize", ecr_initialize(&ctx))) return 1;
  ecr_setProtocol(ctx, 0); /* 0: the Talvoren protocol */
  printf("connecting to %s:%u\n", address, (unsigned)port);
  fflush(stdout); /* shown while the connection is made */
  status = ecr_setTcpIpLink(ctx, address, port, LINK_TIMEOUT_MS);
  if (status == ECR_COMM_ERROR) {
    /* The link is set but not connected: every command connects first. */
    printf("ecr_setTcpIpLink: %d (%s): terminal not reachable yet; the purchase connects again\n",
           (int)status, statusName(status));
  } else if (!accepted("ecr_setTcpIpLink", status)) {
    ecr_cleanup(&ctx);
    return 1;
  }
  registerCallbacks();

  /* The request: which cash register asks, what it asks, for how much.
   * Set before every transaction: the terminal's replies replace the stored
   * kind, amount and title, so a second sale must not rely on the first's.
   * A purchase with a value the library refused would not be the one asked
   * for: the first refusal ends the program. */
  if (!accepted("ecr_setCashRegisterId", ecr_setCashRegisterId(ctx, "1", 1)) ||
      !accepted("ecr_setTransactionType", ecr_setTransactionType(ctx, ECR_TRANSACTION_PURCHASE)) ||
      /* none: an empty title clears one a reply left */
      !accepted("ecr_setTransactionTitle", ecr_setTransactionTitle(ctx, "")) ||
      !accepted("ecr_setTransactionAmount", ecr_setTransactionAmount(ctx, amount))) {
    ecr_closeConnection(ctx);
    ecr_cleanup(&ctx);
    printf("purchase not done\n");
    return 1;
  }

  printf("purchase of %s; waiting for the terminal, up to %u s for each of its replies\n", amount,
         LINK_TIMEOUT_MS / 1000u);
  fflush(stdout); /* shown while the terminal is waited for */
  status = ecr_startTransaction(ctx);
  ecr_getLastReturnCode(ctx, &returnCode);
  printf("ecr_startTransaction: %d (%s), last return code: %u (%s)\n", (int)status,
         statusName(status), (unsigned)returnCode, returnCodeMeaning(returnCode));

  if (status == ECR_OK) {
    ecr_transactionResult result;
    if (ecr_readTransactionResult(ctx, &result) == ECR_OK) {
      printf("transaction result: %d (%s)\n", (int)result,
             result == ECR_TRANSACTION_RESULT_0 ? "accepted" : "not accepted");
      succeeded = result == ECR_TRANSACTION_RESULT_0;
    } else {
      printf("transaction result: not available\n");
    }
    /* Accepted or declined, a transaction that ran to its end has a receipt. */
    printReceipts(ctx);
  }

  ecr_closeConnection(ctx);
  ecr_cleanup(&ctx);
  printf("%s\n", succeeded ? "purchase done" : "purchase not done");
  return succeeded ? 0 : 1;
}
