/*
 * Runs one action sequence at a time on each hint sprite. The hand movements share a path: the old
 * action is stopped, the hand is made transparent and given its rotation and scale, and a new
 * sequence then waits out the delay and repeats a pass. All but the tap end by fading the hand and
 * putting it aside. A sprite that could not be created stays null, and each call checks for that
 * first, so a missing image costs only its own hint.
 */
#include "game/panel/Hand_Indication.h"

#include <cstdint>

#include "engine/action.h"
#include "engine/sprite.h"
#include "game/panel/Panel_Common.h"

using namespace snug;

namespace {

const Vec2 kAside(10000.0f, 10000.0f);  // where a finished movement leaves its piece

// The pointer to member lets init build all the pieces in one loop and still store each in its own
// field.
struct Piece_Def {
    Sprite* Hand_Indication::*member;
    const char* image;
    float scale;
};

// The hand starts at scale 0 because each movement sets its scale through Start_Hand_Move.
constexpr Piece_Def kPieces[] = {
    {&Hand_Indication::Hand, "Hand_indication.png", 0.0f},
    {&Hand_Indication::Round1, "Round_Indication.png", 1.0f},
    {&Hand_Indication::Round2, "Round_Indication.png", 0.0f},
    {&Hand_Indication::Arrow, "Arrow_Indication.png", 1.0f},
};

// The conversion wraps modulo 2^32, so 0 stays 0 and -1 becomes the largest count; at 2 s a pass
// that lasts about 272 years.
uint32_t Repeats(int count) { return static_cast<uint32_t>(count); }

// The closing step of every hand movement: transparent and aside.
FiniteTimeAction* Hand_Close() {
    return Sequence::create(FadeTo::create(0.0f, 0), MoveTo::create(0.0f, kAside), nullptr);
}

void Hide_By_Opacity(Sprite* piece) {
    if (!piece) return;
    // Stopping comes first, since a sequence still running would overwrite the opacity and
    // position set below.
    if (piece->getNumberOfRunningActions() > 0) piece->stopAllActions();
    piece->setOpacity(0);
    piece->setPosition(Panel_Parked);
}

}  // namespace

Hand_Indication::~Hand_Indication() = default;

bool Hand_Indication::init() {
    if (!Layer::init()) return false;
    for (const Piece_Def& def : kPieces) {
        Sprite* piece = Sprite::createOrNull(def.image);
        this->*def.member = piece;
        if (!piece) continue;
        piece->setScale(def.scale);
        piece->setPosition(kAside);
        addChild(piece, 0);
    }
    if (Hand) {
        // With the anchor at the top-left corner, the positions given to the movements are where
        // that corner lands, and the press in TapEffect shrinks towards it.
        Hand->setAnchorPoint({0.0f, 1.0f});
        Hand->setOpacity(0);
    }
    for (Sprite* ring : {Round1, Round2}) {
        if (ring) ring->setOpacity(0);
    }
    if (Arrow) {
        Arrow->setVisible(false);
        Arrow->setAnchorPoint({0.5f, 0.0f});
    }
    return true;
}

void Hand_Indication::HideHand() { Hide_By_Opacity(Hand); }
void Hand_Indication::HideRound1() { Hide_By_Opacity(Round1); }
void Hand_Indication::HideRound2() { Hide_By_Opacity(Round2); }

// The arrow hides by its visible flag instead of its opacity, which matches the Show and Hide
// steps in Arrow1Indi.
void Hand_Indication::HideArrow1() {
    if (!Arrow) return;
    if (Arrow->getNumberOfRunningActions() > 0) Arrow->stopAllActions();
    Arrow->setVisible(false);
    Arrow->setPosition(Panel_Parked);
}

// Needs a non-null Hand, which the callers check. It leaves the hand parked and transparent, so
// nothing shows until the new sequence fades it in.
void Hand_Indication::Start_Hand_Move(int rotation, float scale) {
    if (Hand->getNumberOfRunningActions() > 0) Hand->stopAllActions();
    Hand->setOpacity(0);
    Hand->setPosition(Panel_Parked);
    Hand->setRotation(static_cast<float>(rotation));
    Hand->setScale(scale);
}

