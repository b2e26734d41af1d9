#include "game/screens/Loading_Screen.h"

#include <algorithm>
#include <iterator>

#include "engine/action.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/particle.h"
#include "engine/progress.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "game/activities/home/Dressup_View.h"
#include "game/activities/home/New_Dressup_View.h"
#include "game/activities/treatment/PuppySurgery_View.h"
#include "game/activities/treatment/Rescue_View.h"
#include "game/panel/Effect_Helpers.h"
#include "game/screens/Character_Selection.h"
#include "game/screens/LevelScreen.h"
#include "game/screens/MainScreen.h"
#include "game/shell/BridgeClass.h"
#include "game/shell/Connectivity.h"
#include "game/shell/GameState.h"
#include "game/shell/Language.h"
#include "game/shell/PuppySkeleton.h"

using namespace snug;

namespace {

constexpr float kTickSeconds = 0.1f;
constexpr int kLastCount = 101;  // the tick that passes 100 ends the count
constexpr float kCaptionFrameSeconds = 1.0f;
constexpr float kFadeSeconds = 1.0f;
const Color3B kLabelOutline{97, 133, 24};

// The screens after this one, in the order the player meets them. Their images are decoded while
// the bar counts: one screen's on each tick from the second (the first shows the label), so no
// tick pays for them all.
struct NextScreen {
    const char* owner;
    std::vector<std::string> (*images)();
};
const NextScreen kNextScreens[] = {{MainScreen::kImagesOwner, &MainScreen::imagesAhead},
                                   {Character_Selection::kImagesOwner, &Character_Selection::imagesAhead},
                                   {LevelScreen::kImagesOwner, &LevelScreen::imagesAhead}};
constexpr int kFirstAheadCount = 2;
// Each image found is a look into the file system: a few dozen microseconds a batch.
constexpr size_t kImagesFoundPerRead = 16;

std::string captionFrame(int frame) {
    return formatText("LD_Loading_%d_%d.png", Selected_Language, frame);
}

}  // namespace

Scene* Loading_Screen::createScene() {
    auto* scene = Scene::create();
    if (auto* layer = Loading_Screen::create()) scene->addChild(layer);
    return scene;
}

Loading_Screen* Loading_Screen::create() { return createNode<Loading_Screen>(); }

bool Loading_Screen::init() {
    if (!Layer::init()) return false;
    Multi_Language_Call();
    BridgeClass::Hide_Banner_Box_Ad();
    audio().stopAllEffects();
    buildNodes();
    setScale(Max_ScaleX, Max_ScaleY);
    scheduleOnce(&Loading_Screen::Enter_Effect, 0.1f);
    return true;
}

void Loading_Screen::buildNodes() {
    background_ = Sprite::create("LD_BG.png");
    background_->setPosition(320, 568);
    addChild(background_, 0);

    title_ = Sprite::create("MS_Title_1.png");
    title_->setPosition(320, 680);
    title_->setScale(Item_Scale);
    addChild(title_, 0);
    Scale_In_out(title_, 0, -1);
    title_->setTexture(formatText("MS_Title_%d.png", Selected_Language));

    barFrame_ = Sprite::create("LD_Progress_Back.png");
    barFrame_->setPosition(320, 500);
    barFrame_->setScale(Item_Scale);
    addChild(barFrame_, 0);

    Sprite* fill = Sprite::createOrNull("LD_Progress_Up.png");
    if (!fill) fill = Sprite::create();
    bar_ = ProgressTimer::create(fill);
    bar_->setType(ProgressTimer::Type::BAR);
    bar_->setMidpoint(Vec2(0, 1));
    bar_->setBarChangeRate(Vec2(1, 0));
    const Size frameSize = barFrame_->getContentSize();
    bar_->setPosition(frameSize.width / 2, frameSize.height / 2);
    bar_->setPercentage(0);
    barFrame_->addChild(bar_, 0);

    caption_ = Sprite::create(captionFrame(1));
    captionFrames_.load({captionFrame(2), captionFrame(3), captionFrame(4)});
    caption_->setPosition(320, 418);
    caption_->setScale(0.8f);
    addChild(caption_, 0);

    percentLabel_ = Label::createWithTTF("0%", "ARLRDBD_0.TTF", 50);
    percentLabel_->setTextColor(Color4B(255, 255, 255, 255));
    percentLabel_->enableBold();
    percentLabel_->enableOutline(Color4B(kLabelOutline.r, kLabelOutline.g, kLabelOutline.b, 255), 3);
    percentLabel_->setPosition(320, 338);
    percentLabel_->setVisible(false);
    addChild(percentLabel_, 0);
}

