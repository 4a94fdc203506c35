// The engine's log: printf-style, one line per call, posted to the journal as a `log` event.
#pragma once

#include <string>

namespace kiln {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logLine(const std::string& text);
// Echo log lines to stderr as well (off by default; the command line turns it on).
void setLogEcho(bool on);

} // namespace kiln
