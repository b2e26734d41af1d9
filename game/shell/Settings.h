// Settings of the host bridge whose values are this game's own choice. Class paths are in the
// native interface's form: package parts joined by '/'.
#pragma once

// The host activity's class: every host method the bridge calls is a static method of it, and the
// native entry points the host calls (the deep-link entry and the two value callbacks) belong to it.
// The jni build derives the exported entry-point names from this line (host/jni/CMakeLists.txt reads
// it), so it is the one place to change the path.
inline constexpr const char* AppActivityClassName = "org/snugglebrook/game/AppActivity";

// The host's connectivity helper class (static isConnectedToInternet()Z); it lives in the same package
// as the host activity.
inline constexpr const char* ConnectivityClassName = "org/snugglebrook/game/Connectivity";

// The privacy-policy page the main screen's privacy button opens in the system browser.
inline constexpr const char* Privacy_Policy_URL = "https://snugglebrook.example.org/privacy";

// This application's own package identifier: the more-apps lists skip entries that name it.
inline constexpr const char* Own_Package_Name = "org.snugglebrook.game";
