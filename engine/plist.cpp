/*
 * Parses property-list XML into a tree of PlistValue and answers typed lookups on it. parsePlist
 * lets tinyxml2 build the document, then Reader walks it recursively: value() chooses by element
 * name, while dict() and array() call back into it one level deeper. The first fault unwinds the
 * walk through empty optionals; parsePlist then logs it and returns a null value, so no partial
 * tree gets out. Lookups that miss return a shared null value, which can itself be queried, so
 * calls can be chained.
 */
#include "engine/plist.h"

#include <tinyxml2.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

#include "engine/files.h"
#include "engine/log.h"

namespace snug {

namespace {

// has() recognises a miss by this object's address, so a failed key lookup must return this very
// object and not some other null value.
const PlistValue kNull;
// asString() returns a reference, so the empty result needs an object that outlives the call.
const std::string kEmptyText;

// Deep enough for any real document, shallow enough that hostile nesting cannot exhaust the stack.
constexpr int kMaxDepth = 64;

// The result is a view into the caller's buffer; text of nothing but whitespace gives an empty
// view.
std::string_view trim(std::string_view s) {
    const char* space = " \t\r\n";
    size_t b = s.find_first_not_of(space);
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(space) - b + 1);
}

// The whole text must be one number: " +12 " gives 12, while "12px" gives nothing, as does "1.5"
// read as an integer or a value out of range.
template <typename T>
std::optional<T> parseNumber(std::string_view text) {
    text = trim(text);
    // std::from_chars does not accept a leading plus sign, so it is removed first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Turns elements into values; the first fault stops it and is kept in `error`.
class Reader {
public:
    std::string error;

    std::optional<PlistValue> value(const tinyxml2::XMLElement* el, int depth) {
        // The top value has depth 0, so depth 64 is still read and 65 is refused.
        if (depth > kMaxDepth) return fail(el, "nested too deeply");
        const std::string_view name = el->Name();
        if (name == "dict") return dict(el, depth);
        if (name == "array") return array(el, depth);
        if (name == "true" || name == "false") {
            // FirstChild also sees text and comments, so a true element containing the text 1 is
            // refused.
            if (el->FirstChild()) return fail(el, "a boolean must be empty");
            return PlistValue::makeBool(name == "true");
        }
        // This runs before the remaining names are checked, so an unknown element with child
        // elements is reported for its children, not for its name.
        auto text = scalarText(el);
        if (!text) return std::nullopt;
        // Dates and data are kept as their raw text, without decoding or checking.
        if (name == "string" || name == "date" || name == "data") return PlistValue::makeString(std::move(*text));
        if (name == "integer") {
            if (auto i = parseNumber<int64_t>(*text)) return PlistValue::makeInteger(*i);
            return fail(el, "bad integer '" + *text + "'");
        }
        if (name == "real") {
            if (auto d = parseNumber<double>(*text)) return PlistValue::makeReal(*d);
            return fail(el, "bad real '" + *text + "'");
        }
        return fail(el, "unknown element <" + std::string(name) + ">");
    }

private:
    // Returning nullopt_t lets functions with different optional types return the result directly.
    std::nullopt_t fail(const tinyxml2::XMLElement* el, const std::string& why) {
        if (error.empty()) error = "line " + std::to_string(el->GetLineNum()) + ": " + why;
        return std::nullopt;
    }

    std::optional<std::string> scalarText(const tinyxml2::XMLElement* el) {
        if (el->FirstChildElement()) return fail(el, "elements inside a " + std::string(el->Name()));
        const char* t = el->GetText();
        return std::string(t ? t : "");
    }

    // Children are taken in pairs, a key and then its value. Duplicate keys are all stored in file
    // order; the lookup decides which one counts.
    std::optional<PlistValue> dict(const tinyxml2::XMLElement* el, int depth) {
        std::vector<PlistValue::Entry> entries;
        for (auto* child = el->FirstChildElement(); child; child = child->NextSiblingElement()) {
            if (std::strcmp(child->Name(), "key") != 0) return fail(child, "a value without a key");
            auto key = scalarText(child);
            if (!key) return std::nullopt;
            auto* valueEl = child->NextSiblingElement();
            if (!valueEl || std::strcmp(valueEl->Name(), "key") == 0) return fail(child, "key '" + *key + "' has no value");
            auto v = value(valueEl, depth + 1);
            if (!v) return std::nullopt;
            entries.emplace_back(std::move(*key), std::move(*v));
            // Steps onto the value, so that the loop's own advance lands on the next key.
            child = valueEl;
        }
        return PlistValue::makeDict(std::move(entries));
    }

    std::optional<PlistValue> array(const tinyxml2::XMLElement* el, int depth) {
        std::vector<PlistValue> items;
        for (auto* child = el->FirstChildElement(); child; child = child->NextSiblingElement()) {
            auto v = value(child, depth + 1);
            if (!v) return std::nullopt;
            items.push_back(std::move(*v));
        }
        return PlistValue::makeArray(std::move(items));
    }
};

}  // namespace

// ---- Values ----

PlistValue PlistValue::makeBool(bool b) {
    PlistValue v;
    v.type_ = Type::Bool;
    v.bool_ = b;
    return v;
}

PlistValue PlistValue::makeInteger(int64_t i) {
    PlistValue v;
    v.type_ = Type::Integer;
    v.int_ = i;
    return v;
}

PlistValue PlistValue::makeReal(double d) {
    PlistValue v;
    v.type_ = Type::Real;
    v.real_ = d;
    return v;
}

PlistValue PlistValue::makeString(std::string s) {
    PlistValue v;
    v.type_ = Type::String;
    v.text_ = std::move(s);
    return v;
}

PlistValue PlistValue::makeArray(std::vector<PlistValue> items) {
    PlistValue v;
    v.type_ = Type::Array;
    v.items_ = std::move(items);
    return v;
}

PlistValue PlistValue::makeDict(std::vector<Entry> entries) {
    PlistValue v;
    v.type_ = Type::Dict;
    v.entries_ = std::move(entries);
    return v;
}

double PlistValue::asReal(double fallback) const {
    switch (type_) {
        case Type::Real: return real_;
        case Type::Integer: return static_cast<double>(int_);
        case Type::Bool: return bool_ ? 1.0 : 0.0;
        case Type::String: return parseNumber<double>(text_).value_or(fallback);
        default: return fallback;
    }
}

int64_t PlistValue::asInt(int64_t fallback) const {
    if (type_ == Type::Integer) return int_;
    if (type_ == Type::Bool) return bool_ ? 1 : 0;
    // Trying an integer first keeps large values exact, since a double cannot hold every integer
    // above 2^53. Text such as "3.7" fails here and goes through asReal, ending as 3.
    if (type_ == Type::String) {
        if (auto i = parseNumber<int64_t>(text_)) return *i;
    }
    // NaN stands for "no number". Comparisons with NaN are false, so the negated test below sends
    // it to the fallback along with values that are too large.
    double d = asReal(std::nan(""));
    // Outside this range the conversion would be undefined.
    if (!(std::fabs(d) < 9.2e18)) return fallback;
    return static_cast<int64_t>(d);
}

bool PlistValue::asBool(bool fallback) const {
    if (type_ == Type::Bool) return bool_;
    if (isNumber()) return asReal() != 0.0;
    return fallback;
}

const std::string& PlistValue::asString() const { return type_ == Type::String ? text_ : kEmptyText; }

// Searches from the back, so the last of several equal keys wins. A value that is not a dict has
// no entries and gives the null value. The reference points into this value and must not outlive
// it.
const PlistValue& PlistValue::operator[](std::string_view key) const {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (it->first == key) return it->second;
    return kNull;
}

bool PlistValue::has(std::string_view key) const { return &(*this)[key] != &kNull; }

const PlistValue& PlistValue::operator[](size_t index) const {
    return index < items_.size() ? items_[index] : kNull;
}

// Duplicate keys in a dict are counted separately.
size_t PlistValue::size() const {
    if (type_ == Type::Array) return items_.size();
    if (type_ == Type::Dict) return entries_.size();
    return 0;
}

// ---- Reading ----

PlistValue parsePlist(std::string_view xml, std::string_view origin) {
    const std::string name(origin);
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        log("plist: '%s' is not readable XML: %s", name.c_str(), doc.ErrorStr());
        return {};
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    Reader reader;
    std::optional<PlistValue> value;
    if (!root) {
        reader.error = "no root element";
    } else if (std::strcmp(root->Name(), "plist") == 0) {
        const auto* top = root->FirstChildElement();
        // An empty wrapper and one with a second element are both refused, so no value is silently
        // dropped.
        if (!top || top->NextSiblingElement())
            reader.error = "<plist> must hold exactly one value";
        else
            value = reader.value(top, 0);
    } else {
        value = reader.value(root, 0);  // a bare value without the <plist> wrapper
    }
    if (!value) {
        log("plist: '%s' is unreadable: %s", name.c_str(), reader.error.c_str());
        return {};
    }
    // The move is needed to avoid copying the whole tree, because the value sits inside a local
    // optional.
    return std::move(*value);
}

// Text that cannot be read gives the same null value as a failed parse, so callers test the result
// with isNull() in both cases.
PlistValue loadPlist(std::string_view nameOrPath) {
    auto text = readFileText(nameOrPath);
    if (!text) return {};
    return parsePlist(*text, nameOrPath);
}

}  // namespace snug
