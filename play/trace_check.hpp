// Checks a trace as it is written: every line one JSON object of a listed kind with only its
// listed fields, every number finite, times and frames never going back. A run's events are
// checked as they are posted, against the kinds the trace carries; only a line whose text the
// JSON library writes (text that needs escaping) is read back, so a long run is checked without
// keeping or reading its trace. A line of a trace file is read and checked the same way.
#pragma once

#include "kiln/journal.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace play {

class TraceCheck {
  public:
    // Subscribes to the journal (when `listen`) and checks each event that goes into the trace.
    explicit TraceCheck(bool listen = true);
    ~TraceCheck();
    TraceCheck(const TraceCheck&) = delete;
    TraceCheck& operator=(const TraceCheck&) = delete;

    // Checks one event as the trace would write it; events of other kinds are not trace lines and
    // pass. False (and the first problem kept) when bad.
    bool checkEvent(const kiln::Event& e);
    // Checks one line as it stands in a trace file; false (and the first problem kept) when bad.
    bool checkLine(std::string_view line);

    bool ok() const { return problem_.empty(); }
    // The first problem seen, with the line it was on; "" when none.
    const std::string& problem() const { return problem_; }
    std::uint64_t lines() const { return lines_; }

  private:
    bool bad(const std::string& why, std::string_view line);
    // What is wrong with an event of a trace kind ("" when nothing), times and frames included.
    std::string fault(const kiln::Event& e);

    int token_ = 0;
    std::uint64_t lines_ = 0;
    double lastT_ = 0;
    std::uint64_t lastFrame_ = 0;
    std::string problem_;
};

} // namespace play
