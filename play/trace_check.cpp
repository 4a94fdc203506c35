/*
 * Checks trace lines along two paths that end in the same rules. An event from the journal goes
 * straight to `fault`, and only when a listed field holds text that needs escaping is it turned
 * into its line and passed to `checkLine`. `checkLine` parses a line with `LineReader`, rebuilds
 * an event from the values and calls `fault` in turn. Both paths share the line count, the last
 * time and frame, and the first problem, so one checker has to see the lines of a single trace in
 * order.
 */
#include "play/trace_check.hpp"

#include "play/trace.hpp"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace play {

// Without `listen`, `token_` stays 0, which the destructor takes as no subscription to end. The
// callback holds `this`, so the subscription must not outlive the object.
TraceCheck::TraceCheck(bool listen) {
    if (listen) token_ = kiln::journal().subscribe([this](const kiln::Event& e) { checkEvent(e); });
}

TraceCheck::~TraceCheck() {
    if (token_) kiln::journal().unsubscribe(token_);
}

// Returns false whatever happens, so callers can return its result directly. The message takes its
// number from `lines_`, so the bad line must be counted before this is called.
bool TraceCheck::bad(const std::string& why, std::string_view line) {
    if (problem_.empty()) {
        constexpr std::size_t kShown = 200;
        problem_ = "trace line " + std::to_string(lines_) + ": " + why + ": " +
                   std::string(line.substr(0, kShown)) + (line.size() > kShown ? "..." : "");
    }
    return false;
}

namespace {

// What one line holds, read through the JSON library's event interface: no document is built, so
// a long run can check millions of lines. Only a flat object of plain values is a trace line.
struct LineReader final : nlohmann::json_sax<nlohmann::json> {
    enum class Type { Null, Bool, Integer, Unsigned, Float, String, Nested };
    struct Value {
        std::string name;
        Type type;
        double number = 0;
        std::uint64_t whole = 0; // an unsigned number exactly (frames pass 2^53 only in theory)
        std::string text;
        bool flag = false;
    };

    // Values and keys are kept only at depth 1, directly inside the top object. For
    // `{"t":1,"a":[5]}` the list adds one Nested value named `a`, and the 5 at depth 2 is passed
    // over.
    bool object = false; // the line opened one object at its top
    std::vector<Value> values;

    // A parse that stops early leaves `depth_` above 0, so the reused reader must be reset before
    // every line.
    void clear() {
        object = false;
        depth_ = 0;
        values.clear();
    }