void Hand_Indication::OneWayMove(Vec2 from, Vec2 to, int rotation, float delay, float scale, int count) {
    if (!Hand) return;
    Start_Hand_Move(rotation, scale);
    Hand->setPosition(from);
    // The fade-in belongs to the pass because each pass ends transparent, which also hides the
    // jump back to the start. A pass takes 1.5 s, so a delay of 1 and a count of 3 end after 5.5
    // s.
    auto* pass = Sequence::create(FadeTo::create(0.0f, 255), MoveTo::create(1.0f, to), FadeTo::create(0.5f, 0),
                                  MoveTo::create(0.0f, from), nullptr);
    Hand->runAction(Sequence::create(DelayTime::create(delay), Place::create(from), Repeat::create(pass, Repeats(count)),
                                     Hand_Close(), nullptr));
}

void Hand_Indication::TowWayMove(Vec2 a, Vec2 b, int rotation, float delay, float scale, int count) {
    if (!Hand) return;
    Start_Hand_Move(rotation, scale);
    Hand->setPosition(a);
    // This pass ends where it began and never fades, so the fade-in stands once before the repeat.
    auto* pass = Sequence::create(MoveTo::create(1.0f, b), MoveTo::create(1.0f, a), nullptr);
    Hand->runAction(Sequence::create(DelayTime::create(delay), FadeTo::create(0.0f, 255),
                                     Repeat::create(pass, Repeats(count)), Hand_Close(), nullptr));
}

void Hand_Indication::FourMove(Vec2 a, Vec2 b, Vec2 c, Vec2 d, int rotation, float delay, float scale, int count) {
    if (!Hand) return;
    Start_Hand_Move(rotation, scale);
    // The hand already stands at the first point, so the 0.1 s move is a short hold there. A pass
    // lasts 0.1 + 3 x 0.8 + 0.8 = 3.3 s.
    auto* pass = Sequence::create(FadeTo::create(0.0f, 255), MoveTo::create(0.1f, a), MoveTo::create(0.8f, b),
                                  MoveTo::create(0.8f, c), MoveTo::create(0.8f, d), FadeTo::create(0.8f, 0),
                                  MoveTo::create(0.0f, a), nullptr);
    Hand->runAction(Sequence::create(DelayTime::create(delay), Place::create(a), Repeat::create(pass, Repeats(count)),
                                     Hand_Close(), nullptr));
}

void Hand_Indication::TapEffect(Vec2 at, float delay, float scale, int count, int rotation) {
    if (!Hand) return;
    Start_Hand_Move(rotation, scale);
    // The 0.1 comes off in double and the result is rounded to float.
    const auto pressed = static_cast<float>(static_cast<double>(scale) - 0.1);
    // Both targets are absolute, so repeats do not drift: a scale of 0.6 goes to 0.5 and back to
    // 0.6.
    auto* press = Sequence::create(ScaleTo::create(0.3f, pressed), ScaleTo::create(0.3f, scale), nullptr);
    Hand->runAction(Sequence::create(DelayTime::create(delay), Place::create(at), FadeTo::create(0.0f, 255),
                                     Repeat::create(press, Repeats(count)), nullptr));
}

void Hand_Indication::Arrow1Indi(Vec2 at, float delay, float scale, float rotation, int count, bool sway) {
    if (!Arrow) return;
    Arrow->setScale(scale);
    Arrow->setPosition(at);
    Arrow->setRotation(rotation);
    Arrow->stopAllActions();
    // Either move takes 0.4 s and has no net displacement, so repeats stay in place. The cast
    // gives both branches of the conditional one pointer type.
    FiniteTimeAction* move = sway ? static_cast<FiniteTimeAction*>(Sequence::create(
                                        MoveBy::create(0.2f, {10, 0}), MoveBy::create(0.2f, {-10, 0}), nullptr))
                                  : JumpBy::create(0.4f, {0, 0}, 10.0f, 1);
    Arrow->runAction(Sequence::create(DelayTime::create(delay), Show::create(), Repeat::create(move, Repeats(count)),
                                      Hide::create(), MoveTo::create(0.0f, kAside), nullptr));
}
