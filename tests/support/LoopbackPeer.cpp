#include "support/LoopbackPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <thread>

namespace zq::test {

namespace {

constexpr uint8_t kStx = 0x02;
constexpr uint8_t kEtx = 0x03;
constexpr uint8_t kEot = 0x04;
constexpr uint8_t kNak = 0x15;

double realTimeNow() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::string hex(const std::vector<uint8_t>& bytes) {
  std::string text;
  char digits[4];
  for (uint8_t b : bytes) {
    std::snprintf(digits, sizeof digits, "%02X ", b);
    text += digits;
  }
  if (!text.empty()) text.pop_back();
  return text;
}

}  // namespace

LoopbackPeer::LoopbackPeer() : LoopbackPeer(std::vector<PeerStep>()) {}

LoopbackPeer::LoopbackPeer(std::vector<PeerStep> script) : LoopbackPeer(std::move(script), 0) {}

LoopbackPeer::LoopbackPeer(std::vector<PeerStep> script, uint16_t port) : script_(script.begin(), script.end()) {
  listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (listenFd_ < 0) throw std::runtime_error("loopback peer: socket failed");
  const int on = 1;
  ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  // The kernel stamps arrivals only while some socket asks for it, and
  // starts doing so a moment after the first one does: asked for here, for
  // the peer's whole life, the stamps are there when its first request
  // comes, and stay while it changes connections.
  ::setsockopt(listenFd_, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  socklen_t length = sizeof address;
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listenFd_, 4) != 0 ||
      ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(listenFd_);
    throw std::runtime_error("loopback peer: cannot listen on 127.0.0.1");
  }
  port_ = ntohs(address.sin_port);
  worker_ = std::thread([this] { run(); });
}

LoopbackPeer::~LoopbackPeer() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  worker_.join();
  if (clientFd_ >= 0) ::close(clientFd_);
  ::close(listenFd_);
}

void LoopbackPeer::addStep(PeerStep step) {
  std::lock_guard<std::mutex> lock(mutex_);
  script_.push_back(std::move(step));
}

void LoopbackPeer::clearScript() {
  std::lock_guard<std::mutex> lock(mutex_);
  script_.clear();
}

int LoopbackPeer::connectionCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return connections_;
}

int LoopbackPeer::closedCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return closed_;
}

std::vector<uint8_t> LoopbackPeer::received() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return received_;
}

std::vector<std::vector<uint8_t>> LoopbackPeer::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

int LoopbackPeer::badLrcCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return badLrc_;
}

std::vector<std::string> LoopbackPeer::mismatches() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return mismatches_;
}

size_t LoopbackPeer::stepsDone() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return stepsDone_;
}

std::vector<RequestRecord> LoopbackPeer::requestRecords() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return records_;
}

std::string LoopbackPeer::lateness(const RequestRecord& record, uint32_t timeoutMs) {
  const double timeout = timeoutMs / 1000.0;
  char text[200];
  if (record.hungUp) {
    // The peer finds a hang-up no sooner than it comes, so one found within
    // the time-out of the earliest the request can have come came within
    // the time-out: the library did not wait.
    const std::optional<double> from = record.arrived ? record.arrived : record.earliest;
    if (from && *record.hungUp - *from < timeout) return "";
    if (*record.hungUp > record.read) {
      const double since = record.arrived ? *record.arrived : record.read;
      std::snprintf(text, sizeof text, "had not finished its answer when the library hung up, %.1f ms after the request %s",
                    (*record.hungUp - since) * 1000.0, record.arrived ? "came" : "was read");
    } else if (from) {
      std::snprintf(text, sizeof text,
                    "came to the request only after the library had hung up on it, %.1f ms after its previous answer",
                    (*record.hungUp - *from) * 1000.0);
    } else {
      std::snprintf(text, sizeof text, "came to the first request of a connection only after the library had hung up on it");
    }
    return text;
  }
  // Without the kernel's stamp, from the read: no sooner than the arrival.
  const double from = record.arrived ? *record.arrived : record.read;
  if (record.answered && *record.answered - from >= timeout) {
    std::snprintf(text, sizeof text, "answered %.1f ms after the request %s", (*record.answered - from) * 1000.0,
                  record.arrived ? "came" : "was read");
    return text;
  }
  return "";
}

