// The engine's log: printf-style, one line per call, posted to the journal as a `log` event.
#pragma once

#include <fmt/printf.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

namespace kiln {

// Whether a log line would be read (echoed, or heard by a journal subscriber): one that would
// not is not even formatted.
bool logWanted();
void logLine(const std::string& text);
// Echo log lines to stderr as well (off by default; the command line turns it on).
void setLogEcho(bool on);

// A printf format checked against its arguments when the program is built: each conversion takes
// one argument of its sort (a whole number for d i u x X o c, a decimal for f F e E g G a A, text
// for s, a pointer for p), with flags, a width, a precision and a size between (a `*` for either
// takes a whole number); `%%` takes none.
template <class... Args> class LogFormat {
  public:
    template <std::size_t N> consteval LogFormat(const char (&text)[N]) : text_(text) { check(); }
    const char* text() const { return text_; }

  private:
    enum class Sort { Whole, Decimal, Text, Pointer, Other };
    template <class T> static consteval Sort sortOf() {
        using U = std::remove_cvref_t<T>;
        if constexpr (std::is_integral_v<U> || std::is_enum_v<U>)
            return Sort::Whole;
        else if constexpr (std::is_floating_point_v<U>)
            return Sort::Decimal;
        else if constexpr (std::is_convertible_v<const U&, std::string_view>)
            return Sort::Text;
        else if constexpr (std::is_pointer_v<std::decay_t<U>>)
            return Sort::Pointer;
        else
            return Sort::Other;
    }
    static consteval Sort sortOfConversion(char c) {
        if (std::string_view("diuxXoc").find(c) != std::string_view::npos) return Sort::Whole;
        if (std::string_view("fFeEgGaA").find(c) != std::string_view::npos) return Sort::Decimal;
        if (c == 's') return Sort::Text;
        if (c == 'p') return Sort::Pointer;
        throw "a log format holds a conversion that is none of d i u x X o c f F e E g G a A s p %";
    }
    consteval void check() const {
        constexpr Sort sorts[] = {sortOf<Args>()..., Sort::Other};
        const auto skip = [](const char*& p, std::string_view of) {
            while (*p && of.find(*p) != std::string_view::npos)
                ++p;
        };
        std::size_t used = 0;
        const auto take = [&](Sort wanted) {
            if (used == sizeof...(Args)) throw "a log format has more conversions than arguments";
            if (sorts[used++] != wanted) throw "a log argument is not of the sort its conversion takes";
        };
        // A width or precision of `*` takes a whole number of its own.
        const auto count = [&](const char*& p) {
            if (*p == '*') {
                ++p;
                take(Sort::Whole);
            } else {
                skip(p, "0123456789");
            }
        };
        for (const char* p = text_; *p; ++p) {
            if (*p != '%') continue;
            if (*++p == '%') continue;
            skip(p, "-+ #0");
            count(p);
            if (*p == '.') count(++p);
            skip(p, "hlLqjzt");
            take(sortOfConversion(*p));
        }
        if (used != sizeof...(Args)) throw "a log format has fewer conversions than arguments";
    }

    const char* text_;
};

// A format known only when the program runs: a mismatch with its arguments is logged as one.
struct RuntimeFormat {
    const char* text;
};
std::string formatAtRunTime(const char* format, const fmt::printf_args& args);

// Formats through fmt's printf, as the C library's printf would write the line.
template <class... Args> void log(LogFormat<std::type_identity_t<Args>...> format, const Args&... args) {
    if (logWanted()) logLine(fmt::sprintf(format.text(), args...));
}
template <class... Args> void log(RuntimeFormat format, const Args&... args) {
    if (logWanted()) logLine(formatAtRunTime(format.text, fmt::make_printf_args(args...)));
}

} // namespace kiln
