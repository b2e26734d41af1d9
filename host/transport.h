// The host transport: how the game reaches its host activity. Every host method is a static method
// named by class path ("org/example/AppActivity"), method name and JNI signature ("(I)Ljava/lang/String;").
// Arguments are none, one int or one text; answers are nothing, a bool or a text, or "not found" when
// the method cannot be reached. Three backends implement it: jni (the real host, host/jni), desktop
// (answers in process) and scripted (tests and the headless runner).
//
// The game calls through the process-wide current transport with `snug::host::call`, which also
// records each call in the trace as one `host` event:
//   {"ev":"host", "method": NAME, "arg": ARG (only when there is one), "answer": ANSWER, "found": BOOL}
// ANSWER is the text or bool returned, null for a method returning nothing or one that was not found.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace snug::host {

// One call argument: none, an int or a text (UTF-8).
using HostArg = std::variant<std::monostate, int, std::string>;

// What a host method's signature says it returns.
enum class ReturnKind { None, Bool, Text };

// The answer of one host call.
struct HostResult {
    bool found = false;   // false: the class or method could not be reached (callers use their default)
    ReturnKind kind = ReturnKind::None;
    bool flag = false;    // the answer of a "Z" method
    std::string text;     // the answer of a String method (a null string reads as "")

    static HostResult notFound() { return {}; }
    static HostResult none() { return {true, ReturnKind::None, false, {}}; }
    static HostResult boolean(bool b) { return {true, ReturnKind::Bool, b, {}}; }
    static HostResult string(std::string s) { return {true, ReturnKind::Text, false, std::move(s)}; }
};

// The return kind a JNI signature names: "V" none, "Z" bool, "Ljava/lang/String;" text. Any other
// or malformed signature gives None and sets `*ok` to false.
ReturnKind returnKindOf(std::string_view signature, bool* ok = nullptr);

// A backend. Implementations answer on the calling thread; the game calls only from its main thread.
class Transport {
public:
    virtual ~Transport() = default;
    // Call the static method `method` with `signature` on `classPath` with `arg`.
    virtual HostResult call(std::string_view classPath, std::string_view method, std::string_view signature,
                            const HostArg& arg) = 0;
};

// The transport the game calls through. Until one is set, a desktop host with its defaults answers.
// Shared ownership so a test or the runner can keep a handle on the scripted host it installed.
void setCurrentTransport(std::shared_ptr<Transport> transport);
std::shared_ptr<Transport> currentTransport();

// The first `maxBytes` bytes of `text` (never splitting a UTF-8 character) followed by "...", or
// the text itself when it is not longer.
std::string cutText(std::string_view text, size_t maxBytes);

// How much of a text answer the `host` trace event shows; a longer one also names its full size.
inline constexpr size_t kTracedAnswerBytes = 256;

// Call through the current transport and record the `host` trace event.
HostResult call(std::string_view classPath, std::string_view method, std::string_view signature,
                const HostArg& arg = {});

// Forget the current transport (back to the default desktop host) and any pending deep link.
void reset();

}  // namespace snug::host
