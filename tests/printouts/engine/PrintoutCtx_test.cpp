/*
 * Exercises PrintoutCtx_s, whose static adders append formatted pr_Line records to whichever
 * context the line adders are bound to, rather than to a context passed in. Each adder is checked
 * for its alignment, the width it lays out on, its font, bold and negative flags, and its id. A
 * standard line's id is its index, and a fiscal line's id comes from the FiscalFormat table. Other
 * tests pin down the 64-byte text cut with zero fill, zero widths, and how the binding follows
 * context creation, destruction and a PrintoutLinesBinding scope.
 */
#include "printouts/engine/PrintoutCtx.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "EngineState.h"
#include "printouts/engine/FiscalFormat.h"
#include "printouts/engine/LineAdder.h"

// The closing-day batch belongs to the printout documents; this stand-in only
// counts its destructions.
namespace zq::app::printouts {
// Counts its own destructions through the pointer, so the last test can see a context release its
// batch exactly once; the destructor is virtual.
class Batch {
 public:
  explicit Batch(int* destroyed) : destroyed_(destroyed) {}
  virtual ~Batch() { ++*destroyed_; }

 private:
  // Not owned; it must outlive the Batch, which the test ensures by declaring the counter in an
  // outer scope.
  int* destroyed_;
};
}  // namespace zq::app::printouts

