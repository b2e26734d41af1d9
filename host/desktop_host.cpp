/*
 * Plays the host on a desktop: a call is counted, then answered from the JSON override table, or
 * by a built-in default when the table does not decide. One mutex guards the counters, reward
 * flag, overrides and link opener. Link opening waits until call has released it, since openLink
 * locks the same mutex. Installing loads the settings before the host becomes the current
 * transport, so calls arriving that way already see the overrides.
 */
#include "host/desktop_host.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/app.h"
#include "engine/log.h"
#include "host/answer_table.h"

namespace snug::host {

namespace {
constexpr std::array<const char*, 8> kLanguages = {"en", "fr", "de", "pl", "es", "pt", "ro", "ar"};

// Host methods the desktop answers by itself; any other method is "not found", as a host that
// lacks it would be.
constexpr std::array<const char*, 14> kKnownMethods = {
    "Banner_Hide_Call",      "Box_Hide_Call",           "Box_Hide_CallLvl_Complete", "CallRewardAdsNative",
    "getreward",             "Review_Popup",            "Print_All_Firebase_Value",  "Show_Level_call",
    "Screen_View_Name",      "More_App_Icon_Open_Link", "CheckConsent",              "Default_Language_Call",
    "Android_Version_Get_Call", "isConnectedToInternet",
};

bool isKnown(std::string_view method) {
    for (auto* m : kKnownMethods)
        if (method == m) return true;
    return false;
}

// Keeps the answer's type in line with the signature: false for a boolean method, empty text for a
// text method, nothing otherwise.
HostResult emptyOfKind(std::string_view signature) {
    switch (returnKindOf(signature)) {
        case ReturnKind::Bool: return HostResult::boolean(false);
        case ReturnKind::Text: return HostResult::string("");
        case ReturnKind::None: break;
    }
    return HostResult::none();
}
}  // namespace

// Takes the first two letters when no third letter follows, in any case: "de_DE.UTF-8" gives "de"
// and "PT-br" gives "pt". A language outside the list, such as "it_IT", falls back to "en".
std::string languageFromLocale(std::string_view locale) {
    if (locale.size() < 2) return "en";
    if (locale.size() > 2 && std::isalpha(static_cast<unsigned char>(locale[2]))) return "en";  // "fra", "C.UTF-8"
    std::string code;
    for (size_t i = 0; i < 2; ++i) code += static_cast<char>(std::tolower(static_cast<unsigned char>(locale[i])));
    for (auto* l : kLanguages)
        if (code == l) return code;
    return "en";
}

std::string environmentLanguage() {
    // The first variable that is set and not empty decides, even when its language is unsupported:
    // LC_ALL=C gives "en" although LANG may say fr_FR.
    for (const char* var : {"LC_ALL", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) return languageFromLocale(v);
    }
    return "en";
}

DesktopHost::DesktopHost() : overrides_(std::make_unique<AnswerTable>()), language_(environmentLanguage()) {}

DesktopHost::~DesktopHost() = default;

bool DesktopHost::loadSettingsFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    if (!loadSettingsText(text.str(), &error)) {
        log("desktop host: ignoring malformed %s (%s); using the defaults", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

bool DesktopHost::loadSettingsText(std::string_view text, std::string* error) {
    std::lock_guard lock(mutex_);
    return overrides_->load(text, error);
}

// A web address passes through unchanged, and an application id becomes its store page. An empty
// result means the link must not be opened. The characters accepted in an id need no escaping in a
// query, so it can be appended as it is.
std::string promotedLinkAddress(std::string_view link) {
    if (app::isWebAddress(link)) return std::string(link);
    if (link.empty() || link.size() > 255) return {};
    for (char c : link) {
        // The cast is needed because isalnum is undefined for negative values, which bytes beyond
        // ASCII have where char is signed.
        bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_';
        if (!ok) return {};
    }
    return "https://play.google.com/store/apps/details?id=" + std::string(link);
}

void DesktopHost::setLinkOpener(LinkOpener opener) {
    std::lock_guard lock(mutex_);
    opener_ = std::move(opener);
}

void DesktopHost::openLink(const HostArg& arg) {
    // The opener is copied under the lock and run after it, so it may call back into this host
    // without deadlocking.
    LinkOpener opener;
    {
        std::lock_guard lock(mutex_);
        opener = opener_;
    }
    const auto* link = std::get_if<std::string>(&arg);
    if (!opener || !link) return;
    std::string address = promotedLinkAddress(*link);
    if (address.empty()) {
        log("desktop host: not opening link '%s': neither a web address nor an application id",
            link->substr(0, 200).c_str());
        return;
    }
    opener(address);
}

HostResult DesktopHost::call(std::string_view classPath, std::string_view method, std::string_view signature,
                             const HostArg& arg) {
    HostResult result;
    {
        std::lock_guard lock(mutex_);
        ++counts_[std::string(method)];
        // Set before the table is consulted, so the reward counts as granted even when an override
        // answers this method; getreward then defaults to "1" instead of "0".
        if (method == "CallRewardAdsNative") rewardGranted_ = true;  // reset and granted at once
        auto a = overrides_->answer(method, signature, arg);
        // A null in the table arrives here as a "not found" result, not as nullopt, so it wins
        // over the default; for the link method it also prevents the opening below.
        result = a ? *a : defaultAnswer(method, signature);
    }
    // Outside the lock: opening may take a moment and logs.
    if (result.found && method == "More_App_Icon_Open_Link") openLink(arg);
    return result;
}

HostResult DesktopHost::defaultAnswer(std::string_view method, std::string_view signature) {
    // The table has been asked before this point, so an override can still supply a method that is
    // missing from the known list.
    if (!isKnown(method)) return HostResult::notFound();
    if (method == "CheckConsent") return HostResult::string("YES");
    if (method == "Default_Language_Call") return HostResult::string(language_);
    if (method == "isConnectedToInternet") return HostResult::boolean(true);
    if (method == "getreward") return HostResult::string(rewardGranted_ ? "1" : "0");
    return emptyOfKind(signature);
}

int DesktopHost::callCount(std::string_view method) const {
    std::lock_guard lock(mutex_);
    auto it = counts_.find(method);
    return it == counts_.end() ? 0 : it->second;
}

std::shared_ptr<DesktopHost> installDesktopHost(const std::string& dataDir) {
    auto host = std::make_shared<DesktopHost>();
    // The result is ignored on purpose of the defaults: a missing or malformed file leaves the
    // table empty and the host is installed all the same.
    host->loadSettingsFile(dataDir + "/" + kDesktopHostFile);
    setCurrentTransport(host);
    return host;
}

}  // namespace snug::host
