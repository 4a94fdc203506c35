// A catalogue's text as the merge reads it: the JSON library reads the text and this keeps what
// it read in flat lists of values, each object's entries in the text's order, so that a key given
// twice is kept twice (the library's own document keeps the last). Its values answer as the
// library's do for what the merge asks.
#pragma once

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace kiln {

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

    // Reads the text (comments allowed); null, and the JSON library's message in `error`, when it
    // is no JSON.
    static std::unique_ptr<FlatDocument> read(std::string_view text, std::string& error) {
        auto doc = std::make_unique<FlatDocument>();
        Reader reader(*doc);
        if (!nlohmann::json::sax_parse(text, &reader, nlohmann::json::input_format_t::json, true, true)) {
            error = reader.error;
            return nullptr;
        }
        return doc;
    }
    Value root() const { return {this, 0}; }
    // The keys an object of the text gives more than once, each object's first such key.
    const std::vector<std::string_view>& repeatedKeys() const { return repeated_; }

  private:
    // Builds the document from the library's reading events: each container's children gather on
    // top of a shared stack and move into kids_ side by side when it closes.
    struct Reader final : nlohmann::json_sax<nlohmann::json> {
        explicit Reader(FlatDocument& d) : doc(d) { doc.nodes_.push_back({}); } // the root's place
        FlatDocument& doc;
        std::string error;
        std::vector<std::size_t> open; // each open container's node and where its children begin
        std::vector<std::size_t> bases;
        std::string_view lastKey; // the key of the value read next, in an object

        bool leaf(Node n) {
            if (open.empty()) {
                doc.nodes_[0] = n;
                return true;
            }
            doc.nodes_.push_back(n);
            doc.pending_.push_back({lastKey, static_cast<std::uint32_t>(doc.nodes_.size() - 1)});
            return true;
        }
        static Node node(Kind kind) {
            Node n;
            n.kind = kind;
            return n;
        }
        template <class T> static Node node(Kind kind, T Node::*field, T value) {
            Node n = node(kind);
            n.*field = value;
            return n;
        }
        bool null() override { return leaf({}); }
        bool boolean(bool b) override { return leaf(node(Kind::Bool, &Node::flag, b)); }
        bool number_integer(number_integer_t n) override {
            return leaf(node(Kind::Integer, &Node::integer, n));
        }
        bool number_unsigned(number_unsigned_t n) override {
            return leaf(node(Kind::Unsigned, &Node::whole, n));
        }
        bool number_float(number_float_t d, const string_t&) override {
            return leaf(node(Kind::Float, &Node::real, d));
        }
        bool string(string_t& text) override { return leaf(node(Kind::String, &Node::text, doc.keep(text))); }
        bool binary(binary_t&) override { return false; } // never in JSON text
        bool key(string_t& name) override {
            lastKey = doc.keep(name);
            return true;
        }
        bool start(Kind kind) {
            const bool isRoot = open.empty();
            if (!leaf(node(kind))) return false;
            open.push_back(isRoot ? 0 : doc.nodes_.size() - 1);
            bases.push_back(doc.pending_.size());
            return true;
        }
        bool finish() {
            Node& n = doc.nodes_[open.back()];
            const auto kids = doc.pending_.begin() + static_cast<std::ptrdiff_t>(bases.back());
            // A key given twice is kept twice, and named: the library's own document would keep
            // only the last, and with it lose what the first held.
            if (n.kind == Kind::Object)
                if (const std::string_view twice = doc.repeatedKey(kids, doc.pending_.end()); !twice.empty())
                    doc.repeated_.push_back(twice);
            n.first = static_cast<std::uint32_t>(doc.kids_.size());
            n.count = static_cast<std::uint32_t>(doc.pending_.end() - kids);
            doc.kids_.insert(doc.kids_.end(), kids, doc.pending_.end());
            doc.pending_.erase(kids, doc.pending_.end());
            open.pop_back();
            bases.pop_back();
            return true;
        }
        bool start_object(std::size_t) override { return start(Kind::Object); }
        bool end_object() override { return finish(); }
        bool start_array(std::size_t) override { return start(Kind::Array); }
        bool end_array() override { return finish(); }
        bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
            error = e.what();
            return false;
        }
    };

    // Text the document's views point into, kept in place as more is added.
    std::string_view keep(const std::string& text) { return texts_.emplace_back(text); }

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

    std::deque<std::string> texts_;
    std::vector<Node> nodes_;
    std::vector<Kid> kids_;
    std::vector<Kid> pending_;
    std::vector<std::string_view> keys_;
    std::vector<std::string_view> repeated_;
};

} // namespace kiln
