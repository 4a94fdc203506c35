// Everything observable that the stand-in does (scene switches, sounds, Java calls, URLs, log
// lines, touches, setting writes, missing files) is posted here as one event. The trace writer,
// the transcript and the test recorders are all subscribers.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace kiln {

// A touch's point is a float, as the game heard it; other numbers are doubles.
using FieldValue = std::variant<std::string, double, std::int64_t, bool, float>;

struct Event {
    double t = 0.0;
    std::uint64_t frame = 0;
    std::string kind;
    std::vector<std::pair<std::string, FieldValue>> fields;

    const FieldValue* field(const std::string& name) const;
    std::string text(const std::string& name) const; // "" when absent or not a string
    // The same text read in place, without a copy; valid while the event is.
    std::string_view textView(const std::string& name) const;
    double number(const std::string& name) const; // 0 when absent or not numeric
};

class Journal {
  public:
    using Listener = std::function<void(const Event&)>;
    // Hears every kind.
    int subscribe(Listener l);
    // Hears only the kinds listed (an empty list: every kind).
    int subscribe(std::vector<std::string> kinds, Listener l);
    void unsubscribe(int token);
    // Whether a post of this kind would reach anyone: a poster may skip building an event nobody
    // hears (a post nobody hears has no effect at all).
    bool wants(std::string_view kind) const {
        return everyKind_ > 0 || (!byKind_.empty() && byKind_.find(kind) != byKind_.end());
    }
    // A new number whenever someone subscribes or unsubscribes: an answer of wants() stands until
    // this changes.
    std::uint64_t subscriptions() const { return changes_; }
    void post(std::string kind, std::vector<std::pair<std::string, FieldValue>> fields = {});
    // Posts an event the caller built and keeps for its next post: its time and frame are set here.
    void post(Event& e);

  private:
    static constexpr std::uint64_t kSubscribed = ~std::uint64_t{0};
    struct Subscriber {
        int token;
        Listener listener;
        std::vector<std::string> kinds;        // empty: every kind
        std::uint64_t goneAfter = kSubscribed; // posts begun when it unsubscribed
        bool hears(const std::string& kind) const;
    };
    void deliver(const Event& e);
    void count(const Subscriber& s, int by);
    void dropGone();
    // Each subscriber by pointer, so it stays in place while another subscribes during a delivery.
    std::vector<std::unique_ptr<Subscriber>> listeners_;
    std::uint64_t posts_ = 0; // posts begun
    int delivering_ = 0;      // posts in progress: unsubscribing then only marks the subscriber
    bool anyGone_ = false;    // marked subscribers wait to be dropped
    int next_ = 1;
    // Subscribers still subscribed: those of every kind, and the rest by kind.
    int everyKind_ = 0;
    std::uint64_t changes_ = 0;
    std::map<std::string, int, std::less<>> byKind_;
};

Journal& journal();

// Posts an event that one call site keeps from post to post and fills in place: `fresh()` makes
// it once, `fill(event)` sets its values, so a post of the same names allocates nothing. A post
// made while that event is being heard (its listener causes another) fills an event of its own,
// so the one being heard reaches the later listeners as it was posted.
template <class Fresh, class Fill> void postReused(Fresh fresh, Fill fill) {
    static Event reused = fresh(); // one per call site: each site's lambdas are types of their own
    static bool inUse = false;
    if (inUse) {
        Event own = fresh();
        fill(own);
        journal().post(own);
        return;
    }
    struct Hold {
        Hold() { inUse = true; }
        ~Hold() { inUse = false; }
    } hold;
    fill(reused);
    journal().post(reused);
}

} // namespace kiln
