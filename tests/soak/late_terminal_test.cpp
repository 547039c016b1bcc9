// How the soak tells a terminal that a busy machine made late from a library
// at fault: LoopbackPeer::lateness over the simulator's record of a request.
// Here the library's transport is driven by hand, so that it hangs up,
// reconnects or waits exactly as a case needs, while the simulator is made
// slow on purpose: held up before it reads the request (stallAfterMs on the
// step before) or sending its answer in pieces far apart.
//
// A case that expects "late" uses the soak's time-out; one that expects the
// library's doing judges with a time-out no load can reach, so that a busy
// machine cannot turn the one into the other.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "link/CommPlatform.h"
#include "soak/CaseName.h"
#include "support/PurchaseScript.h"
#include "support/TerminalSimulator.h"

namespace zq::test {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kSoakTimeoutMs = 100;
constexpr uint32_t kUnreachableTimeoutMs = 10000;
// Long enough past the library's hang-up after kSoakTimeoutMs that the
// request is read late, and short enough that it is read before a second
// time-out has passed: as on the loaded machine, where the kernel's stamp of
// the request then said it had just come.
constexpr int kHeldUpMs = 190;

// What the library does once its second request is out.
enum class Library {
  TakesTheAnswer,    // waits for the answer, then hangs up
  HangsUpAfter,      // waits waitMs, then hangs up
  ReconnectsAfter,   // waits waitMs, then hangs up and connects again
};

struct LateCase {
  const char* name;
  int stallMs;         // the simulator is held up this long before it reads the second request
  int answerPauseMs;   // above 0: the second answer goes out in two pieces this far apart
  Library library;
  int waitMs;
  uint32_t judgedTimeoutMs;
  bool late;
};

const LateCase kCases[] = {
    {"an answer at once", 0, 0, Library::TakesTheAnswer, 0, kUnreachableTimeoutMs, false},
    // The case a loaded machine showed: the library's hang-up comes in before
    // the simulator reads the request, and the kernel stamps the two as one.
    {"the request read only after the library hung up", kHeldUpMs, 0, Library::HangsUpAfter, kSoakTimeoutMs,
     kSoakTimeoutMs, true},
    {"the request found unread on a replaced connection", kHeldUpMs, 0, Library::ReconnectsAfter, kSoakTimeoutMs,
     kSoakTimeoutMs, true},
    {"an answer complete after the time-out", 0, 300, Library::TakesTheAnswer, 0, kSoakTimeoutMs, true},
    {"an answer cut short by the library's hang-up", 0, 1000, Library::HangsUpAfter, 2 * kSoakTimeoutMs,
     kSoakTimeoutMs, true},
    // A request unread and an answer under way again, with a library that
    // gives up long before its time-out: its own doing.
    {"a library that hung up before its time-out, the request unread", kHeldUpMs, 0, Library::HangsUpAfter, 50,
     kUnreachableTimeoutMs, false},
    {"a library that hung up before its time-out, the answer under way", 0, 1000, Library::HangsUpAfter, 50,
     kUnreachableTimeoutMs, false},
};

class LateTerminal : public ::testing::TestWithParam<LateCase> {};

TEST_P(LateTerminal, IsToldFromALibraryAtFault) {
  const LateCase& c = GetParam();
  TerminalSimulator terminal;
  PeerStep first = TerminalSimulator::step(statusRequest(), statusReply(0x00));
  first.stallAfterMs = c.stallMs;
  PeerStep second = TerminalSimulator::step(statusRequest(), statusReply(0x00));
  if (c.answerPauseMs > 0) {
    second.splitChunk = TerminalSimulator::frame(second.reply).size() / 2;
    second.splitPauseMs = c.answerPauseMs;
  }
  terminal.addStep(first);
  terminal.addStep(second);

  const auto link = app::comm::makeTcpClient("127.0.0.1", terminal.port(), kUnreachableTimeoutMs);
  ASSERT_TRUE(link->open().isOk());
  const Bytes request = TerminalSimulator::frame(statusRequest());
  ASSERT_TRUE(link->send(request).isOk());
  Bytes answer;
  ASSERT_TRUE(link->recv(answer).isOk());
  ASSERT_EQ(answer, TerminalSimulator::frame(statusReply(0x00)));
  // The next request right away, as the library sends it.
  ASSERT_TRUE(link->send(request).isOk());
  switch (c.library) {
    case Library::TakesTheAnswer:
      ASSERT_TRUE(terminal.waitForSteps(2, 10000));
      link->close();
      break;
    case Library::HangsUpAfter:
      std::this_thread::sleep_for(std::chrono::milliseconds(c.waitMs));
      link->close();
      break;
    case Library::ReconnectsAfter:
      std::this_thread::sleep_for(std::chrono::milliseconds(c.waitMs));
      link->close();
      ASSERT_TRUE(link->open().isOk());
      break;
  }
  ASSERT_TRUE(terminal.waitForConnections(c.library == Library::ReconnectsAfter ? 2 : 1, 10000));
  ASSERT_TRUE(terminal.settle(10000));

  const std::vector<RequestRecord> records = terminal.requestRecords();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].message, statusRequest());
  EXPECT_EQ(LoopbackPeer::lateness(records[0], kUnreachableTimeoutMs), "");
  const std::string lateness = LoopbackPeer::lateness(records[1], c.judgedTimeoutMs);
  EXPECT_EQ(!lateness.empty(), c.late) << lateness;
  link->close();
}

INSTANTIATE_TEST_SUITE_P(Cases, LateTerminal, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LateCase>& info) {
                           return zq::test::caseName(info.param.name);
                         });

}  // namespace
}  // namespace zq::test
