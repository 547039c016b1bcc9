// Start and stop of the logging facade; the log functions themselves are the
// exported C functions of zumbra_log.h.
#pragma once

#include "zumbra_log.h"

namespace zq::app::logging {

// Starts log4c (which reads its log4crc now, unless the host or an earlier
// load of the library started it already) and attaches the three inner
// appenders that forward lines to the host. False when log4c refuses to
// start, and for good once the loggers have been closed.
bool initializeLoggers();

// Detaches and deletes the inner appenders and stops the library's logging
// for good: afterwards every log call does nothing. log4c itself stays up,
// for the host.
bool closeLoggers();

}  // namespace zq::app::logging
