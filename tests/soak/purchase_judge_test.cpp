// The soak's judge of requests on fixed records: a damaged status reply that
// still asks for an answer admits that answer, right after it and in the
// form its status takes; whatever the protocol does not send there still
// fails. The records are those of a clean purchase, each request with the
// reply it got, then changed as a row says.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "soak/CaseName.h"
#include "support/PurchaseJudge.h"
#include "support/PurchaseScript.h"
#include "support/TerminalSimulator.h"

namespace zq::test {
namespace {

using Bytes = std::vector<uint8_t>;
using Records = std::vector<RequestRecord>;

// Of purchaseScript(): the status reads before the start, the start, the
// reads through the card's prompts to the end data, the card removal and
// the last read.
constexpr size_t kFirstRead = 0;
// Each index is a position in cleanRecords(), which holds one record per step of the script, so a
// row that inserts records moves every later index and the indices hold only for the one change
// each row makes.
constexpr size_t kStart = 3;
constexpr size_t kEndDataReady = 7;
constexpr size_t kCardRemoval = 9;
constexpr size_t kLastRead = 10;

// Fills only what this test gives the judge: the request, an answered time of zero so the record
// counts as answered, and the reply it got.
RequestRecord answered(const Bytes& request, const Bytes& reply) {
  RequestRecord record;
  record.message = request;
  record.answered = 0.0;
  record.reply = reply;
  return record;
}

// The answered time stays unset, as for the data input that ends most rows, which no reply
// follows.
RequestRecord unanswered(const Bytes& request) {
  RequestRecord record;
  record.message = request;
  return record;
}

// Dereferences each step's expected request, so every step of purchaseScript() must carry one.
Records cleanRecords() {
  Records records;
  for (const PeerStep& step : purchaseScript()) records.push_back(answered(*step.expect, step.reply));
  return records;
}

// A data input request: kind "23", cash register, prompt number, answer; in the rows "\\e" answers
// no and "\\n" answers yes.
Bytes dataInput(const std::string& cashRegister, const std::string& prompt, const std::string& answer) {
  return TerminalSimulator::fields({"23", cashRegister, prompt, answer});
}

// The reply of record `at` replaced, and requests put in after it.
void replyThen(Records& records, size_t at, const Bytes& reply, const std::vector<RequestRecord>& after = {}) {
  // Inserting at at + 1 puts the added requests right after the changed reply; with kLastRead on
  // eleven records that is the end, and with `after` empty only the reply changes.
  records[at].reply = reply;
  records.insert(records.begin() + static_cast<std::ptrdiff_t>(at) + 1, after.begin(), after.end());
}

// One row: a change to the clean records and the verdict expected of the judge on them.
struct JudgeCase {
  const char* what;
  std::function<void(Records&)> change;
  const char* verdict;  // empty: admitted; otherwise a part of the failure
};

const JudgeCase kCases[] = {
    {"a clean purchase", [](Records&) {}, ""},
    {"the last status turned to an application error, answered with no",
     [](Records& r) { replyThen(r, kLastRead, statusReply(0x80), {unanswered(dataInput("1", "4", "\\e"))}); }, ""},
    {"an application error under a return code of two digits",
     [](Records& r) {
       // The status byte 0x80 sits under the two-digit return code "00", and the answer must still
       // be admitted.
       replyThen(r, kLastRead, TerminalSimulator::fields({"20", "00", "80"}), {unanswered(dataInput("1", "4", "\\e"))});
     },
     ""},
    {"a reconciliation needed with a prompt of its own, answered with no",
     [](Records& r) {
       // The reply's prompt number 9 is the one the answer must name.
       replyThen(r, kEndDataReady, statusReply(0x81, 9, "0,0,,,"), {unanswered(dataInput("1", "9", "\\e"))});
     },
     ""},
    {"a copy question answered yes",
     [](Records& r) {
       replyThen(r, kCardRemoval, promptReply(0x0A, 5, "Copy?"), {unanswered(dataInput("1", "5", "\\n"))});
     },
     ""},
    {"a signature: the end data read, then the answer",
     [](Records& r) {
       // Here the end data read ("22", "1") comes between the signature prompt and its answer, and
       // the answer is still admitted.
       replyThen(r, kEndDataReady, promptReply(0x05, 6, "Signature OK?"),
                 {answered(TerminalSimulator::fields({"22", "1"}), purchaseEndDataReply(PurchaseDetails())),
                  unanswered(dataInput("1", "6", "\\e"))});
     },
     ""},
    {"a selection answered with an index",
     [](Records& r) {
       replyThen(r, kCardRemoval, promptReply(0x15, 4, "Pick,One,Two"), {unanswered(dataInput("1", "4", "2"))});
     },
     ""},
    {"an answer to an idle terminal",
     [](Records& r) { r.push_back(unanswered(dataInput("1", "4", "\\e"))); }, "an answer no status asked for"},
    {"an answer to a status read before the start",
     [](Records& r) { replyThen(r, kFirstRead, statusReply(0x80), {unanswered(dataInput("1", "4", "\\e"))}); },
     "an answer no status asked for"},
    {"yes to an application error",
     [](Records& r) { replyThen(r, kLastRead, statusReply(0x80), {unanswered(dataInput("1", "4", "\\n"))}); },
     "not an answer that status takes"},
    {"two answers to one status",
     [](Records& r) {
       // The first answer uses up what the status asked for, so the second is refused.
       replyThen(r, kLastRead, statusReply(0x80),
                 {answered(dataInput("1", "4", "\\e"), TerminalSimulator::fields({"23", "0"})),
                  unanswered(dataInput("1", "4", "\\e"))});
     },
     "an answer no status asked for"},
    {"the answer only after the next status read",
     [](Records& r) {
       // The prompt now sits on the card-removal reply, but the answer is appended after the last
       // status read, which asked for nothing.
       r[kCardRemoval].reply = promptReply(0x80, 4, "Error");
       r.push_back(unanswered(dataInput("1", "4", "\\e")));
     },
     "an answer no status asked for"},
    {"another prompt number than the reply's",
     [](Records& r) {
       // The answer names prompt 4 while the reply gave 7.
       replyThen(r, kCardRemoval, statusReply(0x80, 7, "0,0,,,"), {unanswered(dataInput("1", "4", "\\e"))});
     },
     "not with the reply's prompt number 7"},
    {"a prompt number no reply gave",
     [](Records& r) { replyThen(r, kLastRead, statusReply(0x80), {unanswered(dataInput("1", "9", "\\e"))}); },
     "with a prompt number no status reply gave"},
    {"another cash register",
     [](Records& r) { replyThen(r, kLastRead, statusReply(0x80), {unanswered(dataInput("2", "4", "\\e"))}); },
     "not a data input of this cash register"},
    {"an amount holding a NAK",
     [](Records& r) {
       // The numeric prompt 0x14 cannot take an answer holding the byte 0x15.
       replyThen(r, kCardRemoval, statusReply(0x14, 4, "1,10,n,,Amount"),
                 {unanswered(dataInput("1", "4", std::string("12\x15") + "3"))});
     },
     "not an answer that status takes"},
    {"an index of five digits",
     [](Records& r) {
       // Five digits are refused as an index.
       replyThen(r, kCardRemoval, promptReply(0x15, 4, "Pick,One"), {unanswered(dataInput("1", "4", "12345"))});
     },
     "not an answer that status takes"},
    {"a start request of another amount",
     [](Records& r) { r[kStart].message = TerminalSimulator::fields({"21", "1", "1", "1251", "", ""}); },
     "not what the host set"},
    {"a request the purchase never sends",
     [](Records& r) { r.insert(r.begin() + kCardRemoval, unanswered(TerminalSimulator::fields({"26", "1"}))); },
     "not what the host set"},
};

class PurchaseJudgeTest : public ::testing::TestWithParam<JudgeCase> {};

TEST_P(PurchaseJudgeTest, AdmitsWhatTheProtocolSendsThereAndNothingElse) {
  const JudgeCase& row = GetParam();
  Records records = cleanRecords();
  row.change(records);
  // Built from the clean script, as the soak builds its judge.
  PurchaseJudge judge(purchaseScript());
  // Judging from record 0 covers all records; the soak passes the count before a transaction
  // instead.
  const std::string verdict = judge.judge(records, 0);
  // An empty expected verdict needs the whole verdict to be empty; otherwise it only has to
  // contain the row's words, with the full text printed when it does not.
  if (*row.verdict == '\0') {
    EXPECT_EQ(verdict, "");
  } else {
    EXPECT_NE(verdict.find(row.verdict), std::string::npos) << verdict;
  }
}

// Each case is named by its row's words through caseName().
INSTANTIATE_TEST_SUITE_P(Records, PurchaseJudgeTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<JudgeCase>& info) { return caseName(info.param.what); });

}  // namespace
}  // namespace zq::test
