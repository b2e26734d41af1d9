// The start and the end every activity scene shares, whether or not it is a step machine: the
// shared panel with the run's first-activity rule or the loading overlay, the fit scaling of the
// layer, the choice between the long and the short start delays, and the hand-over to the panel's
// level-complete popup. Level_View stands on these; scenes that keep only parts of the activity
// shape (the dress-ups) call them directly.
#pragma once

#include <functional>

namespace snug {
class Event;
class EventListenerTouchOneByOne;
class Node;
class Touch;
}
class Setting_Panel;

// Builds the shared panel (Direction, IS_Print and the scene's Selected_Level must be set) and adds
// it to `layer` at `z`. The first activity of a run clears FIRST_SESSION and takes the long start
// delays (Progress_Done_VAL); any later one asks the panel for the loading overlay. Null (and no
// overlay) when the panel cannot be built.
Setting_Panel* Activity_Panel(snug::Node* layer, int z, bool loadingHigh);
// The two halves of Activity_Panel, for scenes whose overlay rule differs: the panel alone, and
// the first-activity rule or the overlay (`panel` may be null: then no overlay).
Setting_Panel* Activity_Panel_Only(snug::Node* layer, int z);
void Activity_Prologue(Setting_Panel* panel, bool loadingHigh);

// Scales the layer by the fit values about its centre and the panel back by their inverse.
void Activity_Fit(snug::Node* layer, Setting_Panel* panel);

// Whether this scene takes its long start delays (behind the overlay, or the run's first); clears
// the flag so that the next scene decides afresh.
bool Activity_Long_Start();

// The activity is over: input on for every listener, the panel's icon hidden and its level-complete
// popup two seconds later. A null panel only switches input on.
void Activity_End(Setting_Panel* panel);

// A one-by-one touch listener on the shared dispatcher for `layer`'s three handlers, ordered with
// the scene graph. It is returned retained: the layer releases it when it goes.
snug::EventListenerTouchOneByOne* Activity_Touches(snug::Node* layer,
                                                   std::function<bool(snug::Touch*, snug::Event*)> began,
                                                   std::function<void(snug::Touch*, snug::Event*)> moved,
                                                   std::function<void(snug::Touch*, snug::Event*)> ended);
