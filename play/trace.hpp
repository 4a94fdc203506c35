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
#include <vector>

namespace play {

struct TraceHead;

struct TraceKind {
    std::string_view kind;
    std::span<const std::string_view> fields;
};

// Every kind the trace carries, with its fields in order.
std::span<const TraceKind> traceKinds();
const TraceKind* findTraceKind(std::string_view kind);

// The event as it goes into the trace (fields the kind does not list are dropped); "" when the
// kind is not a trace kind. An event with a number that is not finite never goes into the trace:
// its line here carries JSON's null there, for a checker to name.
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
    // Events left out because a time or a field was not a finite number (each one logged).
    std::size_t refused() const { return refused_; }
    void flush();
    bool good() const { return out_->good(); }

  private:
    TraceWriter(std::unique_ptr<std::ofstream> file);
    void write(const kiln::Event& e);
    void writePending();

    std::unique_ptr<std::ofstream> file_;
    std::ostream* out_;
    std::string line_;
    // A file's lines not yet handed to the stream (a stream the caller keeps gets each at once).
    static constexpr std::size_t kChunk = 8192;
    std::vector<char> pending_; // a chunk and room for one more line
    std::size_t pendingSize_ = 0;
    // What the line before wrote for its second and frame (see trace.cpp).
    std::unique_ptr<TraceHead> head_;
    std::size_t lines_ = 0;
    std::size_t refused_ = 0;
    bool refusing_ = false;
    int token_ = 0;
};

} // namespace play
