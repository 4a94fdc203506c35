// Game, job and play tests fail on what the engine only logs: a misuse of the node tree, the
// actions or the reference counts (a node added that already has a parent, one action run on two
// nodes, an over-release), a content file that is not there, and a log line that carries a caught
// standard-library exception. A test that provokes one on purpose says so with `allowLogFault`.
#pragma once

#include <initializer_list>
#include <string>

namespace test_kit {

// Lets the current test produce faults whose description contains `fragment` (the log line's
// text, or "missing content file NAME"). Cleared when the next test starts.
void allowLogFault(std::string fragment);
// The same for content files a test names on purpose though no content has them.
void allowMissing(std::initializer_list<const char*> files);

} // namespace test_kit
