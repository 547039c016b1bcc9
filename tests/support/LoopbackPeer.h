// A scripted terminal on a real loopback socket, for tests that drive the
// library's TCP link.
//
// The peer listens on 127.0.0.1 with a port of the system's choice (port()),
// accepts one connection at a time (a new connection replaces the old one, as
// when the library reconnects) and cuts STX .. ETX LRC frames from what it
// receives. Each received frame consumes the next step of the script: the
// peer compares the frame's message with the step's expected request, then
// answers as the step says. Frames that arrive after the script has run out
// are recorded and not answered. Bytes outside frames (EOT, NAK from the
// library) are only recorded.
//
//   LoopbackPeer peer;
//   PeerStep status;
//   status.expect = bytes("20");            // request message, without framing
//   status.reply = bytes("20000");          // framed by the peer
//   status.splitChunk = 3;                  // a fault: the reply in pieces
//   peer.addStep(status);
//   ... connect the library to 127.0.0.1:peer.port(), exchange ...
//   EXPECT_TRUE(peer.mismatches().empty());
//
// Everything the peer records can be read from the test's thread while the
// peer runs; the wait functions block until a condition holds or a time-out.
// The library can act on an answer, and on a hang-up that goes out with it,
// before the peer has recorded the request and counted the step: a test
// waits for the steps (waitForSteps) rather than read them once the
// library's call has returned. The peer's own close of a connection is
// counted only after the step that ended it, so once waitForClosed holds,
// the steps of the closed connections are counted too. Bytes are counted
// as received (waitForReceived) before the peer cuts them into requests:
// settle() after it waits for the requests.
// A step stops sending as soon as the library has closed its connection
// (as a real line would), so a flood or a drip never outlasts the library's
// patience by more than a moment.
//
// The peer keeps, for every request, what a test needs to tell a terminal
// that was late from a library at fault (requestRecords(), lateness()): on a
// busy machine the peer's thread may come to a request after the library's
// time-out, which is not the library's doing.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zq::test {

// One exchange of the script: the request the peer expects and its answer.
// The flags inject the faults of a real line or terminal.
struct PeerStep {
  // Message the library should send (without STX, ETX and LRC); any message
  // is accepted when absent.
  std::optional<std::vector<uint8_t>> expect;
  // Message of the reply frame, which the peer frames itself (an empty message
  // gives the frame 02 03 03).
  std::vector<uint8_t> reply;

  // Faults, applied in this order on the wire:
  std::vector<uint8_t> flood;        // sent over and over before the reply (64 bytes a millisecond),
  int floodMs = 0;                   // for floodMs: a terminal streaming bytes that never form a frame
  std::vector<uint8_t> strayBefore;  // noise sent before the reply
  bool nakBefore = false;            // a NAK before the reply
  bool silent = false;               // no reply frame at all
  bool badLrc = false;               // the reply's LRC byte is wrong
  bool eotAfter = false;             // an EOT after the reply: the terminal ends the transmission
  std::vector<uint8_t> rawAfter;     // unframed bytes after the reply (data that follows a frame)
  size_t splitChunk = 0;             // above 0: everything above goes out in pieces of this size
  int splitPauseMs = 30;             // pause between the pieces
  int dripMs = 0;                    // above 0: everything goes out one byte at a time, this far apart
  bool dropAfter = false;            // close the connection once the step is done: the terminal hangs up
                                     // (its hang-up travels with the last bytes of the step)
  // Then the peer's thread is held up for this long, as a busy machine holds
  // it: the next request waits unread meanwhile.
  int stallAfterMs = 0;
};

// What became of one request of the library, by the peer's clock (seconds of
// the real-time clock, as the kernel stamps arrivals).
struct RequestRecord {
  std::vector<uint8_t> message;
  // The kernel's stamp of the request's arrival. Absent when the kernel gave
  // none, and when the library's hang-up had come in by the time the peer
  // read the request: the kernel then joins the two, and the stamp is the
  // hang-up's.
  std::optional<double> arrived;
  // When the peer read it (the latest it can have come).
  double read = 0;
  // The earliest the request can have come: when the last byte of the peer's
  // previous answer on the same connection went out (the library waits for
  // an answer before its next request). Absent for a connection's first.
  std::optional<double> earliest;
  // When the last byte of the answer went out; absent when no step answered,
  // the step was silent or the library had hung up first.
  std::optional<double> answered;
  // The message of that answer, as the step gave it (faults on the wire
  // aside); absent whenever `answered` is.
  std::optional<std::vector<uint8_t>> reply;
  // When the peer found that the library had hung up before the answer was
  // complete: it read the request only then, found it unread on a connection
  // the library had replaced, or saw the library leave in the middle of the
  // answer.
  std::optional<double> hungUp;
};

