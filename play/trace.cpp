#include "play/trace.hpp"

#include "kiln/log.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace play {
namespace {

using namespace std::string_view_literals;

constexpr std::array kScene{"name"sv, "via"sv};
constexpr std::array kEffect{"file"sv, "id"sv, "loop"sv};
constexpr std::array kEffectStop{"id"sv, "all"sv};
constexpr std::array kMusic{"file"sv};
constexpr std::array kVolume{"channel"sv, "value"sv};
constexpr std::array kJava{"class"sv, "method"sv, "signature"sv};
constexpr std::array kUrl{"address"sv};
constexpr std::array kLog{"text"sv};
constexpr std::array kTouch{"phase"sv, "x"sv, "y"sv, "finger"sv};
constexpr std::array kSetting{"key"sv, "value"sv};
constexpr std::array kMissing{"file"sv};

// In the order of how often a run posts them, which is the order they are looked up in.
constexpr std::array<TraceKind, 13> kKinds{{
    {"touch", kTouch},
    {"effect", kEffect},
    {"log", kLog},
    {"effect-stop", kEffectStop},
    {"java", kJava},
    {"scene", kScene},
    {"setting", kSetting},
    {"music", kMusic},
    {"volume", kVolume},
    {"url", kUrl},
    {"missing", kMissing},
    {"effects-pause", {}},
    {"effects-resume", {}},
}};

constexpr std::size_t kMostFields = 4;

constexpr bool plainName(std::string_view name) {
    return !name.empty() && std::ranges::all_of(name, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    });
}
static_assert(std::ranges::all_of(kKinds, [](const TraceKind& k) { return k.fields.size() <= kMostFields; }),
              "a kind lists at most four fields: the text before each is kept in an array of four");
static_assert(std::ranges::all_of(kKinds,
                                  [](const TraceKind& k) {
                                      return plainName(k.kind) && std::ranges::all_of(k.fields, plainName);
                                  }),
              "kind and field names go into a line as they are: lowercase letters, digits and dashes only");

// The fixed text of a line that comes with its kind: `,"kind":"touch"` and `,"x":` before each field.
struct KindText {
    std::string kind;
    std::array<std::string, kMostFields> fields;
};

const KindText& kindText(const TraceKind& k) {
    static const auto texts = [] {
        std::array<KindText, kKinds.size()> out;
        for (std::size_t i = 0; i < kKinds.size(); ++i) {
            out[i].kind = fmt::format(R"(,"kind":"{}")", kKinds[i].kind);
            for (std::size_t f = 0; f < kKinds[i].fields.size(); ++f)
                out[i].fields[f] = fmt::format(R"(,"{}":)", kKinds[i].fields[f]);
        }
        return out;
    }();
    return texts[static_cast<std::size_t>(&k - kKinds.data())];
}

// A line is put together in a buffer on the stack and handed to the caller's text in pieces of
// its size: most lines take one append.
class LineWriter {
  public:
    explicit LineWriter(std::string& out) : out_(out) {}
    ~LineWriter() { flush(); }
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

    void put(char c) {
        *room(1) = c;
        ++at_;
    }
    void put(std::string_view s) {
        if (s.size() > kSize) {
            flush();
            out_ += s;
            return;
        }
        std::copy(s.begin(), s.end(), room(s.size()));
        at_ += s.size();
    }
    // Room for n bytes (at most kSize) at the returned place; `done` marks where they end.
    char* room(std::size_t n) {
        if (n > static_cast<std::size_t>(buf_.end() - at_)) flush();
        return at_;
    }
    void done(char* end) { at_ = end; }
    void flush() {
        out_.append(buf_.data(), at_);
        at_ = buf_.data();
    }

    static constexpr std::size_t kSize = 256;

  private:
    std::string& out_;
    std::array<char, kSize> buf_;
    char* at_ = buf_.data();
};

// The bytes a string holds as they are: printable ASCII but the quote and the backslash.
constexpr std::array<bool, 256> kPlain = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x7f; ++c)
        plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
    return plain;
}();

