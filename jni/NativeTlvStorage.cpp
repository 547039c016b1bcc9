// Native methods of zumbra.terminal.NativeTlvStorage: a TLV store of the Java
// application's own, independent of the terminal context.
#include <cstddef>
#include <optional>
#include <utility>

#include "jni/JniFrame.h"
#include "jni/JniGuard.h"
#include "zumbra_terminal_NativeTlvStorage.h"

namespace {

using zq::app::jni::guardJni;
using zq::app::jni::Handle;
using zq::app::jni::HandleReplacement;
using zq::app::jni::JavaBytes;
using zq::app::jni::kArgumentUnavailable;
using zq::app::jni::StoreUse;
using zq::app::jni::tagBits;
using zq::app::jni::unsignedNumber;

// Room for a tag value or a store image read back to Java.
constexpr std::size_t kReadBufferSize = 512;

using StoreWrite = int (*)(TlvStore_s*, const unsigned char*, std::size_t);
using TagWrite = int (*)(TlvStore_s*, TlvTag, const unsigned char*, std::size_t);

// The method's body with the store held for the call (HandleGuard.h), or
// `busy` after the busy line. A refused call answers as a call without a
// store does: 4, or null.
template <typename Answer, typename Body>
Answer onStore(Answer busy, Body&& body) {
  // The StoreUse lives until the body returns, so the store stays held for the whole call and
  // tlvInit or tlvClean is refused meanwhile.
  const StoreUse use;
  if (use.refused()) return busy;
  return body(use.store());
}

template <typename Body>
jint onStoreCode(Body&& body) {
  // Every int method of the store shares this busy answer, TLV_CORRUPTED.
  return onStore<jint>(TLV_CORRUPTED, std::forward<Body>(body));
}

template <typename Body>
jbyteArray onStoreBytes(Body&& body) {
  // Every byte[] method of the store answers null when the store is busy.
  return onStore<jbyteArray>(nullptr, std::forward<Body>(body));
}

// The Java length, not the array's, goes to the store: the application may
// hand over fewer bytes than the array holds, never more, and never a
// negative count, which is refused with its line rather than reaching the
// store as a huge length.
std::optional<std::size_t> lengthIn(const char* entryPoint, const JavaBytes& bytes, jint len) {
  // A negative length stops here, logged under the method's name. An 8-byte array with len 5 gives
  // 5; with len 10 holds fails and nothing reaches the store.
  const std::optional<std::size_t> length = unsignedNumber<std::size_t>(entryPoint, "length", len);
  if (!length || !bytes.available() || !bytes.holds(len)) return std::nullopt;
  return length;
}

// Shared by addTag, forceAddTag and replaceTag. The array is taken inside the body, so its bytes
// are only held while the store is held too.
jint writeTag(JNIEnv* env, const char* entryPoint, TagWrite write, jint tag, jbyteArray data, jint len) {
  return onStoreCode([&](TlvStore_s* store) -> jint {
    JavaBytes bytes(env, data);
    const std::optional<std::size_t> length = lengthIn(entryPoint, bytes, len);
    // An argument that cannot be had answers kArgumentUnavailable without the store function being
    // called.
    if (!length) return kArgumentUnavailable;
    // tagBits turns the Java int into the library's TlvTag.
    return write(store, tagBits(tag), bytes.data(), *length);
  });
}

// Shared by setBuffer, addBuffer and forceAddBuffer, which take a whole store image rather than
// one tag.
jint writeStore(JNIEnv* env, const char* entryPoint, StoreWrite write, jbyteArray data, jint len) {
  return onStoreCode([&](TlvStore_s* store) -> jint {
    JavaBytes bytes(env, data);
    const std::optional<std::size_t> length = lengthIn(entryPoint, bytes, len);
    if (!length) return kArgumentUnavailable;
    return write(store, bytes.data(), *length);
  });
}

// tlv_init or tlv_clean on the handle, refused while a call holds the store.
void replaceStore(void (*replace)(TlvStore_s**)) {
  // Without a holder of the store the replacement goes ahead; a refused one returns silently,
  // since tlvInit and tlvClean answer Java nothing.
  const HandleReplacement replacing(Handle::TLV_STORE);
  if (replacing.refused()) return;
  // The address of tlvStore is passed so that tlv_init or tlv_clean can set the handle itself.
  replace(&tlvStore);
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_zumbra_terminal_NativeTlvStorage_tlvInit(JNIEnv*, jclass) {
  guardJni(__func__, [&] { replaceStore(tlv_init); });
}

JNIEXPORT void JNICALL Java_zumbra_terminal_NativeTlvStorage_tlvClean(JNIEnv*, jclass) {
  guardJni(__func__, [&] { replaceStore(tlv_clean); });
}

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeTlvStorage_addTag(JNIEnv* env, jclass, jint tag,
                                                                    jbyteArray data, jint len) {
  // __func__ is captured here because inside the lambda it would name the lambda's call operator,
  // not the native method.
  return guardJni(__func__, [&, method = __func__] {
    return writeTag(env, method, addTag, tag, data, len);
  });
}

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeTlvStorage_forceAddTag(JNIEnv* env, jclass,
                                                                         jint tag, jbyteArray data,
                                                                         jint len) {
  return guardJni(__func__, [&, method = __func__] {
    return writeTag(env, method, forceAddTag, tag, data, len);
  });
}

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeTlvStorage_replaceTag(JNIEnv* env, jclass,
                                                                        jint tag, jbyteArray data,
                                                                        jint len) {
  return guardJni(__func__, [&, method = __func__] {
    return writeTag(env, method, replaceTag, tag, data, len);
  });
}

// The library's code goes back unchanged; no array is involved, so the JNIEnv is not needed.
JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeTlvStorage_removeTag(JNIEnv*, jclass, jint tag) {
  return guardJni(__func__, [&] {
    return onStoreCode([&](TlvStore_s* store) { return removeTag(store, tagBits(tag)); });
  });
}

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeTlvStorage_findTag(JNIEnv*, jclass, jint tag) {
  return guardJni(__func__, [&] {
    return onStoreCode([&](TlvStore_s* store) { return findTag(store, tagBits(tag)); });
  });
}

JNIEXPORT jbyteArray JNICALL Java_zumbra_terminal_NativeTlvStorage_readTag(JNIEnv* env, jclass,
                                                                           jint tag) {
  return guardJni(__func__, [&] {
    return onStoreBytes([&](TlvStore_s* store) -> jbyteArray {
      // The length starts at the buffer's capacity and comes back as the count written. Any answer
      // other than TLV_OK gives null, so Java cannot tell a missing tag from a failed read.
      unsigned char buffer[kReadBufferSize];
      std::size_t length = sizeof buffer;
      if (readTag(store, tagBits(tag), buffer, &length) != TLV_OK) return nullptr;
      return zq::app::jni::newByteArray(env, buffer, length);
    });
  });
}

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeTlvStorage_setBuffer(JNIEnv* env, jclass,
                                                                       jbyteArray data, jint len) {
  return guardJni(__func__, [&, method = __func__] {
    return writeStore(env, method, setBuffer, data, len);
  });
}

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeTlvStorage_addBuffer(JNIEnv* env, jclass,
                                                                       jbyteArray data, jint len) {
  return guardJni(__func__, [&, method = __func__] {
    return writeStore(env, method, addBuffer, data, len);
  });
}

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeTlvStorage_forceAddBuffer(JNIEnv* env, jclass,
                                                                            jbyteArray data,
                                                                            jint len) {
  return guardJni(__func__, [&, method = __func__] {
    return writeStore(env, method, forceAddBuffer, data, len);
  });
}

// The store's image is read back the same way as a tag: up to 512 bytes, or null on any code but
// TLV_OK.
JNIEXPORT jbyteArray JNICALL Java_zumbra_terminal_NativeTlvStorage_readBuffer(JNIEnv* env, jclass) {
  return guardJni(__func__, [&] {
    return onStoreBytes([&](TlvStore_s* store) -> jbyteArray {
      unsigned char buffer[kReadBufferSize];
      std::size_t length = sizeof buffer;
      if (readBuffer(store, buffer, &length) != TLV_OK) return nullptr;
      return zq::app::jni::newByteArray(env, buffer, length);
    });
  });
}

// Empties the store through clearStore and answers its code; the handle itself stays as it is.
JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeTlvStorage_clearStore(JNIEnv*, jclass) {
  return guardJni(__func__, [&] {
    return onStoreCode([&](TlvStore_s* store) { return clearStore(store); });
  });
}

}  // extern "C"
