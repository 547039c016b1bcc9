// Printout contexts made and freed while a receipt is built on another one,
// by another thread or by the receipt's own callbacks: every line of the
// receipt lands on the context it is built on, the receipt answers 0 only
// when it is whole, and the contexts made meanwhile get none of its lines.
// Two tills printing on two threads each get their own receipts, in their
// own language, or a refusal.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "printouts/documents/PlantedTill.h"
#include "zumbra_callbacks.h"
#include "zumbra_printout.h"

namespace {

using zq::test::PlantedTill;
using zq::test::sameLines;
using Clock = std::chrono::steady_clock;

// Each loop stops at its round limit or after this long, whichever comes
// first: the sanitizer builds are slower by far.
constexpr int kRounds = 400;
constexpr auto kMaxTime = std::chrono::seconds(2);

class PrintoutContextsThreadsTest : public ::testing::Test {
 protected:
  void TearDown() override { cb_setHandleBusLog(nullptr); }
};

// Thread B makes a context, counts its lines and frees it again and again,
// as a second till starting up and shutting down would, while thread A
// builds standard and fiscal receipts on its own context.
TEST_F(PrintoutContextsThreadsTest, ReceiptsStayWholeWhileAnotherThreadMakesAndFreesContexts) {
  PlantedTill till(false);
  std::vector<pr_Line> standard, fiscal;
  ASSERT_EQ(till.receipt(false, &standard), 0u);
  ASSERT_EQ(till.receipt(true, &fiscal), 0u);
  ASSERT_GT(standard.size(), 10u);
  ASSERT_GT(fiscal.size(), 10u);

  std::atomic<bool> printing{true};
  std::atomic<unsigned> strangerLines{0};
  std::atomic<int> cycles{0}, failedCycles{0};
  std::thread other([&] {
    while (printing.load()) {
      PrintoutCtx_s* q = nullptr;
      if (pr_initPrintoutCtx(&q) != 0) ++failedCycles;
      strangerLines += pr_getNumberOfLines(q);
      std::this_thread::yield();
      strangerLines += pr_getNumberOfLines(q);
      pr_cleanPrintoutCtx(&q);
      if (q != nullptr) ++failedCycles;
      ++cycles;
    }
  });

  // The receipts begin once the other thread is under way: on a busy machine
  // it could start only after all of them.
  while (cycles.load() == 0) std::this_thread::yield();
  int rounds = 0, wrong = 0;
  const Clock::time_point end = Clock::now() + kMaxTime;
  for (; rounds < kRounds && Clock::now() < end; ++rounds) {
    const bool isFiscal = rounds % 2 == 1;
    std::vector<pr_Line> lines;
    if (till.receipt(isFiscal, &lines) != 0 || !sameLines(lines, isFiscal ? fiscal : standard)) ++wrong;
  }
  printing = false;
  other.join();

  EXPECT_EQ(wrong, 0) << "of " << rounds << " receipts";
  EXPECT_EQ(strangerLines.load(), 0u);
  EXPECT_EQ(failedCycles.load(), 0);
  EXPECT_GT(cycles.load(), 0);
}

// What the business-line callback does on each line of the receipt.
enum class InCallback { MAKE, MAKE_AND_FREE };

struct CallbackRow {
  const char* name;
  bool fiscal;
  InCallback action;
};

const CallbackRow kCallbackRows[] = {
    {"standard receipt, a context made", false, InCallback::MAKE},
    {"standard receipt, a context made and freed", false, InCallback::MAKE_AND_FREE},
    {"fiscal receipt, a context made", true, InCallback::MAKE},
    {"fiscal receipt, a context made and freed", true, InCallback::MAKE_AND_FREE},
};

struct CallbackState {
  bool armed = false;
  bool inside = false;  // the callback's own calls log lines too
  InCallback action = InCallback::MAKE;
  int calls = 0;
  std::vector<PrintoutCtx_s*> made;
} gCallback;

void makeContextOnBusLine(const char*) {
  if (!gCallback.armed || gCallback.inside) return;
  gCallback.inside = true;
  ++gCallback.calls;
  PrintoutCtx_s* q = nullptr;
  EXPECT_EQ(pr_initPrintoutCtx(&q), 0u);
  if (gCallback.action == InCallback::MAKE) {
    gCallback.made.push_back(q);
  } else {
    pr_cleanPrintoutCtx(&q);
  }
  gCallback.inside = false;
}

TEST_F(PrintoutContextsThreadsTest, AContextMadeOrFreedByTheReceiptsOwnCallbackGetsNoneOfItsLines) {
  for (const CallbackRow& row : kCallbackRows) {
    SCOPED_TRACE(row.name);
    PlantedTill till(false);
    std::vector<pr_Line> expected;
    ASSERT_EQ(till.receipt(row.fiscal, &expected), 0u);

    gCallback = CallbackState();
    gCallback.action = row.action;
    cb_setHandleBusLog(makeContextOnBusLine);
    gCallback.armed = true;
    const uint32_t code = till.receipt(row.fiscal);
    gCallback.armed = false;
    cb_setHandleBusLog(nullptr);

    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(sameLines(zq::test::readLines(till.printout), expected));
    EXPECT_GT(gCallback.calls, 1);
    for (PrintoutCtx_s*& q : gCallback.made) {
      EXPECT_EQ(pr_getNumberOfLines(q), 0u);
      pr_cleanPrintoutCtx(&q);
    }
  }
}

// One till prints a purchase paid with currency conversion (its receipts
// turn the dictionary's and the fiscal table's DCC switches on), the other
// a plain one; the library builds one printout at a time, so a receipt is
// either refused as busy or whole and in its own language.
TEST_F(PrintoutContextsThreadsTest, TwoTillsOnTwoThreadsGetTheirOwnReceiptsOrARefusal) {
  PlantedTill plain(false), converted(true);
  std::vector<pr_Line> expected[2][2];  // [converted][fiscal]
  for (int fiscal = 0; fiscal < 2; ++fiscal) {
    ASSERT_EQ(plain.receipt(fiscal == 1, &expected[0][fiscal]), 0u);
    ASSERT_EQ(converted.receipt(fiscal == 1, &expected[1][fiscal]), 0u);
    ASSERT_FALSE(sameLines(expected[0][fiscal], expected[1][fiscal]));
  }

  struct Tally {
    int whole = 0;
    int refused = 0;
    int wrong = 0;
  } tally[2];
  // A refusal comes at once: the rounds count the receipts made.
  auto print = [&](PlantedTill& till, int which) {
    Tally& mine = tally[which];
    const Clock::time_point end = Clock::now() + kMaxTime;
    for (int round = 0; mine.whole + mine.wrong < kRounds / 2 && Clock::now() < end; ++round) {
      const int fiscal = round % 2;
      std::vector<pr_Line> lines;
      const uint32_t code = till.receipt(fiscal == 1, &lines);
      if (code == PRINTOUT_NULL_CTX) {
        ++mine.refused;
        std::this_thread::yield();
      } else if (code == 0 && sameLines(lines, expected[which][fiscal])) {
        ++mine.whole;
      } else {
        ++mine.wrong;
      }
    }
  };
  std::thread a(print, std::ref(plain), 0);
  std::thread b(print, std::ref(converted), 1);
  a.join();
  b.join();

  for (int which = 0; which < 2; ++which) {
    EXPECT_EQ(tally[which].wrong, 0) << which;
    EXPECT_GT(tally[which].whole, 0) << which;
    RecordProperty(which == 0 ? "plainRefused" : "convertedRefused", tally[which].refused);
  }
}

}  // namespace
