// The trace: every observable event of a run as JSON Lines, one object per line with `t`
// (virtual seconds, 3 decimals), `frame`, `kind` and the kind's own fields. Only the kinds below
// are written, each with only its listed fields, so the format stays a stable contract whatever
// else the stand-in posts to the journal. The format is described in README.md.
#pragma once

#include "kiln/journal.hpp"

#include <cstddef>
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

// Appends the event's line (without the newline) to `out`, with only the kind's listed fields in
// the event's order. Returns what in the event is not a finite number, "t" or a field's name ("" when
// all are): the line then holds JSON's null there, and is no trace line.
std::string_view appendTraceLine(std::string& out, const kiln::Event& e, const TraceKind& kind);
// The event's line; "" when its kind is not a trace kind.
std::string traceLine(const kiln::Event& e);

// Writes every trace event the journal posts while it lives. An event with a number that is not
// finite is left out and logged.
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
    // Events left out because a time or a field was not a finite number (each one logged).
    std::size_t refused() const { return refused_; }
    // Hands every line so far to the stream.
    void flush();
    // Flushes and closes a file (a stream of the caller's is only flushed): false when any write
    // or the close failed (a full disk, a file-size limit), the trace then being cut short.
    bool finish();
    // False once a write has failed.
    bool good() const { return out_->good(); }

  private:
    explicit TraceWriter(std::unique_ptr<std::ofstream> file);
    void write(const kiln::Event& e);

    std::unique_ptr<std::ofstream> file_;
    std::ostream* out_;
    // Lines not yet handed to the stream, which gets them a chunk at a time.
    std::string pending_;
    std::size_t lines_ = 0;
    std::size_t refused_ = 0;
    bool refusing_ = false;
    int token_ = 0;
};

} // namespace play
