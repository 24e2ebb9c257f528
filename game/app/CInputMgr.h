#pragma once
// CInputMgr: the keyboard and tilt state that game objects poll in their per-frame tick. Key
// events arrive between frames (step 1) and change only the current states; after the frame
// was drawn (the director's after-draw event) the current states become the previous ones,
// so "down" and "up" hold for exactly one frame. A singleton, created on first use (the
// player's first tick); its three engine listeners live as long as it does.

#include "game/app/CSingleton.h"

#include "engine/base/EventKeyboard.h"
#include "engine/base/Vec2.h"

#include <map>

namespace vexa {
struct Acceleration;
class Event;
class EventDispatcher;
class EventListenerAcceleration;
class EventListenerCustom;
class EventListenerKeyboard;
} // namespace vexa

class CInputMgr : public CSingleton<CInputMgr> {
public:
    using KeyCode = vexa::EventKeyboard::KeyCode;

    CInputMgr();
    ~CInputMgr() override;

    /** The key is held now (false for a key never seen). */
    bool isKeyPress(KeyCode code) const;
    /** Held now and not held at the end of the previous frame. */
    bool isKeyDown(KeyCode code) const;
    /** Not held now but held at the end of the previous frame. */
    bool isKeyUp(KeyCode code) const;
    /** The latest accelerometer reading (x, y), (0, 0) before the first one. */
    const vexa::Vec2& getDirAxis() const { return _dirAxis; }

    /** Ends a frame: the previous key states become a copy of the current ones. */
    void update(float dt);
    void onKeyBoardPress(KeyCode code, vexa::Event* event);
    void onKeyBoardReleased(KeyCode code, vexa::Event* event);
    void onAcceleration(const vexa::Acceleration& acc, vexa::Event* event);

    /** Number of key codes seen so far (pressed or released). */
    std::size_t getKnownKeyCount() const { return _curKeys.size(); }

private:
    static bool held(const std::map<KeyCode, bool>& keys, KeyCode code);

    // Each retained by this object as well as by the dispatcher; null when it could not be
    // made. The dispatcher is the one they were added to (owned by the director).
    vexa::EventListenerKeyboard* _keyboardListener = nullptr;
    vexa::EventListenerCustom* _afterDrawListener = nullptr;
    vexa::EventListenerAcceleration* _accListener = nullptr;
    vexa::EventDispatcher* _dispatcher = nullptr;

    std::map<KeyCode, bool> _curKeys;  // true = held now
    std::map<KeyCode, bool> _prevKeys; // as at the end of the previous frame
    vexa::Vec2 _dirAxis;               // g along the device axes, single precision
};
