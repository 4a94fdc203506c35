#include "play/trace.hpp"

#include "kiln/log.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <nlohmann/json.hpp>

namespace play {
namespace {

using namespace std::string_view_literals;

constexpr std::array<std::string_view, 2> kScene{"name"sv, "via"sv};
constexpr std::array<std::string_view, 3> kEffect{"file"sv, "id"sv, "loop"sv};
constexpr std::array<std::string_view, 2> kEffectStop{"id"sv, "all"sv};
constexpr std::array<std::string_view, 1> kMusic{"file"sv};
constexpr std::array<std::string_view, 2> kVolume{"channel"sv, "value"sv};
constexpr std::array<std::string_view, 3> kJava{"class"sv, "method"sv, "signature"sv};
constexpr std::array<std::string_view, 1> kUrl{"address"sv};
constexpr std::array<std::string_view, 1> kLog{"text"sv};
constexpr std::array<std::string_view, 4> kTouch{"phase"sv, "x"sv, "y"sv, "finger"sv};
constexpr std::array<std::string_view, 2> kSetting{"key"sv, "value"sv};
constexpr std::array<std::string_view, 1> kMissing{"file"sv};

constexpr std::array<TraceKind, 13> kKinds{{
    {"scene", kScene},
    {"effect", kEffect},
    {"effect-stop", kEffectStop},
    {"effects-pause", {}},
    {"effects-resume", {}},
    {"music", kMusic},
    {"volume", kVolume},
    {"java", kJava},
    {"url", kUrl},
    {"log", kLog},
    {"touch", kTouch},
    {"setting", kSetting},
    {"missing", kMissing},
}};

// The fixed text of a line before each value (`,"kind":"touch"`, `,"x":`), padded so that it is
// copied whole by one move of a fixed size.
struct Piece {
    static constexpr std::size_t kSize = 32;
    std::array<char, kSize> text{};
    std::size_t size = 0;
};

constexpr Piece pieceOf(std::string_view before, std::string_view name, std::string_view after) {
    Piece p;
    for (std::string_view part : {before, name, after})
        for (char c : part)
            p.text.at(p.size++) = c; // a name too long for a piece stops the build
    return p;
}

constexpr std::size_t kMostFields = 4;
struct KindPieces {
    Piece kind;
    std::array<Piece, kMostFields> fields;
    // Each field's name as two words of 8 bytes, zeros past its end, and the masks that keep a
    // string's bytes within that name's length: an event's name of the same length is told apart by
    // masked word compares instead of a call.
    struct Name {
        std::uint64_t words[2] = {0, 0};
        std::uint64_t keep[2] = {0, 0};
    };
    std::array<Name, kMostFields> names;
};

constexpr std::array<KindPieces, kKinds.size()> makePieces() {
    std::array<KindPieces, kKinds.size()> out{};
    for (std::size_t i = 0; i < kKinds.size(); ++i) {
        out[i].kind = pieceOf(",\"kind\":\"", kKinds[i].kind, "\"");
        for (std::size_t f = 0; f < kKinds[i].fields.size(); ++f) {
            out[i].fields.at(f) = pieceOf(",\"", kKinds[i].fields[f], "\":");
            const std::string_view name = kKinds[i].fields[f];
            if (name.size() >= 16) throw "a field name of 16 bytes or more"; // stops the build
            for (std::size_t c = 0; c < name.size(); ++c) {
                out[i].names.at(f).words[c / 8] |= std::uint64_t{static_cast<unsigned char>(name[c])}
                                                   << (8 * (c % 8));
                out[i].names.at(f).keep[c / 8] |= std::uint64_t{0xff} << (8 * (c % 8));
            }
        }
    }
    return out;
}
constexpr std::array<KindPieces, kKinds.size()> kPieces = makePieces();

} // namespace

std::span<const TraceKind> traceKinds() {
    return kKinds;
}

const TraceKind* findTraceKind(std::string_view kind) {
    // Kinds mostly differ in length or first letter: those are told apart without comparing the text.
    for (const auto& k : kKinds)
        if (k.kind.size() == kind.size() && !kind.empty() && k.kind[0] == kind[0] && k.kind == kind)
            return &k;
    return nullptr;
}

// The digits of the second and the frame of the line before: a writer's lines mostly follow each
// other a frame apart within one second, so the second's digits are reused and the frame's counted
// up by one in place instead of being worked out again.
struct TraceHead {
    static constexpr std::uint64_t kNone = ~std::uint64_t{0};
    struct Number {
        std::uint64_t value = kNone;
        std::array<char, 24> text{};
        std::size_t size = 0;
    };
    Number second, frame;
};

namespace {

// The trace writes numbers, strings and times exactly as the journal's JSON lines do. A line of
// the common sort (plain text, whole or short decimal numbers, a time far from a tie) is put
// together here in the caller's buffer; any other line is the journal's own.
class QuickLine {
  public:
    static constexpr std::size_t kRoom = 512;

