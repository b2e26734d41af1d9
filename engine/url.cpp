// Opening web addresses: apart from the application object, so that readers of outside data (the
// host's link handling among them) can be built and fuzzed without the director.
#include <cctype>
#include <functional>
#include <string>
#include <string_view>

#include "engine/app.h"
#include "engine/log.h"
#include "engine/trace.h"

namespace snug::app {

namespace {
std::function<bool(const std::string&)>& launcher() {
    static std::function<bool(const std::string&)> l;
    return l;
}
}  // namespace

void setUrlLauncher(std::function<bool(const std::string&)> l) { launcher() = std::move(l); }

bool isWebAddress(std::string_view url) {
    auto startsWithNoCase = [&](std::string_view prefix) {
        if (url.size() <= prefix.size()) return false;  // a scheme alone names no page
        for (size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    return startsWithNoCase("http://") || startsWithNoCase("https://");
}

bool openURL(const std::string& url) {
    // Anything else (a local file, a script, another program's scheme) is not a page to show.
    if (!isWebAddress(url)) {
        std::string shown = url.substr(0, 200);
        log("openURL: refusing '%s': only http and https addresses are opened", shown.c_str());
        return false;
    }
    log("openURL: %s", url.c_str());
    Trace::instance().record("url", {{"url", url}});
    if (!launcher()) return true;
    if (launcher()(url)) return true;
    log("openURL: could not open %s", url.c_str());
    return false;
}

}  // namespace snug::app
