/*
 * Turns faults the engine merely logs into failures of the running test. From a test's start to
 * its end a journal subscription passes events to the listener, which stores the text of those
 * that count as faults. At the end the stored texts are held against the fragments the test
 * allowed, and what is left becomes one failure. A global test environment registers the listener
 * during GoogleTest's set-up, before the first test starts.
 */
#include "kit/log_faults.hpp"

#include "kiln/journal.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace test_kit {
namespace {

// Log lines of the engine that name a misuse.
constexpr const char* kMisuse[] = {
    "nodes: addChild of",                                       // a null node, or one with a parent
    "nodes: addChild would make a cycle",                       //
    "actions: an action that is already running was run",       // one action on two nodes
    "actions: run of a null action",                            //
    "ref: release of an object that has no reference left",     // an over-release
    "ref: an object was destroyed while the auto-release pool", //
};

// What a caught standard-library (or JSON library) exception says about itself.
const std::regex& libraryException() {
    // Static, so the pattern is compiled once. The literals join into one alternation, so each
    // piece but the last must end in a bar.
    static const std::regex re(
        R"(_M_range_check|\b(vector|array|basic_string|string_view|map|_Map_base|deque|bitset)::\w+|)"
        R"(\bstd::bad_\w+|bad_function_call|bad (optional|variant|any) (access|cast)|)"
        R"(wrong index for variant|\bsto(i|l|ul|ll|ull|f|d|ld)\b|filesystem error|\[json\.exception\.|)"
        R"(18446744073709551615)");
    return re;
}

class LogFaults : public ::testing::EmptyTestEventListener {
  public:
    void OnTestStart(const ::testing::TestInfo&) override {
        faults_.clear();
        allowed_.clear();
        token_ = kiln::journal().subscribe([this](const kiln::Event& e) { observe(e); });
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        kiln::journal().unsubscribe(token_);
        token_ = 0;
        std::vector<std::string> unexpected;
        // Allowances are applied only here, so a test may call allowLogFault before or after the
        // fault it provokes.
        for (const std::string& f : faults_)
            if (!isAllowed(f)) unexpected.push_back(f);
        if (unexpected.empty()) return;
        std::string list;
        for (std::size_t i = 0; i < unexpected.size() && i < 8; ++i)
            list += "\n  " + unexpected[i];
        // With 11 unexpected faults the list shows 8 and then "... 3 more"; the failure's headline
        // still says 11.
        if (unexpected.size() > 8) list += "\n  ... " + std::to_string(unexpected.size() - 8) + " more";
        ADD_FAILURE() << unexpected.size() << " fault(s) the engine only logged (a test that provokes "
                      << "one on purpose calls test_kit::allowLogFault):" << list;
    }
    void allow(std::string fragment) { allowed_.push_back(std::move(fragment)); }

  private:
    void observe(const kiln::Event& e) {
        if (e.kind == "missing") {
            faults_.push_back("missing content file " + e.text("file"));
            return;
        }
        if (e.kind != "log") return;
        const std::string text = e.text("text");
        for (const char* m : kMisuse)
            if (text.find(m) != std::string::npos) {
                // Stored once, even if the line matches several fragments or the exception pattern
                // too.
                faults_.push_back(text);
                return;
            }
        if (std::regex_search(text, libraryException())) faults_.push_back(text);
    }
    bool isAllowed(const std::string& fault) const {
        for (const std::string& a : allowed_)
            if (fault.find(a) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> faults_;
    std::vector<std::string> allowed_;
    int token_ = 0;
};

LogFaults* theListener = nullptr;

// Installed once the default printer is in place, so this listener's end-of-test check runs
// before the printer reports the test (end events go to the listeners in reverse order).
class Install : public ::testing::Environment {
  public:
    void SetUp() override {
        // Repeated runs can set environments up again; a second listener would report each fault
        // twice.
        if (theListener) return;
        theListener = new LogFaults;
        ::testing::UnitTest::GetInstance()->listeners().Append(theListener);
    }
};

// Initialised before main, so the environment is registered by the time the tests run. GoogleTest
// takes ownership of it.
[[maybe_unused]] ::testing::Environment* const kInstalled = ::testing::AddGlobalTestEnvironment(new Install);

} // namespace

// Before the listener exists the call does nothing, and the fragment is not kept for later.
void allowLogFault(std::string fragment) {
    if (theListener) theListener->allow(std::move(fragment));
}

void allowMissing(std::initializer_list<const char*> files) {
    // The prefix must stay the same as the text observe() stores, or the allowance matches
    // nothing.
    for (const char* f : files)
        allowLogFault(std::string("missing content file ") + f);
}

} // namespace test_kit
