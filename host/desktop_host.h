// The desktop host: answers the game's host calls in process so the desktop game plays fully with no
// advertising. Defaults: consent "YES"; the default language from the locale (LC_ALL, else LANG)
// when it is one of en fr de pl es pt ro ar, else "en"; always online; a rewarded advertisement is
// granted at once (after `CallRewardAdsNative`, `getreward` answers "1"; before the first one "0");
// remote values empty, so the game's own defaults apply; hide requests are counted and ignored.
// A JSON settings file (same format as the scripted host's answers, see host/scripted_host.h) may
// override any answer. The desktop game also lets it open promoted links (setLinkOpener): a link
// that is a web address opens as it is, an application id as its store page.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "host/transport.h"

namespace snug::host {

class AnswerTable;

// Name of the desktop host's settings file inside the data folder.
inline constexpr const char* kDesktopHostFile = "host.json";

// The language code ("en", "fr", ...) for a locale name such as "fr_FR.UTF-8"; "en" for any other.
std::string languageFromLocale(std::string_view locale);
// The language code of this process's locale (LC_ALL, else LANG).
std::string environmentLanguage();

class DesktopHost : public Transport {
public:
    DesktopHost();
    ~DesktopHost() override;

    // Read overrides from a settings file. A missing file keeps the defaults silently; a malformed
    // one is logged and the defaults apply. Returns whether overrides were read.
    bool loadSettingsFile(const std::string& path);
    // The same from JSON text; `error` says why on failure.
    bool loadSettingsText(std::string_view text, std::string* error = nullptr);

    HostResult call(std::string_view classPath, std::string_view method, std::string_view signature,
                    const HostArg& arg) override;

    // How many times a method was called (hide requests, reward requests, ...).
    int callCount(std::string_view method) const;

    // How `More_App_Icon_Open_Link` opens the address of its link (the desktop game passes the
    // engine's openURL). Without one, as in tests and the runner, the call is only answered.
    using LinkOpener = std::function<bool(const std::string& address)>;
    void setLinkOpener(LinkOpener opener);

private:
    HostResult defaultAnswer(std::string_view method, std::string_view signature);
    void openLink(const HostArg& arg);

    mutable std::mutex mutex_;
    std::unique_ptr<AnswerTable> overrides_;
    std::map<std::string, int, std::less<>> counts_;
    std::string language_;
    bool rewardGranted_ = false;
    LinkOpener opener_;  // guarded by mutex_
};

// The address a promoted link opens: a web address as it is, an application id (letters, digits,
// '.' and '_') as its store page; "" for anything else.
std::string promotedLinkAddress(std::string_view link);

// Install a desktop host reading `dataDir`/host.json (when present) as the current transport.
std::shared_ptr<DesktopHost> installDesktopHost(const std::string& dataDir);

}  // namespace snug::host
