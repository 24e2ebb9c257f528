/*
 * Tests the keyboard state and the tilt reading that the input manager builds from the engine's
 * events. Key events are queued on the director, delivered at the start of the next frame and read
 * by a callback scheduled in that same frame, so the tests see what game objects would see. The
 * manager also has to take its listeners away when it is destroyed.
 */
#include "game/app/CInputMgr.h"

#include "game/app/CSingletonMgr.h"

#include "engine/base/EventAcceleration.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventKeyboard.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

using Key = vexa::EventKeyboard::KeyCode;

namespace {

class CInputMgrTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Created after the engine fixture is up, because the manager puts its listeners on that
        // director's dispatcher.
        input = CInputMgr::getInstance();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        CSingletonMgr::destoryAllGlobalInstance();
    }
    /** Queues a key event for step 1 of the next frame, as the host does. */
    void key(Key code, bool pressed) {
        // The event runs only when the next frame begins, after this function has returned, so
        // code and pressed are captured by value.
        director->queueInputEvent([code, pressed] {
            vexa::EventKeyboard e(code, pressed);
            vexa::Director::getInstance()->getEventDispatcher()->dispatchEvent(&e);
        });
    }
    struct Seen {
        bool press, down, up;
        bool operator==(const Seen& o) const { return press == o.press && down == o.down && up == o.up; }
    };
    /** Runs one frame and reports the state as objects see it during that frame (step 3). */
    Seen frame(Key code) {
        Seen seen{};
        // A one-shot callback without delay, so it fires within the single step below. It may
        // write to the local by reference because that step finishes before this function returns.
        director->getScheduler()->scheduleOnce(
            [&](float) {
                seen = {input->isKeyPress(code), input->isKeyDown(code), input->isKeyUp(code)};
            },
            this, 0.0, "probe");
        step();
        return seen;
    }

    CInputMgr* input = nullptr;
};

} // namespace

TEST_F(CInputMgrTest, DownAndUpLastExactlyOneFrame) {
    // The frame of the press counts as both pressed and down; the frame of the release is up and
    // no longer pressed.
    const Seen none{false, false, false}, down{true, true, false}, held{true, false, false},
        up{false, false, true};
    key(Key::KEY_SPACE, true);
    EXPECT_TRUE(frame(Key::KEY_SPACE) == down);
    EXPECT_TRUE(frame(Key::KEY_SPACE) == held);
    EXPECT_TRUE(frame(Key::KEY_SPACE) == held);
    key(Key::KEY_SPACE, false);
    EXPECT_TRUE(frame(Key::KEY_SPACE) == up);
    EXPECT_TRUE(frame(Key::KEY_SPACE) == none);
}

TEST_F(CInputMgrTest, PressAndReleaseBetweenTwoFramesIsNeverSeen) {
    // Both events wait in the queue for the same frame, so the release undoes the press before
    // anyone can read it. No down or up may be left over for the frame after either.
    key(Key::KEY_Z, true);
    key(Key::KEY_Z, false);
    const Seen seen = frame(Key::KEY_Z);
    EXPECT_FALSE(seen.press || seen.down || seen.up);
    const Seen next = frame(Key::KEY_Z);
    EXPECT_FALSE(next.press || next.down || next.up);
}

TEST_F(CInputMgrTest, UnknownKeysAreFalseAndDoNotGrowTheMaps) {
    EXPECT_FALSE(input->isKeyDown(Key::KEY_BACK));
    EXPECT_FALSE(input->isKeyPress(Key::KEY_BACK));
    EXPECT_FALSE(input->isKeyUp(Key::KEY_BACK));
    // Asking about a key must not create an entry for it; only a real event does, as the count of
    // 1 below shows.
    EXPECT_EQ(input->getKnownKeyCount(), 0u);
    key(Key::KEY_SPACE, true);
    step();
    EXPECT_EQ(input->getKnownKeyCount(), 1u);
}

TEST_F(CInputMgrTest, TiltStoresTheLatestReading) {
    EXPECT_EQ(input->getDirAxis(), vexa::Vec2(0.0f, 0.0f));
    director->setAccelerometerEnabled(true);
    director->queueInputEvent([] {
        vexa::Acceleration a;
        // 0.25 and -0.5 are exact in binary, so nothing is lost on the way from the event to the
        // float vector.
        a.x = 0.25;
        a.y = -0.5;
        vexa::EventAcceleration e(a);
        vexa::Director::getInstance()->getEventDispatcher()->dispatchEvent(&e);
    });
    step();
    EXPECT_FLOAT_EQ(input->getDirAxis().x, 0.25f);
    EXPECT_FLOAT_EQ(input->getDirAxis().y, -0.5f);
}

TEST_F(CInputMgrTest, DestroyedManagerLeavesNoListenerBehind) {
    const std::size_t withInput = director->getEventDispatcher()->listenerCount();
    CSingletonMgr::destoryAllGlobalInstance();
    // The manager accounts for three listeners, and all of them must go with it while the
    // dispatcher lives on.
    EXPECT_EQ(director->getEventDispatcher()->listenerCount(), withInput - 3);
    key(Key::KEY_SPACE, true);
    step(); // no call into the destroyed manager
}
