// Native methods of zumbra.terminal.NativeTlvStorage: a TLV store of the Java
// application's own, independent of the terminal context.
#include <cstddef>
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

// Room for a tag value or a store image read back to Java.
constexpr std::size_t kReadBufferSize = 512;

using StoreWrite = int (*)(TlvStore_s*, const unsigned char*, std::size_t);
using TagWrite = int (*)(TlvStore_s*, TlvTag, const unsigned char*, std::size_t);

// The Java length, not the array's, goes to the store: the application may
// hand over fewer bytes than the array holds, never more, and never a
// negative count, which would otherwise reach the store as a huge length.
// The method's body with the store held for the call (HandleGuard.h), or
// `busy` after the busy line. A refused call answers as a call without a
// store does: 4, or null.
template <typename Answer, typename Body>
Answer onStore(Answer busy, Body&& body) {
  const StoreUse use;
  if (use.refused()) return busy;
  return body(use.store());
}

template <typename Body>
jint onStoreCode(Body&& body) {
  return onStore<jint>(TLV_CORRUPTED, std::forward<Body>(body));
}

template <typename Body>
jbyteArray onStoreBytes(Body&& body) {
  return onStore<jbyteArray>(nullptr, std::forward<Body>(body));
}

jint writeTag(JNIEnv* env, TagWrite write, jint tag, jbyteArray data, jint len) {
  return onStoreCode([&](TlvStore_s* store) -> jint {
    JavaBytes bytes(env, data);
    if (!bytes.available() || !bytes.holds(len)) return kArgumentUnavailable;
    return write(store, static_cast<TlvTag>(tag), bytes.data(), static_cast<std::size_t>(len));
  });
}

jint writeStore(JNIEnv* env, StoreWrite write, jbyteArray data, jint len) {
  return onStoreCode([&](TlvStore_s* store) -> jint {
    JavaBytes bytes(env, data);
    if (!bytes.available() || !bytes.holds(len)) return kArgumentUnavailable;
    return write(store, bytes.data(), static_cast<std::size_t>(len));
  });
}

// tlv_init or tlv_clean on the handle, refused while a call holds the store.
void replaceStore(void (*replace)(TlvStore_s**)) {
  const HandleReplacement replacing(Handle::TLV_STORE);
  if (replacing.refused()) return;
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
  return guardJni(__func__, [&] { return writeTag(env, addTag, tag, data, len); });
}

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeTlvStorage_forceAddTag(JNIEnv* env, jclass,
                                                                         jint tag, jbyteArray data,
                                                                         jint len) {
  return guardJni(__func__, [&] { return writeTag(env, forceAddTag, tag, data, len); });
}

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeTlvStorage_replaceTag(JNIEnv* env, jclass,
                                                                        jint tag, jbyteArray data,
                                                                        jint len) {
  return guardJni(__func__, [&] { return writeTag(env, replaceTag, tag, data, len); });
}

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeTlvStorage_removeTag(JNIEnv*, jclass, jint tag) {
  return guardJni(__func__, [&] {
    return onStoreCode([&](TlvStore_s* store) { return removeTag(store, static_cast<TlvTag>(tag)); });
  });
}

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeTlvStorage_findTag(JNIEnv*, jclass, jint tag) {
  return guardJni(__func__, [&] {
    return onStoreCode([&](TlvStore_s* store) { return findTag(store, static_cast<TlvTag>(tag)); });
  });
}

JNIEXPORT jbyteArray JNICALL Java_zumbra_terminal_NativeTlvStorage_readTag(JNIEnv* env, jclass,
                                                                           jint tag) {
  return guardJni(__func__, [&] {
    return onStoreBytes([&](TlvStore_s* store) -> jbyteArray {
      unsigned char buffer[kReadBufferSize];
      std::size_t length = sizeof buffer;
      if (readTag(store, static_cast<TlvTag>(tag), buffer, &length) != TLV_OK) return nullptr;
      return zq::app::jni::newByteArray(env, buffer, length);
    });
  });
}

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeTlvStorage_setBuffer(JNIEnv* env, jclass,
                                                                       jbyteArray data, jint len) {
  return guardJni(__func__, [&] { return writeStore(env, setBuffer, data, len); });
}

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeTlvStorage_addBuffer(JNIEnv* env, jclass,
                                                                       jbyteArray data, jint len) {
  return guardJni(__func__, [&] { return writeStore(env, addBuffer, data, len); });
}

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeTlvStorage_forceAddBuffer(JNIEnv* env, jclass,
                                                                            jbyteArray data,
                                                                            jint len) {
  return guardJni(__func__, [&] { return writeStore(env, forceAddBuffer, data, len); });
}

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

JNIEXPORT jint JNICALL Java_zumbra_terminal_NativeTlvStorage_clearStore(JNIEnv*, jclass) {
  return guardJni(__func__, [&] {
    return onStoreCode([&](TlvStore_s* store) { return clearStore(store); });
  });
}

}  // extern "C"