    bool null() override { return value(Type::Null); }
    bool boolean(bool b) override {
        if (!value(Type::Bool)) return false;
        // Deeper down `value` adds nothing, and `back()` would be the Nested entry of the
        // enclosing field.
        if (depth_ == 1) values.back().flag = b;
        return true;
    }
    bool number_integer(number_integer_t n) override { return value(Type::Integer, static_cast<double>(n)); }
    bool number_unsigned(number_unsigned_t n) override {
        if (!value(Type::Unsigned, static_cast<double>(n))) return false;
        if (depth_ == 1) values.back().whole = n;
        return true;
    }
    bool number_float(number_float_t n, const string_t&) override { return value(Type::Float, n); }
    bool string(string_t& text) override {
        if (!value(Type::String)) return false;
        if (depth_ == 1) values.back().text = text;
        return true;
    }
    bool binary(binary_t&) override { return value(Type::Nested); }
    bool start_object(std::size_t) override { return open(true); }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_array() override { return close(); }
    bool key(string_t& name) override {
        if (depth_ == 1) key_ = name;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

  private:
    bool value(Type type, double number = 0) {
        if (depth_ == 0) return false; // a lone value, not an object
        if (depth_ == 1) values.push_back({key_, type, number, 0, {}, false});
        return true;
    }
    bool open(bool isObject) {
        if (depth_ == 0) {
            if (!isObject) return false; // a list, not an object
            object = true;
        } else if (depth_ == 1) {
            values.push_back({key_, Type::Nested, 0, 0, {}, false});
        }
        ++depth_;
        return true;
    }
    bool close() {
        --depth_;
        return true;
    }

    int depth_ = 0;
    std::string key_;
};

} // namespace

namespace {

// Accepts the same bytes as the writer's `kPlain` table. The two must agree, or text that the JSON
// library escapes would not be read back.
bool plainText(const std::string& s) {
    return std::ranges::all_of(s, [](char c) { return c >= 0x20 && c < 0x7f && c != '"' && c != '\\'; });
}

bool isNumber(const kiln::FieldValue& v) {
    return std::holds_alternative<double>(v) || std::holds_alternative<float>(v) ||
           std::holds_alternative<std::int64_t>(v);
}

bool isFinite(const kiln::FieldValue& v) {
    if (const auto* d = std::get_if<double>(&v)) return std::isfinite(*d);
    if (const auto* f = std::get_if<float>(&v)) return std::isfinite(*f);
    return true;
}

} // namespace

std::string TraceCheck::fault(const kiln::Event& e) {
    const TraceKind* kind = findTraceKind(e.kind);
    if (!kind) return "a kind the trace does not carry";
    // Has to come before the comparison: NaN is less than nothing, so it would pass as not going
    // back and then be stored as the last time.
    if (!std::isfinite(e.t)) return "no finite time";
    if (e.t < lastT_) return "the time goes back";
    if (e.frame < lastFrame_) return "the frame goes back";
    // Stored only once both have passed, so after a step back the next event is still compared
    // with the last accepted time. Equal times and frames are allowed.
    lastT_ = e.t;
    lastFrame_ = e.frame;
    for (const auto& [name, value] : e.fields) {
        if (std::ranges::find(kind->fields, name) == kind->fields.end()) continue; // left out of the line
        if (!isFinite(value)) return "the field \"" + name + "\" is not finite";
    }
    // Other listed fields may be absent without a fault; a touch must have both coordinates, as
    // numbers of any of the three kinds.
    if (kind->kind == "touch")
        for (const char* axis : {"x", "y"})
            if (const kiln::FieldValue* a = e.field(axis); !a || !isNumber(*a))
                return std::string("the touch has no number ") + axis;
    return {};
}

bool TraceCheck::checkEvent(const kiln::Event& e) {
    const TraceKind* kind = findTraceKind(e.kind);
    if (!kind) return true;
    ++lines_;
    if (std::string why = fault(e); !why.empty()) return bad(why, traceLine(e));
    // The writer puts every line together from the kinds' names, numbers and plain text; only
    // text that needs escaping is the JSON library's, so only such a line is read back.
    const bool escaped = std::ranges::any_of(e.fields, [&](const auto& f) {
        const auto* s = std::get_if<std::string>(&f.second);
        return s && !plainText(*s) && std::ranges::find(kind->fields, f.first) != kind->fields.end();
    });
    if (!escaped) return true;
    const std::string line = traceLine(e);
    // `checkLine` counts the line again, so the count above is taken back first.
    --lines_;
    // The line holds the time rounded to milliseconds: 2.0004 reads back as 2.000 and would seem
    // to go back. The exact time is restored afterwards, since 2.0006 reads back as 2.001 and
    // would make a following 2.0007 fail.
    const double t = lastT_;
    const std::uint64_t frame = lastFrame_;
    lastT_ = 0; // the event's own time and frame have passed already
    lastFrame_ = 0;
    const bool read = checkLine(line);
    lastT_ = t;
    lastFrame_ = frame;
    return read;
}

bool TraceCheck::checkLine(std::string_view line) {
    static thread_local LineReader reader; // its buffers grow once and stay
    reader.clear();
    if (!nlohmann::json::sax_parse(line, &reader) || !reader.object) {
        ++lines_;
        return bad("not one JSON object", line);
    }
    using Type = LineReader::Type;
    kiln::Event e;
    bool hasT = false, hasFrame = false, hasKind = false;
    std::string why;
    for (const auto& v : reader.values) {
        const bool number = v.type == Type::Float || v.type == Type::Integer || v.type == Type::Unsigned;
        if (v.name == "t") {
            // With a repeated name the last one counts. A null time, as written for one that is
            // not finite, leaves this false.
            hasT = number;
            e.t = v.number;
        } else if (v.name == "frame") {
            // Only a whole number without a sign or decimal point will do: -1 arrives as Integer
            // and 1.0 as Float.
            hasFrame = v.type == Type::Unsigned;
            e.frame = v.whole;
        } else if (v.name == "kind") {
            hasKind = v.type == Type::String;
            e.kind = v.text;
        } else if (v.type == Type::Null || v.type == Type::Nested) {
            if (why.empty()) why = "the field \"" + v.name + "\" is not a value";
        } else {
            kiln::FieldValue value;
            if (v.type == Type::String)
                value = v.text;
            else if (v.type == Type::Bool)
                value = v.flag;
            else if (v.type == Type::Float)
                value = v.number;
            else
                value = static_cast<std::int64_t>(v.number);
            e.fields.emplace_back(v.name, std::move(value));
        }
    }
    // These replace a complaint about a field found in the loop.
    if (!hasT)
        why = "no finite time";
    else if (!hasFrame)
        why = "no frame number";
    else if (!hasKind)
        why = "no kind";
    // The loop below uses the found kind without a null check, so an unknown kind must be turned
    // down here.
    if (why.empty() && !findTraceKind(e.kind)) why = "a kind the trace does not carry";
    if (why.empty())
        for (const auto& [name, value] : e.fields) {
            (void)value;
            const TraceKind* kind = findTraceKind(e.kind);
            if (std::ranges::find(kind->fields, name) == kind->fields.end()) {
                why = "the field \"" + name + "\" is not one of its kind's";
                break;
            }
        }
    ++lines_;
    // Runs only for a line with no problem so far, so a malformed one leaves the last time and
    // frame alone.
    if (why.empty()) why = fault(e);
    return why.empty() || bad(why, line);
}

} // namespace play