    // Writes into `out`, which has room for kRoom bytes.
    explicit QuickLine(char* out, TraceHead* digits = nullptr) : digits_(digits), buf_(out), end_(out) {}

    // False (and nothing kept) when the event is not of the common sort.
    bool make(const kiln::Event& e, const TraceKind& k) {
        const KindPieces& pieces = kPieces[static_cast<std::size_t>(&k - kKinds.data())];
        end_ = buf_;
        if (!head(e, pieces.kind)) return false;
        std::size_t next = 0; // fields mostly come in the listed order: the next listed is tried first
        for (const auto& [name, value] : e.fields) {
            std::size_t at = next;
            if (at >= k.fields.size() || !sameName(pieces.names[at], k.fields[at].size(), name)) {
                at = static_cast<std::size_t>(std::find(k.fields.begin(), k.fields.end(), name) -
                                              k.fields.begin());
                if (at == k.fields.size()) continue;
            }
            next = at + 1;
            if (!field(pieces.fields[at], value)) return false;
        }
        return fits(1) && add("}");
    }
    std::string_view text() const { return {buf_, static_cast<std::size_t>(end_ - buf_)}; }
    // Ends the line for a file; false when it has no room left.
    bool newline() { return fits(1) && add("\n"); }

  private:
    // The first 16 bytes of a string shorter than that, the bytes past its end set to `fill`. A
    // string that short holds 16 bytes in itself, or else on the heap with room for more.
    static std::array<std::uint64_t, 2> shortWords(const std::string& s, std::uint8_t fill) {
        // 16 bytes of ones then 16 of zeros: read from 16 - size on, the first `size` bytes are set.
        static constexpr std::array<std::uint8_t, 32> kKeep{0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
                                                            0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
        std::array<std::uint64_t, 2> w{}, keep{};
        std::memcpy(w.data(), s.data(), 16);
        std::memcpy(keep.data(), kKeep.data() + 16 - s.size(), 16);
        constexpr std::uint64_t kOnes = 0x0101010101010101u;
        for (std::size_t i = 0; i < 2; ++i)
            w[i] = (w[i] & keep[i]) | (kOnes * fill & ~keep[i]);
        return w;
    }
    // The same for a string of at most 8 bytes, in one word.
    static std::uint64_t shortWord(const std::string& s, std::uint8_t fill) {
        std::uint64_t w = 0;
        std::memcpy(&w, s.data(), 8);
        const std::uint64_t keep =
            s.size() == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * s.size())) - 1;
        return (w & keep) | (0x0101010101010101u * fill & ~keep);
    }
    // Whether an event's field name is the listed one: a string that short holds 16 bytes in
    // itself, or else on the heap with room for more.
    static bool sameName(const KindPieces::Name& listed, std::size_t size, const std::string& name) {
        if (name.size() != size) return false;
        std::uint64_t w[2];
        std::memcpy(w, name.data(), 16);
        return (w[0] & listed.keep[0]) == listed.words[0] &&
               (size <= 8 || (w[1] & listed.keep[1]) == listed.words[1]); // sizes are equal, and below 16
    }

