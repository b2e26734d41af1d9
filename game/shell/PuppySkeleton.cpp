/*
 * Fills the shared per-puppy arrays with an atlas and skeleton data, then builds nodes from them
 * on demand. Loading has to come before node creation: until it has run, or where it failed,
 * creation falls back to an empty node, and hiding slots on that node changes nothing because no
 * name is found. The arrays are indexed from 1, matching SELECT_CHARACTER.
 */
#include "game/shell/PuppySkeleton.h"

#include "engine/log.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/skeleton/skeleton_node.h"
#include "game/shell/GameState.h"
#include "game/shell/PuppySlots.h"

void Load_Puppy_Skeleton(int n) {
    if (n < 1 || n > Puppy_Skeleton_Count) return;
    const std::string& stem = JSON_NAME[n];
    atlas[n] = snug::SkeletonAtlas::load(stem + ".atlas");
    if (!atlas[n]) {
        snug::log("puppy %d: no atlas \"%s.atlas\"", n, stem.c_str());
        return;
    }
    // Our atlas resolves the regions a skeleton names: it is its own attachment loader.
    _attachmentLoader[n] = atlas[n].get();
    snug::SkeletonReader reader(atlas[n]);
    if (!reader.isValid()) return;
    // The reader lives on this stack frame, so the global pointer to it is set back to null
    // straight after the read; left set, it would dangle once the function returns.
    sketejson[n] = &reader;
    skeletonData[n] = reader.read(stem + ".json", 1.0);
    sketejson[n] = nullptr;
    if (!skeletonData[n]) snug::log("puppy %d: no skeleton data \"%s.json\"", n, stem.c_str());
}

void Load_Puppy_Skeletons() {
    for (int n = 1; n <= Puppy_Skeleton_Count; ++n) Load_Puppy_Skeleton(n);
}

int Current_Puppy() {
    if (SELECT_CHARACTER < 1 || SELECT_CHARACTER > Puppy_Skeleton_Count) SELECT_CHARACTER = 1;
    return SELECT_CHARACTER;
}

snug::SkeletonNode* Create_Puppy_Skeleton() {
    const int c = Current_Puppy();
    if (skeletonData[c]) {
        if (auto* node = snug::SkeletonNode::createWithData(skeletonData[c])) return node;
    }
    return snug::SkeletonNode::createEmpty();
}

void Enter_All_Slot_Maintain(snug::SkeletonNode* puppy, const std::vector<std::string>& slots) {
    if (!puppy) return;
    for (const auto& name : slots) {
        if (auto* slot = puppy->findSlot(name)) slot->setAlpha(0.0f);
    }
}

void Enter_All_Slot_Maintain(snug::SkeletonNode* puppy) {
    Enter_All_Slot_Maintain(puppy, Puppy_Optional_Slots());
}
