/*
 * Carries out the steps every printout shares around its body. preparePrintout binds the contexts
 * through init, empties the context's lines and resets the read position, then runs the virtual
 * header steps in a fixed order and reads the terminal and merchant IDs; finishPrintout appends
 * the date and time, closing part and footer logo. The logo and no-logo bases differ in output:
 * picture lines and normal-width standard lines versus fiscal lines with no logos.
 */
#include "printouts/documents/PrintoutBuilder.h"

#include <string>

#include "core/zumbra_log.h"
#include "printouts/documents/ExtractorWithReadingTerminalInfo.h"
#include "printouts/engine/AdvancedLineBuilder.h"

namespace zq::app::printouts {

uint32_t PrintoutBuilder::init(PrintoutCtx_s* ctx, EcrCtx_s* ecr) {
  if (ctx == nullptr || ecr == nullptr) {
    logBusError("NULL CTX argument provided");
    return PRINTOUT_NULL_CTX;
  }
  this->ctx = ctx;
  this->ecr = ecr;
  return PRINTOUT_OK;
}

uint32_t PrintoutBuilder::preparePrintout(PrintoutCtx_s* ctx, EcrCtx_s* ecr) {
  const uint32_t status = init(ctx, ecr);
  // A failed init returns before any line of ctx is touched.
  if (status != PRINTOUT_OK) return status;
  logBusInfo("Generate %s printout", getPrintoutName());
  // Emptied together with the read position so pr_getNextLine hands out only this printout's
  // lines, from the first.
  this->ctx->lines.clear();
  this->ctx->nextLine = 0;
  prepareBasicPrintoutInformation();
  handleHeaderLogo();
  // A process-wide switch, so it applies to every context.
  if (!PrintoutCtx_s::hideAddress_) handleAddressLines();
  // Read also where a printout does not show them.
  tid = TidExtractor().getData(this->ecr);
  mid = MidExtractor().getData(this->ecr);
  prepareTidAndMidPart();
  return PRINTOUT_OK;
}

void PrintoutBuilder::finishPrintout() {
  handleDateAndTimePart();
  handleAdditionalFooterPart();
  handleFooterLogo();
  logBusInfo("Printout generation succeded, %u lines available",
             static_cast<unsigned>(ctx->lines.size()));
}

void PrintoutBuilderWithLogos::addLogoToPrintout(pr_PictureType type) {
  pr_Line line{};
  // The count before adding, so the picture line's id is its position in the list.
  line.id = static_cast<uint32_t>(ctx->lines.size());
  line.lineType = PR_LINE_PICTURE;
  line.pictureType = type;
  ctx->add(line);
}

void PrintoutBuilderWithLogos::handleHeaderLogo() { addLogoToPrintout(PR_PICTURE_HEADER_LOGO); }

void PrintoutBuilderWithLogos::handleFooterLogo() { addLogoToPrintout(PR_PICTURE_FOOTER_LOGO); }

void PrintoutBuilderWithLogos::handleAddressLines() const {
  AddressExtractor().handleExtractedData(ecr);
}

void PrintoutBuilderWithLogos::handleDateAndTimePart() const {
  auto addPair = [this](pr_Dictionary dateLabel, pr_Dictionary timeLabel) {
    TwoEntryLineBrokenBuilder::get().buildLine(
        RawLineTexts(RawLineTexts::getPair(dateLabel, date), RawLineTexts::getPair(timeLabel, time)),
        ctx->normalLineLen);
  };
  addPair(PR_DICT_DATE, PR_DICT_TIME);
  // multilang was set on ctx by prepareBasicPrintoutInformation during preparePrintout.
  if (ctx->multilang) addPair(PR_DICT_DATE_EN, PR_DICT_TIME_EN);
}

void PrintoutBuilderWithoutLogos::handleAddressLines() const {
  FiscalAddressExtractor().handleExtractedData(ecr);
}

void PrintoutBuilderWithoutLogos::handleDateAndTimePart() const {
  // Fiscal printouts put date and time on separate lines, with no English repeat.
  for (const std::string& text :
       {RawLineTexts::getPair(PR_DICT_DATE, date), RawLineTexts::getPair(PR_DICT_TIME, time)}) {
    PrintoutCtx_s::addFiscalSimpleUnformattedLineToCtx(RawLineTexts(text), PR_FISCAL_GENERIC);
  }
}

void StandardEmptyLine::addEmptyLine() const {
  PrintoutCtx_s::addStandardSimpleLeftLineToCtx(RawLineTexts(std::string()));
}

void FiscalEmptyLine::addEmptyLine() const {
  PrintoutCtx_s::addFiscalSimpleUnformattedLineToCtx(RawLineTexts(std::string()), PR_FISCAL_GENERIC);
}

}  // namespace zq::app::printouts
