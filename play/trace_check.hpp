// Checks a trace as it is written: every line one JSON object of a listed kind with only its
// listed fields, every number finite, times and frames never going back. It reads the very text
// the trace writer writes, so a long run can be checked without keeping the trace on disk.
#pragma once

#include "kiln/journal.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace play {

class TraceCheck {
  public:
    // Subscribes to the journal (when `listen`) and checks each event's trace line.
    explicit TraceCheck(bool listen = true);
    ~TraceCheck();
    TraceCheck(const TraceCheck&) = delete;
    TraceCheck& operator=(const TraceCheck&) = delete;

    // Checks one line as it stands in a trace file; false (and the first problem kept) when bad.
    bool checkLine(std::string_view line);

    bool ok() const { return problem_.empty(); }
    // The first problem seen, with the line it was on; "" when none.
    const std::string& problem() const { return problem_; }
    std::uint64_t lines() const { return lines_; }

  private:
    bool bad(const std::string& why, std::string_view line);

    int token_ = 0;
    std::uint64_t lines_ = 0;
    double lastT_ = 0;
    std::uint64_t lastFrame_ = 0;
    std::string problem_;
};

} // namespace play
