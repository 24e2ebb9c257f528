#pragma once
// DialogFixture: what the dialogs need of a launched game, for one test: the real director
// with a 648 x 1080 view and a running scene, the shipped content with the game's search
// paths, silent audio that records what was played, a record store in memory, a clock and
// HTTP answers that follow the frames, and a finger that taps widgets where the interface
// camera shows them. Every singleton is destroyed after the test.

#include "engine/base/Director.h"
#include "engine/base/EventKeyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexa {
class Director;
class Node;
class Scene;
class SilentAudioBackend;
} // namespace vexa

namespace uitest {

class DialogFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void step(int frames = 1);
    /** A running plain scene handed to the UI system (frames are stepped until it runs). */
    vexa::Scene* runPlainScene();
    /** What the launch and the logo prepare: the protected files' key, the configuration,
     *  the event bus and the one-time game data. */
    void prepareGameData();
    /** The time server the record store asks ("timeServerUrl"; prepareGameData sets a port
     *  where nothing answers). */
    void useTimeServer(const std::string& url);
    /** Releases and presses of a key, dispatched at once. */
    void pressKey(vexa::EventKeyboard::KeyCode key);
    /** The running scene as T, or null. */
    template <class T>
    T* running() const;
    /** Down and up on the centre of node as the screen shows it, one frame apart. */
    void tap(vexa::Node* node);
    /** The names of the sound files played since the last call (file names, no folders). */
    std::vector<std::string> takePlayedSounds();

    vexa::Director* director = nullptr;
    vexa::SilentAudioBackend* audio = nullptr; // owned by the audio engine
};

template <class T>
T* DialogFixture::running() const {
    return dynamic_cast<T*>(director ? director->getRunningScene() : nullptr);
}

} // namespace uitest
