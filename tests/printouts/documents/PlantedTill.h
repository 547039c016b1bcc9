// A till as a host keeps one, made through the exported functions only: a
// terminal context whose store holds a purchase as the terminal left it (no
// terminal behind it, so a receipt never sends a request), and a printout
// context. For tests whose threads print while others make and free contexts
// or change the settings.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "api/EcrTestHelpers.h"
#include "core/TagNames.h"
#include "zumbra_ecr.h"
#include "zumbra_printout.h"

namespace zq::test {

// The terminal ID planted: no other text of a receipt contains it.
constexpr const char* kPlantedTid = "T0000042";

// A PIN-verified chip purchase of 12,50 PLN with the terminal's identity; with
// dcc, paid as 2,85 EUR with dynamic currency conversion, so that its
// receipts turn the DCC switches on.
inline void plantPurchase(EcrCtx_s* ecr, bool dcc) {
  using namespace zq::app::tlv;
  struct Tag {
    TlvTag tag;
    std::vector<uint8_t> value;
  };
  auto text = [](const char* s) { return std::vector<uint8_t>(s, s + std::strlen(s)); };
  std::vector<Tag> tags = {
      {TAG_TID, text(kPlantedTid)},
      {TAG_MID, text("000000000123456")},
      {TAG_TERMINAL_ADDRESS_1, text("SKLEP TESTOWY")},
      {TAG_TERMINAL_ADDRESS_2, text("UL. DLUGA 1")},
      {TAG_TERMINAL_ADDRESS_3, text("00-001 WARSZAWA")},
      {TAG_AUTHORIZATION_MESSAGE_NUMBER, text("000123")},
      {TAG_TRANSACTION_NUMBER, text("000123")},
      {TAG_TRANSACTION_TYPE, text("0")},
      {TAG_TRANSACTION_RETURN_CODE, text("0")},
      {TAG_MASKED_PAN, text("4111********1111")},
      {TAG_MASKED_PAN_FOR_CUSTOMER, text("************1111")},
      {TAG_CARD_EXPIRY_DATE, {0x12, 0x25}},
      {TAG_AID, {0xA0, 0x00, 0x00, 0x00, 0x03, 0x10, 0x10}},
      {TAG_APP_PREFERRED_NAME, text("VISA DEBIT")},
      {TAG_USED_READER, text("C")},
      {TAG_AMOUNT, {0x00, 0x00, 0x00, 0x00, 0x12, 0x50}},
      {TAG_TRANSACTION_CURRENCY, {0x09, 0x85}},
      {TAG_CURRENCY_EXPONENT, {0x02}},
      {TAG_AUTHORIZATION_METHOD, {'A'}},
      {TAG_AUTHORIZATION_TYPE, text("1")},
      {TAG_AUTHORIZATION_CODE, text("123456")},
      {TAG_AC, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}},
      {TAG_EMV_CRYPTOGRAM_TYPE, {0x40}},
      {TAG_TRANSACTION_DATE, {0x24, 0x03, 0x07}},
      {TAG_TRANSACTION_TIME, {0x13, 0x05, 0x59}},
  };
  if (dcc) {
    tags.push_back({TAG_EXCHANGE_RATE, text("4,4512")});
    tags.push_back({TAG_TRANSACTION_CURRENCY, {0x09, 0x78}});
    tags.push_back({TAG_AMOUNT, {0x00, 0x00, 0x00, 0x00, 0x02, 0x85}});
    tags.push_back({TAG_TERMINAL_CURRENCY, {0x09, 0x85}});
    tags.push_back({TAG_AMOUNT_IN_TERMINAL_CURRENCY, {0x00, 0x00, 0x00, 0x00, 0x12, 0x50}});
  }
  for (const Tag& t : tags) ASSERT_EQ(ecr_setTag(ecr, t.tag, t.value.data(), t.value.size()), ECR_OK);
}

// Every line of the printout on ctx, read as a host reads them; as many as
// pr_getNumberOfLines gave.
inline std::vector<pr_Line> readLines(PrintoutCtx_s* ctx) {
  const uint32_t count = pr_getNumberOfLines(ctx);
  std::vector<pr_Line> lines;
  pr_Line line;
  std::memset(&line, 0, sizeof line);
  while (pr_getNextLine(ctx, &line) == 0) lines.push_back(line);
  EXPECT_EQ(lines.size(), count);
  return lines;
}

inline bool sameLines(const std::vector<pr_Line>& a, const std::vector<pr_Line>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(pr_Line)) == 0);
}

class PlantedTill {
 public:
  explicit PlantedTill(bool dcc) {
    EXPECT_EQ(ecr_initialize(&ecr), ECR_OK);
    ecr_setProtocol(ecr, 0);
    // A refused link still counts: the readers never talk to the terminal.
    EXPECT_EQ(ecr_setTcpIpLink(ecr, "127.0.0.1", refusedPort(), 300), ECR_COMM_ERROR);
    plantPurchase(ecr, dcc);
    EXPECT_EQ(pr_initPrintoutCtx(&printout), 0u);
  }
  ~PlantedTill() {
    pr_cleanPrintoutCtx(&printout);
    ecr_cleanup(&ecr);
  }
  PlantedTill(const PlantedTill&) = delete;
  PlantedTill& operator=(const PlantedTill&) = delete;

  // The standard (or fiscal) merchant receipt: its code, and the lines of a
  // receipt that was made, read.
  uint32_t receipt(bool fiscal, std::vector<pr_Line>* lines = nullptr) {
    const uint32_t code = fiscal ? pr_prepareTransactionFiscalPrintout(printout, ecr, false)
                                 : pr_prepareTransactionPrintout(printout, ecr, false);
    if (lines != nullptr) *lines = code == 0 ? readLines(printout) : std::vector<pr_Line>();
    return code;
  }

  EcrCtx_s* ecr = nullptr;
  PrintoutCtx_s* printout = nullptr;
};

}  // namespace zq::test
