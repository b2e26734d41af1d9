// The surgery's fixed data: positions, target rectangles and the sounds. Design units in the
// layer's space unless a row says otherwise; arrays indexed by item number leave element 0 unused.
#pragma once

#include <array>

#include "engine/math.h"

namespace surgery {

using snug::Rect;
using snug::Vec2;

// ---- Machinery values ----------------------------------------------------------------------
inline constexpr float kPreloadDelay = 1.0f;        // seconds after init
inline constexpr float kSlide = 500.0f;             // every tool enters and leaves by this many units
inline constexpr float kSlideSeconds = 0.7f;
inline constexpr float kFlyBackMinimum = 0.13f;     // share of the window a fly-back takes at least
inline constexpr float kRideAbove = 40.0f;          // the bandage and the screws ride above the finger
inline constexpr float kStethoscopeMinX = 94.0f;    // the stethoscope is not dragged further left
inline constexpr float kProgressBackX = 620.0f;     // plus Max_Gap_WIDTH
inline constexpr float kProgressBackY = 568.0f;
inline constexpr double kIceStep = 1.96;            // bar per accepted ice move (per cent)
inline constexpr float kIceDone = 99.0f;            // bar that finishes the swelling
inline constexpr int kIceOpacityStep = 5;

// ---- Nodes ---------------------------------------------------------------------------------
inline constexpr float kPuppyScale = 0.93f;
inline constexpr Vec2 kPuppyAt{365, 233};
inline constexpr Vec2 kSwellingAt{15.05f, 652.68f};  // in the puppy's space
inline constexpr Vec2 kXrayMachineAt{-201, 332};
inline constexpr Vec2 kIceParticleAt{119.83f, 121};  // on the carried sprite
inline constexpr std::array<Vec2, 4> kWoundAt{{{}, {261, 400}, {359, 451}, {493, 387}}};
inline constexpr std::array<Vec2, 4> kSplinterAt{{{}, {240, 402}, {337, 452}, {472, 389}}};
inline constexpr std::array<Vec2, 4> kCreamDropAt{{{}, {260, 420}, {358, 471}, {493, 405}}};
inline constexpr std::array<Vec2, 4> kBandageAt{{{}, {260, 397}, {357, 456}, {487, 386}}};
inline constexpr std::array<Vec2, 4> kTraySplinterAt{{{}, {835, 80}, {864, 64}, {892, 82}}};
inline constexpr std::array<Vec2, 5> kScrewToolAt{{{}, {795, 115}, {878, 138}, {850, 77}, {922, 100}}};

// X-ray popup, in the popup's own space except the falling pieces (layer).
inline constexpr std::array<Vec2, 4> kBonePieceAt{{{}, {574.5f, 1097.83f}, {591.17f, 787.83f}, {531.17f, 987.83f}}};
inline constexpr std::array<Vec2, 4> kFallingPieceAt{{{}, {343, 786}, {353, 599}, {317, 721}}};
inline constexpr Vec2 kPopupPlateAt{554.5f, 971.16f};
inline constexpr std::array<Vec2, 5> kScrewHoleAt{
    {{}, {576.17f, 1081.16f}, {587.83f, 1009.49f}, {601.17f, 926.16f}, {607.83f, 857.83f}}};

// ---- Fixed target rectangles (x, y, w, h) --------------------------------------------------
inline constexpr Rect kMonitorSwitchRect{373, 55, 50, 50};
inline constexpr Rect kXrayScreenRect{230, 235, 193, 270};
inline constexpr Rect kChestRect{382, 437, 67, 58};      // stethoscope
inline constexpr Rect kTrayRect{265, 48, 100, 100};       // splinters go here
inline constexpr Rect kInjectionRect{352, 300, 130, 175};
inline constexpr Rect kBoneRect{366, 533, 50, 332};       // bone and plate, in the open popup
inline constexpr Rect kClothRect{303, 293, 100, 95};

// Where the cream is smoothed on: the carried tube is put at from[k] and slides to to[k].
inline constexpr std::array<Vec2, 4> kCreamFrom{{{}, {250, 183}, {349, 235}, {483, 168}}};
inline constexpr std::array<Vec2, 4> kCreamTo{{{}, {250, 163}, {349, 215}, {483, 150}}};
// Where the screwdriver is put to turn screw k.
inline constexpr std::array<Vec2, 5> kDriverAt{{{}, {582, 583}, {591, 539}, {597, 488}, {602, 448}}};

// ---- Sounds --------------------------------------------------------------------------------
inline constexpr const char* kSceneSounds[] = {
    "DogSound_1.mp3", "DogSound_2.mp3",   "DogSound_3.mp3",     "ClockSound.mp3",          "beep_01.mp3",
    "Wood_Move.mp3",  "Put_Sfx.mp3",      "Cream_Put_Sound.mp3", "item_back_to_place.mp3", "injection.mp3",
    "coney_bone_attach.mp3", "screwdriver.mp3", "spongerub.mp3", "x-ray.mp3",              "Ch_Sad.mp3",
};

}  // namespace surgery
