#include "play/transcript.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace play {
namespace {

// The time as printf's "%9.3f" writes it, then two spaces.
void appendStamp(std::string& out, double t) {
    const double millis = std::nearbyint(t * 1000.0);
    // Far from a tie the product's own rounding cannot change the result: whole milliseconds,
    // padded to the width.
    if (!std::signbit(t) && t < 1e9 && std::fabs(std::fabs(t * 1000.0 - millis) - 0.5) > 1e-3) {
        const auto whole = static_cast<std::uint64_t>(millis);
        char digits[24];
        char* end = std::to_chars(digits, digits + sizeof digits, whole / 1000).ptr;
        const auto part = static_cast<unsigned>(whole % 1000);
        *end++ = '.';
        *end++ = static_cast<char>('0' + part / 100);
        *end++ = static_cast<char>('0' + part / 10 % 10);
        *end++ = static_cast<char>('0' + part % 10);
        const auto length = static_cast<std::size_t>(end - digits);
        if (length < 9) out.append(9 - length, ' ');
        out.append(digits, length);
        out += "  ";
        return;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%9.3f  ", t);
    out += buf;
}

// "Tap on the fan.mp3" reads better as Tap on the fan.
std::string_view spoken(std::string_view name) {
    auto slash = name.find_last_of('/');
    if (slash != std::string_view::npos) name = name.substr(slash + 1);
    auto dot = name.find_last_of('.');
    if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    return name;
}

// Appends the event's line to `out`; false (and `out` as it was) when the transcript leaves it out.
bool appendLine(std::string& out, const kiln::Event& e) {
    if (e.kind == "scene") {
        static const std::string name = "name", via = "via";
        appendStamp(out, e.t);
        out += "== ";
        out += e.textView(name);
        if (std::string_view v = e.textView(via); !v.empty()) {
            out += " (";
            out += v;
            out += ')';
        }
        return true;
    }
    if (e.kind == "effect") {
        static const std::string file = "file", loop = "loop";
        std::string_view played = e.textView(file);
        // Empty and whitespace-only names play nothing; they are not worth a subtitle.
        if (played.find_first_not_of(" \t") == std::string_view::npos) return false;
        const kiln::FieldValue* looped = e.field(loop);
        bool looping = looped && std::holds_alternative<bool>(*looped) && std::get<bool>(*looped);
        appendStamp(out, e.t);
        out += '"';
        out += spoken(played);
        out += '"';
        if (looping) out += " (looping)";
        return true;
    }
    if (e.kind == "music") {
        static const std::string file = "file";
        appendStamp(out, e.t);
        out += "music: ";
        out += spoken(e.textView(file));
        return true;
    }
    return false;
}

} // namespace

std::string transcriptLine(const kiln::Event& e) {
    std::string line;
    appendLine(line, e);
    return line;
}

Transcript::Transcript(std::ostream& out) : out_(out) {
    // Only the kinds it writes: the rest need not be built for it.
    token_ = kiln::journal().subscribe({"scene", "effect", "music"}, [this](const kiln::Event& e) {
        line_.clear();
        if (!appendLine(line_, e)) return;
        line_ += '\n';
        out_ << line_;
    });
}

Transcript::~Transcript() {
    kiln::journal().unsubscribe(token_);
    out_.flush();
}

} // namespace play