void putString(LineWriter& out, const std::string& s) {
    // Plain printable ASCII needs no escaping; anything else is the JSON library's (a byte that is
    // no UTF-8 becomes U+FFFD).
    const bool plain = std::ranges::all_of(s, [](char c) { return kPlain[static_cast<unsigned char>(c)]; });
    if (!plain) {
        out.put(nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        return;
    }
    out.put('"');
    out.put(s);
    out.put('"');
}

template <class Number> void putNumber(LineWriter& out, Number n) {
    char* at = out.room(32);
    out.done(std::to_chars(at, at + 32, n).ptr);
}

// The shortest digits that read back as the number (a float's for a float), with ".0" after a
// whole number so that it reads back as a decimal.
template <class Decimal> void putShortest(LineWriter& out, Decimal d) {
    char* at = out.room(32);
    char* end = std::to_chars(at, at + 30, d).ptr;
    if (std::find_if(at, end, [](char c) { return c == '.' || c == 'e'; }) == end) {
        *end++ = '.';
        *end++ = '0';
    }
    out.done(end);
}

// A touch's point is mostly whole or has a few decimal places: a float from 0.001 to below 65536
// that k places (at most 6) read back as, and fewer do not, has those places as its shortest
// digits, the nearest of them being v x 10^k rounded (exact in a double). Below 65536 a float's
// steps are too fine for the double's own rounding to matter, and in that range the plain form is
// never longer than the one with an exponent, as the library's shortest form needs.
void putPoint(LineWriter& out, float v) {
    const double size = std::fabs(static_cast<double>(v));
    if (size < 65536.0 && (size >= 1e-3 || v == 0)) {
        constexpr std::array<double, 7> kScale{1, 10, 100, 1e3, 1e4, 1e5, 1e6};
        for (std::size_t places = 0; places < kScale.size(); ++places) {
            const double units = std::nearbyint(size * kScale[places]);
            if (static_cast<float>(units / kScale[places]) != std::fabs(v)) continue;
            const auto n = static_cast<std::uint64_t>(units);
            const auto pow = static_cast<std::uint64_t>(kScale[places]);
            char* at = out.room(32);
            if (std::signbit(v)) *at++ = '-';
            at = std::to_chars(at, at + 16, n / pow).ptr;
            *at++ = '.';
            if (places == 0) *at++ = '0';
            for (std::uint64_t rest = n % pow, p = pow / 10; p > 0; rest %= p, p /= 10)
                *at++ = static_cast<char>('0' + rest / p);
            out.done(at);
            return;
        }
    }
    putShortest(out, v);
}

// False for a number that is not finite, written as null.
bool putValue(LineWriter& out, const kiln::FieldValue& v) {
    if (const auto* s = std::get_if<std::string>(&v)) {
        putString(out, *s);
        return true;
    }
    const auto* f = std::get_if<float>(&v);
    const auto* d = std::get_if<double>(&v);
    if ((f && !std::isfinite(*f)) || (d && !std::isfinite(*d))) {
        out.put("null");
        return false;
    }
    if (f)
        putPoint(out, *f);
    else if (d)
        putShortest(out, *d);
    else if (const auto* i = std::get_if<std::int64_t>(&v))
        putNumber(out, *i);
    else
        out.put(std::get<bool>(v) ? "true" : "false");
    return true;
}

// The time in seconds with three decimals, rounded as printf rounds. Far from a tie the product's
// own rounding cannot change the result, so whole milliseconds are written as integers.
void putTime(LineWriter& out, double t) {
    const double millis = std::nearbyint(t * 1000.0);
    char* at = out.room(48);
    if (!std::signbit(t) && t < 1e12 && std::fabs(std::fabs(t * 1000.0 - millis) - 0.5) > 1e-3) {
        const auto whole = static_cast<std::uint64_t>(millis);
        const auto part = static_cast<unsigned>(whole % 1000);
        at = std::to_chars(at, at + 24, whole / 1000).ptr;
        *at++ = '.';
        *at++ = static_cast<char>('0' + part / 100);
        *at++ = static_cast<char>('0' + part / 10 % 10);
        *at++ = static_cast<char>('0' + part % 10);
        out.done(at);
        return;
    }
    out.done(at);
    char buf[320]; // room for the largest double with three decimals
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, t, std::chars_format::fixed, 3);
    out.put(std::string_view(buf, ec == std::errc() ? static_cast<std::size_t>(end - buf) : 0));
}

} // namespace

