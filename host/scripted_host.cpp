/*
 * Answers host calls from a table of JSON answers, passes those the table does not answer to a
 * desktop host it owns, and logs what was asked and returned. One mutex guards table, counts and
 * log, so a test may change answers or read the log from another thread while the game calls.
 * Changes count from the next call, and queries return copies.
 */
#include "host/scripted_host.h"

#include <fstream>
#include <sstream>

#include "host/answer_table.h"

namespace snug::host {

ScriptedHost::ScriptedHost() : table_(std::make_unique<AnswerTable>()) {}

// Defined here because unique_ptr needs the complete AnswerTable to delete it, and the header only
// declares the name.
ScriptedHost::~ScriptedHost() = default;

bool ScriptedHost::loadJson(std::string_view text, std::string* error) {
    std::lock_guard lock(mutex_);
    return table_->load(text, error);
}

bool ScriptedHost::loadJsonFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // loadJson takes the mutex itself, so it must not be held here; the file is read before any
    // lock.
    if (loadJson(text.str(), error)) return true;
    if (error) *error = path + ": " + *error;
    return false;
}

bool ScriptedHost::setAnswerJson(std::string_view method, std::string_view jsonText, std::string* error) {
    std::lock_guard lock(mutex_);
    return table_->set(method, jsonText, error);
}

void ScriptedHost::setText(std::string_view method, std::string_view text) {
    std::lock_guard lock(mutex_);
    // Builds the JSON value directly instead of parsing, so the text "true" stays a text and
    // quotes need no escaping.
    table_->set(method, nlohmann::json(std::string(text)));
}

void ScriptedHost::setBool(std::string_view method, bool value) {
    std::lock_guard lock(mutex_);
    table_->set(method, nlohmann::json(value));
}

void ScriptedHost::setMissing(std::string_view method) {
    std::lock_guard lock(mutex_);
    table_->set(method, nlohmann::json(nullptr));
}

void ScriptedHost::clearAnswer(std::string_view method) {
    std::lock_guard lock(mutex_);
    table_->erase(method);
}

HostResult ScriptedHost::call(std::string_view classPath, std::string_view method, std::string_view signature,
                              const HostArg& arg) {
    // Held for the whole call, so answers given in turn from an array are logged in the order they
    // were handed out.
    std::lock_guard lock(mutex_);
    auto answer = table_->answer(method, signature, arg);
    HostResult result = answer ? *answer : fallback_.call(classPath, method, signature, arg);
    // The desktop fallback must still see reward requests answered from the table, so that a
    // later `getreward` it answers reflects them.
    if (answer && method == "CallRewardAdsNative") fallback_.call(classPath, method, signature, arg);
    ++counts_[std::string(method)];
    RecordedCall kept{std::string(classPath), std::string(method), std::string(signature), arg, result};
    // Shortens only the logged copy; the caller still gets the full text. The added "..." can
    // bring the kept text to 1027 bytes.
    if (kept.result.text.size() > kKeptAnswerBytes) kept.result.text = cutText(kept.result.text, kKeptAnswerBytes);
    // One call is added at a time, so dropping one is enough: call 4097 pushes out the first.
    if (calls_.size() == kKeptCalls) calls_.pop_front();
    calls_.push_back(std::move(kept));
    return result;
}

std::vector<RecordedCall> ScriptedHost::calls() const {
    std::lock_guard lock(mutex_);
    return {calls_.begin(), calls_.end()};
}

std::vector<RecordedCall> ScriptedHost::callsOf(std::string_view method) const {
    std::lock_guard lock(mutex_);
    std::vector<RecordedCall> out;
    for (auto& c : calls_)
        if (c.method == method) out.push_back(c);
    return out;
}

int ScriptedHost::callCount(std::string_view method) const {
    std::lock_guard lock(mutex_);
    // Counts outlive dropped log entries, so this can exceed the size of callsOf for the same
    // method.
    auto it = counts_.find(method);
    return it == counts_.end() ? 0 : it->second;
}

std::vector<std::string> ScriptedHost::methodNames() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (auto& c : calls_) out.push_back(c.method);
    return out;
}

void ScriptedHost::clearCalls() {
    std::lock_guard lock(mutex_);
    // The table's answers and the desktop host's state, such as a granted reward, stay as they
    // are.
    calls_.clear();
    counts_.clear();
}

std::shared_ptr<ScriptedHost> installScriptedHost() {
    auto host = std::make_shared<ScriptedHost>();
    setCurrentTransport(host);
    return host;
}

}  // namespace snug::host
