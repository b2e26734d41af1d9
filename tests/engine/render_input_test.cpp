// The backend's window events reach the director as the game expects them: the left mouse button
// as the one touch (in view pixels, converted with the frame's exact fit), Escape, Backspace and
// the platform back key as key 6, and a quit request ending the pump.
#include <SDL2/SDL.h>

#include "engine/event.h"
#include "engine/sprite.h"
#include "render_test_support.h"

namespace snug::testing {
namespace {

void pushMouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

void pushKey(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

class RenderInput : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        BackendOptions options;
        options.offscreen = true;
        options.width = 320;  // half the design size: pixels and units differ
        options.height = 568;
        ASSERT_TRUE(backend_.open(options));
        scene_ = Scene::create();
        engine_.runScene(scene_);
        auto* touches = EventListenerTouchOneByOne::create();
        touches->onTouchBegan = [this](Touch* t, Event*) { seen_.push_back({'b', t->getLocation()}); return true; };
        touches->onTouchMoved = [this](Touch* t, Event*) { seen_.push_back({'m', t->getLocation()}); };
        touches->onTouchEnded = [this](Touch* t, Event*) { seen_.push_back({'e', t->getLocation()}); };
        engine_.director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, scene_);
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyPressed = [this](int code, Event*) { pressed_.push_back(code); };
        keys->onKeyReleased = [this](int code, Event*) { released_.push_back(code); };
        engine_.director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene_);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override { backend_.close(); }

    struct Seen {
        char phase;
        Vec2 at;
    };
    Backend backend_;
    Scene* scene_ = nullptr;
    std::vector<Seen> seen_;
    std::vector<int> pressed_, released_;
};

TEST_F(RenderInput, LeftButtonIsTheOneTouchInDesignUnits) {
    EXPECT_EQ(engine_.director()->getOpenGLView()->getFrameSize(), Size(320, 568));
    pushMouse(SDL_MOUSEMOTION, 10, 10);                   // no button held: nothing
    pushMouse(SDL_MOUSEBUTTONDOWN, 80, 142);
    pushMouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT);  // other buttons are not touches
    pushMouse(SDL_MOUSEMOTION, 160, 284);
    pushMouse(SDL_MOUSEBUTTONUP, 160, 284);
    pushMouse(SDL_MOUSEMOTION, 200, 200);                 // released: nothing
    EXPECT_TRUE(backend_.pumpEvents());
    engine_.step();
    ASSERT_EQ(seen_.size(), 3u);
    const Seen want[] = {{'b', {160, 852}}, {'m', {320, 568}}, {'e', {320, 568}}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(seen_[i].phase, want[i].phase) << i;
        EXPECT_FLOAT_EQ(seen_[i].at.x, want[i].at.x) << i;
        EXPECT_FLOAT_EQ(seen_[i].at.y, want[i].at.y) << i;
    }
}

TEST_F(RenderInput, AResizedWindowLetterboxesTheFitAndTouchesMapThroughIt) {
    // The game fitted its layout to 320x568 at launch; the user then resizes the window.
    struct Case {
        int w, h;
        PixelBox box;
        int tapX, tapY;  // window point of the frame's point (80, 142)
    } cases[] = {
        {640, 568, {160, 0, 320, 568}, 240, 142},    // wider: bars left and right
        {320, 1136, {0, 284, 320, 568}, 80, 426},    // taller: bars above and below
        {960, 1704, {0, 0, 960, 1704}, 240, 426},    // the same shape, larger: no bars
        {320, 568, {0, 0, 320, 568}, 80, 142},       // back to where it started
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        backend_.setWindowSize(c.w, c.h);
        seen_.clear();
        EXPECT_TRUE(backend_.pumpEvents());
        PixelBox box = backend_.letterbox(c.w, c.h);
        EXPECT_EQ(box.x, c.box.x);
        EXPECT_EQ(box.y, c.box.y);
        EXPECT_EQ(box.w, c.box.w);
        EXPECT_EQ(box.h, c.box.h);
        EXPECT_EQ(engine_.director()->getOpenGLView()->getFrameSize(), Size(320, 568));  // the fit stays
        pushMouse(SDL_MOUSEBUTTONDOWN, c.tapX, c.tapY);
        pushMouse(SDL_MOUSEBUTTONUP, c.tapX, c.tapY);
        EXPECT_TRUE(backend_.pumpEvents());
        engine_.step();
        ASSERT_EQ(seen_.size(), 2u);
        EXPECT_NEAR(seen_[0].at.x, 160, 0.01);  // the same design point as before the resize
        EXPECT_NEAR(seen_[0].at.y, 852, 0.01);
    }
}

