// Small helpers shared by the panel's source files (not part of the panel's interface).
#pragma once

#include <cstdio>
#include <string>

#include "engine/action.h"
#include "engine/math.h"
#include "engine/node.h"

// Timer keys of the panel.
inline constexpr const char* Panel_Key_Ads_Duration = "Ads_Duration";
inline constexpr const char* Panel_Key_Open_Level_Complete = "Open_LevelComplete_Popup";
inline constexpr const char* Panel_Key_Next_Action = "Next_Button_Action";
inline constexpr const char* Panel_Key_Replace_Scene = "Replace_Sceen";
inline constexpr const char* Panel_Key_Loading_Hide = "Loading_AD_Screen_Hide";

// Where parked nodes wait, far outside the design space.
inline const snug::Vec2 Panel_Parked(100000000.0f, 100000000.0f);

// An image name from a printf pattern with integer fields ("BT_HOME_%d.png").
template <class... Ints>
std::string Panel_Format(const char* pattern, Ints... values) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, pattern, static_cast<int>(values)...);
    return buffer;
}

// The node runs an action (a press, an animation, or a cool-down wait).
inline bool Panel_Busy(const snug::Node* node) { return node && node->getNumberOfRunningActions() > 0; }

// The world point lies in the node's bounding box, taken in its parent's space. Any zero scale on
// the way (a closed popup) makes the converted point NaN, which never hits.
inline bool Panel_Hit(const snug::Node* node, snug::Vec2 world) {
    if (!node || !node->getParent()) return false;
    return node->getBoundingBox().containsPoint(node->getParent()->convertToNodeSpace(world));
}

// Hit, visible and idle: the test every panel button makes before it acts.
inline bool Panel_Ready(const snug::Node* node, snug::Vec2 world) {
    return node && node->isVisible() && !Panel_Busy(node) && Panel_Hit(node, world);
}

// The buttons' press pulse: to 0.9 and back to 1.0, 0.15 s each.
inline void Panel_Pulse(snug::Node* node) {
    node->runAction(snug::Sequence::create(snug::ScaleTo::create(0.15f, 0.9f), snug::ScaleTo::create(0.15f, 1.0f),
                                           nullptr));
}
