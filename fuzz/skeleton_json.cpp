// Any bytes as skeleton JSON against a small atlas: reading never crashes, and whatever loads can
// be posed at any time and every slot's quad computed.
#include <string_view>

#include "engine/log.h"
#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/skeleton/skeleton_pose.h"
#include "engine/trace.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built on the first input and shared by later ones; the same initialiser silences the log and
    // the in-memory trace, so both happen before any parsing.
    static auto atlas = [] {
        snug::setLogSink([](std::string_view) {});
        snug::Trace::instance().setKeepInMemory(false);
        return snug::SkeletonAtlas::parse("page p.png\nregion body 0 0 64 32\nregion head 64 0 32 32\n", "", "fuzz");
    }();
    snug::SkeletonReader reader(atlas);
    auto skeleton = reader.parse(std::string_view(reinterpret_cast<const char*>(data), size), 1.0, "fuzz");
    if (!skeleton) return 0;
    // One pose serves all the animations, so each starts from whatever the previous one left
    // behind, while the animation state is new for each.
    snug::SkeletonPose pose(*skeleton);
    const double times[] = {0.0, 0.3, 1.0, 1e9};
    for (const snug::Animation& animation : skeleton->animations()) {
        snug::AnimationState state(*skeleton);
        state.setAnimation(0, animation.name, true);
        for (double t : times) {
            state.update(t);
            double at = 0;
            pose.pose(state.poseAnimation(at), at);
            // Quads are computed after posing at each time, pairing a slot with the region the
            // pose currently gives it.
            for (size_t s = 0; s < skeleton->slots().size(); ++s) {
                double corners[4][2];
                pose.slotQuad(static_cast<int>(s), pose.slotRegions()[s], corners);
            }
            // Volatile keeps the otherwise unused result from being optimised away.
            volatile float x = pose.boneOrigin(static_cast<int>(skeleton->bones().size() - 1)).x;
            (void)x;
        }
    }
    return 0;
}
