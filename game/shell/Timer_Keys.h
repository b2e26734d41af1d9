// Timer keys that more than one kind of scene schedules under. Scheduling a pending key restarts
// its wait, so the screens, the activities and the panel must all use the same spelling for the
// timer that lets touches in again; otherwise two such timers run side by side.
#pragma once

// The once-timer that switches the shared event dispatcher back on after an input lock.
inline constexpr const char* Key_Touch_Enable = "Touch_Enable";
