#include "jni/HandleGuard.h"

#include <atomic>

#include "api/LoggerManager.h"
#include "core/zumbra_log.h"

namespace zq::app::jni {

namespace {

constexpr std::size_t kHandles = 3;
// The state of a handle: the number of threads whose calls hold it (for the
// TLV store at most one call), or kReplacing while a lifecycle call has it to
// itself.
constexpr int kReplacing = -1;
std::atomic<int> handleState[kHandles];

// This thread's own share of each handle: calls inside one another (a
// callback calling a native method) are counted once in the shared state, so
// that the outermost call's end releases the thread's hold.
thread_local unsigned usesHere[kHandles] = {};
thread_local bool replacingHere[kHandles] = {};

std::size_t slot(Handle handle) { return static_cast<std::size_t>(handle); }

void logStoreBusy() { logBusError("TLV store busy, call refused"); }

}  // namespace

HandleUse::HandleUse(Handle handle) noexcept : handle_(handle) {
  const std::size_t i = slot(handle_);
  if (replacingHere[i] || usesHere[i] > 0) {
    // Inside a call of this thread that already holds or replaces the handle.
    held_ = true;
    return;
  }
  int state = handleState[i].load();
  while (state != kReplacing) {
    if (handleState[i].compare_exchange_weak(state, state + 1)) {
      held_ = true;
      counted_ = true;
      ++usesHere[i];
      return;
    }
  }
}

HandleUse::~HandleUse() {
  if (!counted_) return;
  const std::size_t i = slot(handle_);
  if (--usesHere[i] == 0) handleState[i].fetch_sub(1);
}

EcrCtx_s* HandleUse::terminal() const {
  return held_ && handle_ == Handle::TERMINAL ? ecrCtx : nullptr;
}

PrintoutCtx_s* HandleUse::printout() const {
  return held_ && handle_ == Handle::PRINTOUT ? printoutCtx : nullptr;
}

HandleReplacement::HandleReplacement(Handle handle) noexcept : handle_(handle) {
  const std::size_t i = slot(handle_);
  // A call of this thread holds it: a lifecycle call from its callback.
  if (replacingHere[i] || usesHere[i] > 0) return;
  int idle = 0;
  if (!handleState[i].compare_exchange_strong(idle, kReplacing)) return;
  held_ = true;
  replacingHere[i] = true;
}

HandleReplacement::~HandleReplacement() {
  if (!held_) return;
  const std::size_t i = slot(handle_);
  replacingHere[i] = false;
  handleState[i].store(0);
}

bool HandleReplacement::refused() const {
  if (held_) return false;
  // The lines the library's own clean-ups give for a context in use. A
  // refused initialize may be the process's first terminal call: the loggers
  // start first, as ecr_initialize starts them, so that the host sees the line.
  switch (handle_) {
    case Handle::TERMINAL:
      logging::LoggerManager::getInstance().ensureStarted();
      logBusError("ECR context busy, call refused");
      break;
    case Handle::PRINTOUT:
      logBusError("Printout context busy, call refused");
      break;
    case Handle::TLV_STORE:
      logStoreBusy();
      break;
  }
  return true;
}

StoreUse::StoreUse() noexcept {
  int idle = 0;
  held_ = handleState[slot(Handle::TLV_STORE)].compare_exchange_strong(idle, 1);
}

StoreUse::~StoreUse() {
  if (held_) handleState[slot(Handle::TLV_STORE)].store(0);
}

bool StoreUse::refused() const {
  if (held_) return false;
  logStoreBusy();
  return true;
}

TlvStore_s* StoreUse::store() const { return held_ ? tlvStore : nullptr; }

}  // namespace zq::app::jni