    // Each piece makes sure of its room once; the adds after it do not check again.
    bool fits(std::size_t n) const { return n <= static_cast<std::size_t>(buf_ + kRoom - end_); }
    bool add(std::string_view s) {
        std::memcpy(end_, s.data(), s.size());
        end_ += s.size();
        return true;
    }
    // Short text (a phase, a scene's name) is moved as one block of 16 bytes: a string that short
    // keeps them all in itself, and the field made sure of room for the text and a piece more.
    bool addText(const std::string& s) {
        if (s.size() >= 16) return add(std::string_view(s));
        std::memcpy(end_, s.data(), 16);
        end_ += s.size();
        return true;
    }
    bool add(const Piece& p) { // the whole padded piece, then only its text counts
        std::memcpy(end_, p.text.data(), Piece::kSize);
        end_ += p.size;
        return true;
    }
    template <std::size_t N> bool add(const char (&literal)[N]) { // copied without a call
        std::memcpy(end_, literal, N - 1);
        end_ += N - 1;
        return true;
    }
    template <class Integer> bool number(Integer n) {
        end_ = std::to_chars(end_, end_ + kNumberMost, n).ptr;
        return true;
    }
    static constexpr std::size_t kNumberMost = 32;

    // A number that the line before may have written already, or one less than it.
    void number(std::uint64_t n, TraceHead::Number* last) {
        if (!last) {
            number(n);
            return;
        }
        if (n != last->value) {
            if (n == last->value + 1 && last->value != TraceHead::kNone) {
                countUp(*last);
            } else {
                last->size = static_cast<std::size_t>(
                    std::to_chars(last->text.data(), last->text.data() + last->text.size(), n).ptr -
                    last->text.data());
            }
            last->value = n;
        }
        std::memcpy(end_, last->text.data(), last->text.size()); // the whole array, as a piece is copied
        end_ += last->size;
    }
    // Adds one to the decimal digits in place: the nines at the end turn to zeros, the digit
    // before them goes up, and all nines gain a leading one.
    static void countUp(TraceHead::Number& d) {
        for (std::size_t i = d.size; i-- > 0;) {
            if (d.text[i] != '9') {
                ++d.text[i];
                return;
            }
            d.text[i] = '0';
        }
        std::memmove(d.text.data() + 1, d.text.data(), d.size);
        d.text[0] = '1';
        ++d.size;
    }

    // ".000" to ".999": a time's point and thousandths, each copied as one block of four bytes.
    static constexpr std::array<std::array<char, 4>, 1000> kMillis = [] {
        std::array<std::array<char, 4>, 1000> out{};
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = {'.', static_cast<char>('0' + i / 100), static_cast<char>('0' + i / 10 % 10),
                      static_cast<char>('0' + i % 10)};
        return out;
    }();

    // A whole number below 2^63 and its double, by way of the signed conversions: one instruction
    // each, where the unsigned ones take a test and a branch more.
    static std::uint64_t toCount(double whole) {
        return static_cast<std::uint64_t>(static_cast<std::int64_t>(whole));
    }
    static double fromCount(std::uint64_t n) { return static_cast<double>(static_cast<std::int64_t>(n)); }

    // std::nearbyint without a library call, for numbers below 2^51: adding 1.5 * 2^52 leaves no
    // bits for a fraction, so the sum is rounded to a whole number as the rounding mode says.
    static double wholeNearest(double x) {
        constexpr double kShift = 0x1.8p52;
        return x >= 0 ? (x + kShift) - kShift : (x - kShift) + kShift;
    }

