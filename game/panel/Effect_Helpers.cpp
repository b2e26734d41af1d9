/*
 * Plays short effects on nodes: particle bursts, scale pulses, frame animations and praise sounds.
 * Apart from the praise, which sounds at once, each effect is built as an action sequence that
 * begins with the caller's delay and runs on the node or particle system itself, so no state is
 * kept here. A missing parent or node makes the call do nothing.
 */
#include "game/panel/Effect_Helpers.h"

#include <cstdint>

#include "engine/action.h"
#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/particle.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "game/shell/GameState.h"

using namespace snug;

namespace {

// Appriciation() picks from these by a fixed range of five, so a clip added here needs that range
// widened too.
constexpr const char* kPraise[] = {
    "Appriciation_Well_Done.mp3", "Appriciation_Superb.mp3", "Appriciation_perfect.mp3",
    "Appriciation_good_job.mp3",  "Appriciation_fantastic.mp3",
};

constexpr const char* kCelebration[] = {
    "View_Completed_Par_1.plist",
    "View_Completed_Par_2.plist",
    "View_Completed_Par_3.plist",
};

// The cast wraps below zero: -1 would become 4294967295 repeats, so counts must be zero or more.
uint32_t Repeats(int count) { return static_cast<uint32_t>(count); }

// A scale 0.1 below `s`, taken in double and rounded to float.
float Less(float s) { return static_cast<float>(static_cast<double>(s) - 0.1); }
// The counterpart of Less: 1.0 gives 1.1, with the same rounding.
float More(float s) { return static_cast<float>(static_cast<double>(s) + 0.1); }

// Three systems burst together from one point above the scene, driven by a single sequence on the
// first. Its callbacks hold plain pointers to the other two, so all three must stay under the
// parent until it ends.
void Celebration(Node* parent, float delay) {
    ParticleSystem* systems[3] = {};
    for (int i = 0; i < 3; ++i) {
        systems[i] = ParticleSystem::create(kCelebration[i]);
        if (!systems[i]) continue;
        systems[i]->setPosition(320.0f, 1500.0f + Max_Gap_HEIGHT);
        parent->addChild(systems[i], 100);
        // Stopped at once, so nothing is emitted before the delay has passed.
        systems[i]->stopSystem();
    }
    // All three or none: if one fails to load, the others stay attached but are not started.
    if (!systems[0] || !systems[1] || !systems[2]) return;
    ParticleSystem* first = systems[0];
    ParticleSystem* second = systems[1];
    ParticleSystem* third = systems[2];
    first->runAction(Sequence::create(DelayTime::create(delay), CallFunc::create([first, second, third] {
                                          first->resetSystem();
                                          second->resetSystem();
                                          third->resetSystem();
                                          audio().playEffect("View_Done_Particle.mp3");
                                      }),
                                      DelayTime::create(first->getDuration() + 1.0f), CallFunc::create([second, third] {
                                          second->stopSystem();
                                          third->stopSystem();
                                      }),
                                      nullptr));
}

void Shine(Node* parent, Vec2 at, float delay, int z) {
    ParticleSystem* shine = ParticleSystem::create("Complete_Shine_Particle.plist");
    if (!shine) return;
    shine->setScale(1.0f);
    shine->stopSystem();
    parent->addChild(shine, z);
    shine->runAction(Sequence::create(DelayTime::create(delay), Place::create(at), CallFunc::create([shine] {
                                          shine->resetSystem();
                                          audio().playEffect("tool_particle.mp3");
                                      }),
                                      DelayTime::create(shine->getDuration() + 2.0f), nullptr));
}

}  // namespace

// The draw of 1 to 5 less 1 gives an index from 0 to 4.
void Appriciation() { audio().playEffect(kPraise[randomInt(1, 5) - 1]); }

void Particle(Node* parent, Vec2 at, float delay, bool big, int z) {
    if (!parent) {
        log("effects: a particle burst without a parent (skipped)");
        return;
    }
    // A big burst ignores `at` and `z`: Celebration() uses its own fixed place and z 100.
    if (big) {
        Celebration(parent, delay);
    } else {
        Shine(parent, at, delay, z);
    }
}

// The system is attached at once but stays silent until the delay ends. Sound 1 or 2 picks an
// effect to go with the burst; other values play none. The result is null when the parent is
// missing or the plist can't be loaded, so callers must check it.
ParticleSystem* Particle_Use(Node* parent, const std::string& plist, float delay, Vec2 at, int z, int sound) {
    if (!parent) {
        log("effects: particle %s without a parent (skipped)", plist.c_str());
        return nullptr;
    }
    ParticleSystem* system = ParticleSystem::create(plist);
    if (!system) return nullptr;
    system->stopSystem();
    system->setPosition(at);
    parent->addChild(system, z);
    system->runAction(Sequence::create(DelayTime::create(delay), CallFunc::create([system, sound] {
                                           system->resetSystem();
                                           if (sound == 1) audio().playEffect("tool_particle.mp3");
                                           if (sound == 2) audio().playEffect("cheer sound.ogg");
                                       }),
                                       nullptr));
    return system;
}

// The resting scale is read now, not after the delay, so call it while the node is at rest: during
// another pulse it would take a half-way scale as the one to return to. From 1.0, each round goes
// to 0.9 and back in 0.6 s, so a count of 3 lasts 1.8 s.
void Scale_In_out(Node* node, float delay, int count) {
    if (!node) return;
    const float sx = node->getScaleX();
    const float sy = node->getScaleY();
    auto* pulse = Sequence::create(ScaleTo::create(0.3f, Less(sx), Less(sy)), ScaleTo::create(0.3f, sx, sy), nullptr);
    node->runAction(Sequence::create(DelayTime::create(delay), Repeat::create(pulse, Repeats(count)), nullptr));
}

// The axes move against each other: from 1.0, x goes to 0.9 while y goes to 1.1, then both return,
// 1 s a round. As in Scale_In_out, the scale at the call is the one it returns to.
void Jelly_effect(Node* node, float delay, int count) {
    if (!node) return;
    const float sx = node->getScaleX();
    const float sy = node->getScaleY();
    auto* wobble = Sequence::create(ScaleTo::create(0.5f, Less(sx), More(sy)), ScaleTo::create(0.5f, sx, sy), nullptr);
    node->runAction(Sequence::create(DelayTime::create(delay), Repeat::create(wobble, Repeats(count)),
                                     DelayTime::create(delay), nullptr));
}

void Frame_Animation_WO_SOUND(Sprite* sprite, float delay, int first, int last, const std::string& prefix, int repeat,
                              float frameDelay) {
    if (!sprite) return;
    FrameAnimation* animation = FrameAnimation::create();
    // Both ends are included: 1 to 3 looks for three files. A number without a file is skipped, so
    // gaps shorten the animation instead of leaving a blank frame.
    for (int n = first; n <= last; ++n) {
        const std::string name = prefix + std::to_string(n) + ".png";
        if (fileExists(name)) animation->addSpriteFrameWithFile(name);
    }
    animation->setDelayPerUnit(frameDelay);
    sprite->runAction(Sequence::create(DelayTime::create(delay),
                                       Repeat::create(Animate::create(animation), Repeats(repeat)), nullptr));
}
