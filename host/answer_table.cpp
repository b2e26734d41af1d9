/*
 * Turns JSON values into host answers, chosen by method name, call count, argument and the return
 * kind in the signature. Two outcomes must be kept apart: nullopt leaves the decision to the
 * caller's default, while a "not found" result is itself a decision. Answering advances the
 * counters in callCounts_ and the table takes no lock, so callers sharing it between threads must
 * serialize their calls.
 */
#include "host/answer_table.h"

#include "engine/log.h"

namespace snug::host {

namespace {
// JSON object keys are text, so the integer 3 and the text "3" give the same key and select the
// same answer.
std::string argKey(const HostArg& arg) {
    if (auto* i = std::get_if<int>(&arg)) return std::to_string(*i);
    if (auto* s = std::get_if<std::string>(&arg)) return *s;
    return {};
}

// Answers nest a few levels at most (a list of per-argument objects); copying and destroying a
// deeper document recurses once per level, so a hostile file could overflow the stack.
constexpr int kMaxNesting = 32;

// Whether brackets outside strings nest deeper than kMaxNesting. Checked before parsing, so that
// a deep document is never built; a malformed text the parser refuses anyway may pass.
bool nestsTooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Steps over the escaped character, so that \" does not end the string early and
            // brackets inside strings stay uncounted.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxNesting) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

bool parseJson(std::string_view text, nlohmann::json* out, std::string* error) {
    if (nestsTooDeep(text)) {
        if (error) *error = "JSON nested deeper than " + std::to_string(kMaxNesting) + " levels";
        return false;
    }
    try {
        *out = nlohmann::json::parse(text.begin(), text.end());
        return true;
    } catch (const nlohmann::json::exception& e) {  // malformed, or a number beyond a double's range
        if (error) *error = e.what();
        return false;
    }
}
}  // namespace

bool AnswerTable::load(std::string_view text, std::string* error) {
    // Parsing into a local value first means that a failure returns before the current answers and
    // counters are touched.
    nlohmann::json doc;
    if (!parseJson(text, &doc, error)) return false;
    if (!doc.is_object()) {
        if (error) *error = "host answers must be a JSON object from method name to answer";
        return false;
    }
    answers_.clear();
    callCounts_.clear();
    for (auto& [name, value] : doc.items()) answers_[name] = value;
    return true;
}

bool AnswerTable::set(std::string_view method, std::string_view jsonText, std::string* error) {
    nlohmann::json value;
    if (!parseJson(jsonText, &value, error)) return false;
    set(method, std::move(value));
    return true;
}

void AnswerTable::set(std::string_view method, nlohmann::json value) {
    answers_[std::string(method)] = std::move(value);
    // Dropping the counter makes a replaced list start at its first item; otherwise it would begin
    // wherever the old one had got to.
    callCounts_.erase(std::string(method));
}

void AnswerTable::erase(std::string_view method) {
    if (auto it = answers_.find(method); it != answers_.end()) answers_.erase(it);
    // Looked up with find because the maps' transparent ordering accepts a string_view there
    // without building a string.
    if (auto it = callCounts_.find(method); it != callCounts_.end()) callCounts_.erase(it);
}

void AnswerTable::clear() {
    answers_.clear();
    callCounts_.clear();
}

std::optional<HostResult> AnswerTable::answer(std::string_view method, std::string_view signature,
                                              const HostArg& arg) {
    auto it = answers_.find(method);
    if (it == answers_.end()) return std::nullopt;
    return resolve(method, it->second, returnKindOf(signature), arg, 0);
}

// Unwraps a list or object by calling itself; depth limits the shapes allowed. A list is accepted
// at depth 0 and passes its item on at 1; an object is accepted at 0 or 1 and passes its member on
// at 2 or 3, where another container is refused. So [{"0": "a"}, "b"] works: a first call with
// argument 0 answers "a", a second call "b". A list inside an object does not.
std::optional<HostResult> AnswerTable::resolve(std::string_view method, const nlohmann::json& value,
                                               ReturnKind kind, const HostArg& arg, int depth) {
    if (value.is_null()) return HostResult::notFound();
    if (value.is_array()) {
        if (value.empty() || depth > 0) {
            log("host: answer list for %.*s is empty or nested; using the default", int(method.size()), method.data());
            return std::nullopt;
        }
        size_t& n = callCounts_[std::string(method)];
        // The counter keeps rising while the index stops at the last item: with three items, the
        // fourth call has n = 3 and reads index 2.
        const auto& item = value[std::min(n, value.size() - 1)];
        ++n;
        return resolve(method, item, kind, arg, depth + 1);
    }
    if (value.is_object()) {
        auto key = argKey(arg);
        auto found = value.find(key);
        if (found == value.end() || depth > 1) return std::nullopt;
        return resolve(method, *found, kind, arg, depth + 2);
    }
    switch (kind) {
        case ReturnKind::None: return HostResult::none();
        case ReturnKind::Bool:
            if (value.is_boolean()) return HostResult::boolean(value.get<bool>());
            if (value.is_string() && (value == "true" || value == "false")) return HostResult::boolean(value == "true");
            log("host: answer for %.*s is not a boolean; using the default", int(method.size()), method.data());
            return std::nullopt;
        case ReturnKind::Text:
            if (value.is_string()) return HostResult::string(value.get<std::string>());
            // Values that are not strings are written as their JSON text, so 12 answers "12" and
            // true answers "true".
            return HostResult::string(value.dump());
    }
    return std::nullopt;
}

}  // namespace snug::host