    // The time with three decimals: whole milliseconds when no tie is near (the journal's own
    // rule; it rounds the rest as printf does).
    bool head(const kiln::Event& e, const Piece& kind) {
        const double t = e.t;
        if (!(t >= 0 && t < 1e12)) return false;
        const double millis = wholeNearest(t * 1000.0);
        if (!(std::fabs(std::fabs(t * 1000.0 - millis) - 0.5) > 1e-3)) return false;
        if (!fits(20 + 2 * kNumberMost + Piece::kSize)) return false;
        const std::uint64_t whole = toCount(millis);
        const auto part = static_cast<unsigned>(whole % 1000);
        add("{\"t\":");
        number(whole / 1000, digits_ ? &digits_->second : nullptr);
        std::memcpy(end_, kMillis[part].data(), 4); // the point and three digits at once
        end_ += 4;
        add(",\"frame\":");
        number(e.frame, digits_ ? &digits_->frame : nullptr);
        return add(kind);
    }

    bool field(const Piece& before, const kiln::FieldValue& value) {
        const auto* s = std::get_if<std::string>(&value);
        if (!fits(Piece::kSize + (s ? s->size() + 2 : kNumberMost))) return false;
        add(before);
        if (s) return plainText(*s) && add("\"") && addText(*s) && add("\"");
        if (const auto* d = std::get_if<double>(&value)) return shortDecimal(*d) || libraryDecimal(*d);
        if (const auto* i = std::get_if<std::int64_t>(&value)) return number(*i);
        return add(std::get<bool>(value) ? std::string_view("true") : std::string_view("false"));
    }

    // Whether any byte of the word is a byte below 0x20, from 0x7f up, a quote or a backslash. Each
    // test is exact (a borrow or carry only reaches a byte above one that matched).
    static bool anyEscaped(std::uint64_t w) {
        constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
        const std::uint64_t quote = w ^ (kOnes * '"'), backslash = w ^ (kOnes * '\\');
        const std::uint64_t control = (w - kOnes * 0x20) & ~w;
        const std::uint64_t high = (w + kOnes) | w;
        const std::uint64_t quotes = (quote - kOnes) & ~quote;
        const std::uint64_t backslashes = (backslash - kOnes) & ~backslash;
        return ((control | high | quotes | backslashes) & kHighs) != 0;
    }

    // Plain printable ASCII needs no escaping.
    static bool plainText(const std::string& s) {
        if (s.size() <= 8)
            return !anyEscaped(shortWord(s, ' ')); // the bytes past the end made spaces (plain)
        if (s.size() < 16) {
            const auto w = shortWords(s, ' ');
            return !anyEscaped(w[0]) && !anyEscaped(w[1]);
        }
        std::size_t i = 0;
        for (; i + 8 <= s.size(); i += 8) { // eight bytes at a time
            std::uint64_t w = 0;
            std::memcpy(&w, s.data() + i, 8);
            if (anyEscaped(w)) return false;
        }
        for (; i < s.size(); ++i)
            if (const char c = s[i]; c < 0x20 || c >= 0x7f || c == '"' || c == '\\') return false;
        return true;
    }

    // The eight decimal digits of n (below 10^8, leading zeros kept) as byte values 0 to 9, the first
    // digit in the lowest byte: the halves, quarters and digits are split off in every lane of the
    // word at once (each quotient by a multiply and shift that is exact in the lane's range; checked
    // for every n).
    static std::uint64_t eightDigits(std::uint64_t n) {
        std::uint64_t v = n / 10000 | (n % 10000) << 32;
        const std::uint64_t hundreds = (v * 10486 >> 20) & 0x0000007F0000007Fu;
        v = hundreds | (v - hundreds * 100) << 16;
        const std::uint64_t tens = (v * 103 >> 10) & 0x000F000F000F000Fu;
        return tens | (v - tens * 10) << 8;
    }
    // Writes the digits of n (below 10^16) at the start of `out` (room for 16) and returns their
    // count; the bytes after them are zero.
    static std::size_t decimalDigits(std::uint64_t n, char* out) {
        constexpr std::uint64_t kZeros = 0x3030303030303030u;
        const auto write = [out](std::uint64_t digits, std::size_t lead, std::size_t at) {
            const std::uint64_t text = (digits | kZeros) >> (8 * lead); // the leading zeros shifted out
            std::memcpy(out + at, &text, 8);
        };
        if (n < 100000000) {
            const std::uint64_t low = eightDigits(n);
            const std::size_t lead = low == 0 ? 7 : static_cast<std::size_t>(std::countr_zero(low)) / 8;
            write(low, lead, 0);
            return 8 - lead;
        }
        const std::uint64_t high = eightDigits(n / 100000000);
        const std::size_t lead = static_cast<std::size_t>(std::countr_zero(high)) / 8;
        write(high, lead, 0);
        write(eightDigits(n % 100000000), 0, 8 - lead);
        return 16 - lead;
    }

