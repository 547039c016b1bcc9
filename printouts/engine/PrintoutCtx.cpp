/*
 * Holds a printout context, which gathers the pr_Line entries of one printout, together with the
 * helpers that bind the process-wide line adders to it. Constructing a context points every adder
 * from allLineAdders at it, under a process-wide mutex. Destroying it releases only the adders
 * that still point at it. The add*ToCtx functions pass their texts to one named adder from
 * lineAdders(). PrintoutCtxClaim gives one thread exclusive use of a context through its user
 * field, and PrintoutLinesBinding sets the thread-local context that printoutOfThisThread returns,
 * which line formatters use first when they look up a width.
 */
#include "printouts/engine/PrintoutCtx.h"

#include "core/zumbra_log.h"
#include "printouts/engine/LineAdder.h"

namespace pr = zq::app::printouts;

namespace {

// Guards the process-wide binding of the line adders (holdLineAdderBinding).
// Made on first use and left alive at exit, as every process-wide object of
// the library is; a forked child finds it free.
zq::app::utils::RankedMutex& lineAdderBindingLock() {
  // Built once on first use and never deleted, so the lock still exists for contexts destroyed
  // during exit.
  static zq::app::utils::RankedMutex& lock =
      *new zq::app::utils::RankedMutex(zq::app::utils::ForkRank::LINE_ADDER_BINDING);
  return lock;
}

// The context of the printout this thread builds: each thread's own, set
// only by PrintoutLinesBinding on that thread.
thread_local PrintoutCtx_s* printoutHere = nullptr;

}  // namespace

// Atomic: set by the host from any thread while a printout may read them.
std::atomic<bool> PrintoutCtx_s::hideAddress_{false};
std::atomic<bool> PrintoutCtx_s::useSignatureVerifiedLine_{false};

// The most recently constructed context takes every adder. Example: build A, then B; the adders
// point at B, destroying A leaves them on B, and destroying B sets them to null rather than
// handing them back to A.
PrintoutCtx_s::PrintoutCtx_s() { bindLineAdders(this); }

PrintoutCtx_s::~PrintoutCtx_s() {
  // Only adders still pointing here: another context may hold them by now.
  const std::unique_lock<zq::app::utils::RankedMutex> binding = holdLineAdderBinding();
  // The lock is held for the whole loop, so a context constructed on another thread cannot rebind
  // some adders halfway through.
  for (pr::LineAdderInterface* adder : pr::allLineAdders()) {
    if (adder->getCtx() == this) adder->setCtx(nullptr);
  }
}

// Appends the line without checking it; any width was applied when the line was formatted.
void PrintoutCtx_s::add(const pr_Line& line) { lines.push_back(line); }

void PrintoutCtx_s::bindLineAdders(PrintoutCtx_s* ctx) {
  const std::unique_lock<zq::app::utils::RankedMutex> binding = holdLineAdderBinding();
  for (pr::LineAdderInterface* adder : pr::allLineAdders()) adder->setCtx(ctx);
}

// The caller holds the binding fixed for as long as it keeps the returned lock.
std::unique_lock<zq::app::utils::RankedMutex> PrintoutCtx_s::holdLineAdderBinding() {
  return std::unique_lock<zq::app::utils::RankedMutex>(lineAdderBindingLock());
}

// Null when no PrintoutLinesBinding is live on this thread; a formatter then falls back to the
// context it was bound to.
PrintoutCtx_s* PrintoutCtx_s::printoutOfThisThread() { return printoutHere; }