TEST_F(RenderInput, EscapeBackspaceAndBackAreKeySix) {
    const SDL_Keycode keys[] = {SDLK_ESCAPE, SDLK_BACKSPACE, SDLK_AC_BACK, SDLK_a};
    for (SDL_Keycode k : keys) {
        pushKey(SDL_KEYDOWN, k);
        pushKey(SDL_KEYUP, k);
    }
    EXPECT_TRUE(backend_.pumpEvents());
    engine_.step();
    EXPECT_EQ(pressed_, (std::vector<int>{6, 6, 6}));
    EXPECT_EQ(released_, (std::vector<int>{6, 6, 6}));
}

TEST_F(RenderInput, DesignSpaceIsStretchedOverTheFrame) {
    engine_.director()->setRenderer(&backend_);
    auto* s = Sprite::create(writeSolid("w.png", 200, 100));
    s->setPosition(320, 568);
    scene_->addChild(s);
    engine_.step();
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(backend_.readFrame(px, w, h));
    ASSERT_EQ(w, 320);
    ASSERT_EQ(h, 568);
    auto lit = [&](int x, int yDown) { return px[(size_t(yDown) * size_t(w) + size_t(x)) * 4] > 128; };
    // Half-size frame: the 200x100 sprite covers 100x50 pixels around the frame's centre.
    EXPECT_TRUE(lit(160, 284));
    EXPECT_TRUE(lit(112, 262));
    EXPECT_FALSE(lit(108, 284));
    EXPECT_FALSE(lit(160, 256));
    engine_.director()->setRenderer(nullptr);
}

TEST_F(RenderInput, MinimiseAndRestoreAreBackgroundAndForeground) {
    int foregrounds = 0, cancelled = 0;
    engine_.director()->getEventDispatcher()->addCustomEventListener("event_come_to_foreground",
                                                                     [&](EventCustom*) { ++foregrounds; });
    auto* claim = EventListenerTouchOneByOne::create();
    claim->onTouchBegan = [](Touch*, Event*) { return true; };
    claim->onTouchCancelled = [&](Touch*, Event*) { ++cancelled; };
    engine_.director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(claim, scene_);
    pushMouse(SDL_MOUSEBUTTONDOWN, 50, 50);
    backend_.pumpEvents();
    engine_.step();
    const Uint8 sequence[] = {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED};
    for (Uint8 w : sequence) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = w;
        SDL_PushEvent(&e);
    }
    backend_.pumpEvents();
    EXPECT_EQ(cancelled, 1);    // the held touch is cancelled on background
    EXPECT_EQ(foregrounds, 1);  // and the game hears it is back
}

TEST_F(RenderInput, QuitAndCtrlQEndThePumpButQAloneDoesNot) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    EXPECT_FALSE(backend_.pumpEvents());

    auto pushQ = [](Uint16 mod) {
        SDL_Event k{};
        k.type = SDL_KEYDOWN;
        k.key.keysym.sym = SDLK_q;
        k.key.keysym.mod = mod;
        SDL_PushEvent(&k);
    };
    pushQ(KMOD_NONE);
    EXPECT_TRUE(backend_.pumpEvents());
    pushQ(KMOD_LCTRL);
    EXPECT_FALSE(backend_.pumpEvents());
    pushQ(KMOD_RCTRL);
    EXPECT_FALSE(backend_.pumpEvents());
    EXPECT_TRUE(pressed_.empty());
}

}  // namespace
}  // namespace snug::testing
