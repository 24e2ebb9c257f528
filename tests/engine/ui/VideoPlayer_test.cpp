// The video player widget: frames at the video's own rate on the fixed step, its events, the
// picture it draws, and files that are no video or are damaged.
#include "engine/ui/VideoPlayer.h"

#include "engine/ui/UiFixture.h"

#include "support/TestSupport.h"

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/VideoDecoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace vexa;
using namespace vexa::ui;

namespace {

// tests/data/video/colours.mp4: 64 x 48, 10 frames a second for one second: red (frames 0-2),
// green (3-5), blue (6-8), white (9).
const std::string kColours = std::string(HOPLA_TEST_DATA_DIR) + "/video/colours.mp4";

enum class Hue { NONE, RED, GREEN, BLUE, WHITE, OTHER };

Hue hueOf(uint32_t rgba) {
    const int r = static_cast<int>(rgba >> 24), g = static_cast<int>((rgba >> 16) & 0xFF),
              b = static_cast<int>((rgba >> 8) & 0xFF);
    if (r > 200 && g > 200 && b > 200) return Hue::WHITE;
    if (r > 170 && g < 80 && b < 80) return Hue::RED;
    if (g > 160 && r < 80 && b < 100) return Hue::GREEN;
    if (b > 170 && r < 80 && g < 110) return Hue::BLUE;
    return Hue::OTHER;
}

using E = VideoPlayer::EventType;

} // namespace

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
    static Hue shown(const VideoPlayer* v) {
        const Texture2D* t = v->getFrameTexture();
        return t ? hueOf(t->getImage().getPixelRGBA(32, 24)) : Hue::NONE;
    }
    std::vector<VideoPlayer::EventType> events;
};

TEST_F(VideoPlayerTest, WhatIsNoPlayableVideoCompletesOnTheNextFrame) {
    testsupport::TempDir dir;
    const std::string video = testsupport::readFile(kColours);
    ASSERT_FALSE(video.empty());
    testsupport::writeFile(dir.file("empty.mp4"), "");
    testsupport::writeFile(dir.file("text.mp4"), "this is not a video at all\n");
    // The index of an MP4 comes last: a file cut short has none.
    testsupport::writeFile(dir.file("cut.mp4"), video.substr(0, video.size() / 2));
    const std::vector<std::string> files = {
        "missing.mp4",         "ui/res/img/star.png", "",
        dir.file("empty.mp4"), dir.file("text.mp4"),  dir.file("cut.mp4")};
    for (const std::string& file : files) {
        events.clear();
        VideoPlayer* v = makePlayer(file);
        // Played at step 1 of a frame, as a tap or a scene's enter would.
        director->queueInputEvent([v] { v->play(); });
        step();
        EXPECT_TRUE(v->isPlaying()) << file;
        EXPECT_TRUE(events.empty()) << file << ": never in the frame of play()";
        EXPECT_EQ(v->getVideoSize(), Size()) << file;
        step();
        EXPECT_EQ(events, (std::vector<E>{E::COMPLETED})) << file;
        EXPECT_FALSE(v->isPlaying());
        EXPECT_EQ(shown(v), Hue::NONE);
        v->stop(); // the intro screen stops and removes it when it completes
        step(5);
        EXPECT_EQ(events.size(), 1u) << "stop after the end reports nothing";
        v->removeFromParent();
    }
}