void Loading_Screen::Enter_Effect(float) {
    // One read a frame: reading all four puppies at once would hold up a frame.
    for (int n = 1; n <= Puppy_Skeleton_Count; ++n) readsAhead_.emplace_back([n] { Load_Puppy_Skeleton(n); });
    // The scenes make emitters, dress-up skeletons and labels as they are built: read here, none of
    // them is parsed or opened in that frame.
    readsAhead_.emplace_back([this] {
        queueListed(listAssetsEndingWith(".plist").share(), [this](const std::vector<std::string>& files) {
            for (const std::string& file : files) readsAhead_.emplace_back([file] { ParticleSystem::prepare(file); });
        });
    });
    std::vector<std::string> skeletons = Dressup_View::skeletonsAhead();
    for (std::string& stem : New_Dressup_View::skeletonsAhead()) skeletons.push_back(std::move(stem));
    for (std::string& stem : skeletons)
        readsAhead_.emplace_back([stem = std::move(stem)] { readSkeletonAhead(stem + ".json", stem + ".atlas", 1.0); });
    for (const Label_Face& face : {Rescue_View::kTemperatureFace, PuppySurgery_View::kBeepFace})
        readsAhead_.emplace_back([face] { Label::prepareFont(face.font, face.size, face.bold); });
    // Last, every image file is found and its size read, a batch a frame: a scene built later then
    // makes its sprites without a look into the file system each.
    readsAhead_.emplace_back([this] {
        queueListed(listAssetsEndingWith(".png").share(), [this](const std::vector<std::string>& names) {
            for (size_t at = 0; at < names.size(); at += kImagesFoundPerRead) {
                const auto first = names.begin() + ptrdiff_t(at);
                std::vector<std::string> batch(first, first + ptrdiff_t(std::min(kImagesFoundPerRead, names.size() - at)));
                readsAhead_.emplace_back([batch = std::move(batch)] { TextureCache::instance().resolveAhead(batch); });
            }
        });
    });
    schedule(&Loading_Screen::Read_Next_Ahead, 0.0f);
    schedule(&Loading_Screen::progress_done, kTickSeconds);
}

void Loading_Screen::queueListed(std::shared_future<std::vector<std::string>> files,
                                 std::function<void(const std::vector<std::string>&)> use) {
    readsAhead_.emplace_back([this, files = std::move(files), use = std::move(use)] {
        // Still being listed: look again after the reads queued meanwhile, or next frame.
        if (files.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return queueListed(files, use);
        use(files.get());
    });
}

void Loading_Screen::Read_Next_Ahead(float) {
    if (readsDone_ >= readsAhead_.size()) {
        unschedule(&Loading_Screen::Read_Next_Ahead);
        return;
    }
    // Taken out first: the step may queue more, which moves the list.
    std::function<void()> step = std::move(readsAhead_[readsDone_++]);
    step();
    if (readsDone_ >= readsAhead_.size()) unschedule(&Loading_Screen::Read_Next_Ahead);
}

bool Loading_Screen::Consent_Gate_Open() {
    if (BridgeClass::Get_Consent()) return true;
    // Without an answer from the connectivity query the count goes on, as it does offline.
    const std::optional<bool> online = Connectivity_Query();
    return !(online && *online);
}

void Loading_Screen::startCaptionAnimation() {
    auto frame = [this](int n) { return CallFunc::create([this, n] { caption_->setTexture(captionFrame(n)); }); };
    caption_->runAction(RepeatForever::create(Sequence::create(
        DelayTime::create(kCaptionFrameSeconds), frame(2), DelayTime::create(kCaptionFrameSeconds), frame(3),
        DelayTime::create(kCaptionFrameSeconds), frame(4), DelayTime::create(kCaptionFrameSeconds), frame(1),
        nullptr)));
}

void Loading_Screen::progress_done(float) {
    if (!Consent_Gate_Open()) return;
    if (caption_->getNumberOfRunningActions() == 0) {
        percentLabel_->setVisible(true);
        startCaptionAnimation();
    }
    ++count_;
    bar_->setPercentage(static_cast<float>(count_));
    percentLabel_->setString(formatText("%d%%", count_));
    if (const int next = count_ - kFirstAheadCount; next >= 0 && next < int(std::size(kNextScreens))) {
        TextureCache::instance().holdAhead(kNextScreens[next].owner, kNextScreens[next].images());
    }
    if (count_ < kLastCount) return;
    unschedule(&Loading_Screen::progress_done);
    percentLabel_->setVisible(false);
    BridgeClass::Firebase_Data_Print();
    scheduleOnce(&Loading_Screen::Replacescene, 0.3f);
}

void Loading_Screen::Replacescene(float) {
    caption_->stopAllActions();
    Director::getInstance()->replaceSceneWithFade(MainScreen::createScene(), kFadeSeconds);
}
