/*
 * Holds the binding's process-wide handles and callback globals, and the small JNI helpers its
 * native methods share. The character checker is read and written only under one ranked mutex.
 * numberInRange checks Java ints against an unsigned range and logs the refusal under the method's
 * short name. JavaBytes, JavaChars and LocalFrame pin or push JNI resources in their constructors
 * and release them in their destructors. The last helpers build Java byte arrays and ASCII-only
 * strings from native buffers.
 */
#include "jni/JniFrame.h"

#include <climits>
#include <cstring>
#include <mutex>
#include <string>

#include "core/ForkGuard.h"
#include "core/zumbra_log.h"

EcrCtx_s* ecrCtx = nullptr;
PrintoutCtx_s* printoutCtx = nullptr;
TlvStore_s* tlvStore = nullptr;
JavaVM* javaVm = nullptr;
jobject javaCallbackObject = nullptr;
thread_local bool shouldDetach = false;
bool (*isCharacterAllowedChecker)(char) = nullptr;

namespace zq::app::jni {

namespace {
// Made on first use and never destroyed; a forked child finds it free.
utils::RankedMutex& checkerMutex() {
  static utils::RankedMutex& mutex = *new utils::RankedMutex(utils::ForkRank::JNI_CHARACTER_CHECKER);
  return mutex;
}
}  // namespace

void setCharacterChecker(CharacterChecker checker) {
  const std::lock_guard<utils::RankedMutex> lock(checkerMutex());
  isCharacterAllowedChecker = checker;
}

CharacterChecker characterChecker() {
  const std::lock_guard<utils::RankedMutex> lock(checkerMutex());
  return isCharacterAllowedChecker;
}

bool numberInRange(const char* entryPoint, const char* what, jint value, std::uint64_t first,
                   std::uint64_t last) {
  // The sign test comes first: without it, -1 would convert to 2^64-1 and could pass a large last.
  if (value >= 0 && static_cast<std::uint64_t>(value) >= first &&
      static_cast<std::uint64_t>(value) <= last) {
    return true;
  }
  // None of the Java methods that take numbers has an underscore in its name.
  const char* separator = std::strrchr(entryPoint, '_');
  // For example, "Java_a_B_setPort" gives "setPort"; a name without an underscore is used whole.
  const char* method = separator ? separator + 1 : entryPoint;
  logBusError("%s: %s %d out of range %llu..%llu, call refused", method, what,
              static_cast<int>(value), static_cast<unsigned long long>(first),
              static_cast<unsigned long long>(last));
  return false;
}

JavaBytes::JavaBytes(JNIEnv* env, jbyteArray array)
    : env_(env), array_(array), elements_(nullptr), length_(0) {
  if (!array_) return;
  elements_ = env_->GetByteArrayElements(array_, nullptr);
  // A failed pin leaves the length at 0, so text() then returns NULL.
  if (elements_) length_ = static_cast<std::size_t>(env_->GetArrayLength(array_));
}

JavaBytes::~JavaBytes() {
  // Mode 0 copies any changes back into the Java array and frees the native buffer.
  if (elements_) env_->ReleaseByteArrayElements(array_, elements_, 0);
}

const char* JavaBytes::text() const {
  // Text only when the last byte is NUL, so an empty or unterminated array gives NULL instead of a
  // read past its end.
  if (!elements_ || length_ == 0 || elements_[length_ - 1] != 0) return nullptr;
  return reinterpret_cast<const char*>(elements_);
}

JavaChars::JavaChars(JNIEnv* env, jstring text) : env_(env), text_(text), chars_(nullptr) {
  if (text_) chars_ = env_->GetStringUTFChars(text_, nullptr);
}

JavaChars::~JavaChars() {
  if (chars_) env_->ReleaseStringUTFChars(text_, chars_);
}

LocalFrame::LocalFrame(JNIEnv* env, jsize count) : env_(env), pushed_(false) {
  // The default capacity of a native frame.
  constexpr jsize kCallbackRoom = 16;
  // Keeps count + 16 from overflowing; a negative or too large count pushes no frame, and the
  // destructor then pops none.
  if (count >= 0 && count <= INT_MAX - kCallbackRoom) {
    pushed_ = env_->PushLocalFrame(count + kCallbackRoom) == JNI_OK;
  }
}

LocalFrame::~LocalFrame() {
  if (pushed_) env_->PopLocalFrame(nullptr);
}

JavaConstructor::JavaConstructor(JNIEnv* env, const char* className, const char* signature)
    : env_(env), class_(env, env->FindClass(className)), constructor_(nullptr) {
  if (class_) constructor_ = env_->GetMethodID(class_.get(), "<init>", signature);
}

jbyteArray newByteArray(JNIEnv* env, const void* data, std::size_t length) {
  // jsize is a signed int, so a longer buffer gives NULL instead of a truncated array.
  if (length > static_cast<std::size_t>(INT_MAX)) return nullptr;
  const jsize size = static_cast<jsize>(length);
  jbyteArray array = env->NewByteArray(size);
  if (!array) return nullptr;
  // Skipped for an empty array, so data may be NULL when length is 0.
  if (size > 0) env->SetByteArrayRegion(array, 0, size, static_cast<const jbyte*>(data));
  return array;
}

jstring newAsciiString(JNIEnv* env, const char* text, std::size_t length) {
  std::string ascii(text ? text : "", text ? length : 0);
  for (char& c : ascii) {
    if (c == '\0' || static_cast<unsigned char>(c) >= 0x80) c = '?';
  }
  return env->NewStringUTF(ascii.c_str());
}

jstring newAsciiString(JNIEnv* env, const char* text) {
  return newAsciiString(env, text, text ? std::strlen(text) : 0);
}

}  // namespace zq::app::jni