TEST_F(VideoPlayerTest, FramesFollowTheVideosOwnRateOnTheFixedStep) {
    VideoPlayer* v = makePlayer(kColours);
    director->queueInputEvent([v] { v->play(); });
    step();
    EXPECT_EQ(events, (std::vector<E>{E::PLAYING}));
    EXPECT_EQ(v->getVideoSize(), Size(64, 48));
    // Ten frames a second against thirty game frames: each picture stays three game frames,
    // the first from the frame of play() on.
    std::vector<Hue> seen{shown(v)};
    for (int k = 1; k < 30; ++k) {
        step();
        seen.push_back(shown(v));
    }
    const std::vector<Hue> expected = {
        Hue::RED,   Hue::RED,   Hue::RED,   Hue::RED,   Hue::RED,   Hue::RED,   Hue::RED,   Hue::RED,
        Hue::RED,   Hue::GREEN, Hue::GREEN, Hue::GREEN, Hue::GREEN, Hue::GREEN, Hue::GREEN, Hue::GREEN,
        Hue::GREEN, Hue::GREEN, Hue::BLUE,  Hue::BLUE,  Hue::BLUE,  Hue::BLUE,  Hue::BLUE,  Hue::BLUE,
        Hue::BLUE,  Hue::BLUE,  Hue::BLUE,  Hue::WHITE, Hue::WHITE, Hue::WHITE};
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(v->isPlaying());
    EXPECT_EQ(events.size(), 1u);
    // One second after play() the last frame has had its tenth of a second.
    step();
    EXPECT_EQ(events, (std::vector<E>{E::PLAYING, E::COMPLETED}));
    EXPECT_FALSE(v->isPlaying());
    EXPECT_EQ(shown(v), Hue::WHITE) << "the last frame stays on show";
    step(3);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(VideoPlayerTest, PauseHoldsTheClockAndStopLetsThePictureGo) {
    VideoPlayer* v = makePlayer(kColours);
    v->play();
    step(8); // the clock starts with the frame after play(): it stands at 7 / 30 s
    EXPECT_EQ(shown(v), Hue::RED);
    EXPECT_NEAR(v->getCurrentTime(), 7.0 / 30, 1e-5);
    v->pause();
    step(60);
    EXPECT_EQ(shown(v), Hue::RED) << "paused: the clock stands";
    EXPECT_NEAR(v->getCurrentTime(), 7.0 / 30, 1e-5);
    v->play(); // play() on a paused video resumes it, from the next frame on
    step(3);
    EXPECT_NEAR(v->getCurrentTime(), 10.0 / 30, 1e-5);
    EXPECT_EQ(shown(v), Hue::GREEN);
    v->stop();
    EXPECT_EQ(shown(v), Hue::NONE);
    EXPECT_EQ(events, (std::vector<E>{E::PLAYING, E::PAUSED, E::PLAYING, E::STOPPED}));
    step(40);
    EXPECT_EQ(events.size(), 4u) << "a stopped video never completes";

    // Played again, it starts over; removed from the stage, it goes quietly.
    events.clear();
    v->play();
    EXPECT_EQ(shown(v), Hue::RED);
    step(12);
    v->removeFromParent();
    step(40);
    EXPECT_EQ(events, (std::vector<E>{E::PLAYING}));
}

TEST_F(VideoPlayerTest, DamagedPicturesStillEndInBoundedTime) {
    // Bytes of the pictures scrambled after the header: whatever the decoder makes of them,
    // the player ends within a few frames of the video's length and the game goes on.
    testsupport::TempDir dir;
    std::string video = testsupport::readFile(kColours);
    const std::size_t mdat = video.find("mdat");
    ASSERT_NE(mdat, std::string::npos);
    std::srand(7);
    for (std::size_t i = mdat + 40; i < video.size() && i < mdat + 700; i += 3)
        video[i] = static_cast<char>(std::rand());
    testsupport::writeFile(dir.file("damaged.mp4"), video);
    VideoPlayer* v = makePlayer(dir.file("damaged.mp4"));
    v->play();
    int frames = 0;
    while (events.empty() || events.back() != E::COMPLETED) {
        step();
        ASSERT_LT(++frames, 40) << "never completed";
    }
}

TEST_F(VideoPlayerTest, FullScreenCoversTheVisibleAreaWithTheVideosAspect) {
    start(648, 1404);
    VideoPlayer* v = makePlayer("missing.mp4");
    v->setContentSize(Size(100, 100));
    auto screenRect = [v] {
        const Rect r = v->getDisplayRect();
        const Vec2 a = v->convertToWorldSpace(r.origin);
        const Vec2 b = v->convertToWorldSpace(r.origin + Vec2(r.size.width, r.size.height));
        return Rect(a.x, a.y, b.x - a.x, b.y - a.y);
    };
    Rect r = screenRect(); // the aspect of a video not opened is unknown
    EXPECT_NEAR(r.origin.x, 0, 1e-3f);
    EXPECT_NEAR(r.origin.y, 0, 1e-3f);
    EXPECT_NEAR(r.size.width, 648, 1e-3f);
    EXPECT_NEAR(r.size.height, 1404, 1e-3f);
    v->setFullScreenEnabled(false);
    EXPECT_EQ(v->getDisplayRect().size, Size(100, 100));

    // A 4:3 video in a tall screen: as wide as the screen, centred.
    VideoPlayer* w = makePlayer(kColours);
    w->play();
    const Rect d = w->getDisplayRect();
    const Vec2 a = w->convertToWorldSpace(d.origin);
    EXPECT_NEAR(a.x, 0, 1e-3f);
    EXPECT_NEAR(a.y, (1404 - 486) / 2.0f, 1e-2f);
    EXPECT_NEAR(d.size.width, 648, 1e-3f);
    EXPECT_NEAR(d.size.height, 486, 1e-2f);
}

TEST_F(VideoPlayerTest, DrawsTheFrameIntoItsAreaAndNothingAround) {
    auto renderer = OffscreenRenderer::create(648, 1080);
    ASSERT_TRUE(renderer);
    director->setRenderer(renderer.get());
    VideoPlayer* v = makePlayer(kColours);
    v->play();
    step(11); // green once the clock reaches 0.3 s
    Image frame;
    ASSERT_TRUE(renderer->captureFrame(frame));
    // 4:3 across 648 wide: 486 high, centred; the clear colour around it.
    EXPECT_EQ(hueOf(frame.getPixelRGBA(324, 540)), Hue::GREEN);
    EXPECT_EQ(hueOf(frame.getPixelRGBA(10, 540 - 230)), Hue::GREEN);
    EXPECT_EQ(frame.getPixelRGBA(324, 540 - 260) >> 8, 0u) << "above the picture";
    EXPECT_EQ(frame.getPixelRGBA(324, 540 + 260) >> 8, 0u) << "below the picture";
    step(9);
    ASSERT_TRUE(renderer->captureFrame(frame));
    EXPECT_EQ(hueOf(frame.getPixelRGBA(324, 540)), Hue::BLUE) << "the same texture, new pixels";
    director->setRenderer(nullptr);
}

TEST(VideoDecoder, HandsOutEachFrameOnceAndEndsAfterTheLast) {
    // With the worker decoding ahead (the desktop) and without (the WebAssembly build decodes
    // on the main thread as frames are asked for): the same frames at the same times.
    for (bool worker : {true, false}) {
        SCOPED_TRACE(worker ? "worker" : "main thread");
        VideoDecoder::setWorkerThreadEnabled(worker);
        auto d = VideoDecoder::open(kColours);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->getWidth(), 64);
        EXPECT_EQ(d->getHeight(), 48);
        EXPECT_NEAR(d->getFrameDuration(), 0.1, 1e-9);
        Image img;
        EXPECT_EQ(d->advanceTo(0, img), VideoDecoder::Step::NEW_FRAME);
        EXPECT_EQ(hueOf(img.getPixelRGBA(10, 10)), Hue::RED);
        EXPECT_EQ(d->advanceTo(0.05, img), VideoDecoder::Step::SAME_FRAME);
        // A jump skips the frames in between.
        EXPECT_EQ(d->advanceTo(0.65, img), VideoDecoder::Step::NEW_FRAME);
        EXPECT_EQ(hueOf(img.getPixelRGBA(10, 10)), Hue::BLUE);
        EXPECT_EQ(d->advanceTo(0.9, img), VideoDecoder::Step::NEW_FRAME);
        EXPECT_EQ(hueOf(img.getPixelRGBA(10, 10)), Hue::WHITE);
        EXPECT_EQ(d->advanceTo(0.99, img), VideoDecoder::Step::SAME_FRAME);
        EXPECT_EQ(d->advanceTo(1.0, img), VideoDecoder::Step::ENDED);
        EXPECT_EQ(d->advanceTo(5.0, img), VideoDecoder::Step::ENDED);
        // Dropped in the middle, the worker (if any) is stopped and joined.
        auto e = VideoDecoder::open(kColours);
        ASSERT_TRUE(e);
        e.reset();
    }
    VideoDecoder::setWorkerThreadEnabled(true);
}