class LoopbackPeer {
 public:
  LoopbackPeer();
  explicit LoopbackPeer(std::vector<PeerStep> script);
  // On a given port (0: the system's choice), e.g. the port of a terminal
  // that was down a moment ago.
  LoopbackPeer(std::vector<PeerStep> script, uint16_t port);
  ~LoopbackPeer();
  LoopbackPeer(const LoopbackPeer&) = delete;
  LoopbackPeer& operator=(const LoopbackPeer&) = delete;

  uint16_t port() const { return port_; }

  // Appends a step to the script; safe while the peer runs.
  void addStep(PeerStep step);
  // Drops the steps not used yet (what is left of a transaction the library
  // abandoned), so the next transaction starts on a script of its own.
  void clearScript();

  // Connections accepted so far, and connections that have ended.
  int connectionCount() const;
  int closedCount() const;
  // Every byte received, over all connections, in arrival order.
  std::vector<uint8_t> received() const;
  // Messages of the frames received (a frame with a wrong LRC is recorded too).
  std::vector<std::vector<uint8_t>> requests() const;
  // Frames received whose LRC was wrong.
  int badLrcCount() const;
  // One text per frame that differed from its step's expectation.
  std::vector<std::string> mismatches() const;
  // Steps used up so far.
  size_t stepsDone() const;
  // One record for each request the peer came to, in that order: each frame
  // it cut, and each request it found unread on a connection the library
  // had replaced.
  std::vector<RequestRecord> requestRecords() const;
  // Empty when the peer kept to a library that waits `timeoutMs` for each
  // answer; otherwise how it was late. It was late when its answer was not
  // complete within the time-out of the request's arrival: it went out
  // later, or the library hung up before it was complete, even before the
  // peer had read the request. A library that hung up before its time-out can
  // have run out (measured from the request's arrival, or from the earliest
  // it can have come) gave up of its own accord, and the peer is not late.
  static std::string lateness(const RequestRecord& record, uint32_t timeoutMs);

  bool waitForConnections(int count, int timeoutMs) const;
  bool waitForClosed(int count, int timeoutMs) const;
  bool waitForReceived(size_t byteCount, int timeoutMs) const;
  bool waitForSteps(size_t count, int timeoutMs) const;
  // Waits until the peer has dealt with everything the library sent so far
  // (a whole round of its loop found nothing to do): what a late peer does
  // with it is then recorded, and it cannot use up a later script.
  bool settle(int timeoutMs) const;

  // STX, message, ETX, LRC: what a terminal puts on the wire.
  static std::vector<uint8_t> frame(const std::vector<uint8_t>& message);

 private:
  void run();
  void acceptClient();
  void readClient();
  void closeClient();
  void cutFrames(bool hungUpFirst);
  // How a step went: whether the library was still there at its end, whether
  // it answered, whether the connection ends with it (the library left, or
  // the step hangs up: its caller closes it), and when it was done.
  struct Performed {
    bool connected;
    bool answered;
    bool ends;
    double at;
  };
  Performed perform(const PeerStep& step);
  // TCP_CORK: what is sent from now on waits for the hang-up, to go out
  // with it.
  void holdBack();
  // Holds this thread up, as a busy machine does.
  void stall(int ms);
  // False once the library has closed the connection (or the peer stops).
  bool sendAll(const uint8_t* data, size_t length);
  bool sendFlood(const std::vector<uint8_t>& pattern, int forMs);
  bool pause(int ms);
  bool stopping() const;
  // The first frame of the library waiting unread on the connection, after
  // the bytes already taken from it.
  std::optional<std::vector<uint8_t>> unreadRequest() const;
  // Whether the library has closed the connection (its hang-up has come in).
  bool libraryHungUp() const;
  void record(RequestRecord record);
  template <typename Predicate>
  bool waitUntil(Predicate predicate, int timeoutMs) const;

  int listenFd_ = -1;
  int clientFd_ = -1;
  uint16_t port_ = 0;
  std::vector<uint8_t> pending_;  // bytes of the current connection not yet cut into frames
  std::optional<double> lastArrival_;  // kernel time stamp (s, real-time clock) of the latest bytes read
  std::optional<double> lastAnswer_;  // when the last answer on the connection went out

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  bool stop_ = false;
  std::deque<PeerStep> script_;
  size_t stepsDone_ = 0;
  int connections_ = 0;
  int closed_ = 0;
  int badLrc_ = 0;
  std::vector<uint8_t> received_;
  std::vector<std::vector<uint8_t>> requests_;
  std::vector<std::string> mismatches_;
  std::vector<RequestRecord> records_;
  uint64_t idleRounds_ = 0;  // rounds of the worker's loop that found nothing to do

  std::thread worker_;
};

}  // namespace zq::test