std::span<const TraceKind> traceKinds() {
    return kKinds;
}

const TraceKind* findTraceKind(std::string_view kind) {
    const auto* k = std::ranges::find(kKinds, kind, &TraceKind::kind);
    return k == kKinds.end() ? nullptr : k;
}

std::string_view appendTraceLine(std::string& text, const kiln::Event& e, const TraceKind& kind) {
    std::string_view notFinite;
    const KindText& pieces = kindText(kind);
    LineWriter out(text);
    out.put(R"({"t":)");
    if (std::isfinite(e.t)) {
        putTime(out, e.t);
    } else {
        out.put("null");
        notFinite = "t";
    }
    out.put(R"(,"frame":)");
    putNumber(out, e.frame);
    out.put(pieces.kind);
    std::size_t next = 0; // fields mostly come in the listed order: the next listed is tried first
    for (const auto& [name, value] : e.fields) {
        std::size_t at = next;
        if (at >= kind.fields.size() || kind.fields[at] != std::string_view(name)) {
            at = static_cast<std::size_t>(std::ranges::find(kind.fields, name) - kind.fields.begin());
            if (at == kind.fields.size()) continue;
        }
        next = at + 1;
        out.put(pieces.fields[at]);
        if (!putValue(out, value) && notFinite.empty()) notFinite = kind.fields[at];
    }
    out.put('}');
    return notFinite;
}

std::string traceLine(const kiln::Event& e) {
    const TraceKind* k = findTraceKind(e.kind);
    std::string line;
    if (k) appendTraceLine(line, e, *k);
    return line;
}

namespace {
constexpr std::size_t kChunk = 64 * 1024;
}

TraceWriter::TraceWriter(std::ostream& out) : out_(&out) {
    token_ = kiln::journal().subscribe([this](const kiln::Event& e) { write(e); });
}

TraceWriter::TraceWriter(std::unique_ptr<std::ofstream> file) : file_(std::move(file)), out_(file_.get()) {
    pending_.reserve(kChunk + 1024);
    token_ = kiln::journal().subscribe([this](const kiln::Event& e) { write(e); });
}

std::unique_ptr<TraceWriter> TraceWriter::toFile(const std::string& path, std::string& error) {
    auto file = std::make_unique<std::ofstream>(path, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!*file) {
        error = "cannot write the trace file \"" + path + "\"";
        return nullptr;
    }
    return std::unique_ptr<TraceWriter>(new TraceWriter(std::move(file)));
}

TraceWriter::~TraceWriter() {
    kiln::journal().unsubscribe(token_);
    flush();
}

void TraceWriter::write(const kiln::Event& e) {
    const TraceKind* k = findTraceKind(e.kind);
    if (!k) return;
    const std::size_t start = pending_.size();
    if (std::string_view bad = appendTraceLine(pending_, e, *k); !bad.empty()) {
        pending_.resize(start);
        ++refused_;
        // The log line is itself traced: should its own time not be finite, it is not logged again.
        if (refusing_) return;
        refusing_ = true;
        kiln::log("the trace leaves out a \"%s\" event: its %s is not a finite number", e.kind.c_str(),
                  std::string(bad).c_str());
        refusing_ = false;
        return;
    }
    pending_ += '\n';
    ++lines_;
    // A stream the caller keeps gets each line at once; a file's go out a chunk at a time.
    if (!file_ || pending_.size() >= kChunk) flush();
}

void TraceWriter::flush() {
    if (!pending_.empty()) out_->write(pending_.data(), static_cast<std::streamsize>(pending_.size()));
    pending_.clear();
    out_->flush();
}

bool TraceWriter::finish() {
    flush();
    if (file_ && file_->is_open()) file_->close();
    return out_->good();
}

} // namespace play
