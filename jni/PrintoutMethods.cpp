#include "jni/PrintoutMethods.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "core/zumbra_log.h"
#include "printouts/documents/NextLine.h"

namespace zq::app::jni {

namespace {

// The bytes of a line's text field handed to Java: the line length of its
// font (fontWidth, as the context had it when the line was handed out), so
// that the text comes with its zero fill up to that length. A line is laid
// out on the lengths in force when it was added, and a fiscal line on the
// fiscal width, so its text may be longer than that length: it is never cut.
std::size_t textBytes(std::uint32_t fontWidth, const pr_Line& line) {
  const char* end = std::find(line.text, line.text + PR_LINE_TEXT_MAX_LEN, '\0');
  const std::size_t text = static_cast<std::size_t>(end - line.text);
  return std::min<std::size_t>(std::max<std::size_t>(fontWidth, text), PR_LINE_TEXT_MAX_LEN);
}

}  // namespace

void setPhrase(JNIEnv* env, const char* entryPoint, jint id, jbyteArray text) {
  const auto phraseId = unsignedNumber<pr_Dictionary>(entryPoint, "phrase id", id);
  if (!phraseId) return;
  const JavaBytes bytes(env, text);
  if (!bytes.available()) return;
  if (!bytes.text()) {
    logBusError("Phrase 0x%02X does not end with a NUL byte", static_cast<unsigned>(*phraseId));
    return;
  }
  pr_setDictionaryPhrase(*phraseId, bytes.text());
}

jint setPhrases(JNIEnv* env, const char* entryPoint, jintArray ids, jobjectArray texts) {
  if (!ids || !texts) return kArgumentUnavailable;
  const jsize idCount = env->GetArrayLength(ids);
  const jsize textCount = env->GetArrayLength(texts);
  std::vector<jint> numbers(static_cast<std::size_t>(idCount));
  if (idCount > 0) env->GetIntArrayRegion(ids, 0, idCount, numbers.data());
  std::vector<pr_Dictionary> phraseIds;
  phraseIds.reserve(numbers.size());
  for (jint number : numbers) {
    const auto phraseId = unsignedNumber<pr_Dictionary>(entryPoint, "phrase id", number);
    if (!phraseId) return codeOf(PRINTOUT_VALUE_REFUSED);
    phraseIds.push_back(*phraseId);
  }

  // Every text is held until the library has copied them all; the frame
  // keeps their arrays and is popped after the last text is released.
  const LocalFrame frame(env, textCount);
  if (!frame.pushed()) return kArgumentUnavailable;
  std::vector<std::unique_ptr<JavaBytes>> held;
  std::vector<const char*> phrases;
  held.reserve(static_cast<std::size_t>(textCount));
  phrases.reserve(static_cast<std::size_t>(textCount));
  for (jsize i = 0; i < textCount; ++i) {
    auto array = static_cast<jbyteArray>(env->GetObjectArrayElement(texts, i));
    held.push_back(std::make_unique<JavaBytes>(env, array));
    if (!held.back()->available()) return kArgumentUnavailable;
    if (!held.back()->text()) {
      logBusError("Text %d of the phrases does not end with a NUL byte", static_cast<int>(i));
      return kArgumentUnavailable;
    }
    phrases.push_back(held.back()->text());
  }
  return codeOf(
      pr_setupDictionary(phraseIds.data(), phraseIds.size(), phrases.data(), phrases.size()));
}

jobject readNextLineObject(JNIEnv* env, PrintoutCtx_s* prCtx) {
  const JavaConstructor printoutLine(env, "zumbra/api/EcrPrintoutLine", "(I[BIIIII)V");
  if (!printoutLine.available() || prCtx == nullptr) return nullptr;
  pr_Line line{};
  // The width comes with the line, from the call that hands it out: the
  // handle keeps the context alive, not its widths still.
  std::uint32_t fontWidth = 0;
  if (printouts::getNextLine(prCtx, &line, &fontWidth) != PRINTOUT_OK) return nullptr;
  const LocalRef<jbyteArray> text(env, newByteArray(env, line.text, textBytes(fontWidth, line)));
  if (!text) return nullptr;
  return printoutLine.construct(static_cast<jint>(line.id), text.get(),
                                static_cast<jint>(line.fontSize), static_cast<jint>(line.negative),
                                static_cast<jint>(line.lineType),
                                static_cast<jint>(line.pictureType), static_cast<jint>(line.bold));
}

}  // namespace zq::app::jni
