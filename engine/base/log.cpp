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
    if (!echo && !journal().wants("log")) return; // nobody would read it: not even formatted
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // Most lines fit the buffer on the stack and are formatted once; a longer one is formatted again.
    char small[256];
    int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    std::string text;
    if (n > 0 && static_cast<std::size_t>(n) < sizeof small) {
        text.assign(small, static_cast<std::size_t>(n));
    } else if (n > 0) {
        std::vector<char> buf(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), format, args);
        text.assign(buf.data(), static_cast<std::size_t>(n));
    }
    va_end(args);
    logLine(text);
}

} // namespace kiln
