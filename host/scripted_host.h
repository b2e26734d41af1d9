// The scripted host: answers from a table that tests and the headless runner change while the game
// runs, and records the calls: a count per method for the whole run, and the most recent calls
// themselves (a run of hours polls the host every frame, so not every call can be kept). Methods the table does not name answer as the desktop host
// does (see host/desktop_host.h). Every call also reaches the trace through `snug::host::call`.
//
// Answers are JSON, one object from host method name to answer, e.g.
//   {"CheckConsent": "YES", "isConnectedToInternet": false, "getreward": "0",
//    "Show_Level_call": {"0": "1,2,3", "3": "30"}, "Default_Language_Call": null}
// A text answers a String method; true/false a boolean one; null makes the method "not found"; an
// object answers per argument value; an array answers successive calls in turn (the last repeats).
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "host/desktop_host.h"
#include "host/transport.h"

namespace snug::host {

class AnswerTable;

// One call as the scripted host saw it.
struct RecordedCall {
    std::string classPath;
    std::string method;
    std::string signature;
    HostArg arg;
    HostResult result;
};

class ScriptedHost : public Transport {
public:
    ScriptedHost();
    ~ScriptedHost() override;

    // Replace every answer with the JSON object `text`. Invalid JSON or a non-object leaves the
    // answers unchanged and puts a one-line reason into `error`.
    bool loadJson(std::string_view text, std::string* error);
    // The same from a file (the runner's --host FILE); an unreadable file is an error too.
    bool loadJsonFile(const std::string& path, std::string* error);
    // Set one answer from JSON text (the runner's `host NAME VALUE`); false and `error` when invalid.
    bool setAnswerJson(std::string_view method, std::string_view jsonText, std::string* error = nullptr);
    // Typed shortcuts for tests.
    void setText(std::string_view method, std::string_view text);
    void setBool(std::string_view method, bool value);
    void setMissing(std::string_view method);
    // Forget one answer: the method answers as the desktop host does again.
    void clearAnswer(std::string_view method);

    HostResult call(std::string_view classPath, std::string_view method, std::string_view signature,
                    const HostArg& arg) override;

    // How many calls are kept, and how much of a text answer each keeps.
    static constexpr size_t kKeptCalls = 4096;
    static constexpr size_t kKeptAnswerBytes = 1024;

    // The most recent calls (at most kKeptCalls), oldest first; those of one method.
    std::vector<RecordedCall> calls() const;
    std::vector<RecordedCall> callsOf(std::string_view method) const;
    // How many calls of `method` there were since the start or the last clearCalls(), all counted.
    int callCount(std::string_view method) const;
    // The method names of the kept calls in call order (handy for order checks).
    std::vector<std::string> methodNames() const;
    void clearCalls();

private:
    mutable std::mutex mutex_;
    std::unique_ptr<AnswerTable> table_;
    DesktopHost fallback_;
    std::deque<RecordedCall> calls_;
    std::map<std::string, int, std::less<>> counts_;
};

// Install a new scripted host as the current transport and return it.
std::shared_ptr<ScriptedHost> installScriptedHost();

}  // namespace snug::host
