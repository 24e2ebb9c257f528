#pragma once
// InputRouter: turns the host's raw input (a pointer in design coordinates, engine key codes,
// tilt readings) into engine events, queued for step 1 of the next frame. The window and
// scripted input both go through it, so a script replays exactly what a player would do.
// One pointer (touch id 0) is enough: the game uses no multi-touch.

#include "engine/base/EventKeyboard.h"
#include "engine/base/Vec2.h"

namespace vexa {
class Director;
class Touch;
} // namespace vexa

namespace hoplahost {

class InputRouter {
public:
    explicit InputRouter(vexa::Director* director) : _director(director) {}
    ~InputRouter();
    InputRouter(const InputRouter&) = delete;
    InputRouter& operator=(const InputRouter&) = delete;

    /** Design coordinates, origin bottom left. A down while already down ends the old touch. */
    void touchDown(const vexa::Vec2& p);
    void touchMove(const vexa::Vec2& p);
    void touchUp(const vexa::Vec2& p);
    /** Ends a touch without a tap (focus lost). */
    void touchCancel();
    bool isTouching() const { return _touch != nullptr; }

    void keyDown(vexa::EventKeyboard::KeyCode code);
    void keyUp(vexa::EventKeyboard::KeyCode code);
    /** A tilt reading in g (x to the right, y up). */
    void tilt(double x, double y);

private:
    void queueTouch(int phase, const vexa::Vec2& p);
    vexa::Director* _director;     // not owned
    vexa::Touch* _touch = nullptr; // retained while a contact lasts
    double _time = 0.0;
};

} // namespace hoplahost