// Each of these functions passes the texts to one fixed adder. This context is not handed on; the
// adder's own binding decides where the line goes.
void PrintoutCtx_s::addFiscalSimpleLeftLineToCtx(const RawLineTexts& texts, const pr_FiscalFormatId& fmt) {
  pr::lineAdders().fiscalSimpleLeftLineAdder.addLine(texts, fmt);
}
void PrintoutCtx_s::addFiscalSimpleRightLineToCtx(const RawLineTexts& texts, const pr_FiscalFormatId& fmt) {
  pr::lineAdders().fiscalSimpleRightLineAdder.addLine(texts, fmt);
}
void PrintoutCtx_s::addFiscalSimpleCenterLineToCtx(const RawLineTexts& texts, const pr_FiscalFormatId& fmt) {
  pr::lineAdders().fiscalSimpleCenterLineAdder.addLine(texts, fmt);
}
void PrintoutCtx_s::addFiscalSimpleTwoTextsLineToCtx(const RawLineTexts& texts, const pr_FiscalFormatId& fmt) {
  pr::lineAdders().fiscalSimpleTwoTextsLineAdder.addLine(texts, fmt);
}
void PrintoutCtx_s::addFiscalSimpleUnformattedLineToCtx(const RawLineTexts& texts,
                                                        const pr_FiscalFormatId& fmt) {
  pr::lineAdders().fiscalSimpleUnformattedLineAdder.addLine(texts, fmt);
}
void PrintoutCtx_s::addStandardSimpleLeftLineToCtx(const RawLineTexts& texts) {
  pr::lineAdders().standardSimpleLeftLineAdder.addLine(texts);
}
void PrintoutCtx_s::addStandardBigLeftLineToCtx(const RawLineTexts& texts) {
  pr::lineAdders().standardBigLeftLineAdder.addLine(texts);
}
void PrintoutCtx_s::addStandardBoldLeftLineToCtx(const RawLineTexts& texts) {
  pr::lineAdders().standardBoldLeftLineAdder.addLine(texts);
}
void PrintoutCtx_s::addStandardSimpleRightLineToCtx(const RawLineTexts& texts) {
  pr::lineAdders().standardSimpleRightLineAdder.addLine(texts);
}
void PrintoutCtx_s::addStandardBigBoldCenterLineToCtx(const RawLineTexts& texts) {
  pr::lineAdders().standardBigBoldCenterLineAdder.addLine(texts);
}
void PrintoutCtx_s::addStandardBigCenterLineToCtx(const RawLineTexts& texts) {
  pr::lineAdders().standardBigCenterLineAdder.addLine(texts);
}
void PrintoutCtx_s::addStandardBoldCenterLineToCtx(const RawLineTexts& texts) {
  pr::lineAdders().standardBoldCenterLineAdder.addLine(texts);
}
void PrintoutCtx_s::addStandardNegativeBigBoldCenterLineToCtx(const RawLineTexts& texts) {
  pr::lineAdders().standardNegativeBigBoldCenterLineAdder.addLine(texts);
}
void PrintoutCtx_s::addStandardNegativeCenterLineToCtx(const RawLineTexts& texts) {
  pr::lineAdders().standardNegativeCenterLineAdder.addLine(texts);
}
void PrintoutCtx_s::addStandardSimpleCenterLineToCtx(const RawLineTexts& texts) {
  pr::lineAdders().standardSimpleCenterLineAdder.addLine(texts);
}
void PrintoutCtx_s::addStandardSmallCenterLineToCtx(const RawLineTexts& texts) {
  pr::lineAdders().standardSmallCenterLineAdder.addLine(texts);
}
void PrintoutCtx_s::addStandardBoldTwoTextsLineToCtx(const RawLineTexts& texts) {
  pr::lineAdders().standardBoldTwoTextsLineAdder.addLine(texts);
}
void PrintoutCtx_s::addStandardSimpleTwoTextsLineToCtx(const RawLineTexts& texts) {
  pr::lineAdders().standardSimpleTwoTextsLineAdder.addLine(texts);
}
void PrintoutCtx_s::addStandardSimpleThreeTextsLineToCtx(const RawLineTexts& texts) {
  pr::lineAdders().standardSimpleThreeTextsLineAdder.addLine(texts);
}
void PrintoutCtx_s::addStandardSimpleUnformattedLineToCtx(const RawLineTexts& texts) {
  pr::lineAdders().standardSimpleUnformattedLineAdder.addLine(texts);
}

namespace zq::app::printouts {

PrintoutCtxClaim::PrintoutCtxClaim(PrintoutCtx_s* ctx) noexcept : ctx_(ctx) {
  if (ctx_ == nullptr) return;
  std::thread::id nobody;
  // Succeeds only when no thread holds the context. A second claim from the thread that already
  // holds it also fails. The acquire order here pairs with the release in the destructor, so the
  // next holder sees every write its predecessor made.
  granted_ = ctx_->user.compare_exchange_strong(nobody, std::this_thread::get_id(),
                                                std::memory_order_acquire);
  // A refused claim never clears the user field, so it cannot take ownership away from the real
  // holder.
  held_ = granted_;
}

PrintoutCtxClaim::~PrintoutCtxClaim() {
  if (held_) ctx_->user.store(std::thread::id(), std::memory_order_release);
}

// Logs on every call that returns true, so asking twice logs twice.
bool PrintoutCtxClaim::refused() const {
  if (granted_) return false;
  logPrintoutBusy();
  return true;
}

void logPrintoutBusy() { logBusError("Printout context busy, call refused"); }

PrintoutLinesBinding::PrintoutLinesBinding(PrintoutCtx_s* ctx) noexcept
    : previous_(printoutHere), bound_(ctx != nullptr) {
  if (bound_) printoutHere = ctx;
}

PrintoutLinesBinding::~PrintoutLinesBinding() {
  if (bound_) printoutHere = previous_;
}

}  // namespace zq::app::printouts
