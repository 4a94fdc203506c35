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
    journal().post("log", {{"text", text}});
}

std::string formatAtRunTime(const char* format, const fmt::printf_args& args) {
    try {
        return fmt::vsprintf(fmt::string_view(format), args);
    } catch (const fmt::format_error& e) {
        return fmt::format("a log line's format \"{}\" does not fit its arguments ({})", format, e.what());
    }
}

} // namespace kiln
