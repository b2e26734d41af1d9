/*
 * Asks the host one yes-or-no question and keeps "no answer" (nullopt, nothing logged) apart from
 * "offline" (false).
 */
#include "game/shell/Connectivity.h"

#include "engine/log.h"
#include "game/shell/Settings.h"
#include "host/transport.h"

std::optional<bool> Connectivity_Query() {
    auto r = snug::host::call(ConnectivityClassName, "isConnectedToInternet", "()Z");
    if (!r.found) return std::nullopt;
    snug::log("is connected: %d", r.flag ? 1 : 0);
    return r.flag;
}
