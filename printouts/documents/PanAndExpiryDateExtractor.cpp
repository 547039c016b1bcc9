/*
 * Reads the card's masked PAN and expiry date from the terminal context and adds them to the
 * printout as one line. addTextToPrintout fixes the order: preparePan picks and groups the PAN and
 * stops everything when there is none, the expiry tag is read into a fixed buffer, the read status
 * becomes the expiryDate text, and the subclass adds the line. Standard and fiscal variants differ
 * only in separator and line adder, and the customer variant falls back to the merchant PAN. The
 * process-wide instances keep pan and expiryDate between calls, so
 * addMultilangExpiryDateToPrintout reuses the texts of the last call.
 */
#include "printouts/documents/PanAndExpiryDateExtractor.h"

#include <cstring>
#include <vector>

#include "core/Converters.h"
#include "core/TagNames.h"
#include "core/zumbra_log.h"
#include "printouts/engine/AdvancedLineBuilder.h"
#include "printouts/engine/PrintDictionary.h"
#include "printouts/engine/PrintoutCtx.h"

namespace zq::app::printouts {

namespace {

// Digits per printed group; dividePan turns "1234567890123456" into "1234 5678 9012 3456 ",
// trailing blank included, and a final short group stays short.
constexpr size_t kPanGroup = 4;
// What a terminal sends in the PAN tag when it has no card number to show.
constexpr char kEmptyPan[] = "                ";

std::string hexOfByte(unsigned char byte) {
  return utils::hexToAscii(std::vector<unsigned char>{byte}, false);
}

}  // namespace

void PanAndExpiryDateExtractor::addTextToPrintout(EcrCtx_s* ecr) {
  // Cleared first, so a call that finds no PAN leaves it false and a later multilang line for this
  // printout is skipped.
  this->ecr = ecr;
  panLinePrinted = false;
  if (!preparePan()) return;
  // The buffer is zeroed and the length given as its whole size before the tag is read into it.
  std::memset(rawExpiryDate, 0, sizeof rawExpiryDate);
  rawExpiryDateLength = sizeof rawExpiryDate;
  const ecr_status status =
      ecr_readTag(ecr, TAG_CARD_EXPIRY_DATE, rawExpiryDate, &rawExpiryDateLength);
  handleAttemptToReadData(status);
  addPreparedPanAndExpiryDateToPrintout();
  // Set only after the line went in; every earlier return leaves it false.
  panLinePrinted = true;
}

void PanAndExpiryDateExtractor::dividePan(const std::string& text) {
  pan.clear();
  for (size_t at = 0; at < text.size(); at += kPanGroup) {
    pan += text.substr(at, kPanGroup);
    pan += ' ';
  }
}

std::string PanAndExpiryDateExtractor::blankExpiryDate() const {
  return std::string("  ") + getExpiryDateSeparator() + "  ";
}

void PanAndExpiryDateExtractor::handlePresentData() {
  // Two bytes are needed, one per side of the separator; each is shown through hexOfByte, and
  // anything shorter prints blanks and logs an error.
  if (rawExpiryDateLength >= 2) {
    expiryDate = hexOfByte(rawExpiryDate[0]) + getExpiryDateSeparator() + hexOfByte(rawExpiryDate[1]);
    return;
  }
  expiryDate = blankExpiryDate();
  logBusError("Card expiry date invalid, print %s", expiryDate.c_str());
}

void PanAndExpiryDateExtractor::handleMissingData() {
  expiryDate = blankExpiryDate();
  logBusTrace("Card expiry date missing, print %s", expiryDate.c_str());
}

void PanAndExpiryDateExtractor::handleReadingDataError(ecr_status status) {
  logBusError("Unable to get card expiry date, status 0x%02X", static_cast<unsigned>(status));
  // A failed read prints the dictionary's unknown phrase, unlike a missing tag, which prints
  // blanks.
  expiryDate = PrintDictionary::phrase(PR_DICT_UNKNOWN);
}

// ---- which PAN ----

bool MerchantPanAndExpiryDateExtractor::preparePan() {
  // No merchant PAN tag, or a PAN equal to the all-blank kEmptyPan, gives no line at all.
  if (!checkStandardTag(TAG_MASKED_PAN) || isPanEmpty()) return false;
  dividePan(value);
  return true;
}

bool MerchantPanAndExpiryDateExtractor::isPanEmpty() const { return value == kEmptyPan; }

bool CustomerPanAndExpiryDateExtractor::preparePan() {
  // Without the customer tag the merchant rules apply, blank check included; a present customer
  // PAN is printed without that check.
  if (!checkStandardTag(TAG_MASKED_PAN_FOR_CUSTOMER)) return MerchantPanAndExpiryDateExtractor::preparePan();
  dividePan(value);
  return true;
}

// ---- standard ----

char StandardPanAndExpiryDateExtractor::getExpiryDateSeparator() const { return '/'; }

void StandardPanAndExpiryDateExtractor::addTextToPrintout(EcrCtx_s* ecr, unsigned int width) {
  // Stored before the base call, since addPreparedPanAndExpiryDateToPrintout reads it.
  lineWidth = width;
  PanAndExpiryDateExtractor::addTextToPrintout(ecr);
}

void StandardPanAndExpiryDateExtractor::addPreparedPanAndExpiryDateToPrintout() const {
  TwoEntryLineOverlapBuilder::get().buildLine(
      RawLineTexts(pan, RawLineTexts::getPair(PR_DICT_VALID_TO, expiryDate)), lineWidth);
}

void StandardPanAndExpiryDateExtractor::addMultilangExpiryDateToPrintout() {
  // Only after this instance's last call printed a PAN line; the English label is paired with the
  // expiryDate that call produced.
  if (!panLinePrinted) return;
  PrintoutCtx_s::addStandardSimpleRightLineToCtx(
      RawLineTexts(RawLineTexts::getPair(PR_DICT_VALID_TO_EN, expiryDate)));
}

// ---- fiscal ----

char FiscalPanAndExpiryDateExtractor::getExpiryDateSeparator() const { return '\x1E'; }

void FiscalPanAndExpiryDateExtractor::addPreparedPanAndExpiryDateToPrintout() const {
  PrintoutCtx_s::addFiscalSimpleTwoTextsLineToCtx(RawLineTexts(pan, expiryDate), PR_FISCAL_PAN_EXPIRY);
}

// ---- the process-wide instances, left alive at exit as every process-wide
// object of the library is; they keep the texts they extracted, and only the
// printout that holds the printout claim uses them, one at a time ----

StandardPanAndExpiryDateExtractor& StandardCustomerPanAndExpiryDateExtractor::get() {
  static StandardCustomerPanAndExpiryDateExtractor& instance =
      *new StandardCustomerPanAndExpiryDateExtractor();
  return instance;
}

StandardPanAndExpiryDateExtractor& StandardMerchantPanAndExpiryDateExtractor::get() {
  static StandardMerchantPanAndExpiryDateExtractor& instance =
      *new StandardMerchantPanAndExpiryDateExtractor();
  return instance;
}

FiscalPanAndExpiryDateExtractor& FiscalCustomerPanAndExpiryDateExtractor::get() {
  static FiscalCustomerPanAndExpiryDateExtractor& instance =
      *new FiscalCustomerPanAndExpiryDateExtractor();
  return instance;
}

FiscalPanAndExpiryDateExtractor& FiscalMerchantPanAndExpiryDateExtractor::get() {
  static FiscalMerchantPanAndExpiryDateExtractor& instance =
      *new FiscalMerchantPanAndExpiryDateExtractor();
  return instance;
}

}  // namespace zq::app::printouts
