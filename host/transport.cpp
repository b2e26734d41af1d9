/*
 * Keeps the process-wide transport, sends each host call through it and records the answer in the
 * trace. An empty slot is filled with a desktop host on first use, so a call has a backend even
 * before installation or after a reset. The mutex covers only the slot, not the call made through
 * it.
 */
#include "host/transport.h"

#include <mutex>

#include "engine/trace.h"
#include "host/deep_link.h"
#include "host/desktop_host.h"

namespace snug::host {

namespace {
// Function-local statics are built on first use, so the slot works even from another file's static
// initialiser.
std::mutex& transportMutex() {
    static std::mutex m;
    return m;
}
std::shared_ptr<Transport>& slot() {
    static std::shared_ptr<Transport> t;
    return t;
}

TraceValue argValue(const HostArg& arg) {
    if (auto* i = std::get_if<int>(&arg)) return *i;
    if (auto* s = std::get_if<std::string>(&arg)) return *s;
    return nullptr;
}

TraceValue answerValue(const HostResult& r) {
    // A missing method and a void one both give null; the event's `found` field tells them apart.
    if (!r.found) return nullptr;
    switch (r.kind) {
        case ReturnKind::Bool: return r.flag;
        case ReturnKind::Text: return cutText(r.text, kTracedAnswerBytes);
        case ReturnKind::None: break;
    }
    return nullptr;
}
}  // namespace

std::string cutText(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    // Steps back to the start of a character. For "aé" (3 bytes) and a limit of 2, byte 2
    // continues the "é", so the cut moves to 1 and gives "a...". The dots come on top of the
    // limit.
    size_t cut = maxBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // a continuation byte
    return std::string(text.substr(0, cut)) + "...";
}

ReturnKind returnKindOf(std::string_view signature, bool* ok) {
    if (ok) *ok = true;
    // For "(I)Z" the part after ')' is "Z", giving Bool. The argument part is not checked here.
    auto close = signature.find(')');
    if (!signature.starts_with('(') || close == std::string_view::npos) {
        if (ok) *ok = false;
        return ReturnKind::None;
    }
    std::string_view ret = signature.substr(close + 1);
    if (ret == "V") return ReturnKind::None;
    if (ret == "Z") return ReturnKind::Bool;
    if (ret == "Ljava/lang/String;") return ReturnKind::Text;
    if (ok) *ok = false;
    return ReturnKind::None;
}

void setCurrentTransport(std::shared_ptr<Transport> transport) {
    std::lock_guard lock(transportMutex());
    slot() = std::move(transport);
}

std::shared_ptr<Transport> currentTransport() {
    std::lock_guard lock(transportMutex());
    if (!slot()) slot() = std::make_shared<DesktopHost>();
    return slot();
}

HostResult call(std::string_view classPath, std::string_view method, std::string_view signature,
                const HostArg& arg) {
    // The returned shared_ptr lives until the call ends, so replacing the transport meanwhile
    // cannot destroy the one in use.
    HostResult result = currentTransport()->call(classPath, method, signature, arg);
    TraceFields fields{{"method", std::string(method)}};
    if (!std::holds_alternative<std::monostate>(arg)) fields.emplace_back("arg", argValue(arg));
    fields.emplace_back("answer", answerValue(result));
    if (result.text.size() > kTracedAnswerBytes) fields.emplace_back("answer_bytes", static_cast<int64_t>(result.text.size()));
    fields.emplace_back("found", result.found);
    Trace::instance().record("host", std::move(fields));
    return result;
}

void reset() {
    setCurrentTransport(nullptr);
    resetDeepLinks();
}

}  // namespace snug::host
