// The families of the printout methods of zumbra.terminal.NativeEcrPaymentTerminal:
// the printout functions on the binding's one printout context, reading the
// binding's one terminal context. A native method is one line that names its
// pr_ function; the families take the contexts the method holds for its call
// (guardPrintout and guardPrintoutOfTerminal of JniGuard.h), or NULL.
#pragma once

#include <jni.h>

#include <cstdint>

#include "jni/JniFrame.h"

namespace zq::app::jni {

// A printout code (a pr_Status value), passed on unchanged.
inline jint codeOf(std::uint32_t code) { return static_cast<jint>(code); }

// A printout of the terminal context's data: a report or one of its steps,
// or the closing day.
inline jint printout(PrintoutCtx_s* prCtx, EcrCtx_s* ctx,
                     std::uint32_t (*build)(PrintoutCtx_s*, EcrCtx_s*)) {
  return codeOf(build(prCtx, ctx));
}

// The last transaction's receipt, the customer's copy or the merchant's.
inline jint receipt(PrintoutCtx_s* prCtx, EcrCtx_s* ctx,
                    std::uint32_t (*build)(PrintoutCtx_s*, EcrCtx_s*, bool),
                    jboolean customerCopy) {
  return codeOf(build(prCtx, ctx, asBool(customerCopy)));
}

// A line length: the library's code, or PRINTOUT_VALUE_REFUSED without
// asking it for a negative Java int. `entryPoint` is the native method's
// __func__, which the refusal names.
inline jint lineLength(PrintoutCtx_s* prCtx, const char* entryPoint,
                       std::uint32_t (*set)(PrintoutCtx_s*, std::uint32_t), jint length) {
  const auto width = unsignedNumber<std::uint32_t>(entryPoint, "line length", length);
  if (!width) return codeOf(PRINTOUT_VALUE_REFUSED);
  return codeOf(set(prCtx, *width));
}

// The phrase of one dictionary id; nothing is set when the id is negative,
// or when the text cannot be had or does not end with its 0 byte.
void setPhrase(JNIEnv* env, const char* entryPoint, jint id, jbyteArray text);

// Phrases for ids, pair by pair: the library's code; -1 without asking it
// when an array or a text cannot be had or a text does not end with its 0
// byte; PRINTOUT_VALUE_REFUSED, nothing set, when an id is negative.
jint setPhrases(JNIEnv* env, const char* entryPoint, jintArray ids, jobjectArray texts);

// The next line of the printout as a zumbra.api.EcrPrintoutLine, or null:
// when its class or constructor cannot be found (before a line is taken),
// without a printout context, when no line is left, or when an array or
// the object cannot be created.
jobject readNextLineObject(JNIEnv* env, PrintoutCtx_s* prCtx);

}  // namespace zq::app::jni