    static constexpr std::array<double, 7> kPow10{1, 10, 100, 1e3, 1e4, 1e5, 1e6};

    // Touch points are whole or have a few decimal places: for such a number (at most six
    // places, from 0.001 to below a million) the shortest digits that read back are its places
    // with the trailing zeros dropped. The JSON library writes those too unless the decimal lies
    // near the edge of what reads back as the number (its digit search keeps a hair inside), so
    // those take the library's way, libraryDecimal (checked over every float a touch can carry).
    bool shortDecimal(double d) {
        const double size = std::fabs(d);
        if (!(size < 1e6) || (size < 1e-3 && d != 0)) return false;
        // A whole number is its own digits and ".0": the test below would find no places, a
        // hair's distance off (none) within any gap.
        if (const double whole = wholeNearest(d); whole == d) {
            decimal(d, whole, 0);
            return true;
        }
        // A decimal of fewer places that reads back as d is the same number as one of six places
        // with zeros at the end, so it reads back too and d x 10^6 rounds to its digits: if six
        // places do not read back, none do, and their trailing zeros are the places not needed.
        const double millionths = wholeNearest(d * 1e6);
        if (millionths / 1e6 != d) return false;
        std::uint64_t digits = toCount(std::fabs(millionths));
        std::size_t places = kPow10.size() - 1;
        while (places > 1 && digits % 10 == 0) {
            digits /= 10;
            --places;
        }
        const double whole = d < 0 ? -fromCount(digits) : fromCount(digits);
        // The distance to the nearer neighbouring double (below a power of two, the lower one).
        const auto bits = std::bit_cast<std::uint64_t>(size);
        const double gap =
            std::min(std::bit_cast<double>(bits + 1) - size, size - std::bit_cast<double>(bits - 1));
        const double off = std::fabs(std::fma(d, kPow10[places], -whole)) / kPow10[places];
        if (off > 0.49 * gap) return false;
        decimal(d, whole, places);
        return true;
    }
    // Writes d as `whole` (d x 10^places, rounded) with the point set `places` digits from the end.
    [[gnu::always_inline]] void decimal(double d, double whole, std::size_t places) {
        // At most 12 digits (below 10^12), each part moved as one block of a fixed size (the field
        // made sure of the room; what lies past a part is written over or left out).
        char digits[24] = {};
        const std::size_t length = decimalDigits(toCount(std::fabs(whole)), digits);
        if (std::signbit(d)) *end_++ = '-';
        if (length <= places) {
            *end_++ = '0';
            *end_++ = '.';
            std::memcpy(end_, "00000000", 8);
            end_ += places - length;
            std::memcpy(end_, digits, 8);
            end_ += length;
        } else {
            std::memcpy(end_, digits, 16);
            end_ += length - places;
            *end_++ = '.';
            std::memcpy(end_, digits + length - places, 8);
            end_ += places;
            if (places == 0) *end_++ = '0';
        }
        while (end_[-1] == '0' && end_[-2] != '.')
            --end_;
    }

    // Any other finite number in the JSON library's own shortest form, which is what the journal's
    // line holds (the field made sure of room for the longest, 24 bytes).
    bool libraryDecimal(double d) {
        if (!std::isfinite(d)) return false;
        end_ = nlohmann::detail::to_chars(end_, end_ + kNumberMost, d);
        return true;
    }

