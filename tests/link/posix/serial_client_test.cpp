// The Linux serial client on a real pseudo-terminal, and its line settings as
// a termios record (a pseudo-terminal refuses 7-bit and parity settings, so
// the mapping is checked on the record itself).
#include <gtest/gtest.h>

#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>

#include "link/posix/SerialClient.h"
#include "tests/link/LinkLogRecorder.h"
#include "tests/link/ScriptedComm.h"

namespace zq::test {
namespace {

using app::comm::CommResult;
using app::comm::SerialClient;
namespace errors = app::comm::errors;

// A quiet line is reported as DEVICE_ERROR with a connection error code, not as DEVICE_TIMEOUT.
const CommResult kReadTimeout(CommResult::DEVICE_ERROR, errors::DEVICE_CONN_ERROR, "COM read timeout");

// The terminal's end of the line is the pseudo-terminal's master side.
struct Pty : ::testing::Test {
  // openpty writes the slave's device path into name; the client then opens that path like a
  // serial port. The master side plays the terminal.
  Pty() {
    char name[128] = {};
    EXPECT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    path = name;
  }
  ~Pty() override {
    ::close(master);
    ::close(slave);
  }
  void terminalSends(const Bytes& bytes) const {
    ASSERT_EQ(::write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Loops because a read on the master may return fewer bytes than asked. It stops early only on
  // end or error, and then returns what it got, so a short line fails the comparison.
  Bytes terminalReads(size_t count) const {
    Bytes bytes(count);
    size_t got = 0;
    while (got < count) {
      const ssize_t n = ::read(master, bytes.data() + got, count - got);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    return bytes;
  }
  int master = -1;
  int slave = -1;
  std::string path;
};

// 100 bytes are waiting. The first receive returns bytes 0 to 63 and the second the remaining 36,
// in order.
TEST_F(Pty, EachReceiveTakesAtMost64Bytes) {
  SerialClient client(path, COMM_8N1, COMM_BAUD_115200, 200);
  ASSERT_EQ(client.open(), CommResult());
  Bytes hundred(100);
  for (size_t i = 0; i < hundred.size(); ++i) hundred[i] = static_cast<uint8_t>(i);
  terminalSends(hundred);

  Bytes first, second;
  ASSERT_EQ(client.recv(first), CommResult());
  ASSERT_EQ(client.recv(second, 200), CommResult());
  EXPECT_EQ(first, Bytes(hundred.begin(), hundred.begin() + 64));
  EXPECT_EQ(second, Bytes(hundred.begin() + 64, hundred.end()));
}

// Both the default wait and an explicit 20 ms wait end in the same error.
TEST_F(Pty, AQuietLineIsAReadTimeoutError) {
  SerialClient client(path, COMM_8N1, COMM_BAUD_9600, 50);
  ASSERT_EQ(client.open(), CommResult());
  Bytes data;
  EXPECT_EQ(client.recv(data), kReadTimeout);
  EXPECT_EQ(client.recv(data, 20), kReadTimeout);
}

TEST_F(Pty, SentBytesReachTheLine) {
  SerialClient client(path, COMM_8N1, COMM_BAUD_9600, 200);
  ASSERT_EQ(client.open(), CommResult());
  // 300 bytes, far more than one 64-byte receive chunk, must all reach the terminal in order from
  // a single send.
  Bytes frame(300);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i * 7);
  EXPECT_EQ(client.send(frame), CommResult());
  EXPECT_EQ(terminalReads(frame.size()), frame);
}

// A default time-out of 0 is stored as 10 ms.
TEST_F(Pty, OpenWithTimeoutZeroWaitsTenMillisecondsAndCloseIsLogged) {
  LinkLogRecorder log;
  SerialClient client(path, COMM_8N1, COMM_BAUD_9600, 0);
  ASSERT_EQ(client.open(), CommResult());
  EXPECT_EQ(client.getDefaultTimeout(), 10u);
  EXPECT_TRUE(log.contains("Connection established " + path));
  Bytes data;
  EXPECT_EQ(client.recv(data), kReadTimeout);
  client.close();
  EXPECT_FALSE(client.isOpen());
  EXPECT_TRUE(log.contains("Closing " + path));
}

// A device that is missing, or that opens but takes no line settings, is
// no terminal line.
TEST(SerialClient, AMissingOrUnconfigurableDeviceIsAnOpenError) {
  // /dev/null opens but refuses terminal settings. Both devices end in the same open error and
  // leave the client closed.
  for (const char* device : {"/dev/zq-no-such-port", "/dev/null"}) {
    SCOPED_TRACE(device);
    SerialClient client(device, COMM_8N1, COMM_BAUD_9600, 100);
    EXPECT_EQ(client.open(), CommResult(CommResult::DEVICE_ERROR, errors::DEVICE_CONN_ERROR, "COM open error"));
    EXPECT_FALSE(client.isOpen());
  }
}

TEST(SerialClient, CharacterFormatsMapOntoTheControlFlags) {
  struct Case {
    comm_SerialDataMode mode;
    tcflag_t size;
    bool parity;
    bool odd;
  };
  const Case cases[] = {
      {COMM_8N1, CS8, false, false},
      {COMM_7E1, CS7, true, false},
      {COMM_7O1, CS7, true, true},
      {COMM_7N1, CS7, false, false},
      {static_cast<comm_SerialDataMode>(9), CS8, false, false},  // unknown: never 5-bit characters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    termios t;
    // Every bit starts set, so each flag the mapping leaves set shows up as a failure.
    std::memset(&t, 0xFF, sizeof t);  // every flag set: the mapping must clear what it does not want
    SerialClient::configureTermios(t, c.mode, COMM_BAUD_38400);
    EXPECT_EQ(t.c_cflag & CSIZE, c.size);
    EXPECT_EQ((t.c_cflag & PARENB) != 0, c.parity);
    EXPECT_EQ((t.c_cflag & PARODD) != 0, c.odd);
    EXPECT_EQ(t.c_cflag & (CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(t.c_cflag & (CREAD | CLOCAL), static_cast<tcflag_t>(CREAD | CLOCAL));
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF | IXANY), 0u);
    EXPECT_EQ(t.c_oflag, 0u);
    EXPECT_EQ(t.c_lflag, 0u);
    // VMIN 0 with VTIME 5 makes a read return once any byte is there, or after half a second
    // (VTIME counts tenths of a second) with none.
    EXPECT_EQ(t.c_cc[VMIN], 0);
    EXPECT_EQ(t.c_cc[VTIME], 5);
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B38400));
  }
}

// 56000 has no Linux speed constant and becomes B57600, with a log line saying so. An unknown
// index leaves the B4800 set beforehand.
TEST(SerialClient, BaudIndexesMapOntoLinuxSpeeds) {
  struct Case {
    comm_SerialBaudrate baud;
    speed_t speed;
  };
  const Case cases[] = {
      {COMM_BAUD_9600, B9600},     {COMM_BAUD_19200, B19200}, {COMM_BAUD_38400, B38400},
      {COMM_BAUD_56000, B57600},   {COMM_BAUD_57600, B57600}, {COMM_BAUD_115200, B115200},
      {static_cast<comm_SerialBaudrate>(6), B4800},  // unknown: the port's speed stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.baud));
    termios t{};
    cfsetspeed(&t, B4800);
    SerialClient::configureTermios(t, COMM_8N1, c.baud);
    EXPECT_EQ(cfgetispeed(&t), c.speed);
    EXPECT_EQ(cfgetospeed(&t), c.speed);
  }
  LinkLogRecorder log;
  termios t{};
  SerialClient::configureTermios(t, COMM_8N1, COMM_BAUD_56000);
  EXPECT_TRUE(log.contains("Baud 56000 not supported"));
}

// A host that passes a speed or a format where the code goes gets ECR_OK, so
// the communication log is where it learns that its value was not taken.
TEST(SerialClient, UnknownCodesAreWarnedOf) {
  const struct {
    comm_SerialDataMode mode;
    comm_SerialBaudrate baud;
    const char* warning;
  } cases[] = {
      {COMM_8N1, static_cast<comm_SerialBaudrate>(9600), "Unknown serial baud rate index 9600, keeping the port's speed"},
      {COMM_8N1, static_cast<comm_SerialBaudrate>(-1), "Unknown serial baud rate index -1, keeping the port's speed"},
      {static_cast<comm_SerialDataMode>(4), COMM_BAUD_9600, "Unknown serial data mode 4, using 8N1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.warning);
    LinkLogRecorder log;
    termios t{};
    SerialClient::configureTermios(t, c.mode, c.baud);
    EXPECT_TRUE(log.contains(c.warning));
    // Exactly one log text: the warning, and nothing more for the same call.
    EXPECT_EQ(log.texts().size(), 1u);
  }
}

}  // namespace
}  // namespace zq::test
