#include "kiln/log.hpp"

#include "kiln/journal.hpp"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace kiln {
namespace {
bool echo = false;
}

void setLogEcho(bool on) {
    echo = on;
}

void logLine(const std::string& text) {
    if (echo) std::fprintf(stderr, "%s\n", text.c_str());
    journal().post("log", {{"text", text}});
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (n > 0) {
        std::vector<char> buf(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), format, args);
        text.assign(buf.data(), static_cast<std::size_t>(n));
    }
    va_end(args);
    logLine(text);
}

} // namespace kiln
