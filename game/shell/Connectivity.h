// The connectivity query: the host's Connectivity.isConnectedToInternet()Z, made directly by the
// screens that need it (not through BridgeClass). Each answered query logs "is connected: %d".
#pragma once

#include <optional>

// Whether the device is online; nullopt when the query cannot be made (the caller then skips the
// step that depends on it).
std::optional<bool> Connectivity_Query();
