// The trace: every observable event of a run as JSON Lines, one object per line with `t`
// (virtual seconds, 3 decimals), `frame`, `kind` and the kind's own fields. Only the kinds below
// are written, each with only its listed fields, so the format stays a stable contract whatever
// else the stand-in posts to the journal. The format is described in README.md.
#pragma once

#include "kiln/journal.hpp"

#include <fstream>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace play {

struct TraceKind {
    std::string_view kind;
    std::span<const std::string_view> fields;
};

// Every kind the trace carries, with its fields in order.
std::span<const TraceKind> traceKinds();
const TraceKind* findTraceKind(std::string_view kind);

// The event as it goes into the trace (fields the kind does not list are dropped); "" when the
// kind is not a trace kind.
std::string traceLine(const kiln::Event& e);

class TraceWriter {
  public:
    // Writes to a stream the caller keeps alive.
    explicit TraceWriter(std::ostream& out);
    // Opens (truncates) a file; on failure returns null and says why in `error`.
    static std::unique_ptr<TraceWriter> toFile(const std::string& path, std::string& error);
    ~TraceWriter();
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    std::size_t lines() const { return lines_; }
    void flush() { out_->flush(); }
    bool good() const { return out_->good(); }

  private:
    TraceWriter(std::unique_ptr<std::ofstream> file);
    void write(const kiln::Event& e);

    std::unique_ptr<std::ofstream> file_;
    std::ostream* out_;
    std::string line_;
    std::size_t lines_ = 0;
    int token_ = 0;
};

} // namespace play
