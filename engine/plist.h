// XML property lists (particle emitters and similar data), read into a small value tree.
//
// Understood elements: dict (key followed by one value, repeated), array, string, real, integer,
// true, false; date and data are kept as their text. Anything else, a key without a value, a
// number that does not parse or XML that does not parse makes the whole document unreadable:
// the reader then gives a null value and logs one line, so callers can fall back to defaults.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace snug {

class PlistValue {
public:
    enum class Type { Null, Bool, Integer, Real, String, Array, Dict };
    using Entry = std::pair<std::string, PlistValue>;

    // A null value.
    PlistValue() = default;
    static PlistValue makeBool(bool b);
    static PlistValue makeInteger(int64_t i);
    static PlistValue makeReal(double d);
    static PlistValue makeString(std::string s);
    static PlistValue makeArray(std::vector<PlistValue> items);
    static PlistValue makeDict(std::vector<Entry> entries);

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    bool isDict() const { return type_ == Type::Dict; }
    bool isArray() const { return type_ == Type::Array; }
    bool isString() const { return type_ == Type::String; }
    // Whether the value is an integer or a real.
    bool isNumber() const { return type_ == Type::Integer || type_ == Type::Real; }

    // The value as a number: integers and reals convert into each other (reals toward zero), a
    // string converts when its whole text is a number, true/false give 1/0; else the fallback.
    double asReal(double fallback = 0.0) const;
    int64_t asInt(int64_t fallback = 0) const;
    // true/false, or a number other than 0; else the fallback.
    bool asBool(bool fallback = false) const;
    // The text of a string (also of date and data); "" for anything else.
    const std::string& asString() const;

    // ---- Dicts ----

    // The value under `key` (the last one when a key repeats), or a null value when absent or when
    // this is no dict.
    const PlistValue& operator[](std::string_view key) const;
    // Whether this is a dict holding `key`.
    bool has(std::string_view key) const;
    // The entries of a dict in file order (empty for anything else).
    const std::vector<Entry>& entries() const { return entries_; }

    // ---- Arrays ----

    // The item at `index`, or a null value when out of range or when this is no array.
    const PlistValue& operator[](size_t index) const;
    // The items of an array in order (empty for anything else).
    const std::vector<PlistValue>& items() const { return items_; }

    // Items of an array, entries of a dict, else 0.
    size_t size() const;

private:
    Type type_ = Type::Null;
    bool bool_ = false;
    int64_t int_ = 0;
    double real_ = 0.0;
    std::string text_;
    std::vector<PlistValue> items_;
    std::vector<Entry> entries_;
};

// Read a property list from XML text; `origin` names it in the log line. Null when unreadable.
PlistValue parsePlist(std::string_view xml, std::string_view origin = "plist");
// Read a property list file by name or path (through the search paths). Null when unreadable
// (logged) or missing (not logged: the caller reports the missing asset under its own name).
PlistValue loadPlist(std::string_view nameOrPath);

}  // namespace snug
