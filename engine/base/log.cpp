#include "kiln/log.hpp"

#include "kiln/journal.hpp"

#include <array>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace kiln {
namespace {
bool echo = false;

constexpr std::array<std::uint64_t, 10> kPow10{1,      10,      100,      1000,      10000,
                                               100000, 1000000, 10000000, 100000000, 1000000000};

// Appends x as printf's "%.<places>f" writes it: the exact binary value rounded to the nearest
// (an exact tie to the even digit), a minus for any negative value or zero. Only for what the
// integer arithmetic below holds exactly: false (nothing appended) for anything else.
bool appendFixed(std::string& out, double x, std::size_t places) {
    if (!std::isfinite(x) || !(std::fabs(x) < 0x1p63) || places >= kPow10.size()) return false;
    if (std::fegetround() != FE_TONEAREST) return false; // printf follows the rounding mode
    // |x| = mantissa x 2^exponent exactly, the mantissa below 2^53.
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(x), &exponent);
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    exponent -= 53;
    // |x| x 10^places is below 2^63 x 10^9 < 2^93: a 128-bit integer holds it with the bits shifted out.
    const unsigned __int128 scaled = static_cast<unsigned __int128>(mantissa) * kPow10[places];
    unsigned __int128 units = 0; // |x| x 10^places, rounded
    if (exponent >= 0) {
        units = scaled << exponent; // exponent <= 10 here
    } else if (const int shift = -exponent; shift < 100) {
        units = scaled >> shift;
        const unsigned __int128 rest = scaled & ((static_cast<unsigned __int128>(1) << shift) - 1);
        const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
        if (rest > half || (rest == half && (units & 1) != 0)) ++units;
    } // else below 2^83 / 2^100: less than half a unit, rounded to zero
    const auto whole = static_cast<std::uint64_t>(units / kPow10[places]);
    const auto part = static_cast<std::uint64_t>(units % kPow10[places]);
    char buf[48];
    char* at = buf;
    if (std::signbit(x)) *at++ = '-';
    at = std::to_chars(at, buf + sizeof buf, whole).ptr;
    if (places > 0) {
        *at++ = '.';
        char digits[16];
        const auto n =
            static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, part).ptr - digits);
        std::memset(at, '0', places - n);
        std::memcpy(at + (places - n), digits, n);
        at += places;
    }
    out.append(buf, at);
    return true;
}

// Formats the common sort of line without the C library's general formatter, which is slow with
// decimals: plain text, %%, %s, %d, %i, %u, %zu, %ld, %lu, and %f with or without a one-digit
// precision (and a 0 flag without a width, which changes nothing). False at anything else, or at
// a value appendFixed does not take: the caller then formats the whole line the usual way.
bool formatCommon(std::string& out, const char* format, va_list args) {
    for (const char* p = format; *p; ++p) {
        if (*p != '%') {
            const char* next = std::strchr(p, '%');
            const std::size_t n = next ? static_cast<std::size_t>(next - p) : std::strlen(p);
            out.append(p, n);
            p += n - 1;
            continue;
        }
        ++p;
        if (*p == '%') {
            out += '%';
            continue;
        }
        if (*p == '0' && p[1] == '.') ++p; // "%0.2f"
        std::size_t places = 6;
        bool precise = false;
        if (*p == '.') {
            ++p;
            if (*p < '0' || *p > '9' || (p[1] >= '0' && p[1] <= '9')) return false;
            places = static_cast<std::size_t>(*p++ - '0');
            precise = true;
        }
        char size = 0;
        if (*p == 'z' || *p == 'l') size = *p++;
        char number[24];
        char* const end = number + sizeof number;
        switch (*p) {
        case 'd':
        case 'i':
            if (precise || size == 'z') return false;
            out.append(number, size == 'l' ? std::to_chars(number, end, va_arg(args, long)).ptr
                                           : std::to_chars(number, end, va_arg(args, int)).ptr);
            break;
        case 'u':
            if (precise) return false;
            if (size == 'z')
                out.append(number, std::to_chars(number, end, va_arg(args, std::size_t)).ptr);
            else if (size == 'l')
                out.append(number, std::to_chars(number, end, va_arg(args, unsigned long)).ptr);
            else
                out.append(number, std::to_chars(number, end, va_arg(args, unsigned)).ptr);
            break;
        case 's': {
            if (precise || size) return false;
            const char* text = va_arg(args, const char*);
            if (!text) return false; // the C library has its own word for it
            out += text;
            break;
        }
        case 'f':
            if (size || !appendFixed(out, va_arg(args, double), places)) return false;
            break;
        default:
            return false;
        }
    }
    return true;
}
} // namespace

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
    {
        std::string text;
        va_list common;
        va_copy(common, args);
        const bool done = formatCommon(text, format, common);
        va_end(common);
        if (done) {
            va_end(args);
            logLine(text);
            return;
        }
    }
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
