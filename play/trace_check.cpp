/*
 * Checks trace lines one at a time, either straight from journal events or handed in by a caller.
 * Each event is turned into text by traceLine, and checkLine parses that text into a flat list of
 * names, types and numbers. It then tests the time, frame and kind before the remaining fields.
 * The last accepted time and frame carry over from line to line, so lines must arrive in trace
 * order. A failed line does not stop the checking, but the first failure's message is the one
 * kept.
 */
#include "play/trace_check.hpp"

#include "play/trace.hpp"

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace play {

TraceCheck::TraceCheck(bool listen) {
    // Without `listen`, token_ stays 0, which the destructor reads as nothing to unsubscribe;
    // lines then come only through checkLine.
    if (listen)
        token_ = kiln::journal().subscribe([this](const kiln::Event& e) {
            std::string line = traceLine(e);
            // A kind outside the trace gives an empty line, which is skipped here so that it
            // neither fails nor counts in lines_.
            if (!line.empty()) checkLine(line);
        });
}

TraceCheck::~TraceCheck() {
    if (token_) kiln::journal().unsubscribe(token_);
}

bool TraceCheck::bad(const std::string& why, std::string_view line) {
    // Later failures still return false but leave the first message alone. checkLine has already
    // counted the line, so the number shown starts at 1.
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
    };

    bool object = false; // the line opened one object at its top
    std::vector<Value> values;
    std::string kind;

    void clear() {
        object = false;
        depth_ = 0;
        values.clear();
        kind.clear();
    }
    const Value* find(std::string_view name) const {
        for (const Value& v : values)
            if (v.name == name) return &v;
        return nullptr;
    }

    bool null() override { return value(Type::Null); }
    bool boolean(bool) override { return value(Type::Bool); }
    bool number_integer(number_integer_t n) override { return value(Type::Integer, static_cast<double>(n)); }
    bool number_unsigned(number_unsigned_t n) override {
        // value() must run first: at depth 1 it adds the entry that back() then names. Deeper down
        // it adds nothing, and back() would be the enclosing field.
        if (!value(Type::Unsigned, static_cast<double>(n))) return false;
        if (depth_ == 1) values.back().whole = n;
        return true;
    }
    bool number_float(number_float_t n, const string_t&) override { return value(Type::Float, n); }
    bool string(string_t& text) override {
        if (depth_ == 1 && key_ == "kind") kind = text;
        return value(Type::String);
    }
    bool binary(binary_t&) override { return value(Type::Nested); }
    bool start_object(std::size_t) override { return open(true); }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_array() override { return close(); }
    bool key(string_t& name) override {
        // Keys inside a nested value are ignored, so they cannot replace the name of the top-level
        // field.
        if (depth_ == 1) key_ = name;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

  private:
    bool value(Type type, double number = 0) {
        if (depth_ == 0) return false; // a lone value, not an object
        // Deeper values are dropped, since open() has already recorded their container:
        // {"a":{"b":1}} leaves the single entry "a" of type Nested, for checkLine to refuse.
        if (depth_ == 1) values.push_back({key_, type, number});
        return true;
    }
    bool open(bool isObject) {
        if (depth_ == 0) {
            if (!isObject) return false; // a list, not an object
            object = true;
        } else if (depth_ == 1) {
            values.push_back({key_, Type::Nested});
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

bool TraceCheck::checkLine(std::string_view line) {
    ++lines_;
    static thread_local LineReader reader; // its buffers grow once and stay
    // A parse that stopped early can leave depth_ above 0 and old values behind, so the reader is
    // reset before each line.
    reader.clear();
    if (!nlohmann::json::sax_parse(line, &reader) || !reader.object) return bad("not one JSON object", line);
    using Type = LineReader::Type;
    const auto* t = reader.find("t");
    // A whole number is accepted as a time too. The null traceLine writes for a time that is not
    // finite fails here by its type.
    if (!t || !(t->type == Type::Float || t->type == Type::Integer || t->type == Type::Unsigned) ||
        !std::isfinite(t->number))
        return bad("no finite time", line);
    const auto* frameValue = reader.find("frame");
    // Unsigned alone passes, so -1 (Integer) and 5.0 (Float) are both refused.
    if (!frameValue || frameValue->type != Type::Unsigned) return bad("no frame number", line);
    const auto* kindValue = reader.find("kind");
    if (!kindValue || kindValue->type != Type::String) return bad("no kind", line);
    const TraceKind* kind = findTraceKind(reader.kind);
    if (!kind) return bad("a kind the trace does not carry", line);
    const std::uint64_t frame = frameValue->whole;
    // Equal times and frames pass, so several events may share one frame. As lastT_ starts at 0, a
    // negative time fails even on the first line.
    if (t->number < lastT_) return bad("the time goes back", line);
    if (frame < lastFrame_) return bad("the frame goes back", line);
    // Both move only after both tests pass: after 5.000, a line at 3.000 is bad and leaves the
    // mark at 5.000, so 4.000 is bad next.
    lastT_ = t->number;
    lastFrame_ = frame;
    for (const auto& v : reader.values) {
        if (v.name == "t" || v.name == "frame" || v.name == "kind") continue;
        bool listed = false;
        for (std::string_view f : kind->fields)
            listed = listed || f == v.name;
        if (!listed) return bad("the field \"" + v.name + "\" is not one of its kind's", line);
        // A number that was not finite arrives as null, and this is where its field gets named.
        if (v.type == Type::Null || v.type == Type::Nested)
            return bad("the field \"" + v.name + "\" is not a value", line);
        if (v.type == Type::Float && !std::isfinite(v.number))
            return bad("the field \"" + v.name + "\" is not finite", line);
    }
    // The loop above refuses unlisted fields but does not notice absent ones, and it lets text or
    // a boolean through; a touch needs both coordinates present as numbers.
    if (kind->kind == "touch")
        for (const char* axis : {"x", "y"}) {
            const auto* a = reader.find(axis);
            if (!a || !(a->type == Type::Float || a->type == Type::Integer || a->type == Type::Unsigned))
                return bad(std::string("the touch has no number ") + axis, line);
        }
    return true;
}

} // namespace play