std::optional<std::vector<uint8_t>> LoopbackPeer::unreadRequest() const {
  uint8_t peek[4096];
  const ssize_t count = ::recv(clientFd_, peek, sizeof peek, MSG_PEEK | MSG_DONTWAIT);
  std::vector<uint8_t> bytes = pending_;
  if (count > 0) bytes.insert(bytes.end(), peek, peek + count);
  const auto stx = std::find(bytes.begin(), bytes.end(), kStx);
  const auto etx = std::find(stx, bytes.end(), kEtx);
  // The frame is whole with the LRC after its ETX.
  if (etx == bytes.end() || etx + 1 == bytes.end()) return std::nullopt;
  return std::vector<uint8_t>(stx + 1, etx);
}

bool LoopbackPeer::libraryHungUp() const {
  pollfd watch = {clientFd_, POLLRDHUP, 0};
  return ::poll(&watch, 1, 0) > 0 && (watch.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

void LoopbackPeer::record(RequestRecord record) {
  std::lock_guard<std::mutex> lock(mutex_);
  records_.push_back(std::move(record));
  changed_.notify_all();
}

bool LoopbackPeer::stopping() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return stop_;
}

template <typename Predicate>
bool LoopbackPeer::waitUntil(Predicate predicate, int timeoutMs) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), predicate);
}

bool LoopbackPeer::waitForConnections(int count, int timeoutMs) const {
  return waitUntil([&] { return connections_ >= count; }, timeoutMs);
}

bool LoopbackPeer::waitForClosed(int count, int timeoutMs) const {
  return waitUntil([&] { return closed_ >= count; }, timeoutMs);
}

bool LoopbackPeer::waitForReceived(size_t byteCount, int timeoutMs) const {
  return waitUntil([&] { return received_.size() >= byteCount; }, timeoutMs);
}

bool LoopbackPeer::settle(int timeoutMs) const {
  // The second idle round from now began after this call: everything sent
  // before it has been answered or dropped by then.
  uint64_t seen;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    seen = idleRounds_;
  }
  return waitUntil([&] { return idleRounds_ >= seen + 2; }, timeoutMs);
}

bool LoopbackPeer::waitForSteps(size_t count, int timeoutMs) const {
  return waitUntil([&] { return stepsDone_ >= count; }, timeoutMs);
}

std::vector<uint8_t> LoopbackPeer::frame(const std::vector<uint8_t>& message) {
  std::vector<uint8_t> wire;
  wire.reserve(message.size() + 3);
  wire.push_back(kStx);
  uint8_t lrc = 0;
  for (uint8_t b : message) {
    wire.push_back(b);
    lrc ^= b;
  }
  wire.push_back(kEtx);
  lrc ^= kEtx;
  wire.push_back(lrc);
  return wire;
}

void LoopbackPeer::run() {
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stop_) return;
    }
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {clientFd_, POLLIN, 0}};
    const nfds_t count = clientFd_ >= 0 ? 2 : 1;
    // A short poll keeps the stop request noticed quickly.
    if (::poll(fds, count, 10) <= 0) {
      std::lock_guard<std::mutex> lock(mutex_);
      ++idleRounds_;
      changed_.notify_all();
      continue;
    }
    if (fds[0].revents & POLLIN) acceptClient();
    if (count == 2 && fds[1].revents != 0 && clientFd_ == fds[1].fd) readClient();
  }
}

