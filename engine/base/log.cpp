/*
 * Sends each line to stderr when echo is on and, independently of that, to the journal as a "log"
 * event. A format that does not fit its arguments yields a message saying so, not an exception.
 */
#include "kiln/log.hpp"

#include "kiln/journal.hpp"

#include <cstdio>

namespace kiln {
namespace {
bool echo = false;
} // namespace

void setLogEcho(bool on) {
    echo = on;
}

bool logWanted() {
    return echo || journal().wants("log");
}

void logLine(const std::string& text) {
    if (echo) std::fprintf(stderr, "%s\n", text.c_str());
    // One event serves every line, its text's room kept from line to line.
    postReused(
        [] {
            // The text must stay the first field and a string, since the filler below fetches it
            // by position and type.
            return Event{0.0, 0, "log", {{"text", std::string()}}};
        },
        [&](Event& e) { std::get<std::string>(e.fields[0].second) = text; });
}

std::string formatAtRunTime(const char* format, const fmt::printf_args& args) {
    try {
        return fmt::vsprintf(fmt::string_view(format), args);
    } catch (const fmt::format_error& e) {
        return fmt::format("a log line's format \"{}\" does not fit its arguments ({})", format, e.what());
    }
}

} // namespace kiln