    TraceHead* digits_ = nullptr;
    char* buf_;
    char* end_;
};

// The journal's own line for the event, with only the kind's fields.
void journalLine(std::string& out, const kiln::Event& e, const TraceKind& k) {
    out.clear();
    kiln::appendJsonHead(out, e);
    for (const auto& [name, value] : e.fields)
        if (std::find(k.fields.begin(), k.fields.end(), name) != k.fields.end())
            kiln::appendJsonField(out, name, value);
    out += '}';
}

// What in the event is not a finite number ("" when all is): "t" or a field's name.
std::string_view notANumber(const kiln::Event& e, const TraceKind& kind) {
    if (!std::isfinite(e.t)) return "t";
    for (const auto& [name, value] : e.fields)
        if (const auto* d = std::get_if<double>(&value); d && !std::isfinite(*d))
            if (std::find(kind.fields.begin(), kind.fields.end(), name) != kind.fields.end()) return name;
    return {};
}

} // namespace

std::string traceLine(const kiln::Event& e) {
    const TraceKind* k = findTraceKind(e.kind);
    if (!k) return {};
    char buf[QuickLine::kRoom];
    QuickLine quick(buf);
    if (quick.make(e, *k)) return std::string(quick.text());
    std::string line; // non-numbers come out as JSON's null, for a checker to name
    journalLine(line, e, *k);
    return line;
}

TraceWriter::TraceWriter(std::ostream& out)
    : out_(&out), pending_(kChunk + QuickLine::kRoom), head_(std::make_unique<TraceHead>()) {
    token_ = kiln::journal().subscribe([this](const kiln::Event& e) { write(e); });
}

TraceWriter::TraceWriter(std::unique_ptr<std::ofstream> file)
    : file_(std::move(file)), out_(file_.get()), pending_(kChunk + QuickLine::kRoom),
      head_(std::make_unique<TraceHead>()) {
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
    // A quick line is made in place at the end of the pending lines: room for one always stays
    // past a chunk.
    char* at = pending_.data() + pendingSize_;
    QuickLine quick(at, head_.get());
    const bool isQuick = quick.make(e, *k) && quick.newline(); // never for a number that is not finite
    if (std::string_view bad = isQuick ? std::string_view() : notANumber(e, *k); !bad.empty()) {
        ++refused_;
        // The log line is itself traced: should its own time not be finite, it is not logged again.
        if (refusing_) return;
        refusing_ = true;
        kiln::log("the trace leaves out a \"%s\" event: its %s is not a finite number", e.kind.c_str(),
                  std::string(bad).c_str());
        refusing_ = false;
        return;
    }
    ++lines_;
    if (isQuick) {
        const std::size_t size = quick.text().size();
        // A stream the caller keeps gets each line at once; lines for a file go out in chunks, a
        // stream call per chunk instead of per line.
        if (!file_) {
            out_->write(at, static_cast<std::streamsize>(size));
            return;
        }
        pendingSize_ += size;
    } else {
        journalLine(line_, e, *k); // one buffer for every such line: it grows to the longest and stays
        line_ += '\n';
        if (!file_ || line_.size() > kChunk) {
            writePending();
            out_->write(line_.data(), static_cast<std::streamsize>(line_.size()));
            return;
        }
        if (pendingSize_ + line_.size() > pending_.size()) writePending();
        std::memcpy(pending_.data() + pendingSize_, line_.data(), line_.size());
        pendingSize_ += line_.size();
    }
    if (pendingSize_ >= kChunk) writePending();
}

void TraceWriter::writePending() {
    if (pendingSize_ == 0) return;
    out_->write(pending_.data(), static_cast<std::streamsize>(pendingSize_));
    pendingSize_ = 0;
}

void TraceWriter::flush() {
    writePending();
    out_->flush();
}

} // namespace play
