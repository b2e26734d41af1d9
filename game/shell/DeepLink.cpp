/*
 * Reduces a link to one fact, whether it carries a positive level number, and records that in
 * IS_Deeplink. Handle_Deep_Link looks for a query parameter first, then falls back to the link's
 * own form, and reads the last segment of what it found as a number. Last_Link remembers the
 * previous link so that a repeat is dropped.
 */
#include "game/shell/DeepLink.h"

#include "game/shell/GameState.h"
#include "game/shell/NumberText.h"

namespace {

// Written only by the handler, on the main thread.
std::string Last_Link;

int Hex_Digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Decode_Query_Value(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        char c = value[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < value.size() && Hex_Digit(value[i + 1]) >= 0 && Hex_Digit(value[i + 2]) >= 0) {
            // "%37" gives 3 * 16 + 7 = 55, the character "7". The loop's own step passes the "%",
            // so i skips just the two digits.
            out += static_cast<char>(Hex_Digit(value[i + 1]) * 16 + Hex_Digit(value[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// The link's own form of its level value, used when the query does not carry one.
std::string Own_Form_Candidate(std::string_view link) {
    // A web link's host is never taken as the value, unlike the host of another scheme below.
    if (link.starts_with("http://") || link.starts_with("https://")) return std::string(Trim_Blanks(Link_Path(link)));
    auto sep = link.find("://");
    if (sep != std::string_view::npos && sep + 3 < link.size()) {
        std::string_view rest = link.substr(sep + 3);
        std::string_view host = Trim_Blanks(rest.substr(0, rest.find_first_of("/?")));
        // Kept in a named string because trimmedPath is a view into it. Host "level" and path "7"
        // give "level/7".
        std::string path = Link_Path(link);
        std::string_view trimmedPath = Trim_Blanks(path);
        if (!host.empty() && !trimmedPath.empty()) return std::string(host) + "/" + std::string(trimmedPath);
        return std::string(host.empty() ? trimmedPath : host);
    }
    return std::string(link);
}

// The last non-empty segment of a candidate, without blanks.
std::string_view Last_Segment(std::string_view candidate) {
    candidate = Trim_Blanks(candidate);
    while (!candidate.empty() && candidate.front() == '/') candidate.remove_prefix(1);
    while (!candidate.empty() && candidate.back() == '/') candidate.remove_suffix(1);
    if (auto slash = candidate.rfind('/'); slash != std::string_view::npos) candidate.remove_prefix(slash + 1);
    return Trim_Blanks(candidate);
}

}  // namespace

void Handle_Deep_Link(std::string_view raw) {
    std::string_view link = Trim_Blanks(raw);
    if (link.empty() || link == Last_Link) return;
    // Stored before the level is read, so a link without a level also counts as handled. Links A,
    // B, A are handled three times, since just the latest is kept.
    Last_Link = std::string(link);

    std::string value;
    bool found = Link_Query_Value(link, "deep_link_value", value);
    if (!found) found = Link_Query_Value(link, "af_dp", value);
    std::string candidate(Trim_Blanks(value));
    // A value that was found but is blank also falls back to the link's own form.
    if (!found || candidate.empty()) candidate = Own_Form_Candidate(link);

    std::string_view segment = Last_Segment(candidate);
    if (segment.empty()) return;
    // Zero, a negative number or unreadable text leaves IS_Deeplink as it was; nothing here clears
    // it.
    if (auto level = Read_Int(segment); level && *level > 0) IS_Deeplink = true;
}

// Names are compared undecoded and `out` is untouched on false. In "?a=1&af_dp=7" the piece "a=1"
// is dropped with its "&", then "af_dp" matches and gives "7". A name without "=" counts as found,
// with an empty value.
bool Link_Query_Value(std::string_view link, std::string_view name, std::string& out) {
    auto q = link.find('?');
    if (q == std::string_view::npos) return false;
    std::string_view query = link.substr(q + 1);
    while (true) {
        auto amp = query.find('&');
        std::string_view piece = query.substr(0, amp);
        auto eq = piece.find('=');
        std::string_view key = piece.substr(0, eq);
        if (key == name) {
            out = eq == std::string_view::npos ? std::string() : Decode_Query_Value(piece.substr(eq + 1));
            return true;
        }
        if (amp == std::string_view::npos) return false;
        query.remove_prefix(amp + 1);
    }
}

std::string Link_Path(std::string_view link) {
    // The authority ends at the first "/" or at the query, whichever comes first: a "/" inside the
    // query does not start a path.
    auto sep = link.find("://");
    size_t start = 0;
    if (sep != std::string_view::npos && sep + 3 < link.size()) {
        auto slash = link.find('/', sep + 3);
        auto query = link.find('?', sep + 3);
        // npos is the largest size_t, so a link without "?" never passes `query < slash`.
        if (slash == std::string_view::npos || query < slash) return {};
        start = slash + 1;
    } else {
        auto slash = link.find('/');
        auto query = link.find('?');
        // With no "/" before the query, start stays 0 and "7?x=1" gives "7".
        if (slash != std::string_view::npos && !(query < slash)) start = slash + 1;
    }
    auto end = link.find('?', start);
    return std::string(link.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

// Lets the same link be handled again; IS_Deeplink keeps its value.
void Reset_Deep_Link() {
    Last_Link.clear();
}