void LoopbackPeer::acceptClient() {
  const int fd = ::accept(listenFd_, nullptr, nullptr);
  if (fd < 0) return;
  // Each write goes out at once: without this, the pieces of a split reply
  // wait for the library's delayed acknowledgement (40 ms on Linux), and
  // arrive later than the short time-outs the tests use.
  const int on = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  // The kernel's arrival time of each request, for answerTimes().
  ::setsockopt(fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
  // One terminal, one connection: a new one means the library has reconnected.
  if (clientFd_ >= 0) {
    // A request still unread there is one the library gave up on before the
    // peer came to it.
    if (std::optional<std::vector<uint8_t>> unread = unreadRequest()) {
      RequestRecord late;
      late.message = std::move(*unread);
      late.earliest = lastAnswer_;
      late.read = realTimeNow();
      late.hungUp = late.read;
      record(std::move(late));
    }
    closeClient();
  }
  clientFd_ = fd;
  pending_.clear();
  lastAnswer_.reset();
  std::lock_guard<std::mutex> lock(mutex_);
  ++connections_;
  changed_.notify_all();
}

void LoopbackPeer::closeClient() {
  ::shutdown(clientFd_, SHUT_RDWR);
  ::close(clientFd_);
  clientFd_ = -1;
  pending_.clear();
  std::lock_guard<std::mutex> lock(mutex_);
  ++closed_;
  changed_.notify_all();
}

void LoopbackPeer::readClient() {
  uint8_t chunk[512];
  iovec part{chunk, sizeof chunk};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
  msghdr message{};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  const ssize_t count = ::recvmsg(clientFd_, &message, 0);
  if (count <= 0) {
    if (count < 0 && errno == EINTR) return;
    closeClient();
    return;
  }
  lastArrival_.reset();
  for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
    if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS) {
      timespec arrival{};
      std::memcpy(&arrival, CMSG_DATA(c), sizeof arrival);
      lastArrival_ = static_cast<double>(arrival.tv_sec) + static_cast<double>(arrival.tv_nsec) * 1e-9;
    }
  }
  pending_.insert(pending_.end(), chunk, chunk + count);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    received_.insert(received_.end(), chunk, chunk + count);
    changed_.notify_all();
  }
  // A hang-up that came in before the request was read is joined to it in
  // the socket, and the read carries the hang-up's stamp, not the request's:
  // one that is there once the read is done leaves the arrival unknown.
  cutFrames(libraryHungUp());
}

void LoopbackPeer::cutFrames(bool hungUpFirst) {
  for (;;) {
    size_t start = 0;
    while (start < pending_.size() && pending_[start] != kStx) ++start;
    size_t etx = start;
    while (etx < pending_.size() && pending_[etx] != kEtx) ++etx;
    if (start >= pending_.size() || etx + 1 >= pending_.size()) {
      // Bytes before an STX are control bytes or noise, already recorded.
      pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(start));
      return;
    }
    const std::vector<uint8_t> message(pending_.begin() + static_cast<std::ptrdiff_t>(start) + 1,
                                       pending_.begin() + static_cast<std::ptrdiff_t>(etx));
    uint8_t lrc = kEtx;
    for (uint8_t b : message) lrc ^= b;
    const bool lrcOk = lrc == pending_[etx + 1];
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(etx) + 2);

    std::optional<PeerStep> step;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      requests_.push_back(message);
      if (!lrcOk) ++badLrc_;
      if (!script_.empty()) {
        step = std::move(script_.front());
        script_.pop_front();
      }
      if (step && step->expect && *step->expect != message) {
        mismatches_.push_back("step " + std::to_string(stepsDone_) + ": expected [" + hex(*step->expect) +
                              "], received [" + hex(message) + "]");
      }
    }
    RequestRecord request;
    request.message = message;
    request.read = realTimeNow();
    if (!hungUpFirst) request.arrived = lastArrival_;
    request.earliest = lastAnswer_;
    if (hungUpFirst) request.hungUp = request.read;
    bool ends = false;
    if (step) {
      const Performed performed = perform(*step);
      // A silent step has no answer for the library to have left before.
      if (!performed.connected && !step->silent && !request.hungUp) request.hungUp = performed.at;
      if (performed.answered && !request.hungUp) {
        request.answered = lastAnswer_ = performed.at;
        request.reply = step->reply;
      }
      ends = performed.ends;
    }
    record(std::move(request));
    if (step) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        ++stepsDone_;
        changed_.notify_all();
      }
      // Closed only now that the step is recorded and counted: a test that
      // waited for the close of a terminal that hangs up finds the step done.
      if (ends && clientFd_ >= 0) closeClient();
      stall(step->stallAfterMs);
    }
    if (clientFd_ < 0) return;
  }
}

