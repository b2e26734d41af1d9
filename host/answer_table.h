// Internal to host/: a table of host answers read from JSON, shared by the desktop and scripted hosts.
// The JSON object maps a host method name to its answer:
//   "text" or 12       a String method answers that text (numbers and bools are written as text)
//   true / false        a boolean method answers it ("true"/"false" text is accepted too)
//   null                the method is "not found"
//   {"0": ..., "3": ...} the answer for each argument value (written as text); an argument it does
//                        not name answers as if the method were not in the table
//   [a, b, c]           successive calls answer a, then b, then c, and c from then on
// Any value names the method for methods returning nothing (except null, which makes it not found).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "host/transport.h"

namespace snug::host {

class AnswerTable {
public:
    // Replace the table with the JSON object `text`. On invalid JSON or a non-object, the table is
    // left as it was and `error` says why.
    bool load(std::string_view text, std::string* error);
    // Set one method's answer from JSON text (e.g. "\"YES\"", "false", "null").
    bool set(std::string_view method, std::string_view jsonText, std::string* error);
    // Set one method's answer from a JSON value.
    void set(std::string_view method, nlohmann::json value);
    // Forget one method (it falls back to the default answer again) or all of them.
    void erase(std::string_view method);
    void clear();

    // The table's answer to one call, or nullopt when the table does not decide it.
    std::optional<HostResult> answer(std::string_view method, std::string_view signature, const HostArg& arg);

private:
    std::optional<HostResult> resolve(std::string_view method, const nlohmann::json& value, ReturnKind kind,
                                      const HostArg& arg, int depth);
    std::map<std::string, nlohmann::json, std::less<>> answers_;
    std::map<std::string, size_t, std::less<>> callCounts_;
};

}  // namespace snug::host
