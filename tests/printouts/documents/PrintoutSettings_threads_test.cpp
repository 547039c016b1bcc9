// The process-wide printout settings changed on one thread while another
// prints: phrases one at a time and as a set-up, an entry of the fiscal line
// table, and the address and signature-verified switches. Each receipt reads
// each setting as it was before a change or as it is after it, never half of
// one, and the receipts of a converted purchase keep switching the
// dictionary and the fiscal table to their DCC entries as they go.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "printouts/documents/PlantedTill.h"
#include "zumbra_printout.h"

namespace {

using zq::test::kPlantedTid;
using zq::test::PlantedTill;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 400;
constexpr auto kMaxTime = std::chrono::seconds(2);

// The two labels of the terminal ID line the setter thread switches between:
// the longer one is beyond the short-string buffer, so a copy made while it
// is assigned would read freed or half-written memory.
const std::string kLabels[] = {"PPPPPPPP", std::string(20, 'Q')};
// The printer line numbers of the fiscal terminal ID line it switches between.
const pr_FiscalFormatLine kTidLines[] = {{4, 24}, {104, 24}};

void setSettings(int which) {
  pr_setDictionaryPhrase(PR_DICT_POS_ID, kLabels[which].c_str());
  const pr_Dictionary ids[] = {PR_DICT_POS_ID, PR_DICT_MID};
  const char* const texts[] = {kLabels[which].c_str(), "MID"};
  pr_setupDictionary(ids, 2, texts, 2);
  pr_setFiscalFormatLine(PR_FISCAL_TID_MID, kTidLines[which]);
  pr_setHidingAddress(which == 1);
  pr_setUsingSignatureVerifiedLine(which == 1);
}

// The lines that carry the terminal ID. On a standard receipt each begins
// with one whole label; a fiscal receipt prints the ID without one, on the
// printer line of the fiscal table's entry.
struct TidLines {
  int count = 0;
  int torn = 0;
  std::set<uint32_t> ids;
};

TidLines tidLinesOf(const std::vector<pr_Line>& lines, bool fiscal) {
  TidLines found;
  for (const pr_Line& line : lines) {
    const std::string text(line.text);
    const std::size_t at = text.find(kPlantedTid);
    if (at == std::string::npos) continue;
    ++found.count;
    found.ids.insert(line.id);
    const std::string label = text.substr(0, at);
    const bool whole = fiscal ? label.empty() : label == kLabels[0] + ": " || label == kLabels[1] + ": ";
    if (!whole) ++found.torn;
  }
  return found;
}

TEST(PrintoutSettingsThreadsTest, SettingsChangedWhileReceiptsPrintAreReadWholeBeforeOrAfter) {
  PlantedTill till(true);
  // What each kind of receipt looks like under either set of settings.
  std::set<size_t> counts[2];
  int tidLineCount[2] = {0, 0};
  for (int which = 0; which < 2; ++which) {
    setSettings(which);
    for (int fiscal = 0; fiscal < 2; ++fiscal) {
      std::vector<pr_Line> lines;
      ASSERT_EQ(till.receipt(fiscal == 1, &lines), 0u);
      counts[fiscal].insert(lines.size());
      const TidLines tid = tidLinesOf(lines, fiscal == 1);
      ASSERT_GT(tid.count, 0);
      ASSERT_EQ(tid.torn, 0);
      tidLineCount[fiscal] = tid.count;
      if (fiscal == 1) {
        ASSERT_EQ(tid.ids, std::set<uint32_t>{kTidLines[which].id});
      }
    }
  }

  std::atomic<bool> printing{true};
  std::atomic<int> changes{0};
  std::thread setter([&] {
    for (int which = 0; printing.load(); which = 1 - which) {
      setSettings(which);
      ++changes;
    }
  });

  // The receipts begin once the settings are changing: on a busy machine the
  // setter could start only after all of them.
  while (changes.load() == 0) std::this_thread::yield();
  int rounds = 0, failed = 0, wrongCount = 0, torn = 0, wrongIds = 0;
  const Clock::time_point end = Clock::now() + kMaxTime;
  for (; rounds < kRounds && Clock::now() < end; ++rounds) {
    const int fiscal = rounds % 2;
    std::vector<pr_Line> lines;
    if (till.receipt(fiscal == 1, &lines) != 0) ++failed;
    if (counts[fiscal].count(lines.size()) == 0) ++wrongCount;
    const TidLines tid = tidLinesOf(lines, fiscal == 1);
    if (tid.count != tidLineCount[fiscal]) ++wrongCount;
    torn += tid.torn;
    if (fiscal == 1) {
      for (uint32_t id : tid.ids) {
        if (id != kTidLines[0].id && id != kTidLines[1].id) ++wrongIds;
      }
    }
  }
  printing = false;
  setter.join();

  EXPECT_EQ(failed, 0) << "of " << rounds << " receipts";
  EXPECT_EQ(wrongCount, 0);
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(wrongIds, 0);
  EXPECT_GT(changes.load(), 0);
}

}  // namespace
