#pragma once
// UiFixture: the real director with a view of a chosen frame size, a running scene, the
// shipped content as the resource root, and a finger that touches in design coordinates
// (dispatched at once, between frames). Layouts are written as JSON with doc().

#include "engine/base/EventTouch.h"
#include "engine/base/Vec2.h"

#include <gtest/gtest.h>

#include <string>

namespace vexa {
class Camera;
class Director;
class Node;
class Scene;
class Touch;
} // namespace vexa

namespace uitest {

/** A whole layout document around a root node object (and an optional timeline object). */
std::string doc(const std::string& rootNode, const std::string& timeline = "");

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override { start(648, 1080); }
    void TearDown() override;
    /** (Re)starts the director with a view of that frame size (visible size 648 x 648h/w). */
    void start(float frameWidth, float frameHeight);
    void step(int frames = 1);
    /** A layout made from JSON text; fails the test when it does not load. */
    vexa::Node* load(const std::string& json);
    /** The game's dialog camera: flag 32, depth 1, named "uiCamera". */
    vexa::Camera* addUiCamera();

    void touchDown(const vexa::Vec2& p);
    void touchMove(const vexa::Vec2& p);
    void touchUp(const vexa::Vec2& p);
    /** Down, moves in steps of at most 20 units one frame apart, up. */
    void drag(const vexa::Vec2& from, const vexa::Vec2& to, int frames);
    void tap(const vexa::Vec2& p);

    vexa::Director* director = nullptr;
    vexa::Scene* scene = nullptr;  // held by the director
    vexa::Touch* finger = nullptr; // retained while down

private:
    void send(vexa::EventTouch::EventCode code, const vexa::Vec2& p);
    void stop();
};

} // namespace uitest
