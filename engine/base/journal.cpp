#include "kiln/journal.hpp"

#include "kiln/clock.hpp"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace kiln {

const FieldValue* Event::field(const std::string& name) const {
    for (const auto& [k, v] : fields)
        if (k == name) return &v;
    return nullptr;
}

std::string Event::text(const std::string& name) const {
    const FieldValue* v = field(name);
    if (v && std::holds_alternative<std::string>(*v)) return std::get<std::string>(*v);
    return {};
}

double Event::number(const std::string& name) const {
    const FieldValue* v = field(name);
    if (!v) return 0.0;
    if (std::holds_alternative<double>(*v)) return std::get<double>(*v);
    if (std::holds_alternative<std::int64_t>(*v)) return static_cast<double>(std::get<std::int64_t>(*v));
    return 0.0;
}

int Journal::subscribe(Listener l) {
    int token = next_++;
    listeners_.emplace_back(token, std::move(l));
    return token;
}

void Journal::unsubscribe(int token) {
    std::erase_if(listeners_, [token](const auto& p) { return p.first == token; });
}

void Journal::post(std::string kind, std::vector<std::pair<std::string, FieldValue>> fields) {
    Event e{clock().now, clock().frame, std::move(kind), std::move(fields)};
    // Copy: a listener may subscribe or unsubscribe while we deliver.
    auto snapshot = listeners_;
    for (auto& [token, l] : snapshot)
        l(e);
}

Journal& journal() {
    static Journal j;
    return j;
}

std::string toJsonLine(const Event& e) {
    char t[32];
    std::snprintf(t, sizeof t, "%.3f", e.t);
    std::string out = "{\"t\":";
    out += t;
    out += ",\"frame\":" + std::to_string(e.frame);
    out += ",\"kind\":" + nlohmann::json(e.kind).dump();
    for (const auto& [k, v] : e.fields) {
        // Appended in steps: GCC 12's -O3 raises a false -Wrestrict for "literal" + std::string&&.
        out += ',';
        out += nlohmann::json(k).dump();
        out += ':';
        std::visit(
            [&out](const auto& x) {
                out += nlohmann::json(x).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            },
            v);
    }
    out += "}";
    return out;
}

} // namespace kiln
