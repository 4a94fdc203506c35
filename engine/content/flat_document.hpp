// The reader of a catalogue's text that content.cpp tries before the JSON library: catalogues
// are plain, and reading them into the library's ordered document is most of a boot's reading.
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace kiln {

// A catalogue's text read without the JSON library, for the plain text catalogues are: strings of
// printable ASCII without escapes, numbers, comments, little nesting.
// Anything else, and every fault, gives up, and the library reads the text instead (with its own
// messages). What it reads, it reads as the library does: the same values of the same types,
// numbers converted by the same calls, so that the merge that follows sees no difference; only a
// key given twice in one object is kept twice, where the library's document keeps the last.
class FlatDocument {
    enum class Kind : std::uint8_t { Null, Bool, Integer, Unsigned, Float, String, Array, Object };
    struct Node {
        Kind kind = Kind::Null;
        bool flag = false;
        std::int64_t integer = 0;
        std::uint64_t whole = 0;
        double real = 0;
        std::string_view text;
        std::uint32_t first = 0, count = 0; // children, in kids_
    };
    struct Kid {
        std::string_view key; // objects only
        std::uint32_t node;
    };

  public:
    // A view of one value, answering as the library's values do for what the merge asks.
    class Value {
      public:
        Value(const FlatDocument* doc, std::uint32_t index) : doc_(doc), index_(index) {}
        bool is_object() const { return node().kind == Kind::Object; }
        bool is_array() const { return node().kind == Kind::Array; }
        bool is_string() const { return node().kind == Kind::String; }
        bool is_boolean() const { return node().kind == Kind::Bool; }
        bool is_number_unsigned() const { return node().kind == Kind::Unsigned; }
        bool is_number_integer() const { return is_number_unsigned() || node().kind == Kind::Integer; }
        bool is_number() const { return is_number_integer() || node().kind == Kind::Float; }
        std::size_t size() const {
            const Kind k = node().kind;
            return k == Kind::Array || k == Kind::Object ? node().count : k == Kind::Null ? 0 : 1;
        }
        Value operator[](std::size_t i) const { return {doc_, kid(i).node}; }
        template <class T> T get() const {
            const Node& n = node();
            if constexpr (std::is_same_v<T, std::string>) {
                return std::string(n.text);
            } else {
                switch (n.kind) {
                case Kind::Unsigned:
                    return static_cast<T>(n.whole);
                case Kind::Integer:
                    return static_cast<T>(n.integer);
                case Kind::Float:
                    return static_cast<T>(n.real);
                default:
                    return static_cast<T>(n.flag);
                }
            }
        }
        class Iterator {
          public:
            using iterator_category = std::input_iterator_tag;
            using value_type = Value;
            using difference_type = std::ptrdiff_t;
            using pointer = const Value*;
            using reference = Value;
            Iterator(const FlatDocument* doc, std::uint32_t of, std::size_t i) : doc_(doc), of_(of), i_(i) {}
            Value operator*() const { return Value(doc_, of_)[i_]; }
            Iterator& operator++() {
                ++i_;
                return *this;
            }
            bool operator==(const Iterator& o) const { return i_ == o.i_; }

          private:
            const FlatDocument* doc_;
            std::uint32_t of_;
            std::size_t i_;
        };
        Iterator begin() const { return {doc_, index_, 0}; }
        Iterator end() const { return {doc_, index_, node().count}; }
        // An object's entries in the text's order, each key as a string (the merge keeps them).
        std::vector<std::pair<std::string, Value>> items() const {
            std::vector<std::pair<std::string, Value>> out;
            out.reserve(node().count);
            for (std::size_t i = 0; i < node().count; ++i)
                out.emplace_back(std::string(kid(i).key), Value(doc_, kid(i).node));
            return out;
        }

      private:
        const Node& node() const { return doc_->nodes_[index_]; }
        const Kid& kid(std::size_t i) const { return doc_->kids_[node().first + i]; }
        const FlatDocument* doc_;
        std::uint32_t index_;
    };

    // Null when the text is not of the plain kind (or not JSON at all).
    static std::unique_ptr<FlatDocument> read(std::string_view text) {
        auto doc = std::make_unique<FlatDocument>();
        doc->text_ = text;
        std::uint32_t root = 0;
        if (!doc->value(root, 0)) return nullptr;
        if (!doc->skipSpace() || doc->at_ != text.size()) return nullptr;
        doc->root_ = root;
        return doc;
    }
    Value root() const { return {this, root_}; }
    // The keys an object of the text gives more than once, each object's first such key.
    const std::vector<std::string_view>& repeatedKeys() const { return repeated_; }

  private:
    static constexpr int kMaxDepth = 32;

    // Blanks and comments, as the library skips them; false on a comment it would refuse.
    bool skipSpace() {
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                ++at_;
            } else if (c == '/') {
                if (at_ + 1 >= text_.size()) return false;
                if (text_[at_ + 1] == '/') {
                    at_ += 2;
                    while (at_ < text_.size() && text_[at_] != '\n' && text_[at_] != '\r') {
                        if (!plain(text_[at_])) return false;
                        ++at_;
                    }
                } else if (text_[at_ + 1] == '*') {
                    const std::size_t end = text_.find("*/", at_ + 2);
                    if (end == std::string_view::npos) return false;
                    for (std::size_t i = at_ + 2; i < end; ++i)
                        if (!plain(text_[i])) return false;
                    at_ = end + 2;
                } else {
                    return false;
                }
            } else {
                break;
            }
        }
        return true;
    }
    // Printable ASCII or a blank: the library reads such bytes in strings and comments alike.
    static bool plain(char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u >= 0x20 && u < 0x7f) || c == '\t' || c == '\n' || c == '\r';
    }
    bool next(char c) {
        if (!skipSpace() || at_ >= text_.size() || text_[at_] != c) return false;
        ++at_;
        return true;
    }
    std::uint32_t add(Node n) {
        nodes_.push_back(n);
        return static_cast<std::uint32_t>(nodes_.size() - 1);
    }
    bool string(std::string_view& out) {
        if (at_ >= text_.size() || text_[at_] != '"') return false;
        const std::size_t start = ++at_;
        while (at_ < text_.size() && text_[at_] != '"') {
            const auto u = static_cast<unsigned char>(text_[at_]);
            if (u < 0x20 || u >= 0x7f || u == '\\') return false;
            ++at_;
        }
        if (at_ >= text_.size()) return false;
        out = text_.substr(start, at_ - start);
        ++at_;
        return true;
    }
    bool literal(std::string_view word) {
        if (text_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }
    static bool digit(char c) { return c >= '0' && c <= '9'; }
    bool number(Node& n) {
        const std::size_t start = at_;
        const bool negative = text_[at_] == '-';
        if (negative) ++at_;
        if (at_ >= text_.size() || !digit(text_[at_])) return false;
        if (text_[at_] == '0')
            ++at_;
        else
            while (at_ < text_.size() && digit(text_[at_]))
                ++at_;
        bool whole = true;
        if (at_ < text_.size() && text_[at_] == '.') {
            whole = false;
            if (++at_ >= text_.size() || !digit(text_[at_])) return false;
            while (at_ < text_.size() && digit(text_[at_]))
                ++at_;
        }
        if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
            whole = false;
            ++at_;
            if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
            if (at_ >= text_.size() || !digit(text_[at_])) return false;
            while (at_ < text_.size() && digit(text_[at_]))
                ++at_;
        }
        const std::string_view token = text_.substr(start, at_ - start);
        if (whole) {
            // The library keeps a whole number that fits as a whole number; one past 64 bits it
            // turns into a double, which is left to it.
            if (negative) {
                n.kind = Kind::Integer;
                return std::from_chars(token.data(), token.data() + token.size(), n.integer).ec ==
                       std::errc();
            }
            n.kind = Kind::Unsigned;
            return std::from_chars(token.data(), token.data() + token.size(), n.whole).ec == std::errc();
        }
        char buffer[64]; // the library's own conversion, strtod, on the same text
        if (token.size() >= sizeof buffer) return false;
        token.copy(buffer, token.size());
        buffer[token.size()] = '\0';
        n.kind = Kind::Float;
        n.real = std::strtod(buffer, nullptr);
        return std::isfinite(n.real); // the library refuses a number past a double's range
    }
    bool value(std::uint32_t& out, int depth) {
        if (!skipSpace() || at_ >= text_.size() || depth > kMaxDepth) return false;
        Node n;
        const char c = text_[at_];
        if (c == '{' || c == '[') {
            ++at_;
            const bool object = c == '{';
            const char close = object ? '}' : ']';
            // This container's children gather on top of the shared stack (a child container takes
            // its own off again before they are added), then move into kids_ side by side.
            const std::size_t base = pending_.size();
            if (!skipSpace()) return false;
            if (at_ < text_.size() && text_[at_] == close) {
                ++at_;
            } else {
                do {
                    Kid kid{{}, 0};
                    if (object && !(skipSpace() && string(kid.key) && next(':'))) return false;
                    if (!value(kid.node, depth + 1)) return false;
                    pending_.push_back(kid);
                } while (next(','));
                if (!next(close)) return false;
            }
            const auto kids = pending_.begin() + static_cast<std::ptrdiff_t>(base);
            // A key given twice is kept twice, and named: the library's document would keep only
            // the last, and with it lose what the first held.
            if (object)
                if (const std::string_view twice = repeatedKey(kids, pending_.end()); !twice.empty())
                    repeated_.push_back(twice);
            n.kind = object ? Kind::Object : Kind::Array;
            n.first = static_cast<std::uint32_t>(kids_.size());
            n.count = static_cast<std::uint32_t>(pending_.size() - base);
            kids_.insert(kids_.end(), kids, pending_.end());
            pending_.resize(base);
        } else if (c == '"') {
            n.kind = Kind::String;
            if (!string(n.text)) return false;
        } else if (c == 't' || c == 'f') {
            n.kind = Kind::Bool;
            n.flag = c == 't';
            if (!literal(n.flag ? "true" : "false")) return false;
        } else if (c == 'n') {
            if (!literal("null")) return false;
        } else if (c == '-' || digit(c)) {
            if (!number(n)) return false;
        } else {
            return false;
        }
        out = add(n);
        return true;
    }

    // A key the object gives more than once ("" when none).
    std::string_view repeatedKey(std::vector<Kid>::const_iterator from, std::vector<Kid>::const_iterator to) {
        if (to - from <= 8) { // a few keys: each against the ones before it
            for (auto k = from; k != to; ++k)
                for (auto before = from; before != k; ++before)
                    if (before->key == k->key) return k->key;
            return {};
        }
        keys_.clear();
        for (auto k = from; k != to; ++k)
            keys_.push_back(k->key);
        std::sort(keys_.begin(), keys_.end());
        const auto twice = std::adjacent_find(keys_.begin(), keys_.end());
        return twice == keys_.end() ? std::string_view() : *twice;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::vector<Node> nodes_;
    std::vector<Kid> kids_;
    std::vector<Kid> pending_;
    std::vector<std::string_view> keys_;
    std::vector<std::string_view> repeated_;
    std::uint32_t root_ = 0;
};

} // namespace kiln
