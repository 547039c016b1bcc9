// Native methods of zumbra.terminal.NativeEcrPaymentTerminal: the terminal
// functions on the binding's one terminal context. Every method is one line
// of a family of TerminalMethods.h, run under the guard of JniGuard.h; the
// header javac generated from the Java class declares each of them, so a
// signature that differs from its Java method does not compile.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "jni/JniGuard.h"
#include "jni/TerminalMethods.h"
#include "zumbra_terminal_NativeEcrPaymentTerminal.h"

using namespace zq::app::jni;

namespace {

// Room for a fleet-card product name with its NUL.
constexpr std::size_t kProductNameSize = 64;
// Room for the terminal's reply to a message passed through.
constexpr std::size_t kExchangeReplySize = 260;

}  // namespace

extern "C" {

// ---- Life cycle and link ----

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_initialize(JNIEnv*, jclass) {
  // Both initialize and cleanup hand the library the address of the global ecrCtx itself, so they
  // run under guardJni with a HandleReplacement of the terminal handle instead of guardTerminal,
  // whose lambda is only lent a context pointer.
  return guardJni(__func__, [&] {
    const HandleReplacement replacing(Handle::TERMINAL);
    // When the replacement is refused, ecrCtx is left untouched and Java gets
    // ECR_INVALID_ARGUMENT, the same answer the setters below give for a refused number.
    if (replacing.refused()) return statusOf(ECR_INVALID_ARGUMENT);
    // ecr_initialize writes the new context through &ecrCtx while the replacement is held, and its
    // status code goes to Java through statusOf.
    return statusOf(ecr_initialize(&ecrCtx));
  });
}

JNIEXPORT void JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_cleanup(JNIEnv*, jclass) {
  // The method answers nothing, so a refused replacement is silent to Java: the context stays as
  // it was and ecr_cleanup is not called.
  guardJni(__func__, [&] {
    const HandleReplacement replacing(Handle::TERMINAL);
    if (replacing.refused()) return;
    ecr_cleanup(&ecrCtx);
  });
}

JNIEXPORT void JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_setProtocol(JNIEnv*, jclass,
                                                                                 jint id) {
  // The enclosing function's name is captured as method because __func__ inside the lambda would
  // name the lambda's call operator, and a refusal has to be logged under the native method's
  // name.
  guardTerminal(__func__, [&, method = __func__](EcrCtx_s* ctx) {
    // A negative id such as -1 does not fit std::uint32_t, so it is refused and logged and
    // ecr_setProtocol is not called; since setProtocol is void, the log line is the only trace of
    // the refusal.
    const auto protocol = unsignedNumber<std::uint32_t>(method, "protocol id", id);
    if (protocol) ecr_setProtocol(ctx, *protocol);
  });
}

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_setTcpIpLink(
    JNIEnv* env, jclass, jstring address, jint port, jint timeoutMs) {
  // The explicit jint return type gives the early refusal and the result of withChars one type for
  // the lambda.
  return guardTerminal(__func__, [&, method = __func__](EcrCtx_s* ctx) -> jint {
    const auto tcpPort = unsignedNumber<std::uint16_t>(method, "port", port);
    // Both numbers are converted before either is tested, so each bad one is logged; a time-out of
    // 0 is in range and passes unchanged.
    const auto timeout = unsignedNumber<std::uint32_t>(method, "time-out", timeoutMs);
    // The address String is read only after both numbers pass, so a refused port answers
    // ECR_INVALID_ARGUMENT even when the address is null.
    if (!tcpPort || !timeout) return statusOf(ECR_INVALID_ARGUMENT);
    // withChars passes the address String's characters to the inner lambda, whose status becomes
    // the method's answer; the library gets the port as std::uint16_t and the time-out as
    // std::uint32_t.
    return withChars(env, address, [&](const char* host) {
      return statusOf(ecr_setTcpIpLink(ctx, host, *tcpPort, *timeout));
    });
  });
}

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_setSerialLink(
    JNIEnv* env, jclass, jstring port, jint dataMode, jint baudrate, jint timeoutMs) {
  return guardTerminal(__func__, [&, method = __func__](EcrCtx_s* ctx) -> jint {
    // hostEnum gets the method name, a label and the first and last enumerators of each set:
    // COMM_8N1 and COMM_7N1 for the data mode, COMM_BAUD_9600 and COMM_BAUD_115200 for the speed.
    const auto mode = hostEnum(method, "data mode", dataMode, COMM_8N1, COMM_7N1);
    const auto speed = hostEnum(method, "baud rate", baudrate, COMM_BAUD_9600, COMM_BAUD_115200);
    const auto timeout = unsignedNumber<std::uint32_t>(method, "time-out", timeoutMs);
    // All three conversions run before this test, so none is skipped because an earlier one was
    // refused; any refusal answers ECR_INVALID_ARGUMENT and the port String is not read.
    if (!mode || !speed || !timeout) return statusOf(ECR_INVALID_ARGUMENT);
    return withChars(env, port, [&](const char* device) {
      return statusOf(ecr_setSerialLink(ctx, device, *mode, *speed, *timeout));
    });
  });
}

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_closeConnection(JNIEnv*,
                                                                                     jclass) {
  // Closing the link goes through command like the transaction commands further down, and takes no
  // argument from Java.
  return guardTerminal(__func__, [&](EcrCtx_s* ctx) { return command(ctx, ecr_closeConnection); });
}

JNIEXPORT jstring JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_getLibVersion(JNIEnv* env,
                                                                                      jclass) {
  // This is the one reader that needs no context, so it runs under guardJni and can be called
  // before initialize or after cleanup; its text goes to NewStringUTF unchanged rather than
  // through newAsciiString, and a null answer leaves the virtual machine's exception pending.
  return guardJni(__func__, [&] { return env->NewStringUTF(ecr_getVersion()); });
}

// ---- Setters ----

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_setTransactionAmount(
    JNIEnv* env, jclass, jstring amount) {
  // This setter and the six after it, through setEvoucherEan, differ only in the library function
  // handed to textSetter together with the Java String and the lent context.
  return guardTerminal(__func__, [&](EcrCtx_s* ctx) {
    return textSetter(env, ctx, amount, ecr_setTransactionAmount);
  });
}

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_setTransactionTitle(
    JNIEnv* env, jclass, jstring title) {
  return guardTerminal(__func__, [&](EcrCtx_s* ctx) {
    return textSetter(env, ctx, title, ecr_setTransactionTitle);
  });
}

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_setTransactionBlikCode(
    JNIEnv* env, jclass, jstring code) {
  return guardTerminal(__func__, [&](EcrCtx_s* ctx) {
    return textSetter(env, ctx, code, ecr_setTransactionBlikCode);
  });
}

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_setAdditionalPrintoutData(
    JNIEnv* env, jclass, jstring data) {
  return guardTerminal(__func__, [&](EcrCtx_s* ctx) {
    return textSetter(env, ctx, data, ecr_setAdditionalPrintoutData);
  });
}

JNIEXPORT jint JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_setNumberOfTransactionToComplete(JNIEnv* env, jclass,
                                                                               jstring number) {
  // The transaction number arrives as a Java String, not as an int, and is handed over as text
  // like the amount, so no range check of unsignedNumber applies to it.
  return guardTerminal(__func__, [&](EcrCtx_s* ctx) {
    return textSetter(env, ctx, number, ecr_setNumberOfTransactionToComplete);
  });
}

JNIEXPORT jint JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_setNumberOfTransactionToReverse(JNIEnv* env, jclass,
                                                                              jstring number) {
  return guardTerminal(__func__, [&](EcrCtx_s* ctx) {
    return textSetter(env, ctx, number, ecr_setNumberOfTransactionToReverse);
  });
}

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_setEvoucherEan(JNIEnv* env,
                                                                                    jclass,
                                                                                    jstring ean) {
  return guardTerminal(
      __func__, [&](EcrCtx_s* ctx) { return textSetter(env, ctx, ean, ecr_setEvoucherEan); });
}

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_setCashRegisterId(JNIEnv* env,
                                                                                       jclass,
                                                                                       jstring id) {
  return guardTerminal(__func__, [&](EcrCtx_s* ctx) -> jint {
    // The id is one byte of every request: it is measured in bytes, so that a
    // letter of two bytes is refused instead of half of it being sent.
    return withChars(env, id, [ctx](const char* chars) {
      // strlen counts the bytes of the modified UTF-8 text, not its letters: "A" gives 1 and "é"
      // gives 2, and that byte count is what the library is given to judge.
      return statusOf(ecr_setCashRegisterId(ctx, chars, std::strlen(chars)));
    });
  });
}

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_setTransactionType(JNIEnv*,
                                                                                        jclass,
                                                                                        jint type) {
  // The type is cast directly instead of going through unsignedNumber, so a negative Java int such
  // as -5 reaches ecr_setTransactionType unchanged.
  return guardTerminal(__func__, [&](EcrCtx_s* ctx) -> jint {
    // The enumeration has int as its underlying type, so any Java int is a
    // value of it; the library refuses a number that names no type itself,
    // after it has checked the context.
    return statusOf(ecr_setTransactionType(ctx, static_cast<ecr_transactionType>(type)));
  });
}

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_setTagToEmpty(JNIEnv*, jclass,
                                                                                   jint tag) {
  // tagBits keeps all 32 bits, so a Java int of -1 reaches ecr_setTagToEmpty as the tag with every
  // bit set; no tag value is refused on this side.
  return guardTerminal(
      __func__, [&](EcrCtx_s* ctx) { return statusOf(ecr_setTagToEmpty(ctx, tagBits(tag))); });
}

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_setTransactionId(JNIEnv*,
                                                                                      jclass,
                                                                                      jint id) {
  return guardTerminal(__func__, [&, method = __func__](EcrCtx_s* ctx) {
    // numberSetter gets the captured method name and the label "transaction id", the two parts a
    // refusal message names, with the library setter; every setter after it down to
    // setHandleTerminalRequests follows this shape with its own label.
    return numberSetter(ctx, method, "transaction id", id, ecr_setTransactionId);
  });
}

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_setCardsetId(JNIEnv*, jclass,
                                                                                  jint id) {
  return guardTerminal(__func__, [&, method = __func__](EcrCtx_s* ctx) {
    return numberSetter(ctx, method, "cardset id", id, ecr_setCardsetId);
  });
}

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_setCurrencyId(JNIEnv*, jclass,
                                                                                   jint id) {
  return guardTerminal(__func__, [&, method = __func__](EcrCtx_s* ctx) {
    return numberSetter(ctx, method, "currency id", id, ecr_setCurrencyId);
  });
}

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_setTerminalIndex(JNIEnv*,
                                                                                      jclass,
                                                                                      jint index) {
  return guardTerminal(__func__, [&, method = __func__](EcrCtx_s* ctx) {
    return numberSetter(ctx, method, "terminal index", index, ecr_setTerminalIndex);
  });
}

JNIEXPORT jint JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_setEvoucherOperationType(JNIEnv*, jclass, jint type) {
  return guardTerminal(__func__, [&, method = __func__](EcrCtx_s* ctx) {
    return numberSetter(ctx, method, "operation type", type, ecr_setEvoucherOperationType);
  });
}

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_setHandleTerminalRequests(
    JNIEnv*, jclass, jint mode) {
  // The mode goes as given: the library itself stores any mode but 0 and 1
  // as 2.
  return guardTerminal(__func__, [&, method = __func__](EcrCtx_s* ctx) {
    return numberSetter(ctx, method, "mode", mode, ecr_setHandleTerminalRequests);
  });
}

JNIEXPORT jint JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_setResetReport(JNIEnv*, jclass, jboolean reset) {
  // asBool treats any nonzero jboolean as true, so a jboolean of 2 turns the reset on just as
  // JNI_TRUE does.
  return guardTerminal(
      __func__, [&](EcrCtx_s* ctx) { return statusOf(ecr_setResetReport(ctx, asBool(reset))); });
}

JNIEXPORT jint JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_setTransactionTokenGenerationEnabled(JNIEnv*,
                                                                                   jclass) {
  // Enabling token generation takes no argument and goes through command, the same helper as the
  // transaction commands, rather than straight through statusOf.
  return guardTerminal(__func__, [&](EcrCtx_s* ctx) {
    return command(ctx, ecr_setTransactionTokenGenerationEnabled);
  });
}

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_addFleetCardData(
    JNIEnv* env, jclass, jbyteArray data) {
  return guardTerminal(__func__, [&](EcrCtx_s* ctx) -> jint {
    // withBytes hands the lambda the array's bytes and their count; the whole array goes to the
    // library in one call, with no size limit applied in this method.
    return withBytes(env, data, [ctx](const std::uint8_t* bytes, std::size_t length) {
      return statusOf(ecr_addFleetCardProductData(ctx, bytes, length));
    });
  });
}

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_setTag(JNIEnv* env, jclass,
                                                                            jint tag,
                                                                            jbyteArray value) {
  return guardTerminal(__func__, [&](EcrCtx_s* ctx) -> jint {
    // The tag is captured by value and converted with tagBits inside the lambda, so a negative int
    // reaches the library as a high tag, as in setTagToEmpty.
    return withBytes(env, value, [ctx, tag](const std::uint8_t* bytes, std::size_t length) {
      return statusOf(ecr_setTag(ctx, tagBits(tag), bytes, length));
    });
  });
}

// ---- Readers of numbers, enumerations and flags ----

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_readTransactionResult(JNIEnv*,
                                                                                           jclass) {
  // readValue is given only the library reader; every reader of this section through
  // readIfIsFleetCardSignature differs from this one only in that function.
  return guardTerminal(__func__,
                       [&](EcrCtx_s* ctx) { return readValue(ctx, ecr_readTransactionResult); });
}

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_readTransactionType(JNIEnv*,
                                                                                         jclass) {
  return guardTerminal(__func__,
                       [&](EcrCtx_s* ctx) { return readValue(ctx, ecr_readTransactionType); });
}

JNIEXPORT jint JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_readOriginalTransactionType(JNIEnv*, jclass) {
  return guardTerminal(
      __func__, [&](EcrCtx_s* ctx) { return readValue(ctx, ecr_readOriginalTransactionType); });
}

JNIEXPORT jint JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_readUsedCardReaderType(JNIEnv*, jclass) {
  return guardTerminal(__func__,
                       [&](EcrCtx_s* ctx) { return readValue(ctx, ecr_readUsedCardReaderType); });
}

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_readAuthorizationType(JNIEnv*,
                                                                                           jclass) {
  return guardTerminal(__func__,
                       [&](EcrCtx_s* ctx) { return readValue(ctx, ecr_readAuthorizationType); });
}

JNIEXPORT jint JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_readAuthorizationMethod(JNIEnv*, jclass) {
  return guardTerminal(__func__,
                       [&](EcrCtx_s* ctx) { return readValue(ctx, ecr_readAuthorizationMethod); });
}

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_readEmvCryptogramType(JNIEnv*,
                                                                                           jclass) {
  return guardTerminal(__func__,
                       [&](EcrCtx_s* ctx) { return readValue(ctx, ecr_readEmvCryptogramType); });
}

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_readTerminalStatus(JNIEnv*,
                                                                                        jclass) {
  return guardTerminal(__func__,
                       [&](EcrCtx_s* ctx) { return readValue(ctx, ecr_readTerminalStatus); });
}

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_readBatchStatus(JNIEnv*,
                                                                                     jclass) {
  return guardTerminal(__func__,
                       [&](EcrCtx_s* ctx) { return readValue(ctx, ecr_readBatchStatus); });
}

JNIEXPORT jint JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_readTransactionCurrencyCode(JNIEnv*, jclass) {
  return guardTerminal(
      __func__, [&](EcrCtx_s* ctx) { return readValue(ctx, ecr_readTransactionCurrencyCode); });
}

JNIEXPORT jint JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_readTerminalCurrencyCode(JNIEnv*, jclass) {
  return guardTerminal(__func__,
                       [&](EcrCtx_s* ctx) { return readValue(ctx, ecr_readTerminalCurrencyCode); });
}

JNIEXPORT jint JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_readIfTerminalMadePrinout(JNIEnv*, jclass) {
  return guardTerminal(
      __func__, [&](EcrCtx_s* ctx) { return readValue(ctx, ecr_readIfTerminalMadePrinout); });
}

JNIEXPORT jint JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_readIfMultilanguagePrintoutIsRequired(JNIEnv*,
                                                                                    jclass) {
  return guardTerminal(__func__, [&](EcrCtx_s* ctx) {
    return readValue(ctx, ecr_readIfMultilanguagePrintoutIsRequired);
  });
}

JNIEXPORT jint JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_readIfReversalWasManual(JNIEnv*, jclass) {
  return guardTerminal(__func__,
                       [&](EcrCtx_s* ctx) { return readValue(ctx, ecr_readIfReversalWasManual); });
}

JNIEXPORT jint JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_readIfTransactionWasReversal(JNIEnv*, jclass) {
  return guardTerminal(
      __func__, [&](EcrCtx_s* ctx) { return readValue(ctx, ecr_readIfTransactionWasReversal); });
}

JNIEXPORT jint JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_readIfIsFleetCardIndicator(JNIEnv*, jclass) {
  return guardTerminal(
      __func__, [&](EcrCtx_s* ctx) { return readValue(ctx, ecr_readIfIsFleetCardIndicator); });
}

JNIEXPORT jint JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_readIfIsFleetCardSignature(JNIEnv*, jclass) {
  return guardTerminal(
      __func__, [&](EcrCtx_s* ctx) { return readValue(ctx, ecr_readIfIsFleetCardSignature); });
}

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_getLastReturnCode(JNIEnv*,
                                                                                       jclass) {
  return guardTerminal(__func__, [&](EcrCtx_s* ctx) -> jint {
    // Left as it is when the context is not initialised: -1 then.
    std::uint32_t code = static_cast<std::uint32_t>(kNoValue);
    // The status of ecr_getLastReturnCode is not looked at: when the call leaves code alone, the
    // preset value is what Java receives.
    ecr_getLastReturnCode(ctx, &code);
    // A code of 0x80000000 or more reaches Java as a negative int, for example 0xFFFFFFFE as -2.
    return static_cast<jint>(code);
  });
}

JNIEXPORT jchar JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_readCurrencyExponent(JNIEnv*,
                                                                                           jclass) {
  return guardTerminal(__func__, [&](EcrCtx_s* ctx) -> jchar {
    char exponent = '\0';
    // Any status other than ECR_OK answers 0, the same value Java would get for an exponent byte
    // of 0.
    if (ecr_readCurrencyExponent(ctx, &exponent) != ECR_OK) return 0;
    // Passing through unsigned char first keeps a byte above 0x7F as its own value: a char of -56
    // becomes 200, where a direct conversion to jchar would give 0xFFC8.
    return static_cast<jchar>(static_cast<unsigned char>(exponent));
  });
}

// ---- Readers of texts ----

JNIEXPORT jstring JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_readTransactionDate(JNIEnv* env, jclass) {
  return guardTerminal(__func__, [&](EcrCtx_s* ctx) {
    // readText is sized by the library's constant for each field; every text reader below pairs
    // its reader with such a constant, the four amount readers and readAosa sharing
    // ECR_AMOUNT_SIZE and both currency labels sharing ECR_CURRENCY_LABEL_SIZE.
    return readText<ECR_TRANSACTION_DATE_SIZE>(env, ctx, ecr_readTransactionDate);
  });
}

JNIEXPORT jstring JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_readTransactionTime(JNIEnv* env, jclass) {
  return guardTerminal(__func__, [&](EcrCtx_s* ctx) {
    return readText<ECR_TRANSACTION_TIME_SIZE>(env, ctx, ecr_readTransactionTime);
  });
}

JNIEXPORT jstring JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_readTransactionCryptogram(JNIEnv* env, jclass) {
  return guardTerminal(__func__, [&](EcrCtx_s* ctx) {
    return readText<ECR_CRYPTOGRAM_SIZE>(env, ctx, ecr_readTransactionCryptogram);
  });
}

JNIEXPORT jstring JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_readTransactionCounter(JNIEnv* env, jclass) {
  return guardTerminal(__func__, [&](EcrCtx_s* ctx) {
    return readText<ECR_TRANSACTION_COUNTER_SIZE>(env, ctx, ecr_readTransactionCounter);
  });
}

JNIEXPORT jstring JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_readTransactionTvr(JNIEnv* env, jclass) {
  return guardTerminal(__func__, [&](EcrCtx_s* ctx) {
    return readText<ECR_TVR_SIZE>(env, ctx, ecr_readTransactionTvr);
  });
}

JNIEXPORT jstring JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_readTransactionTsi(JNIEnv* env, jclass) {
  return guardTerminal(__func__, [&](EcrCtx_s* ctx) {
    return readText<ECR_TSI_SIZE>(env, ctx, ecr_readTransactionTsi);
  });
}

JNIEXPORT jstring JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_readTransactionAid(JNIEnv* env, jclass) {
  return guardTerminal(__func__, [&](EcrCtx_s* ctx) {
    return readText<ECR_AID_SIZE>(env, ctx, ecr_readTransactionAid);
  });
}

JNIEXPORT jstring JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_readTransactionCurrencyLabel(JNIEnv* env, jclass) {
  return guardTerminal(__func__, [&](EcrCtx_s* ctx) {
    return readText<ECR_CURRENCY_LABEL_SIZE>(env, ctx, ecr_readTransactionCurrencyLabel);
  });
}

JNIEXPORT jstring JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_readTerminalCurrencyLabel(JNIEnv* env, jclass) {
  return guardTerminal(__func__, [&](EcrCtx_s* ctx) {
    return readText<ECR_CURRENCY_LABEL_SIZE>(env, ctx, ecr_readTerminalCurrencyLabel);
  });
}

JNIEXPORT jstring JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_readTransactionAmount(JNIEnv* env, jclass) {
  return guardTerminal(__func__, [&](EcrCtx_s* ctx) {
    return readText<ECR_AMOUNT_SIZE>(env, ctx, ecr_readTransactionAmount);
  });
}

JNIEXPORT jstring JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_readTransactionAmountInTerminalCurrency(JNIEnv* env,
                                                                                      jclass) {
  return guardTerminal(__func__, [&](EcrCtx_s* ctx) {
    return readText<ECR_AMOUNT_SIZE>(env, ctx, ecr_readTransactionAmountInTerminalCurrency);
  });
}

JNIEXPORT jstring JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_readTransactionCashback(JNIEnv* env, jclass) {
  return guardTerminal(__func__, [&](EcrCtx_s* ctx) {
    return readText<ECR_AMOUNT_SIZE>(env, ctx, ecr_readTransactionCashback);
  });
}

JNIEXPORT jstring JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_readTransactionAmountOfTip(JNIEnv* env, jclass) {
  return guardTerminal(__func__, [&](EcrCtx_s* ctx) {
    return readText<ECR_AMOUNT_SIZE>(env, ctx, ecr_readTransactionAmountOfTip);
  });
}

JNIEXPORT jstring JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_readAosa(JNIEnv* env,
                                                                                 jclass) {
  return guardTerminal(
      __func__, [&](EcrCtx_s* ctx) { return readText<ECR_AMOUNT_SIZE>(env, ctx, ecr_readAosa); });
}

JNIEXPORT jstring JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_readAdditionalPrintoutData(JNIEnv* env, jclass) {
  return guardTerminal(__func__, [&](EcrCtx_s* ctx) {
    return readText<ECR_ADDITIONAL_PRINTOUT_DATA_SIZE>(env, ctx, ecr_readAdditionalPrintoutData);
  });
}

JNIEXPORT jstring JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_readFleetCardProductName(
    JNIEnv* env, jclass, jstring id) {
  return guardTerminal(__func__, [&](EcrCtx_s* ctx) -> jstring {
    // A null id String gives no characters, and the method then answers null without calling the
    // library.
    const JavaChars chars(env, id);
    if (!chars.available()) return nullptr;
    // readTextWith passes a buffer of its template size to the lambda, and the library is told the
    // same kProductNameSize as that buffer's size; the two have to stay the same constant.
    return readTextWith<kProductNameSize>(env, [&chars, ctx](char* name) {
      return ecr_readFleetCardProductName(ctx, chars.get(), name, kProductNameSize);
    });
  });
}

JNIEXPORT jstring JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_readTerminalId(JNIEnv* env,
                                                                                       jclass) {
  // The terminal and merchant identifiers go through readIdentifier, which is given only the
  // library reader and no size from this file.
  return guardTerminal(__func__,
                       [&](EcrCtx_s* ctx) { return readIdentifier(env, ctx, ecr_readTerminalId); });
}

JNIEXPORT jstring JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_readMerchantId(JNIEnv* env,
                                                                                       jclass) {
  return guardTerminal(__func__,
                       [&](EcrCtx_s* ctx) { return readIdentifier(env, ctx, ecr_readMerchantId); });
}

// ---- Readers of raw bytes ----

JNIEXPORT jbyteArray JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_readTag(JNIEnv* env,
                                                                                   jclass,
                                                                                   jint tag) {
  return guardTerminal(__func__, [&](EcrCtx_s* ctx) -> jbyteArray {
    // readBytes lends the library call a buffer of its template size and a length pointer; the
    // sizes in this section are 512 for one tag, 2048 for fleet-card and product data, 4096 for
    // all result tags and 64 for the report title.
    return readBytes<512>(env, [ctx, tag](std::uint8_t* buffer, std::size_t* length) {
      return ecr_readTag(ctx, tagBits(tag), buffer, length);
    });
  });
}

JNIEXPORT jbyteArray JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_readFleetCardData(JNIEnv* env, jclass, jint tag) {
  return guardTerminal(__func__, [&](EcrCtx_s* ctx) -> jbyteArray {
    // Fleet-card data is looked up by tag as well, with the same tagBits conversion as readTag.
    return readBytes<2048>(env, [ctx, tag](std::uint8_t* buffer, std::size_t* length) {
      return ecr_readFleetCardData(ctx, tagBits(tag), buffer, length);
    });
  });
}

JNIEXPORT jbyteArray JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_readFleetCardProductData(
    JNIEnv* env, jclass, jint index) {
  return guardTerminal(__func__, [&, method = __func__](EcrCtx_s* ctx) -> jbyteArray {
    // A product index fits std::uint8_t only from 0 to 255: 255 passes, while 256 or -1 is
    // refused, logged and answered with null without calling the library.
    const auto product = unsignedNumber<std::uint8_t>(method, "product index", index);
    if (!product) return nullptr;
    return readBytes<2048>(env, [ctx, product](std::uint8_t* buffer, std::size_t* length) {
      return ecr_readFleetCardProductData(ctx, *product, buffer, length);
    });
  });
}

JNIEXPORT jbyteArray JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_readResultTags(JNIEnv* env, jclass) {
  return guardTerminal(__func__, [&](EcrCtx_s* ctx) -> jbyteArray {
    return readBytes<4096>(env, [ctx](std::uint8_t* buffer, std::size_t* length) {
      return ecr_readResultTags(ctx, buffer, length);
    });
  });
}

JNIEXPORT jbyteArray JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_readReportTitle(JNIEnv* env, jclass) {
  return guardTerminal(__func__, [&](EcrCtx_s* ctx) -> jbyteArray {
    return readBytes<64>(env, [ctx](std::uint8_t* buffer, std::size_t* length) {
      return ecr_readReportTitle(ctx, buffer, length);
    });
  });
}

JNIEXPORT jbyteArray JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_cmdExchange(JNIEnv* env, jclass, jbyteArray request) {
  return guardTerminal(__func__, [&](EcrCtx_s* ctx) -> jbyteArray {
    // The request's elements stay held until this lambda returns, so bytes.data() remains valid
    // for the whole exchange; a null request answers null without calling the library.
    const JavaBytes bytes(env, request);
    if (!bytes.available()) return nullptr;
    return readBytes<kExchangeReplySize>(
        env, [&bytes, ctx](std::uint8_t* reply, std::size_t* length) {
          // The request goes whole, with the Java array's length, and the reply may take up to
          // kExchangeReplySize bytes.
          return ecr_cmdExchange(ctx, bytes.data(), bytes.length(), reply, length);
        });
  });
}

JNIEXPORT jobjectArray JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_readTerminalAddress(JNIEnv* env, jclass) {
  // readAddressLines produces the returned Java array from the lent context; nothing is converted
  // in this method.
  return guardTerminal(__func__, [&](EcrCtx_s* ctx) { return readAddressLines(env, ctx); });
}

// ---- Object readers ----

JNIEXPORT jobject JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_readReportEntry(JNIEnv* env,
                                                                                        jclass,
                                                                                        jint id) {
  return guardTerminal(__func__, [&, method = __func__](EcrCtx_s* ctx) -> jobject {
    // std::size_t holds every non-negative Java int, so only negative ids are refused: 0 and
    // 2147483647 pass, while -1 is logged and answered with null.
    const auto entry = unsignedNumber<std::size_t>(method, "entry id", id);
    if (!entry) return nullptr;
    // readReportEntryObject answers the Java object for that entry, read from the lent context.
    return readReportEntryObject(env, ctx, *entry);
  });
}

// ---- Commands ----

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_startTransaction(JNIEnv*,
                                                                                      jclass) {
  // Each command from here to the end hands its library function and the lent context to command;
  // they differ only in that function and take nothing from Java.
  return guardTerminal(__func__, [&](EcrCtx_s* ctx) { return command(ctx, ecr_startTransaction); });
}

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_continueTransaction(JNIEnv*,
                                                                                         jclass) {
  return guardTerminal(__func__,
                       [&](EcrCtx_s* ctx) { return command(ctx, ecr_continueTransaction); });
}

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_cancelTransaction(JNIEnv*,
                                                                                       jclass) {
  return guardTerminal(__func__,
                       [&](EcrCtx_s* ctx) { return command(ctx, ecr_cancelTransaction); });
}

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_waitForStatusChange(JNIEnv*,
                                                                                         jclass) {
  return guardTerminal(__func__,
                       [&](EcrCtx_s* ctx) { return command(ctx, ecr_waitForStatusChange); });
}

JNIEXPORT jint JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_getLastTransactionData(JNIEnv*, jclass) {
  // The status from command is the whole answer: any field values are reached only through the
  // readers above, each a separate guarded call.
  return guardTerminal(__func__,
                       [&](EcrCtx_s* ctx) { return command(ctx, ecr_getLastTransactionData); });
}

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_generateReport(JNIEnv*,
                                                                                    jclass) {
  // Nothing of the report comes back here; its title and entries are reachable only through
  // readReportTitle and readReportEntry.
  return guardTerminal(__func__, [&](EcrCtx_s* ctx) { return command(ctx, ecr_generateReport); });
}

JNIEXPORT jint JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_getReportCardsetSummary(JNIEnv*, jclass) {
  return guardTerminal(__func__,
                       [&](EcrCtx_s* ctx) { return command(ctx, ecr_getReportCardsetSummary); });
}

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_getReportTotalSummary(JNIEnv*,
                                                                                           jclass) {
  return guardTerminal(__func__,
                       [&](EcrCtx_s* ctx) { return command(ctx, ecr_getReportTotalSummary); });
}

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_generateDccAnalysis(JNIEnv*,
                                                                                         jclass) {
  return guardTerminal(__func__,
                       [&](EcrCtx_s* ctx) { return command(ctx, ecr_generateDccAnalysis); });
}

JNIEXPORT jint JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_getTransactionDccAnalysisCurrencySummary(JNIEnv*,
                                                                                       jclass) {
  return guardTerminal(__func__, [&](EcrCtx_s* ctx) {
    return command(ctx, ecr_getTransactionDccAnalysisCurrencySummary);
  });
}

JNIEXPORT jint JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_getTransactionDccAnalysisTotalSummary(JNIEnv*,
                                                                                    jclass) {
  return guardTerminal(__func__, [&](EcrCtx_s* ctx) {
    return command(ctx, ecr_getTransactionDccAnalysisTotalSummary);
  });
}

JNIEXPORT jint JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_generateTransactionAnalysis(JNIEnv*, jclass) {
  return guardTerminal(
      __func__, [&](EcrCtx_s* ctx) { return command(ctx, ecr_generateTransactionAnalysis); });
}

JNIEXPORT jint JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_getTransactionAnalysisDetails(JNIEnv*, jclass) {
  return guardTerminal(
      __func__, [&](EcrCtx_s* ctx) { return command(ctx, ecr_getTransactionAnalysisDetails); });
}

JNIEXPORT jint JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_getTransactionAnalysisSummary(JNIEnv*, jclass) {
  return guardTerminal(
      __func__, [&](EcrCtx_s* ctx) { return command(ctx, ecr_getTransactionAnalysisSummary); });
}

JNIEXPORT jint JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_getSingleTransactionFromBatch(JNIEnv*, jclass) {
  return guardTerminal(
      __func__, [&](EcrCtx_s* ctx) { return command(ctx, ecr_getSingleTransactionFromBatch); });
}

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_getBatchSummary(JNIEnv*,
                                                                                     jclass) {
  return guardTerminal(__func__, [&](EcrCtx_s* ctx) { return command(ctx, ecr_getBatchSummary); });
}

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeEcrPaymentTerminal_getTerminalStatus(JNIEnv*,
                                                                                       jclass) {
  // getTerminalStatus is a command answering a status code, while readTerminalStatus above reads a
  // value from the context through readValue.
  return guardTerminal(__func__,
                       [&](EcrCtx_s* ctx) { return command(ctx, ecr_getTerminalStatus); });
}

JNIEXPORT jint JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_readTerminalInformationData(JNIEnv*, jclass) {
  return guardTerminal(
      __func__, [&](EcrCtx_s* ctx) { return command(ctx, ecr_readTerminalInformationData); });
}

JNIEXPORT jint JNICALL
Java_zumbra_terminal_NativeEcrPaymentTerminal_startEvoucherTransaction(JNIEnv*, jclass) {
  // Like the other commands it takes no argument from Java; e-voucher details reach the context
  // through separate setters such as setEvoucherEan and setEvoucherOperationType.
  return guardTerminal(__func__,
                       [&](EcrCtx_s* ctx) { return command(ctx, ecr_startEvoucherTransaction); });
}

}  // extern "C"
