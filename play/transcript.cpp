#include "play/transcript.hpp"

#include <cstdio>

namespace play {
namespace {

std::string stamp(double t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%9.3f  ", t);
    return buf;
}

// "Tap on the fan.mp3" reads better as Tap on the fan.
std::string spoken(const std::string& file) {
    std::string name = file;
    auto slash = name.find_last_of('/');
    if (slash != std::string::npos) name = name.substr(slash + 1);
    auto dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name = name.substr(0, dot);
    return name;
}

} // namespace

std::string transcriptLine(const kiln::Event& e) {
    if (e.kind == "scene") {
        std::string via = e.text("via");
        return stamp(e.t) + "== " + e.text("name") + (via.empty() ? "" : " (" + via + ")");
    }
    if (e.kind == "effect") {
        std::string file = e.text("file");
        // Empty and whitespace-only names play nothing; they are not worth a subtitle.
        if (file.find_first_not_of(" \t") == std::string::npos) return {};
        const kiln::FieldValue* loop = e.field("loop");
        bool looping = loop && std::holds_alternative<bool>(*loop) && std::get<bool>(*loop);
        return stamp(e.t) + "\"" + spoken(file) + "\"" + (looping ? " (looping)" : "");
    }
    if (e.kind == "music") return stamp(e.t) + "music: " + spoken(e.text("file"));
    return {};
}

Transcript::Transcript(std::ostream& out) : out_(out) {
    token_ = kiln::journal().subscribe([this](const kiln::Event& e) {
        std::string line = transcriptLine(e);
        if (!line.empty()) out_ << line << '\n';
    });
}

Transcript::~Transcript() {
    kiln::journal().unsubscribe(token_);
    out_.flush();
}

} // namespace play
