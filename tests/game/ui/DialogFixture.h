#pragma once
// DialogFixture: what the dialogs need of a launched game, for one test: the real director
// with a 648 x 1080 view and a running scene, the shipped content with the game's search
// paths, silent audio that records what was played, and a finger that taps widgets where the
// interface camera shows them. Every singleton is destroyed after the test.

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
    /** Down and up on the centre of node as the screen shows it, one frame apart. */
    void tap(vexa::Node* node);
    /** The names of the sound files played since the last call (file names, no folders). */
    std::vector<std::string> takePlayedSounds();

    vexa::Director* director = nullptr;
    vexa::SilentAudioBackend* audio = nullptr; // owned by the audio engine
};

} // namespace uitest