namespace {

using zq::app::printouts::RawLineTexts;

std::string blanks(std::size_t n) { return std::string(n, ' '); }

// Stops at the first NUL, so it yields the whole text only when zeroFilledAfterText also holds.
std::string textOf(const pr_Line& line) { return std::string(line.text); }

// Every byte after the text's NUL is zero.
bool zeroFilledAfterText(const pr_Line& line) {
  // Bounded by the array size so an unterminated text is never read past its end; a length equal
  // to the size means there is no NUL, which counts as failure.
  const std::size_t length = strnlen(line.text, sizeof line.text);
  if (length >= sizeof line.text) return false;
  // Starts at the terminator itself, so the NUL and every byte after it must be zero.
  for (std::size_t i = length; i < sizeof line.text; ++i) {
    if (line.text[i] != 0) return false;
  }
  return true;
}

pr_Line pictureLine(uint32_t id, uint32_t picture) {
  pr_Line line;
  // Zeroing the whole record leaves the text empty and the style fields zero, so only id, lineType
  // and pictureType differ from a blank line.
  std::memset(&line, 0, sizeof line);
  line.id = id;
  line.lineType = PR_LINE_PICTURE;
  line.pictureType = picture;
  return line;
}

class PrintoutCtxTest : public ::testing::Test {
 protected:
  // Built fresh before each test body and destroyed after it.
  EngineState state;
};

TEST_F(PrintoutCtxTest, NewContextDefaults) {
  PrintoutCtx_s ctx;
  EXPECT_EQ(ctx.normalLineLen, 64u);
  EXPECT_EQ(ctx.smallLineLen, 64u);
  EXPECT_EQ(ctx.bigLineLen, 64u);
  EXPECT_TRUE(ctx.lines.empty());
  EXPECT_EQ(ctx.nextLine, 0u);
  EXPECT_FALSE(ctx.dcc);
  EXPECT_FALSE(ctx.multilang);
  EXPECT_EQ(ctx.batch, nullptr);
  // These are static members shared by all contexts, so this checks their state when the test
  // starts, not a per-context default.
  EXPECT_FALSE(PrintoutCtx_s::hideAddress_);
  EXPECT_FALSE(PrintoutCtx_s::useSignatureVerifiedLine_);
}

using AddLine = void (*)(const RawLineTexts&);

// Index: the id equals the line's position in ctx.lines; Fiscal: a fixed id from the format table,
// 31 for kFmt.
enum class IdKind { Index, Fiscal };

struct AdderCase {
  const char* operation;
  // The fiscal adders are wrapped in captureless lambdas so their extra format argument can be
  // fixed while they still convert to this plain function pointer.
  AddLine add;
  std::string expectedText;  // texts "ab", "cd", "ef"; widths below
  uint32_t fontSize;
  uint32_t negative;
  uint32_t bold;
  IdKind idKind;
};

// Fiscal lines are numbered after this fiscal line id (printer line 31).
const pr_FiscalFormatId kFmt = PR_FISCAL_AMOUNT;

// All twenty operations: layout and width source (normal 10, small 12, big 14,
// fiscal 16), style and id.
const AdderCase kAdders[] = {
    {"addFiscalSimpleLeftLineToCtx",
     [](const RawLineTexts& t) { PrintoutCtx_s::addFiscalSimpleLeftLineToCtx(t, kFmt); },
     "ab" + blanks(14), 0, 0, 0, IdKind::Fiscal},
    {"addFiscalSimpleRightLineToCtx",
     [](const RawLineTexts& t) { PrintoutCtx_s::addFiscalSimpleRightLineToCtx(t, kFmt); },
     blanks(14) + "ab", 0, 0, 0, IdKind::Fiscal},
    {"addFiscalSimpleCenterLineToCtx",
     [](const RawLineTexts& t) { PrintoutCtx_s::addFiscalSimpleCenterLineToCtx(t, kFmt); },
     blanks(7) + "ab" + blanks(7), 0, 0, 0, IdKind::Fiscal},
    {"addFiscalSimpleTwoTextsLineToCtx",
     [](const RawLineTexts& t) { PrintoutCtx_s::addFiscalSimpleTwoTextsLineToCtx(t, kFmt); },
     "ab\x1E" "cd", 0, 0, 0, IdKind::Fiscal},
    {"addFiscalSimpleUnformattedLineToCtx",
     [](const RawLineTexts& t) { PrintoutCtx_s::addFiscalSimpleUnformattedLineToCtx(t, kFmt); },
     "ab", 0, 0, 0, IdKind::Fiscal},
    {"addStandardSimpleLeftLineToCtx", &PrintoutCtx_s::addStandardSimpleLeftLineToCtx,
     "ab" + blanks(8), 0, 0, 0, IdKind::Index},
    {"addStandardBigLeftLineToCtx", &PrintoutCtx_s::addStandardBigLeftLineToCtx,
     "ab" + blanks(12), 2, 0, 0, IdKind::Index},
    {"addStandardBoldLeftLineToCtx", &PrintoutCtx_s::addStandardBoldLeftLineToCtx,
     "ab" + blanks(8), 0, 0, 1, IdKind::Index},
    {"addStandardSimpleRightLineToCtx", &PrintoutCtx_s::addStandardSimpleRightLineToCtx,
     blanks(8) + "ab", 0, 0, 0, IdKind::Index},
    {"addStandardBigBoldCenterLineToCtx", &PrintoutCtx_s::addStandardBigBoldCenterLineToCtx,
     blanks(6) + "ab" + blanks(6), 2, 0, 1, IdKind::Index},
    {"addStandardBigCenterLineToCtx", &PrintoutCtx_s::addStandardBigCenterLineToCtx,
     blanks(6) + "ab" + blanks(6), 2, 0, 0, IdKind::Index},
    {"addStandardBoldCenterLineToCtx", &PrintoutCtx_s::addStandardBoldCenterLineToCtx,
     blanks(4) + "ab" + blanks(4), 0, 0, 1, IdKind::Index},
    {"addStandardNegativeBigBoldCenterLineToCtx",
     &PrintoutCtx_s::addStandardNegativeBigBoldCenterLineToCtx, blanks(6) + "ab" + blanks(6), 2, 1,
     1, IdKind::Index},
    {"addStandardNegativeCenterLineToCtx", &PrintoutCtx_s::addStandardNegativeCenterLineToCtx,
     blanks(4) + "ab" + blanks(4), 0, 1, 0, IdKind::Index},
    {"addStandardSimpleCenterLineToCtx", &PrintoutCtx_s::addStandardSimpleCenterLineToCtx,
     blanks(4) + "ab" + blanks(4), 0, 0, 0, IdKind::Index},
    {"addStandardSmallCenterLineToCtx", &PrintoutCtx_s::addStandardSmallCenterLineToCtx,
     blanks(5) + "ab" + blanks(5), 1, 0, 0, IdKind::Index},
    {"addStandardBoldTwoTextsLineToCtx", &PrintoutCtx_s::addStandardBoldTwoTextsLineToCtx,
     "ab" + blanks(6) + "cd", 0, 0, 1, IdKind::Index},
    {"addStandardSimpleTwoTextsLineToCtx", &PrintoutCtx_s::addStandardSimpleTwoTextsLineToCtx,
     "ab" + blanks(6) + "cd", 0, 0, 0, IdKind::Index},
    {"addStandardSimpleThreeTextsLineToCtx",
     &PrintoutCtx_s::addStandardSimpleThreeTextsLineToCtx, "ab   cd ef", 0, 0, 0, IdKind::Index},
    {"addStandardSimpleUnformattedLineToCtx",
     &PrintoutCtx_s::addStandardSimpleUnformattedLineToCtx, "ab", 0, 0, 0, IdKind::Index},
};

// Each iteration's new context becomes the bound one, so the adder, which takes no context, writes
// into it; that context is destroyed before the next iteration makes another.
TEST_F(PrintoutCtxTest, EachOperationHasItsLayoutWidthStyleAndId) {
  // Sets the generic entry's id to 14 and width to 16; every fiscal case lays out on this width
  // even though kFmt supplies id 31.
  zq::app::printouts::FiscalFormat::getInstance().set(PR_FISCAL_GENERIC, {14, 16});
  for (const AdderCase& c : kAdders) {
    PrintoutCtx_s ctx;
    ctx.normalLineLen = 10;
    ctx.smallLineLen = 12;
    ctx.bigLineLen = 14;
    // Two lines already there: a standard line's id is its index, 2.
    ctx.add(pictureLine(0, PR_PICTURE_HEADER_LOGO));
    ctx.add(pictureLine(1, PR_PICTURE_HEADER_LOGO));

    // Worked widths: center on normal 10 gives (10-2)/2 = 4 blanks each side, small 12 gives 5 and
    // big 14 gives 6. Two texts fill 10 as "ab", 6 blanks, "cd", and three texts give "ab", 3
    // blanks, "cd", 1 blank, "ef". The fiscal two-text case joins with byte 0x1E, and its literal
    // is split because a hex escape would otherwise swallow the following "cd".
    c.add(RawLineTexts("ab", "cd", "ef"));

    ASSERT_EQ(ctx.lines.size(), 3u) << c.operation;
    const pr_Line& line = ctx.lines.back();
    EXPECT_EQ(textOf(line), c.expectedText) << c.operation;
    EXPECT_TRUE(zeroFilledAfterText(line)) << c.operation;
    // Standard id 2 counts the two picture lines ahead of it; fiscal ids ignore the line's
    // position.
    EXPECT_EQ(line.id, c.idKind == IdKind::Index ? 2u : 31u) << c.operation;
    EXPECT_EQ(line.fontSize, c.fontSize) << c.operation;
    EXPECT_EQ(line.negative, c.negative) << c.operation;
    EXPECT_EQ(line.bold, c.bold) << c.operation;
    // Even the fiscal and unformatted cases produce text lines with pictureType left at zero.
    EXPECT_EQ(line.lineType, static_cast<uint32_t>(PR_LINE_TEXT)) << c.operation;
    EXPECT_EQ(line.pictureType, 0u) << c.operation;
  }
}

// Standard ids are positions in the whole list, picture lines included.
TEST_F(PrintoutCtxTest, StandardIdsAreIndexesAndCountPictureLines) {
  PrintoutCtx_s ctx;
  PrintoutCtx_s::addStandardSimpleLeftLineToCtx({"a"});
  PrintoutCtx_s::addStandardSimpleLeftLineToCtx({"b"});
  // Added directly with id 2 to match its position; the next standard line then gets 3 because
  // adders count every line in the list.
  ctx.add(pictureLine(2, PR_PICTURE_FOOTER_LOGO));
  PrintoutCtx_s::addStandardBoldCenterLineToCtx({"c"});
  ASSERT_EQ(ctx.lines.size(), 4u);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(ctx.lines[i].id, i);
  EXPECT_EQ(ctx.lines[2].lineType, static_cast<uint32_t>(PR_LINE_PICTURE));
}

// Ids come from the format table, and setDcc switches some entries to other ids for lines added
// afterwards only.
TEST_F(PrintoutCtxTest, FiscalIdsFollowTheTableAndItsDccSwitch) {
  PrintoutCtx_s ctx;
  // Unformatted text keeps its leading and trailing spaces and gets the generic id 14.
  PrintoutCtx_s::addFiscalSimpleUnformattedLineToCtx({"  x  "}, PR_FISCAL_GENERIC);
  // Changes the process-wide FiscalFormat instance; the line already added keeps the id it got
  // before the switch.
  zq::app::printouts::FiscalFormat::getInstance().setDcc(true);
  PrintoutCtx_s::addFiscalSimpleLeftLineToCtx({"y"}, PR_FISCAL_RECEIPT_NUMBER);
  // A format id outside the table yields line id 0, yet the line is still appended.
  PrintoutCtx_s::addFiscalSimpleLeftLineToCtx({"z"}, static_cast<pr_FiscalFormatId>(500));
  ASSERT_EQ(ctx.lines.size(), 3u);
  EXPECT_EQ(ctx.lines[0].id, 14u);
  EXPECT_EQ(textOf(ctx.lines[0]), "  x  ");
  // Laid out on the generic width whichever id numbers the line.
  EXPECT_EQ(ctx.lines[1].id, 76u);
  EXPECT_EQ(textOf(ctx.lines[1]), "y" + blanks(30));
  EXPECT_EQ(ctx.lines[2].id, 0u);
}

TEST_F(PrintoutCtxTest, TextIsCutTo64BytesAndZeroFilled) {
  PrintoutCtx_s ctx;
  const std::string sixtyFour(64, 'x');
  PrintoutCtx_s::addStandardSimpleUnformattedLineToCtx({sixtyFour});
  // The two extra bytes are cut, leaving the same 64 x's as the line before.
  PrintoutCtx_s::addStandardSimpleUnformattedLineToCtx({sixtyFour + "YZ"});
  // The first text already fills 64 bytes, so the separator and "tail" are cut entirely.
  PrintoutCtx_s::addFiscalSimpleTwoTextsLineToCtx({sixtyFour, "tail"}, PR_FISCAL_GENERIC);
  PrintoutCtx_s::addStandardSimpleUnformattedLineToCtx({"short"});
  // A NUL inside a value ends the text: nothing after it may reach the host.
  PrintoutCtx_s::addStandardSimpleUnformattedLineToCtx({std::string("ab\0cd", 5)});
  ASSERT_EQ(ctx.lines.size(), 5u);
  EXPECT_EQ(textOf(ctx.lines[0]), sixtyFour);
  EXPECT_EQ(textOf(ctx.lines[1]), sixtyFour);
  EXPECT_EQ(textOf(ctx.lines[2]), sixtyFour);
  EXPECT_EQ(textOf(ctx.lines[3]), "short");
  EXPECT_EQ(textOf(ctx.lines[4]), "ab");
  // Every line, whether cut or short, must hold zeros from its terminator to the end of the array.
  for (const pr_Line& line : ctx.lines) EXPECT_TRUE(zeroFilledAfterText(line));
}

// With every context width at 0, each aligned adder still appends a line whose text is cut to
// nothing; for example, left-aligned "ab" on width 0 gives "".
TEST_F(PrintoutCtxTest, LengthZeroGivesEmptyAlignedLinesThatAreStillAdded) {
  PrintoutCtx_s ctx;
  ctx.normalLineLen = 0;
  ctx.smallLineLen = 0;
  ctx.bigLineLen = 0;
  for (const AdderCase& c : kAdders) {
    // Fiscal cases take their width from FiscalFormat, not the context, and the unformatted case
    // uses no width, so neither would show the zero-width cut.
    if (c.idKind == IdKind::Fiscal || c.add == &PrintoutCtx_s::addStandardSimpleUnformattedLineToCtx) {
      continue;
    }
    const std::size_t before = ctx.lines.size();
    c.add(RawLineTexts("ab", "cd", "ef"));
    ASSERT_EQ(ctx.lines.size(), before + 1) << c.operation;
    EXPECT_EQ(textOf(ctx.lines.back()), "") << c.operation;
  }
}

TEST_F(PrintoutCtxTest, LinesAfterTheOnlyContextIsGoneAreDropped) {
  auto ctx = std::make_unique<PrintoutCtx_s>();
  ctx.reset();
  // Destroying the only bound context clears every registered adder, so none keeps a pointer to
  // it.
  for (const auto* adder : zq::app::printouts::allLineAdders()) EXPECT_EQ(adder->getCtx(), nullptr);
  // Under the sanitizer a write into the destroyed context would be caught.
  for (const AdderCase& c : kAdders) c.add(RawLineTexts("ab", "cd", "ef"));
  // A later context starts empty, so the dropped lines were not held back for it.
  PrintoutCtx_s next;
  EXPECT_TRUE(next.lines.empty());
}

TEST_F(PrintoutCtxTest, NewestContextReceivesLinesUntilItIsDestroyed) {
  PrintoutCtx_s older;
  auto newer = std::make_unique<PrintoutCtx_s>();
  PrintoutCtx_s::addStandardSimpleLeftLineToCtx({"n"});
  EXPECT_TRUE(older.lines.empty());
  EXPECT_EQ(newer->lines.size(), 1u);

  newer.reset();  // the older one is not rebound by itself
  // With no context bound, the line is discarded; the surviving older context does not receive it.
  PrintoutCtx_s::addStandardSimpleLeftLineToCtx({"dropped"});
  EXPECT_TRUE(older.lines.empty());
}

// Destroying a context that is not the bound one leaves the binding on the newer context.
TEST_F(PrintoutCtxTest, DestroyingAnUnboundContextKeepsTheBinding) {
  auto older = std::make_unique<PrintoutCtx_s>();
  PrintoutCtx_s newer;
  older.reset();
  PrintoutCtx_s::addStandardSimpleLeftLineToCtx({"a"});
  PrintoutCtx_s::addFiscalSimpleLeftLineToCtx({"b"}, PR_FISCAL_GENERIC);
  // Both the standard adder and the fiscal adder reached the newer context.
  EXPECT_EQ(newer.lines.size(), 2u);
}

// A printout's lines go to the context it is built on, laid out on its
// widths, whatever contexts are made or destroyed meanwhile; outside the
// printout the adders follow the newest context again.
TEST_F(PrintoutCtxTest, APrintoutsLinesStayOnItsContextWhileOthersComeAndGo) {
  PrintoutCtx_s older;
  // Widths differ from the defaults and from newer's, so the expected texts show which context
  // laid each line out.
  older.normalLineLen = 6;
  older.bigLineLen = 8;
  auto newer = std::make_unique<PrintoutCtx_s>();
  newer->normalLineLen = 20;
  std::unique_ptr<PrintoutCtx_s> madeMeanwhile;
  {
    // For the life of this object the adders write into older, even though older is not the newest
    // context.
    const zq::app::printouts::PrintoutLinesBinding printout(&older);
    PrintoutCtx_s::addStandardSimpleRightLineToCtx({"ab"});
    // A context created inside the scope does not take the binding.
    madeMeanwhile = std::make_unique<PrintoutCtx_s>();
    // Destroying newer, which the scope displaced, must not unbind older.
    newer.reset();
    PrintoutCtx_s::addStandardBigCenterLineToCtx({"ab"});
    PrintoutCtx_s::addFiscalSimpleUnformattedLineToCtx({"f"}, PR_FISCAL_GENERIC);
    EXPECT_TRUE(madeMeanwhile->lines.empty());
  }
  // Outside the scope the newest live context is madeMeanwhile, since newer is gone.
  PrintoutCtx_s::addStandardSimpleLeftLineToCtx({"n"});

  ASSERT_EQ(older.lines.size(), 3u);
  // Right alignment on older's width 6 gives 4 blanks then "ab"; the big center line on width 8
  // gets 3 blanks each side, and its id 1 is its index in older.
  EXPECT_EQ(textOf(older.lines[0]), "    ab");
  EXPECT_EQ(textOf(older.lines[1]), "   ab   ");
  EXPECT_EQ(older.lines[1].id, 1u);
  // The fiscal line takes the generic id 14 rather than its index 2.
  EXPECT_EQ(older.lines[2].id, 14u);
  ASSERT_EQ(madeMeanwhile->lines.size(), 1u);
  // madeMeanwhile keeps the default width 64, so "n" is padded with 63 blanks.
  EXPECT_EQ(textOf(madeMeanwhile->lines[0]), "n" + blanks(63));
}

TEST_F(PrintoutCtxTest, DestroyingAContextReleasesItsBatch) {
  int destroyed = 0;
  {
    PrintoutCtx_s ctx;
    // The context's batch owns the object it is reset with, so leaving the scope destroys the
    // context and, through it, the Batch exactly once.
    ctx.batch.reset(new zq::app::printouts::Batch(&destroyed));
  }
  EXPECT_EQ(destroyed, 1);
}

}  // namespace
