// The readable account of a run that `wrenly` prints as it plays: the virtual time, every change
// of the running scene, and the voice lines and sounds as subtitles.
#pragma once

#include "kiln/journal.hpp"

#include <ostream>
#include <string>

namespace play {

// One transcript line for an event, or "" when the transcript leaves the event out.
std::string transcriptLine(const kiln::Event& e);

class Transcript {
  public:
    explicit Transcript(std::ostream& out);
    ~Transcript();
    Transcript(const Transcript&) = delete;
    Transcript& operator=(const Transcript&) = delete;

  private:
    std::ostream& out_;
    std::string line_; // one buffer for every line
    int token_ = 0;
};

} // namespace play
