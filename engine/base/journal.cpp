/*
 * Delivers events, each a kind with named fields, to the listeners that hear that kind, before
 * post returns. Subscribing and unsubscribing keep the counts per kind in step with the listener
 * list. Listeners may subscribe, unsubscribe or post again from inside a delivery, so leaving only
 * marks an entry, which is erased once no delivery is under way.
 */
#include "kiln/journal.hpp"

#include "kiln/clock.hpp"

#include <algorithm>

namespace kiln {

const FieldValue* Event::field(const std::string& name) const {
    for (const auto& [k, v] : fields)
        if (k == name) return &v;
    return nullptr;
}

std::string Event::text(const std::string& name) const {
    return std::string(textView(name));
}

// The view points into the event's own field, so it must not outlive the event or a change to that
// field.
std::string_view Event::textView(const std::string& name) const {
    const FieldValue* v = field(name);
    const auto* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? std::string_view(*s) : std::string_view();
}

double Event::number(const std::string& name) const {
    const FieldValue* v = field(name);
    if (!v) return 0.0;
    if (std::holds_alternative<double>(*v)) return std::get<double>(*v);
    if (std::holds_alternative<std::int64_t>(*v)) return static_cast<double>(std::get<std::int64_t>(*v));
    if (std::holds_alternative<float>(*v)) return static_cast<double>(std::get<float>(*v));
    return 0.0;
}

bool Journal::Subscriber::hears(const std::string& kind) const {
    if (kinds.empty()) return true;
    // Kinds are short and mostly differ in length or first letter: those are told apart without
    // comparing the whole text.
    for (const std::string& k : kinds)
        if (k.size() == kind.size() && (k.empty() || k[0] == kind[0]) && k == kind) return true;
    return false;
}

// Called with 1 on subscribing and -1 on leaving. An entry goes when its count reaches 0: two
// subscribers to one kind take it to 1, 2, 1, then gone.
void Journal::count(const Subscriber& s, int by) {
    ++changes_;
    if (s.kinds.empty()) {
        everyKind_ += by;
        return;
    }
    for (const std::string& kind : s.kinds) {
        auto it = byKind_.try_emplace(kind, 0).first;
        if ((it->second += by) == 0) byKind_.erase(it);
    }
}

int Journal::subscribe(Listener l) {
    return subscribe({}, std::move(l));
}

int Journal::subscribe(std::vector<std::string> kinds, Listener l) {
    std::sort(kinds.begin(), kinds.end());
    kinds.erase(std::unique(kinds.begin(), kinds.end()), kinds.end());
    int token = next_++;
    listeners_.push_back(std::make_unique<Subscriber>(Subscriber{token, std::move(l), std::move(kinds)}));
    count(*listeners_.back(), 1);
    return token;
}

void Journal::unsubscribe(int token) {
    for (const auto& s : listeners_)
        if (s->token == token && s->goneAfter == kSubscribed) {
            // The number of the latest post: leaving during post 5 stores 5, so post 5 still
            // reaches this listener but a nested post 6 does not.
            s->goneAfter = posts_;
            anyGone_ = true;
            count(*s, -1);
        }
    if (delivering_ == 0) dropGone();
}

void Journal::dropGone() {
    if (!anyGone_) return;
    anyGone_ = false;
    std::erase_if(listeners_, [](const auto& s) { return s->goneAfter != kSubscribed; });
}

void Journal::post(std::string kind, std::vector<std::pair<std::string, FieldValue>> fields) {
    // Nobody subscribed can hear it, and a post heard by nobody changes nothing.
    if (!wants(kind)) return;
    deliver(Event{clock().now, clock().frame, std::move(kind), std::move(fields)});
}

void Journal::post(Event& e) {
    e.t = clock().now;
    e.frame = clock().frame;
    if (wants(e.kind)) deliver(e);
}

void Journal::deliver(const Event& e) {
    // Whoever was subscribed when the post began hears it, even one that unsubscribes meanwhile;
    // one that subscribes meanwhile does not.
    const std::uint64_t post = ++posts_;
    ++delivering_;
    // A listener may subscribe and so grow the vector, hence the index and the fixed n; the
    // Subscriber itself stays in place behind its pointer.
    for (std::size_t i = 0, n = listeners_.size(); i < n; ++i) {
        Subscriber& s = *listeners_[i];
        if (s.goneAfter >= post && s.hears(e.kind)) s.listener(e);
    }
    if (--delivering_ == 0) dropGone();
}

Journal& journal() {
    static Journal j;
    return j;
}

} // namespace kiln
