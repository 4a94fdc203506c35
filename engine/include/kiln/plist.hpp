// XML property lists: a tree of strings, integers, reals, booleans, dictionaries (kept in file
// order) and arrays. Two readings of the same file are offered: the typed tree, and the text form,
// in which every scalar is given back as the text the file holds for it ("5", "32.0", "true").
// A missing or malformed file gives an empty dictionary and one log line, never an exception.
#pragma once

#include "kiln/geometry.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kiln {

class PlistValue {
  public:
    enum class Kind { String, Integer, Real, Bool, Dict, Array };

    PlistValue() : kind_(Kind::Dict) {} // an empty dictionary
    static PlistValue string(std::string text);
    static PlistValue integer(std::int64_t value);
    static PlistValue real(double value);
    static PlistValue boolean(bool value);
    static PlistValue dict();
    static PlistValue array();

    Kind kind() const { return kind_; }
    bool isString() const { return kind_ == Kind::String; }
    bool isInteger() const { return kind_ == Kind::Integer; }
    bool isReal() const { return kind_ == Kind::Real; }
    bool isBool() const { return kind_ == Kind::Bool; }
    bool isDict() const { return kind_ == Kind::Dict; }
    bool isArray() const { return kind_ == Kind::Array; }
    bool isNumber() const { return isInteger() || isReal(); }

    // Scalars in their text form: strings as they are, integers "5", reals as the file wrote them
    // (or the shortest exact form with a ".0" when made in code), booleans "true"/"false".
    // "" for a dictionary or an array.
    const std::string& text() const { return text_; }
    // Numeric readings. Strings are read by their leading number, the way a text object answers
    // for its integer or float value: "12abc" -> 12, "true" -> 0. Booleans give 1 or 0.
    std::int64_t asInt() const;
    double asDouble() const;
    float asFloat() const { return static_cast<float>(asDouble()); }
    // True for the boolean true, a non-zero number, and the strings "true", "yes" and non-zero numbers.
    bool asBool() const;

    // Dictionaries: entries in file order. A later entry with the same key replaces the value and
    // keeps the first one's place.
    std::size_t size() const { return items_.size(); } // entries of a dict, items of an array
    bool empty() const { return items_.empty(); }
    const PlistValue* find(std::string_view key) const; // nullptr when absent or not a dict
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    const std::vector<std::string>& keys() const { return keys_; }
    // The value stored under a key; an empty dictionary when absent.
    const PlistValue& operator[](std::string_view key) const;
    void set(std::string key, PlistValue value); // turns a non-dict into a dict first

    // Arrays (and a dictionary's values, in order).
    const std::vector<PlistValue>& items() const { return items_; }
    const PlistValue& at(std::size_t index) const; // an empty dictionary when out of range
    void push(PlistValue value);                   // turns a non-array into an array first

    // The same tree with every scalar turned into a string of its text form.
    PlistValue textForm() const;

    bool operator==(const PlistValue& o) const;

  private:
    friend class PlistReader;
    Kind kind_;
    std::string text_;
    std::int64_t int_ = 0;
    double real_ = 0.0;
    bool bool_ = false;
    std::vector<std::string> keys_; // dict keys, parallel to items_
    std::vector<PlistValue> items_;
};

// Parses property-list XML. `origin` names the source in log lines. The root element's value is
// returned (normally a dictionary); malformed input gives an empty dictionary and one log line.
PlistValue parsePlist(std::string_view xml, const std::string& origin);

// Reads a property list through the content lookup (relative names under the content root).
// A missing file is logged and reported as missing content.
PlistValue readPlist(const std::string& name);
// The text form of the same file: every scalar a string.
PlistValue readPlistText(const std::string& name);

// "{12,34}" -> (12, 34); spaces around the numbers are allowed. Anything else -> (0, 0) and a log line.
Vec2 pointFromString(std::string_view text);

} // namespace kiln
