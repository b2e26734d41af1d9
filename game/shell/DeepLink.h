// The deep-link entry. The host hands over the text of the link that opened the application, on any
// thread; the text is copied and its handling runs on the main thread. A link counts when the level
// value it carries is a positive integer: then IS_Deeplink is set, and the main screen opens the
// deep-link popup at its next entrance. Which number it is does not matter.
//
// Where the value comes from, first match wins:
//   ...?deep_link_value=7        the query parameter (else "af_dp"), when it is not blank
//   https://host/path/7          the last segment of an http(s) link's path
//   app://host/7, app://7         the last segment of host and path of another scheme
//   7                            the whole text
// The same link twice in a row is handled once.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// How work reaches the main thread; by default the engine's run-on-main-thread queue, drained at
// the next frame.
using Main_Thread_Poster = std::function<void(std::function<void()> work)>;

// Replace the hand-over; nullptr restores the engine's queue.
void Set_Main_Thread_Poster(Main_Thread_Poster poster);

// Make the host's deep-link deliveries reach handleOnGL (start-up calls it once).
void Install_Deep_Link_Entry();

// Copy `text` and run the handler on the main thread with that copy. Any thread.
void handleOnGL(std::string text);

// The handler itself; main thread only.
void Handle_Deep_Link(std::string_view link);

// The decoded value of the first query parameter named exactly `name` ("+" is a space, "%hh" a
// byte; a "%" without two hex digits stays). False when the link has no such parameter.
bool Link_Query_Value(std::string_view link, std::string_view name, std::string& out);

// The path of a link: after the "scheme://host/" part (or after the first "/" of a link without a
// scheme) up to the query. Empty when there is none.
std::string Link_Path(std::string_view link);

// Forget the last link handled (between games).
void Reset_Deep_Link();
