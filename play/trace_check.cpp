#include "play/trace_check.hpp"

#include "play/trace.hpp"

#include <cmath>
#include <nlohmann/json.hpp>

namespace play {

TraceCheck::TraceCheck(bool listen) {
    if (listen)
        token_ = kiln::journal().subscribe([this](const kiln::Event& e) {
            std::string line = traceLine(e);
            if (!line.empty()) checkLine(line);
        });
}

TraceCheck::~TraceCheck() {
    if (token_) kiln::journal().unsubscribe(token_);
}

bool TraceCheck::bad(const std::string& why, std::string_view line) {
    if (problem_.empty()) {
        constexpr std::size_t kShown = 200;
        problem_ = "trace line " + std::to_string(lines_) + ": " + why + ": " +
                   std::string(line.substr(0, kShown)) + (line.size() > kShown ? "..." : "");
    }
    return false;
}

bool TraceCheck::checkLine(std::string_view line) {
    ++lines_;
    const nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
    if (e.is_discarded() || !e.is_object()) return bad("not one JSON object", line);
    if (!e.contains("t") || !e["t"].is_number() || !std::isfinite(e["t"].get<double>()))
        return bad("no finite time", line);
    if (!e.contains("frame") || !e["frame"].is_number_unsigned()) return bad("no frame number", line);
    if (!e.contains("kind") || !e["kind"].is_string()) return bad("no kind", line);
    const TraceKind* kind = findTraceKind(e["kind"].get<std::string>());
    if (!kind) return bad("a kind the trace does not carry", line);
    const double t = e["t"].get<double>();
    const auto frame = e["frame"].get<std::uint64_t>();
    if (t < lastT_) return bad("the time goes back", line);
    if (frame < lastFrame_) return bad("the frame goes back", line);
    lastT_ = t;
    lastFrame_ = frame;
    for (const auto& [name, value] : e.items()) {
        if (name == "t" || name == "frame" || name == "kind") continue;
        bool listed = false;
        for (std::string_view f : kind->fields)
            listed = listed || f == name;
        if (!listed) return bad("the field \"" + name + "\" is not one of its kind's", line);
        if (value.is_null()) return bad("the field \"" + name + "\" is not a value", line);
        if (value.is_number_float() && !std::isfinite(value.get<double>()))
            return bad("the field \"" + name + "\" is not finite", line);
    }
    if (kind->kind == "touch")
        for (const char* axis : {"x", "y"})
            if (!e.contains(axis) || !e[axis].is_number())
                return bad(std::string("the touch has no number ") + axis, line);
    return true;
}

} // namespace play
