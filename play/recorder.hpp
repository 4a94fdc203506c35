// A journal subscriber that keeps every event it sees (or only some kinds) for tests and for the
// harness's recorders. It unsubscribes when it goes away.
#pragma once

#include "kiln/journal.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace play {

class Recorder {
  public:
    // An empty list records every kind.
    explicit Recorder(std::vector<std::string> kinds = {});
    // The kind list of a recorder that keeps nothing.
    static std::vector<std::string> nothing() { return {std::string()}; }
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    const std::vector<kiln::Event>& events() const { return events_; }
    std::vector<kiln::Event> of(std::string_view kind) const;
    std::size_t count(std::string_view kind) const;
    // The given text field of every event of one kind, in order (e.g. every effect's file).
    std::vector<std::string> texts(std::string_view kind, const std::string& field) const;
    void clear() { events_.clear(); }

  private:
    std::vector<std::string> kinds_;
    std::vector<kiln::Event> events_;
    int token_ = 0;
};

} // namespace play
