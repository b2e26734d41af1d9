/*
 * Builds three ordered lists of slot names: the canonical one from numbered families plus a fixed
 * tail, and two lists derived from it for the bath and the rescue. The derived lists start from
 * the canonical one, so a name added there reaches them as well. Each list is made on the first
 * call of its getter and shared by reference from then on.
 */
#include "game/shell/PuppySlots.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/log.h"

namespace {

// After the numbered accessories, in hiding order.
constexpr std::array<std::string_view, 45> kFixedSlots = {
    "R_Front_Sleeve_1_New", "Dress_4_Ribbon", "Dress_5_Coller", "Sticker", "Face_Hair",
    "Body_Hair", "L_Ear_Hair", "R_Ear_Hair", "Trimmer_Hair", "1", "2", "3", "Bubble_Foam",
    "Bucket", "L_Back_Nail_1", "L_front_Nail_1", "R_Back_Nail_1", "R_Front_Nail_1",
    "Body_Stick_Dot", "Body_Woodstick", "Face_Dirt", "Face_Reddot", "Face_Wound", "L_Ear_Dirt",
    "R_Back_Dirt", "R_Back_Stick_Dot", "R_Back_Woodstick", "R_Ear_Dirt", "R_Ear_Reddot",
    "R_Ear_Wound", "R_Front_Wound", "Salon_Back_Leg_Dirt", "Salon_Body_Dirt", "Salon_Face_Dirt",
    "Salon_Front_Leg_Dirt", "Salon_L_Ear_Dirt", "Salon_R_Ear_Dirts", "L_Ear_Reddot",
    "L_Front_Reddot", "L_Front_Stick_Dot", "L_Front_Woodstick", "Nose_Drop", "Swelling", "Z_1",
    "Z_2",
};

// The bath fades these itself instead of hiding them at entry.
constexpr std::array<std::string_view, 5> kHairSlots = {
    "Face_Hair", "Body_Hair", "L_Ear_Hair", "R_Ear_Hair", "Trimmer_Hair",
};

// The rescue puppy wears its second nails (the first ones are what the paw popup treats).
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kRescueNails = {{
    {"L_Back_Nail_1", "L_Back_Nail_2"},
    {"L_front_Nail_1", "L_front_Nail_2"},
    {"R_Back_Nail_1", "R_Back_Nail_2"},
    {"R_Front_Nail_1", "R_Front_Nail_2"},
}};

std::string numbered(const char* stem, int i) { return snug::formatText("%s%d", stem, i); }

// One pass over i = 1..18; each family joins the pass for its own range of i.
std::vector<std::string> buildCanonical() {
    std::vector<std::string> slots;
    // 18 caps, 9 necklaces, 14 goggles, 14 dresses, 9 back sleeves and 8 front sleeves make 72;
    // the 45 fixed names bring the total to 117.
    slots.reserve(117);
    for (int i = 1; i <= 18; ++i) {
        slots.push_back(numbered("Cap_", i));
        if (i <= 9) slots.push_back(numbered("Necklace_", i));
        if (i <= 14) {
            slots.push_back(numbered("Goggles_", i));
            slots.push_back(numbered("Dress_", i));
        }
        // Back sleeves are numbered 1 and 7 to 14, front sleeves 7 to 14. So i = 1 adds Cap_1,
        // Necklace_1, Goggles_1, Dress_1 and R_Back_Sleeve_1, while the front sleeve numbered 1
        // comes from the fixed list under its longer name.
        if (i == 1 || (i >= 7 && i <= 14)) slots.push_back(numbered("R_Back_Sleeve_", i));
        if (i >= 7 && i <= 14) slots.push_back(numbered("R_Front_Sleeve_", i));
    }
    for (auto name : kFixedSlots) slots.emplace_back(name);
    return slots;
}

}  // namespace

const std::vector<std::string>& Puppy_Optional_Slots() {
    static const std::vector<std::string> slots = buildCanonical();
    return slots;
}

const std::vector<std::string>& Bath_Optional_Slots() {
    static const std::vector<std::string> slots = [] {
        std::vector<std::string> out;
        for (const auto& name : Puppy_Optional_Slots()) {
            // Whole names are compared, letter case included, so a hair name spelt differently
            // here would stay in the bath's list.
            bool hair = std::find(kHairSlots.begin(), kHairSlots.end(), name) != kHairSlots.end();
            if (!hair) out.push_back(name);
        }
        return out;
    }();
    return slots;
}

const std::vector<std::string>& Rescue_Optional_Slots() {
    static const std::vector<std::string> slots = [] {
        std::vector<std::string> out = Puppy_Optional_Slots();
        for (auto& name : out) {
            // Renaming in place keeps the hiding order. No second name is also a first name, so an
            // entry already renamed cannot match a later pair.
            for (const auto& [first, second] : kRescueNails) {
                if (name == first) name = std::string(second);
            }
        }
        out.emplace_back("L_Ear");
        out.emplace_back("R_Ear");
        return out;
    }();
    return slots;
}
