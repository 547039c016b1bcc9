// Native methods of zumbra.terminal.NativeEcrPaymentTerminal: the printouts,
// on the binding's one printout context and its one terminal context. Every
// method is one line of a family of PrintoutMethods.h, run under the guard of
// JniGuard.h; the header javac generated from the Java class declares each
// of them.
#include "jni/JniGuard.h"
#include "jni/PrintoutMethods.h"
#include "zumbra_terminal_NativeEcrPaymentTerminal.h"

using namespace zq::app::jni;

namespace {

// A report or the closing day, on both contexts held for the call.
jint report(const char* method, std::uint32_t (*build)(PrintoutCtx_s*, EcrCtx_s*)) noexcept {
  // The builder is captured by value, so every report entry point below shares this one wrapper
  // and differs only in the name handed to the guard and the pr_ builder passed on to printout,
  // whose result comes back to Java as the jint.
  return guardPrintoutOfTerminal(
      method, [build](PrintoutCtx_s* prCtx, EcrCtx_s* ctx) { return printout(prCtx, ctx, build); });
}

}  // namespace

extern "C" {

// ---- The printout context and its settings ----

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_initializePrintout(JNIEnv*,
                                                                                        jclass) {
  // Java gets a jint code here: PRINTOUT_NULL_CTX when the replacement is refused, otherwise the
  // code of pr_initPrintoutCtx run on the shared printoutCtx.
  return guardJni(__func__, [&] {
    // The const HandleReplacement on Handle::PRINTOUT is scoped to the lambda body, so it is held
    // for the whole init of printoutCtx and released when the lambda returns.
    const HandleReplacement replacing(Handle::PRINTOUT);
    // On refusal printoutCtx is not touched, and the caller sees PRINTOUT_NULL_CTX rather than any
    // code from the printout library.
    if (replacing.refused()) return codeOf(PRINTOUT_NULL_CTX);
    return codeOf(pr_initPrintoutCtx(&printoutCtx));
  });
}

// Follows the same shape as initializePrintout on the same handle, but returns nothing to Java.
JNIEXPORT void JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_cleanupPrintout(JNIEnv*,
                                                                                     jclass) {
  guardJni(__func__, [&] {
    const HandleReplacement replacing(Handle::PRINTOUT);
    // A refused replacement skips pr_cleanPrintoutCtx entirely, and since the method is void the
    // Java caller is not told.
    if (replacing.refused()) return;
    pr_cleanPrintoutCtx(&printoutCtx);
  });
}

JNIEXPORT void JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_setDictionaryPhrase(
    JNIEnv* env, jclass, jint id, jbyteArray text) {
  // The JNI name is captured as method because __func__ written inside the lambda body would name
  // the lambda's call operator, not this entry point; the same capture recurs in the methods
  // below.
  guardJni(__func__, [&, method = __func__] { setPhrase(env, method, id, text); });
}

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_setupDictionary(
    JNIEnv* env, jclass, jintArray ids, jobjectArray texts) {
  // The jint comes straight from setPhrases, which is given the ids array and the texts array
  // together, unlike setDictionaryPhrase, which sets one phrase and returns nothing.
  return guardJni(__func__, [&, method = __func__] { return setPhrases(env, method, ids, texts); });
}

JNIEXPORT void JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_setFiscalFormatLine(
    JNIEnv*, jclass, jint formatId, jint printerLine, jint length) {
  guardJni(__func__, [&, method = __func__] {
    // All three conversions run before any result is checked, so each one gets its own label even
    // when an earlier argument already failed to convert.
    const auto id = unsignedNumber<pr_FiscalFormatId>(method, "fiscal line id", formatId);
    const auto number = unsignedNumber<std::uint32_t>(method, "printer line", printerLine);
    const auto longest = unsignedNumber<std::uint32_t>(method, "length", length);
    // If any of the three conversions came back empty, the format line is left unset; the method
    // is void, so Java gets no code for the refusal.
    if (!id || !number || !longest) return;
    // pr_setFiscalFormatLine takes no printout context, which is why this runs under guardJni
    // alone; the line is built with the printer line first and the length second.
    pr_setFiscalFormatLine(*id, pr_FiscalFormatLine{*number, *longest});
  });
}

JNIEXPORT jint JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_setNormalLineLength(JNIEnv*, jclass, jint length) {
  // The three line-length setters share lineLength and differ only in the pr_ setter passed to it;
  // guardPrintout supplies the printout context and its jint result goes back to Java.
  return guardPrintout(__func__, [&, method = __func__](PrintoutCtx_s* prCtx) {
    return lineLength(prCtx, method, pr_setNormalLineLen, length);
  });
}

JNIEXPORT jint JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_setSmallLineLength(JNIEnv*, jclass, jint length) {
  // Same path as setNormalLineLength, with pr_setSmallLineLen as the setter.
  return guardPrintout(__func__, [&, method = __func__](PrintoutCtx_s* prCtx) {
    return lineLength(prCtx, method, pr_setSmallLineLen, length);
  });
}

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_setBigLineLength(JNIEnv*,
                                                                                      jclass,
                                                                                      jint length) {
  // Same path as setNormalLineLength, with pr_setBigLineLen as the setter.
  return guardPrintout(__func__, [&, method = __func__](PrintoutCtx_s* prCtx) {
    return lineLength(prCtx, method, pr_setBigLineLen, length);
  });
}

JNIEXPORT void JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_setHidingAddress(JNIEnv*, jclass, jboolean hide) {
  // The jboolean goes through asBool before reaching pr_setHidingAddress, which takes no context,
  // so no printout guard is needed here.
  guardJni(__func__, [&] { pr_setHidingAddress(asBool(hide)); });
}

JNIEXPORT void JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_setUsingSignatureVerifiedLine(
    JNIEnv*, jclass, jboolean use) {
  // Same shape as setHidingAddress: a context-free setter called under guardJni with the converted
  // flag.
  guardJni(__func__, [&] { pr_setUsingSignatureVerifiedLine(asBool(use)); });
}

// ---- Receipts ----

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_prepareTransactionPrintout(
    JNIEnv*, jclass, jboolean customerCopy) {
  // Receipts need both the printout context and the terminal context; customerCopy is passed on
  // unconverted to receipt together with the receipt builder.
  return guardPrintoutOfTerminal(__func__, [&](PrintoutCtx_s* prCtx, EcrCtx_s* ctx) {
    return receipt(prCtx, ctx, pr_prepareTransactionPrintout, customerCopy);
  });
}

JNIEXPORT jint JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_prepareTransactionFiscalPrintout(
    JNIEnv*, jclass, jboolean customerCopy) {
  // Differs from prepareTransactionPrintout only in the builder handed to receipt.
  return guardPrintoutOfTerminal(__func__, [&](PrintoutCtx_s* prCtx, EcrCtx_s* ctx) {
    return receipt(prCtx, ctx, pr_prepareTransactionFiscalPrintout, customerCopy);
  });
}

// ---- Reports ----

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_prepareShortSummary(JNIEnv*,
                                                                                         jclass) {
  // The short summary is built in one call, whereas the full summary below is split into start,
  // add-entry and finish calls.
  return report(__func__, pr_prepareShortSummary);
}

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_startFullSummary(JNIEnv*,
                                                                                      jclass) {
  // The file enforces no call order: start, add and finish each go through report on their own, so
  // any sequencing is up to the Java side and the builders.
  return report(__func__, pr_startFullSummary);
}

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_addFullSummaryEntry(JNIEnv*,
                                                                                         jclass) {
  // Each call adds one entry through pr_addFullSummaryEntry; repeated calls are not counted or
  // limited here.
  return report(__func__, pr_addFullSummaryEntry);
}

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_finishFullSummary(JNIEnv*,
                                                                                       jclass) {
  return report(__func__, pr_finishFullSummary);
}

JNIEXPORT jint JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_prepareShortTransactionAnalysis(JNIEnv*, jclass) {
  // The transaction analysis follows the summary pattern: a one-call short form, then a start,
  // entry, summary and finish sequence.
  return report(__func__, pr_prepareShortTransactionAnalysis);
}

JNIEXPORT jint JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_startTransactionAnalysis(JNIEnv*, jclass) {
  return report(__func__, pr_startTransactionAnalysis);
}

JNIEXPORT jint JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_addFullTransactionAnalysisEntry(JNIEnv*, jclass) {
  return report(__func__, pr_addFullTransactionAnalysisEntry);
}

JNIEXPORT jint JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_addFullTransactionAnalysisSummary(JNIEnv*, jclass) {
  return report(__func__, pr_addFullTransactionAnalysisSummary);
}

JNIEXPORT jint JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_finishTransactionAnalysis(JNIEnv*, jclass) {
  return report(__func__, pr_finishTransactionAnalysis);
}

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_startDccAnalysis(JNIEnv*,
                                                                                      jclass) {
  // The DCC analysis has only start, entry and finish steps, with no separate short form or
  // summary call here.
  return report(__func__, pr_startDccAnalysis);
}

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_addDccAnalysisEntry(JNIEnv*,
                                                                                         jclass) {
  return report(__func__, pr_addDccAnalysisEntry);
}

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_finishDccAnalysis(JNIEnv*,
                                                                                       jclass) {
  return report(__func__, pr_finishDccAnalysis);
}

// ---- Fiscal reports ----

JNIEXPORT jint JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_prepareFiscalShortSummary(JNIEnv*, jclass) {
  // The fiscal reports mirror the non-fiscal ones above call for call, each with its fiscal pr_
  // builder.
  return report(__func__, pr_prepareFiscalShortSummary);
}

JNIEXPORT jint JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_startFiscalFullSummary(JNIEnv*, jclass) {
  return report(__func__, pr_startFiscalFullSummary);
}

JNIEXPORT jint JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_addFiscalFullSummaryEntry(JNIEnv*, jclass) {
  return report(__func__, pr_addFiscalFullSummaryEntry);
}

JNIEXPORT jint JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_finishFiscalFullSummary(JNIEnv*, jclass) {
  return report(__func__, pr_finishFiscalFullSummary);
}

JNIEXPORT jint JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_prepareFiscalShortTransactionAnalysis(JNIEnv*,
                                                                                    jclass) {
  return report(__func__, pr_prepareFiscalShortTransactionAnalysis);
}

JNIEXPORT jint JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_startFiscalTransactionAnalysis(JNIEnv*, jclass) {
  return report(__func__, pr_startFiscalTransactionAnalysis);
}

JNIEXPORT jint JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_addFiscalFullTransactionAnalysisEntry(JNIEnv*,
                                                                                    jclass) {
  return report(__func__, pr_addFiscalFullTransactionAnalysisEntry);
}

JNIEXPORT jint JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_addFiscalFullTransactionAnalysisSummary(JNIEnv*,
                                                                                      jclass) {
  return report(__func__, pr_addFiscalFullTransactionAnalysisSummary);
}

JNIEXPORT jint JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_finishFiscalTransactionAnalysis(JNIEnv*, jclass) {
  return report(__func__, pr_finishFiscalTransactionAnalysis);
}

JNIEXPORT jint JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_startFiscalDccAnalysis(JNIEnv*, jclass) {
  return report(__func__, pr_startFiscalDccAnalysis);
}

JNIEXPORT jint JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_addFiscalDccAnalysisEntry(JNIEnv*, jclass) {
  return report(__func__, pr_addFiscalDccAnalysisEntry);
}

JNIEXPORT jint JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_finishFiscalDccAnalysis(JNIEnv*, jclass) {
  return report(__func__, pr_finishFiscalDccAnalysis);
}

// ---- The closing day ----

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_startClosingDay(JNIEnv*,
                                                                                     jclass) {
  // Closing day runs through report like the reports, with one add call per transaction between
  // start and finish.
  return report(__func__, pr_startClosingDay);
}

JNIEXPORT jint JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_addClosingDayTransaction(JNIEnv*, jclass) {
  return report(__func__, pr_addClosingDayTransaction);
}

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_finishClosingDay(JNIEnv*,
                                                                                      jclass) {
  return report(__func__, pr_finishClosingDay);
}

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_startFiscalClosingDay(JNIEnv*,
                                                                                           jclass) {
  // The fiscal closing day mirrors the plain one with the fiscal builders.
  return report(__func__, pr_startFiscalClosingDay);
}

JNIEXPORT jint JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_addFiscalClosingDayTransaction(JNIEnv*, jclass) {
  return report(__func__, pr_addFiscalClosingDayTransaction);
}

JNIEXPORT jint JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_finishFiscalClosingDay(JNIEnv*, jclass) {
  return report(__func__, pr_finishFiscalClosingDay);
}

// ---- The lines ----

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_getNumberOfLines(JNIEnv*,
                                                                                      jclass) {
  return guardPrintout(__func__, [&](PrintoutCtx_s* prCtx) {
    // The line count from pr_getNumberOfLines is narrowed to jint by static_cast before going back
    // to Java.
    return static_cast<jint>(pr_getNumberOfLines(prCtx));
  });
}

JNIEXPORT jobject JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_getNextLine(JNIEnv* env,
                                                                                    jclass) {
  // readNextLineObject builds the returned Java object from the printout context with env, and
  // guardPrintout passes that jobject through as the result.
  return guardPrintout(__func__,
                       [&](PrintoutCtx_s* prCtx) { return readNextLineObject(env, prCtx); });
}

}  // extern "C"