LoopbackPeer::Performed LoopbackPeer::perform(const PeerStep& step) {
  bool connected = step.floodMs <= 0 || step.flood.empty() || sendFlood(step.flood, step.floodMs);

  std::vector<uint8_t> wire = step.strayBefore;
  if (step.nakBefore) wire.push_back(kNak);
  if (!step.silent) {
    std::vector<uint8_t> reply = frame(step.reply);
    if (step.badLrc) reply.back() ^= 0xFF;
    wire.insert(wire.end(), reply.begin(), reply.end());
  }
  if (step.eotAfter) wire.push_back(kEot);
  wire.insert(wire.end(), step.rawAfter.begin(), step.rawAfter.end());

  // A drip is a split into single bytes.
  const size_t piece = step.dripMs > 0 ? 1 : step.splitChunk;
  const int pauseMs = step.dripMs > 0 ? step.dripMs : step.splitPauseMs;
  const size_t last = piece == 0 || wire.empty() ? 0 : (wire.size() - 1) / piece * piece;
  for (size_t offset = 0; connected && offset < wire.size(); offset += piece == 0 ? wire.size() : piece) {
    if (offset > 0 && !pause(pauseMs)) connected = false;
    // The hang-up goes out with the last bytes, in one segment: a terminal
    // that hangs up right after its answer, however late this thread comes
    // to the close, so the library never sees the answer without it.
    if (offset == last && step.dropAfter) holdBack();
    const size_t length = piece == 0 ? wire.size() : std::min(piece, wire.size() - offset);
    connected = connected && sendAll(wire.data() + offset, length);
  }
  const bool hangUp = connected && step.dropAfter;
  if (hangUp) ::shutdown(clientFd_, SHUT_WR);
  const double at = realTimeNow();
  return Performed{connected, connected && !step.silent, !connected || hangUp, at};
}

void LoopbackPeer::holdBack() {
  const int on = 1;
  ::setsockopt(clientFd_, IPPROTO_TCP, TCP_CORK, &on, sizeof on);
}

void LoopbackPeer::stall(int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until && !stopping()) {
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
        until - std::chrono::steady_clock::now(), std::chrono::milliseconds(10)));
  }
}

bool LoopbackPeer::sendAll(const uint8_t* data, size_t length) {
  while (length > 0 && clientFd_ >= 0) {
    const ssize_t sent = ::send(clientFd_, data, length, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    data += sent;
    length -= static_cast<size_t>(sent);
  }
  return clientFd_ >= 0;
}

bool LoopbackPeer::pause(int ms) {
  // Watches the connection meanwhile: a library that hung up ends the step.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return true;
    if (stopping()) return false;
    pollfd watch = {clientFd_, POLLRDHUP, 0};
    if (::poll(&watch, 1, static_cast<int>(std::min<long>(left.count(), 10))) > 0) return false;
  }
}

bool LoopbackPeer::sendFlood(const std::vector<uint8_t>& pattern, int forMs) {
  // The pattern over and over, 64 bytes or more every millisecond: a steady
  // stream in which every receive finds something new, for forMs or until
  // the library hangs up.
  std::vector<uint8_t> block;
  while (block.size() < 64) block.insert(block.end(), pattern.begin(), pattern.end());
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(forMs);
  while (std::chrono::steady_clock::now() < until) {
    if (!sendAll(block.data(), block.size()) || !pause(1)) return false;
  }
  return true;
}

}  // namespace zq::test
