// Tells whether the requests of a purchase are ones the protocol sends for
// the replies the terminal gave, when those replies may have been damaged on
// the way.
//
// A purchase sends the requests of its clean script (purchaseScript): status
// reads, the start request of the kind and amount the host set, the end-data
// read. A damaged reply may still be well-formed and say what the clean
// script never says: a status reply that now shows a prompt, an application
// error or a reconciliation the terminal needs. The library then owes the
// terminal an answer, a data input request, and the judge takes it: after
// that status reply and before the next status read, once, with the prompt
// number the library holds and an answer of the form the protocol gives
// for that status. The status reads before the start request answer
// nothing: a terminal that is not idle there ends the purchase.
//
// Anything else fails: a request the purchase never sends, a start request
// of another kind or amount, an answer that no status asked for, or one the
// status does not take.
//
//   PurchaseJudge judge(purchaseScript(sale));   // one for the whole run
//   ... a transaction against the terminal ...
//   const std::string wrong = judge.judge(terminal.requestRecords(), recordsBefore);
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/LoopbackPeer.h"

namespace zq::test {

class PurchaseJudge {
 public:
  using Bytes = std::vector<uint8_t>;

  // The forms of answer the protocol gives a status that asks for one.
  enum class AnswerForm {
    Decline,  // the "no" answer only: the transaction is interrupted
    YesNo,    // the "yes" or the "no" answer
    Index,    // a chosen index of one to four digits, or the "no" answer
    Text,     // what the host typed, without the link's control bytes
  };

  explicit PurchaseJudge(const std::vector<PeerStep>& clean);

  // The requests of one transaction, records[from] on, in the order the
  // terminal came to them: an empty text when each is one the purchase
  // sends there, else what is wrong with the first that is not. The prompt
  // numbers of the status replies are kept for later transactions, whose
  // answers may carry one of them.
  std::string judge(const std::vector<RequestRecord>& records, size_t from);

  // The form of the answer a raw status asks for inside a transaction;
  // none when the library answers it with no request of its own.
  static std::optional<AnswerForm> answerFor(uint32_t rawStatus);

  // Answers admitted so far; the statuses of a clean purchase ask for none.
  int answersAdmitted() const { return answersAdmitted_; }

 private:
  // A status reply that asks for an answer, not answered yet.
  struct Owed {
    uint32_t rawStatus;
    AnswerForm form;
    std::optional<uint32_t> prompt;  // the reply's own prompt number
  };

  bool isPurchaseRequest(const Bytes& request) const;
  std::string judgeAnswer(const Bytes& request, const Owed& owed) const;

  std::vector<Bytes> purchaseRequests_;
  Bytes statusRequest_;
  Bytes startRequest_;
  std::string cashRegister_;  // the field as the status read carries it
  // Every prompt number a status reply of the run has carried: the library
  // answers with the last one it read, which is one of these.
  std::set<uint32_t> promptsGiven_;
  int answersAdmitted_ = 0;
};

}  // namespace zq::test
