#include "play/trace.hpp"

#include <algorithm>
#include <array>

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

const std::array<TraceKind, 13> kKinds{{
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

} // namespace

std::span<const TraceKind> traceKinds() {
    return kKinds;
}

const TraceKind* findTraceKind(std::string_view kind) {
    for (const auto& k : kKinds)
        if (k.kind == kind) return &k;
    return nullptr;
}

namespace {
// Appends the event's trace line (no newline); false when the kind is not a trace kind.
bool appendTraceLine(std::string& out, const kiln::Event& e) {
    const TraceKind* k = findTraceKind(e.kind);
    if (!k) return false;
    kiln::appendJsonHead(out, e);
    for (const auto& [name, value] : e.fields)
        if (std::find(k->fields.begin(), k->fields.end(), name) != k->fields.end())
            kiln::appendJsonField(out, name, value);
    out += '}';
    return true;
}
} // namespace

std::string traceLine(const kiln::Event& e) {
    std::string line;
    appendTraceLine(line, e);
    return line;
}

TraceWriter::TraceWriter(std::ostream& out) : out_(&out) {
    token_ = kiln::journal().subscribe([this](const kiln::Event& e) { write(e); });
}

TraceWriter::TraceWriter(std::unique_ptr<std::ofstream> file) : file_(std::move(file)), out_(file_.get()) {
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
    out_->flush();
}

void TraceWriter::write(const kiln::Event& e) {
    line_.clear(); // one buffer for every line: it grows to the longest and stays
    if (!appendTraceLine(line_, e)) return;
    line_ += '\n';
    out_->write(line_.data(), static_cast<std::streamsize>(line_.size()));
    ++lines_;
}

} // namespace play
