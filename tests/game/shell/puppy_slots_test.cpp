/*
 * Fixes the contents and order of the slot-name lists used to hide optional puppy parts.
 * Puppy_Optional_Slots is the base list; the bath and rescue lists are compared with it by size
 * and by the names that were removed or added. Names are compared as exact strings, so odd
 * spellings and capitals are part of what is tested.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/shell/PuppySlots.h"

namespace {

bool contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

TEST(PuppySlots, CanonicalListHolds117DistinctNamesInHidingOrder) {
    const auto& slots = Puppy_Optional_Slots();
    ASSERT_EQ(slots.size(), 117u);
    // A set drops duplicates, so an equal size proves that no name occurs twice.
    EXPECT_EQ(std::set<std::string>(slots.begin(), slots.end()).size(), 117u);
    // The first pass interleaves the families for each i.
    const std::vector<std::string> head = {"Cap_1", "Necklace_1", "Goggles_1", "Dress_1", "R_Back_Sleeve_1",
                                           "Cap_2", "Necklace_2", "Goggles_2", "Dress_2", "Cap_3"};
    // Sleeves are present for some i only: pass 1 has five names, while pass 2 goes from Dress_2
    // straight to Cap_3.
    EXPECT_EQ(std::vector<std::string>(slots.begin(), slots.begin() + head.size()), head);
    // i = 7 is the first pass with both sleeves.
    auto at7 = std::find(slots.begin(), slots.end(), "Cap_7");
    // Stops here if Cap_7 is absent, since at7 + 6 would otherwise step past the end.
    ASSERT_NE(at7, slots.end());
    EXPECT_EQ(std::vector<std::string>(at7, at7 + 6),
              (std::vector<std::string>{"Cap_7", "Necklace_7", "Goggles_7", "Dress_7", "R_Back_Sleeve_7",
                                        "R_Front_Sleeve_7"}));
    // The six family counts checked in the next test add up to 18 + 9 + 14 + 14 + 9 + 8 = 72, so
    // Cap_18 sits at index 71 and the single names begin at 72.
    EXPECT_EQ(slots[72 - 1], "Cap_18");
    EXPECT_EQ(slots[72], "R_Front_Sleeve_1_New");
    EXPECT_EQ(slots.back(), "Z_2");
}

TEST(PuppySlots, FamilyCountsAndExactSpellings) {
    const auto& slots = Puppy_Optional_Slots();
    // Counts names that are the prefix followed by digits alone. "Dress_5_Coller" starts with
    // "Dress_" but has more than digits after it, so it is not one of the 14.
    auto count = [&](const std::string& prefix) {
        return std::count_if(slots.begin(), slots.end(), [&](const std::string& s) {
            return s.rfind(prefix, 0) == 0 && s.find_first_not_of("0123456789", prefix.size()) == std::string::npos;
        });
    };
    EXPECT_EQ(count("Cap_"), 18);
    EXPECT_EQ(count("Necklace_"), 9);
    EXPECT_EQ(count("Goggles_"), 14);
    EXPECT_EQ(count("Dress_"), 14);
    EXPECT_EQ(count("R_Back_Sleeve_"), 9);
    EXPECT_EQ(count("R_Front_Sleeve_"), 8);
    for (const char* name : {"L_front_Nail_1", "R_Front_Nail_1", "Dress_5_Coller", "Salon_R_Ear_Dirts", "1", "2", "3"}) {
        EXPECT_TRUE(contains(slots, name)) << name;
    }
    // Sleeves no scene hides stay as the skeleton sets them.
    for (const char* name : {"R_Back_Sleeve_2", "R_Back_Sleeve_6", "R_Front_Sleeve_1", "R_Front_Sleeve_6", "L_front_Nail_2"}) {
        EXPECT_FALSE(contains(slots, name)) << name;
    }
}

TEST(PuppySlots, BathAndRescueVariants) {
    const auto& bath = Bath_Optional_Slots();
    // Five hair slots are taken out of the base list: 117 - 5 = 112.
    EXPECT_EQ(bath.size(), 112u);
    for (const char* hair : {"Face_Hair", "Body_Hair", "L_Ear_Hair", "R_Ear_Hair", "Trimmer_Hair"}) {
        EXPECT_FALSE(contains(bath, hair)) << hair;
    }
    EXPECT_TRUE(contains(bath, "Sticker"));

    const auto& rescue = Rescue_Optional_Slots();
    // Four nail slots go and six names come in: 117 - 4 + 6 = 119.
    EXPECT_EQ(rescue.size(), 119u);
    for (const char* gone : {"L_Back_Nail_1", "L_front_Nail_1", "R_Back_Nail_1", "R_Front_Nail_1"}) {
        EXPECT_FALSE(contains(rescue, gone)) << gone;
    }
    for (const char* added : {"L_Back_Nail_2", "L_front_Nail_2", "R_Back_Nail_2", "R_Front_Nail_2", "L_Ear", "R_Ear"}) {
        EXPECT_TRUE(contains(rescue, added)) << added;
    }
}

}  // namespace
