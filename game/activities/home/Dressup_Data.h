// The categories of both dress-ups, one row each. Item numbers are the numbers in the item images
// and slot names; positions are design units in the scene layer.
#pragma once

#include "engine/math.h"

struct Dressup_Category {
    int number;             // the category's index (1-based) in its scene
    const char* prefix;     // slot group of the items; empty for the props (bowl, toy)
    int itemTotal;          // the highest item number
    int neverListed;        // items 1..neverListed are never shown in the list
    snug::Vec2 praisePoint; // where the praise burst goes
};

// The first dress-up (level 3): the free limit of each category is Max_Side_Thumb (12, 12, 5, 12,
// 16, 8 at launch), so five items of each are listed at first and the rest wait for a reward.
inline constexpr Dressup_Category kDressupCategories[] = {
    {1, "Dress_", 14, 7, {296.96f, 393.42f}},      // outfit: also its two sleeve slots
    {2, "", 14, 7, {150, 214.59f}},                // bowl: the image "DV_Bowl_Use_%d.png"
    {3, "Necklace_", 7, 0, {247.47f, 425.78f}},
    {4, "Goggles_", 14, 7, {238.08f, 602.91f}},
    {5, "Cap_", 18, 11, {247.47f, 734.91f}},
    {6, "", 9, 3, {481.28f, 236.74f}},             // toy: the image "DV_Toy_Use_%d.png"
};

// The second dress-up (level 13): every item is free and listed.
inline constexpr Dressup_Category kNewDressupCategories[] = {
    {1, "Dress_", 5, 0, {296.96f, 393.42f}},       // outfit: with extra slots for items 2 to 5
    {2, "head_accessories_", 7, 0, {340, 820}},
    {3, "Necklace_", 5, 0, {247.47f, 350.78f}},
    {4, "Shoes_", 5, 0, {294, 266}},               // four shoe slots per item
};
