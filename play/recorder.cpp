#include "play/recorder.hpp"

#include <algorithm>

namespace play {

Recorder::Recorder(std::vector<std::string> kinds) : kinds_(std::move(kinds)) {
    if (kinds_ == nothing()) return; // no need to hear every event to keep none
    // The journal hands it only the kinds it keeps (every kind for an empty list).
    token_ = kiln::journal().subscribe(kinds_, [this](const kiln::Event& e) { events_.push_back(e); });
}

Recorder::~Recorder() {
    if (token_ != 0) kiln::journal().unsubscribe(token_);
}

std::vector<kiln::Event> Recorder::of(std::string_view kind) const {
    std::vector<kiln::Event> out;
    for (const auto& e : events_)
        if (e.kind == kind) out.push_back(e);
    return out;
}

std::size_t Recorder::count(std::string_view kind) const {
    return static_cast<std::size_t>(std::count_if(events_.begin(), events_.end(),
                                                  [kind](const kiln::Event& e) { return e.kind == kind; }));
}

std::vector<std::string> Recorder::texts(std::string_view kind, const std::string& field) const {
    std::vector<std::string> out;
    for (const auto& e : events_)
        if (e.kind == kind) out.push_back(e.text(field));
    return out;
}

} // namespace play
