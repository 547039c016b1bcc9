/*
 * Runs a serial port on POSIX as a non-blocking file descriptor: it opens the port, sets it raw
 * with the requested character format and speed, and sends and receives through it. A receive is
 * two calls in order: prepareComHandleForReceive polls for input and keeps the result in
 * lastSelect, and tryToReceiveData then reads or reports a time-out or failure from it. A send
 * writes until every byte is out, waiting on POLLOUT when the output queue is full.
 */
#include "link/posix/SerialClient.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/zumbra_log.h"
#include "link/posix/PollWait.h"

namespace zq::app::comm {

SerialClient::SerialClient(const std::string& portName_, comm_SerialDataMode dataMode_,
                           comm_SerialBaudrate baudrate_, uint32_t timeoutMs)
    : SerialClientInterface(portName_, dataMode_, baudrate_, timeoutMs), fd(-1), lastSelect(0) {}

SerialClient::~SerialClient() { close(); }

bool SerialClient::isOpen() const { return fd >= 0; }

void SerialClient::closeInternal() {
  ::close(fd);
  // Resetting to -1 makes isOpen false after the close.
  fd = -1;
  logCommInfo("Closing %s", portName.c_str());
}

void SerialClient::tryToOpenComPort() {
  close();
  // O_NOCTTY: the terminal line must never become the host's controlling tty.
  fd = ::open(portName.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) fd = -1;
}

// Starts from the port's current settings, or from zeros when tcgetattr failed, and rebuilds the
// raw mode, the character format and the speed on them.
void SerialClient::configureTermios(termios& settings, comm_SerialDataMode mode, comm_SerialBaudrate baud) {
  ::cfmakeraw(&settings);
  settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXANY | IXOFF);
  settings.c_oflag = 0;
  settings.c_lflag = 0;
  // VTIME counts tenths of a second; with VMIN 0 a read never waits for a minimum count of bytes.
  settings.c_cc[VTIME] = 5;
  settings.c_cc[VMIN] = 0;

  settings.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS | CSIZE | CSTOPB);
  settings.c_cflag |= CREAD | CLOCAL;
  switch (mode) {
    case COMM_7E1:
      settings.c_cflag |= CS7 | PARENB;
      settings.c_cflag &= ~static_cast<tcflag_t>(PARODD);
      break;
    case COMM_7O1:
      settings.c_cflag |= CS7 | PARENB | PARODD;
      break;
    case COMM_7N1:
      settings.c_cflag |= CS7;
      settings.c_cflag &= ~static_cast<tcflag_t>(PARENB | PARODD);
      break;
    case COMM_8N1:
      settings.c_cflag |= CS8;
      settings.c_cflag &= ~static_cast<tcflag_t>(PARENB | PARODD);
      break;
    default:
      // An unknown format would leave 5-bit characters; run the common 8N1.
      logCommWarn("Unknown serial data mode %d, using 8N1", static_cast<int>(mode));
      settings.c_cflag |= CS8;
      settings.c_cflag &= ~static_cast<tcflag_t>(PARENB | PARODD);
      break;
  }

  switch (baud) {
    case COMM_BAUD_9600:
      ::cfsetspeed(&settings, B9600);
      break;
    case COMM_BAUD_19200:
      ::cfsetspeed(&settings, B19200);
      break;
    case COMM_BAUD_38400:
      ::cfsetspeed(&settings, B38400);
      break;
    // 56000 is no termios speed; the nearest standard one, 57600, is used and the substitution is
    // logged.
    case COMM_BAUD_56000:
      logCommInfo("Baud 56000 not supported");
      ::cfsetspeed(&settings, B57600);
      break;
    case COMM_BAUD_57600:
      ::cfsetspeed(&settings, B57600);
      break;
    case COMM_BAUD_115200:
      ::cfsetspeed(&settings, B115200);
      break;
    default:
      // An unknown index keeps the port's speed; a host that passed a speed
      // itself (9600 for its index) learns of it here.
      logCommWarn("Unknown serial baud rate index %d, keeping the port's speed", static_cast<int>(baud));
      break;
  }
}

bool SerialClient::setCommConfig() {
  termios settings;
  std::memset(&settings, 0, sizeof settings);
  // A failed read of the settings is only logged; configuration goes on from the zeroed structure.
  if (::tcgetattr(fd, &settings) != 0) {
    logCommInfo("tcgetattr error %s", std::strerror(errno));
  }
  configureTermios(settings, dataMode, baudrate);
  ::tcflush(fd, TCIFLUSH);
  return ::tcsetattr(fd, TCSANOW, &settings) == 0;
}

void SerialClient::prepareComHandleForReceive() {
  // lastSelect keeps the poll result for the next tryToReceiveData: above 0 input is waiting, 0 is
  // a time-out, below 0 the poll failed.
  lastSelect = posix::waitFor(fd, POLLIN, posix::pollTimeout(currentTimeout));
}

CommResult SerialClient::tryToReceiveData(std::vector<uint8_t>& data) {
  if (lastSelect > 0) {
    uint8_t chunk[kMaxReadSize];
    // Never more than the caller has room for.
    const size_t wanted = std::min(sizeof chunk, receiveLimit());
    ssize_t count;
    do {
      count = ::read(fd, chunk, wanted);
    } while (count < 0 && errno == EINTR);
    if (count > 0) {
      data.insert(data.end(), chunk, chunk + count);
      return CommResult(CommResult::DEVICE_OK);
    }
    if (count < 0 && errno == EAGAIN) {
      return createCommResultWithError(errors::DEVICE_CONN_ERROR, "COM read timeout");
    }
    // A read of 0 bytes or any other error ends up here as a failure, not a time-out.
    return createCommResultWithError(errors::DEVICE_CONN_ERROR, "COM read fail");
  }
  if (lastSelect == 0) {
    return createCommResultWithError(errors::DEVICE_CONN_ERROR, "COM read timeout");
  }
  return createCommResultWithError(errors::DEVICE_CONN_ERROR, "COM read fail");
}

CommResult SerialClient::sendInternal(const std::vector<uint8_t>& data) {
  // Every byte goes out before the send counts as done. A full output queue
  // of the non-blocking port is waited out, bounded by the default time-out.
  size_t written = 0;
  while (written < data.size()) {
    const ssize_t count = ::write(fd, data.data() + written, data.size() - written);
    // errno is kept before fsync, which could overwrite it, so the checks below see the write's
    // own error.
    const int error = errno;
    ::fsync(fd);
    if (count > 0) {
      written += static_cast<size_t>(count);
      continue;
    }
    if (count < 0 && error == EINTR) continue;
    // A full queue (EAGAIN) is retried once the port becomes writable; a poll that times out or
    // fails ends the send with a write error.
    if (count < 0 && error == EAGAIN && posix::waitFor(fd, POLLOUT, posix::pollTimeout(defaultTimeout)) > 0) {
      continue;
    }
    return createCommResultWithError(errors::DEVICE_SEND_ERROR, "Write error");
  }
  return CommResult(CommResult::DEVICE_OK);
}

}  // namespace zq::app::comm
