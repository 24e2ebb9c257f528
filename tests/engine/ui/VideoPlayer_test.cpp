// The video player widget without a decoder: "completed" on the next frame, for any file.
#include "engine/ui/VideoPlayer.h"

#include "engine/ui/UiFixture.h"

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vexa;
using namespace vexa::ui;

class VideoPlayerTest : public uitest::UiFixture {
protected:
    VideoPlayer* makePlayer(const std::string& file) {
        VideoPlayer* v = VideoPlayer::create();
        v->setFileName(file);
        v->setFullScreenEnabled(true);
        v->setKeepAspectRatioEnabled(true);
        v->setContentSize(director->getVisibleSize());
        v->setPosition(324, 540);
        v->addEventListener([this](Ref*, VideoPlayer::EventType e) { events.push_back(e); });
        scene->addChild(v, 1000);
        return v;
    }
    std::vector<VideoPlayer::EventType> events;
};

TEST_F(VideoPlayerTest, CompletesOnTheNextFrameForAnyFile) {
    for (const char* file : {"manhua.mp4", "ui/res/img/star.png", ""}) {
        events.clear();
        VideoPlayer* v = makePlayer(file);
        // Played at step 1 of a frame, as a tap or a scene's enter would.
        director->queueInputEvent([v] { v->play(); });
        step();
        EXPECT_TRUE(v->isPlaying());
        EXPECT_TRUE(events.empty()) << "never in the frame of play()";
        step();
        EXPECT_EQ(events, (std::vector<VideoPlayer::EventType>{VideoPlayer::EventType::COMPLETED})) << file;
        EXPECT_FALSE(v->isPlaying());
        v->stop(); // the intro screen stops and removes it when it completes
        step(5);
        EXPECT_EQ(events.size(), 1u) << "stop after the end reports nothing";
        v->removeFromParent();
    }
}

TEST_F(VideoPlayerTest, PlayFromATimerStillWaitsForTheNextFrame) {
    VideoPlayer* v = makePlayer("manhua.mp4");
    // Started from a scheduled call-back, as a dialog's enter hook would.
    director->getScheduler()->schedule([v](float) { v->play(); }, v, 0, 0, 0, false, "start");
    step();
    EXPECT_TRUE(v->isPlaying());
    EXPECT_TRUE(events.empty());
    step();
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(VideoPlayerTest, StopPauseAndRemoval) {
    VideoPlayer* v = makePlayer("manhua.mp4");
    v->play();
    v->pause();
    v->resume();
    v->stop();
    EXPECT_EQ(events, (std::vector<VideoPlayer::EventType>{VideoPlayer::EventType::PAUSED,
                                                           VideoPlayer::EventType::PLAYING,
                                                           VideoPlayer::EventType::STOPPED}));
    step(3);
    EXPECT_EQ(events.size(), 3u);
    events.clear();
    v->play();
    v->removeFromParent(); // removed before it completes: silent
    step(3);
    EXPECT_TRUE(events.empty());
}

TEST_F(VideoPlayerTest, FullScreenCoversTheVisibleArea) {
    start(648, 1404);
    VideoPlayer* v = makePlayer("manhua.mp4");
    v->setContentSize(Size(100, 100));
    const Rect r = v->getDisplayRect();
    const Vec2 a = v->convertToWorldSpace(r.origin);
    const Vec2 b = v->convertToWorldSpace(r.origin + Vec2(r.size.width, r.size.height));
    EXPECT_NEAR(a.x, 0, 1e-3f);
    EXPECT_NEAR(a.y, 0, 1e-3f);
    EXPECT_NEAR(b.x, 648, 1e-3f);
    EXPECT_NEAR(b.y, 1404, 1e-3f);
    v->setFullScreenEnabled(false);
    EXPECT_EQ(v->getDisplayRect().size, Size(100, 100));
}
