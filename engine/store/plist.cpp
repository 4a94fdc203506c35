/*
 * Reads XML property lists into a tree of PlistValue and gives lenient access to it. readPlist()
 * fetches the text and parsePlist() checks the XML and the root, then PlistReader builds the tree
 * recursively. A fault in the structure is thrown as Failure and caught in parsePlist(), which
 * logs it and returns an empty dictionary, so a document is taken whole or not at all. Lookups
 * that find nothing return a shared empty value, and conversions that make no sense return zero or
 * false.
 */
#include "kiln/plist.hpp"

#include "kiln/content.hpp"
#include "kiln/log.hpp"

#include <fmt/format.h>
#include <pugixml.hpp>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace kiln {

namespace {

const PlistValue& emptyValue() {
    // One shared constant, so operator[] and at() can return a reference even when nothing was
    // found.
    static const PlistValue empty;
    return empty;
}

// The shortest text that reads back as the same double, always with a fraction or an exponent.
std::string realText(double v) {
    std::string s = fmt::format("{}", v);
    // A whole number such as 2 is formatted as "2" and becomes "2.0", so its text still shows a
    // real. "1e+20" already has its exponent and stays as it is.
    if (std::isfinite(v) && s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

std::string_view trim(std::string_view s) {
    const char* ws = " \t\r\n";
    std::size_t b = s.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    std::size_t e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

bool isBlank(std::string_view s) {
    return trim(s).empty();
}

std::optional<std::int64_t> parseInteger(std::string_view s) {
    s = trim(s);
    // std::from_chars takes no leading plus, so one is removed. "+-5" keeps its plus and is
    // refused; without the check on the second character it would read as -5.
    if (s.size() > 1 && s.front() == '+' && s[1] != '-') s.remove_prefix(1);
    std::int64_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The number must fill the whole trimmed text: "12px" stops early and is refused, and a value
    // too large for 64 bits sets ec.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

std::optional<double> parseReal(std::string_view s) {
    s = trim(s);
    if (s.size() > 1 && s.front() == '+' && s[1] != '-') s.remove_prefix(1);
    double v = 0.0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // std::from_chars also accepts "inf" and "nan", hence the extra test for a finite value.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// A leading number the way a text object reads it: optional spaces, then as much of a number
// as there is; nothing numeric gives 0.
double leadingNumber(const std::string& s) {
    // Unlike parseReal() this accepts trailing text: "12px" gives 12. Text with no number in front
    // gives 0, and so does one that overflows, such as "1e999".
    const char* p = s.c_str();
    char* end = nullptr;
    double v = std::strtod(p, &end);
    if (end == p || !std::isfinite(v)) return 0.0;
    return v;
}

// Nesting deeper than this is refused: no honest property list comes close, and a hostile one
// must not exhaust the stack.
constexpr int kMaxDepth = 200;

struct Failure {
    std::string why;
};

// Tells layout from content between elements. A CDATA section falls to the default and counts as
// content, so inside a container it is refused as text.
bool skippable(const pugi::xml_node& c) {
    switch (c.type()) {
    case pugi::node_pcdata:
        return isBlank(c.value());
    case pugi::node_comment:
    case pugi::node_pi:
    case pugi::node_declaration:
    case pugi::node_doctype:
        return true;
    default:
        return false;
    }
}

} // namespace

// --- PlistValue ---

PlistValue PlistValue::string(std::string text) {
    PlistValue v;
    v.kind_ = Kind::String;
    v.text_ = std::move(text);
    return v;
}

PlistValue PlistValue::integer(std::int64_t value) {
    PlistValue v;
    v.kind_ = Kind::Integer;
    v.int_ = value;
    // The text is filled in for numbers and booleans too, as textForm() copies it without looking
    // at the kind.
    v.real_ = static_cast<double>(value);
    v.text_ = std::to_string(value);
    return v;
}

PlistValue PlistValue::real(double value) {
    PlistValue v;
    v.kind_ = Kind::Real;
    v.real_ = value;
    v.text_ = realText(value);
    return v;
}

PlistValue PlistValue::boolean(bool value) {
    PlistValue v;
    v.kind_ = Kind::Bool;
    v.bool_ = value;
    v.text_ = value ? "true" : "false";
    return v;
}

PlistValue PlistValue::dict() {
    // A default-constructed value is an empty dictionary, so emptyValue() and the failure results
    // are dictionaries as well.
    return PlistValue();
}

PlistValue PlistValue::array() {
    PlistValue v;
    v.kind_ = Kind::Array;
    return v;
}

// Builds values from the XML tree; a friend, so numbers keep the file's own spelling as text.
class PlistReader {
  public:
    static PlistValue value(const pugi::xml_node& n, int depth) {
        // parsePlist() starts at depth 1, so 200 nested levels pass and the next one throws before
        // recursing further.
        if (depth > kMaxDepth) throw Failure{fmt::format("nesting deeper than {} levels", kMaxDepth)};
        std::string_view name = n.name();
        if (name == "dict") return dict(n, depth);
        if (name == "array") {
            PlistValue a = PlistValue::array();
            for (pugi::xml_node c : n.children()) {
                if (skippable(c)) continue;
                if (c.type() != pugi::node_element) throw Failure{"text inside <array>"};
                a.items_.push_back(value(c, depth + 1));
            }
            return a;
        }
        // Dates and data stay as the text found in the file; nothing is decoded.
        if (name == "string" || name == "date" || name == "data") return PlistValue::string(n.child_value());
        if (name == "integer") {
            auto v = parseInteger(n.child_value());
            if (!v) throw Failure{fmt::format("<integer> holds \"{}\"", n.child_value())};
            PlistValue p = PlistValue::integer(*v);
            // Replaces the text made from the number with the file's own: "+007" has the value 7
            // but keeps "+007" as text.
            p.text_ = std::string(trim(n.child_value()));
            return p;
        }
        if (name == "real") {
            auto v = parseReal(n.child_value());
            if (!v) throw Failure{fmt::format("<real> holds \"{}\"", n.child_value())};
            PlistValue p = PlistValue::real(*v);
            p.text_ = std::string(trim(n.child_value()));
            return p;
        }
        if (name == "true") return PlistValue::boolean(true);
        if (name == "false") return PlistValue::boolean(false);
        throw Failure{fmt::format("unknown element <{}>", name)};
    }

  private:
    static PlistValue dict(const pugi::xml_node& n, int depth) {
        PlistValue d = PlistValue::dict();
        // Holds the key that waits for its value. Keys and values must alternate, so a second key,
        // a value without a key and a key left at the end each throw.
        std::optional<std::string> key;
        for (pugi::xml_node c : n.children()) {
            if (skippable(c)) continue;
            if (c.type() != pugi::node_element) throw Failure{"text inside <dict>"};
            if (std::string_view(c.name()) == "key") {
                if (key) throw Failure{fmt::format("<key>{}</key> has no value", *key)};
                key = c.child_value();
                continue;
            }
            if (!key) throw Failure{fmt::format("<{}> in a <dict> without a <key>", c.name())};
            // For a repeated key set() replaces the earlier value, so the last one wins but keeps
            // the first one's place.
            d.set(std::move(*key), value(c, depth + 1));
            // Moving the string out does not empty the optional, so without the reset the next
            // <key> would look like a second key in a row.
            key.reset();
        }
        if (key) throw Failure{fmt::format("<key>{}</key> has no value", *key)};
        return d;
    }
};

std::int64_t PlistValue::asInt() const {
    switch (kind_) {
    case Kind::Integer:
        return int_;
    case Kind::Real: {
        // The limit lies just below 2^63, about 9.223e18, beyond which the cast is undefined.
        // Within it the fraction is cut off toward zero: -2.7 gives -2.
        if (!std::isfinite(real_) || std::fabs(real_) >= 9.2e18) return 0;
        return static_cast<std::int64_t>(real_);
    }
    case Kind::Bool:
        return bool_ ? 1 : 0;
    case Kind::String: {
        double d = leadingNumber(text_);
        if (std::fabs(d) >= 9.2e18) return 0;
        return static_cast<std::int64_t>(d);
    }
    default:
        return 0;
    }
}

double PlistValue::asDouble() const {
    switch (kind_) {
    case Kind::Integer:
        return static_cast<double>(int_);
    case Kind::Real:
        return real_;
    case Kind::Bool:
        return bool_ ? 1.0 : 0.0;
    case Kind::String:
        return leadingNumber(text_);
    default:
        return 0.0;
    }
}

bool PlistValue::asBool() const {
    switch (kind_) {
    case Kind::Bool:
        return bool_;
    case Kind::Integer:
        return int_ != 0;
    case Kind::Real:
        return real_ != 0.0;
    case Kind::String:
        // The words must match exactly, so "True" is false. Numbers count by their leading part:
        // "0.5" is true and "0" is false.
        return text_ == "true" || text_ == "yes" || leadingNumber(text_) != 0.0;
    default:
        return false;
    }
}

const PlistValue* PlistValue::find(std::string_view key) const {
    if (kind_ != Kind::Dict) return nullptr;
    // keys_ and items_ run in parallel: the key at i belongs to the item at i, so a change to one
    // list must be matched in the other.
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i] == key) return &items_[i];
    return nullptr;
}

// An absent key yields an empty dictionary, so chained lookups such as v["a"]["b"] work even when
// "a" is missing. Use find() to tell an absent key from an empty value.
const PlistValue& PlistValue::operator[](std::string_view key) const {
    const PlistValue* v = find(key);
    return v ? *v : emptyValue();
}

void PlistValue::set(std::string key, PlistValue value) {
    // Setting a key on a value of another kind discards what it held and starts a new dictionary;
    // push() does the same for arrays.
    if (kind_ != Kind::Dict) *this = dict();
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        if (keys_[i] == key) {
            items_[i] = std::move(value);
            return;
        }
    }
    keys_.push_back(std::move(key));
    items_.push_back(std::move(value));
}

// Works on dictionaries too, where the index follows the order in which keys were first set.
const PlistValue& PlistValue::at(std::size_t index) const {
    return index < items_.size() ? items_[index] : emptyValue();
}

void PlistValue::push(PlistValue value) {
    if (kind_ != Kind::Array) *this = array();
    items_.push_back(std::move(value));
}

// Keeps the containers and their keys but turns each leaf into a string. A real read from "1.50"
// becomes the string "1.50", since the reader kept that spelling.
PlistValue PlistValue::textForm() const {
    if (kind_ == Kind::Dict || kind_ == Kind::Array) {
        PlistValue out = *this;
        for (PlistValue& item : out.items_)
            item = item.textForm();
        return out;
    }
    return string(text_);
}

bool PlistValue::operator==(const PlistValue& o) const {
    // The kinds must match, so integer 1 differs from real 1.0. Spelling does not count for
    // numbers, so reals read from "1.50" and "1.5" are equal. Dictionaries must also have their
    // keys in the same order.
    if (kind_ != o.kind_) return false;
    switch (kind_) {
    case Kind::String:
        return text_ == o.text_;
    case Kind::Integer:
        return int_ == o.int_;
    case Kind::Real:
        return real_ == o.real_;
    case Kind::Bool:
        return bool_ == o.bool_;
    default:
        return keys_ == o.keys_ && items_ == o.items_;
    }
}

// --- reading ---

PlistValue parsePlist(std::string_view xml, const std::string& origin) {
    pugi::xml_document doc;
    pugi::xml_parse_result r =
        doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!r) {
        log("plist: \"%s\" is malformed (%s at byte %lld); using an empty dictionary", origin.c_str(),
            r.description(), static_cast<long long>(r.offset));
        return PlistValue();
    }
    pugi::xml_node root = doc.document_element();
    try {
        if (std::string_view(root.name()) != "plist")
            throw Failure{fmt::format("the root is <{}>, not <plist>", root.name())};
        std::optional<PlistValue> result;
        for (pugi::xml_node c : root.children()) {
            if (skippable(c)) continue;
            if (c.type() != pugi::node_element) throw Failure{"text inside <plist>"};
            if (result) throw Failure{"<plist> holds more than one value"};
            result = PlistReader::value(c, 1);
        }
        // A <plist> with no value inside is accepted and gives an empty dictionary without a log
        // line.
        return result ? std::move(*result) : PlistValue();
    } catch (const Failure& f) {
        log("plist: \"%s\" is malformed (%s); using an empty dictionary", origin.c_str(), f.why.c_str());
        return PlistValue();
    }
}

// The caller gets an empty dictionary for a missing file and for a malformed one alike; only the
// missing one is also passed to reportMissing().
PlistValue readPlist(const std::string& name) {
    std::optional<std::string> text = content().readFile(name);
    if (!text) {
        log("plist: \"%s\" not found; using an empty dictionary", name.c_str());
        content().reportMissing(name);
        return PlistValue();
    }
    return parsePlist(*text, name);
}

PlistValue readPlistText(const std::string& name) {
    return readPlist(name).textForm();
}

Vec2 pointFromString(std::string_view text) {
    std::string_view s = trim(text);
    auto bad = [&] {
        log("plist: \"%.*s\" is not a point like \"{x,y}\"; using (0,0)", static_cast<int>(text.size()),
            text.data());
        return Vec2();
    };
    if (s.size() < 2 || s.front() != '{' || s.back() != '}') return bad();
    s = s.substr(1, s.size() - 2);
    std::size_t comma = s.find(',');
    if (comma == std::string_view::npos) return bad();
    auto x = parseReal(s.substr(0, comma));
    // The split is at the first comma and parseReal() must use up each half, so "{3, 4.5}" gives
    // (3, 4.5) while "{1,2,3}" fails on "2,3".
    auto y = parseReal(s.substr(comma + 1));
    // Checked again as float, since a value such as 1e300 is finite as a double but not after
    // narrowing.
    if (!x || !y || !std::isfinite(static_cast<float>(*x)) || !std::isfinite(static_cast<float>(*y)))
        return bad();
    return Vec2(static_cast<float>(*x), static_cast<float>(*y));
}

} // namespace kiln
