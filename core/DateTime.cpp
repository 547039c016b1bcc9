#include "core/DateTime.h"

#include <ctime>

namespace zq::app::utils {

namespace {

std::string formatNow(const char* format) {
  const std::time_t now = std::time(nullptr);
  // Into a time of its own: std::localtime shares one buffer with every
  // other thread of the process, the host's among them.
  std::tm local{};
#if defined(_WIN32)
  if (localtime_s(&local, &now) != 0) {
#else
  if (localtime_r(&now, &local) == nullptr) {
#endif
    return std::string();
  }
  char buffer[80] = {0};
  if (std::strftime(buffer, sizeof buffer, format, &local) == 0) {
    return std::string();
  }
  return std::string(buffer);
}

}  // namespace

std::string getCurrentDate() { return formatNow("%d.%m.%Y"); }

std::string getCurrentTime() { return formatNow("%H:%M:%S"); }

}  // namespace zq::app::utils
