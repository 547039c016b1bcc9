#include "support/PurchaseJudge.h"

#include <algorithm>
#include <cstdio>

#include "support/TerminalSimulator.h"

namespace zq::test {

namespace {

using Bytes = PurchaseJudge::Bytes;
constexpr uint8_t FS = TerminalSimulator::FS;

// The library's two fixed answers, as the terminal reads them.
const std::string kYes = "\\n";
const std::string kNo = "\\e";

std::vector<std::string> fieldsOf(const Bytes& message) {
  std::vector<std::string> fields(1);
  for (uint8_t b : message) {
    if (b == FS) {
      fields.emplace_back();
    } else {
      fields.back().push_back(static_cast<char>(b));
    }
  }
  return fields;
}

bool digitsOnly(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool hexDigitsOnly(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

struct StatusReading {
  uint32_t rawStatus;
  std::optional<uint32_t> prompt;
};

// What the library can read from a reply to a status read: "20", a return
// code of zero in one or two digits, the status in one or two hex digits,
// then a prompt number of up to four digits (an empty field reads as 0).
// The judge reads no further. Characteristics the library refuses lead to
// no answer at all, and admitting an answer that never comes does no harm;
// refusing one the library rightly sends would.
std::optional<StatusReading> readStatusReply(const Bytes& reply) {
  const std::vector<std::string> fields = fieldsOf(reply);
  if (fields.size() < 3 || fields[0] != "20") return std::nullopt;
  const std::string& code = fields[1];
  if (code.empty() || code.size() > 2 || !digitsOnly(code) || code.find_first_not_of('0') != std::string::npos) {
    return std::nullopt;
  }
  const std::string& status = fields[2];
  if (status.empty() || status.size() > 2 || !hexDigitsOnly(status)) return std::nullopt;
  StatusReading reading{static_cast<uint32_t>(std::stoul(status, nullptr, 16)), std::nullopt};
  if (fields.size() > 3) {
    const std::string& prompt = fields[3];
    if (prompt.size() > 4 || !digitsOnly(prompt)) return std::nullopt;
    reading.prompt = prompt.empty() ? 0u : static_cast<uint32_t>(std::stoul(prompt));
  }
  return reading;
}

bool isDataInput(const Bytes& request) {
  return request.size() >= 3 && request[0] == '2' && request[1] == '3' && request[2] == FS;
}

bool takes(PurchaseJudge::AnswerForm form, const std::string& answer) {
  switch (form) {
    case PurchaseJudge::AnswerForm::Decline: return answer == kNo;
    case PurchaseJudge::AnswerForm::YesNo: return answer == kYes || answer == kNo;
    case PurchaseJudge::AnswerForm::Index:
      return answer == kNo || (!answer.empty() && answer.size() <= 4 && digitsOnly(answer));
    case PurchaseJudge::AnswerForm::Text:
      // FS cannot be there: it would have made a fifth field.
      return std::none_of(answer.begin(), answer.end(), [](char c) {
        return c == 0x02 || c == 0x03 || c == 0x04 || c == 0x06 || c == 0x15;
      });
  }
  return false;
}

std::string hexStatus(uint32_t rawStatus) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(rawStatus));
  return text;
}

}  // namespace

PurchaseJudge::PurchaseJudge(const std::vector<PeerStep>& clean) {
  for (const PeerStep& step : clean) {
    if (!step.expect) continue;
    purchaseRequests_.push_back(*step.expect);
    const std::vector<std::string> fields = fieldsOf(*step.expect);
    if (fields.size() == 2 && fields[0] == "20" && fields[1].size() == 1) {
      statusRequest_ = *step.expect;
      cashRegister_ = fields[1];
    } else if (fields[0] == "21") {
      startRequest_ = *step.expect;
    }
  }
}

std::optional<PurchaseJudge::AnswerForm> PurchaseJudge::answerFor(uint32_t rawStatus) {
  switch (rawStatus) {
    case 0x01:  // waiting for card, and the host declines it
    case 0x02:  // waiting for PIN, likewise
    case 0x80:  // the terminal's application error
    case 0x81:  // reconciliation needed
      return AnswerForm::Decline;
    case 0x05:  // signature (after the end-data read), copy
    case 0x0A:
      return AnswerForm::YesNo;
    case 0x0E:  // currency, selection
    case 0x15:
      return AnswerForm::Index;
    case 0x0B:  // authorisation code, user action, cashback, amount
    case 0x0C:
    case 0x0F:
    case 0x14:
      return AnswerForm::Text;
    default:
      return std::nullopt;
  }
}

bool PurchaseJudge::isPurchaseRequest(const Bytes& request) const {
  return std::find(purchaseRequests_.begin(), purchaseRequests_.end(), request) != purchaseRequests_.end();
}

std::string PurchaseJudge::judgeAnswer(const Bytes& request, const Owed& owed) const {
  const std::string sent = "sent [" + TerminalSimulator::escape(request) + "] for status " + hexStatus(owed.rawStatus);
  const std::vector<std::string> fields = fieldsOf(request);
  if (fields.size() != 4 || fields[1] != cashRegister_) {
    return sent + ", not a data input of this cash register";
  }
  const std::string& prompt = fields[2];
  if (owed.prompt) {
    if (prompt != std::to_string(*owed.prompt)) {
      return sent + ", not with the reply's prompt number " + std::to_string(*owed.prompt);
    }
  } else {
    const bool given = std::any_of(promptsGiven_.begin(), promptsGiven_.end(),
                                   [&](uint32_t number) { return prompt == std::to_string(number); });
    if (!given) return sent + ", with a prompt number no status reply gave";
  }
  if (!takes(owed.form, fields[3])) return sent + ", not an answer that status takes";
  return "";
}

std::string PurchaseJudge::judge(const std::vector<RequestRecord>& records, size_t from) {
  bool started = false;
  std::optional<Owed> owed;
  for (size_t i = from; i < records.size(); ++i) {
    const RequestRecord& record = records[i];
    const Bytes& request = record.message;
    if (isDataInput(request)) {
      if (!owed) return "sent [" + TerminalSimulator::escape(request) + "], an answer no status asked for";
      const std::string wrong = judgeAnswer(request, *owed);
      if (!wrong.empty()) return wrong;
      owed.reset();  // one answer to one status reply
      ++answersAdmitted_;
    } else if (!isPurchaseRequest(request)) {
      return "sent [" + TerminalSimulator::escape(request) + "], not what the host set";
    }

    // What the library can have read from the reply to this request.
    if (request == statusRequest_) {
      owed.reset();
      const std::optional<StatusReading> status = record.reply ? readStatusReply(*record.reply) : std::nullopt;
      if (!status) continue;
      if (status->prompt) promptsGiven_.insert(*status->prompt);
      const std::optional<AnswerForm> form = started ? answerFor(status->rawStatus) : std::nullopt;
      if (form) owed = Owed{status->rawStatus, *form, status->prompt};
    } else if (request == startRequest_ && record.reply) {
      started = true;
    }
  }
  return "";
}

}  // namespace zq::test
