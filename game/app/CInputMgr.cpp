/*
 * Collects keyboard and tilt input through three engine listeners and answers polls from the
 * stored state. Key callbacks write the current map, and the after-draw callback copies it into
 * the previous map; the queries compare the two. The constructor registers the listeners on the
 * event bus, and the destructor unregisters them, clears their callbacks and releases them, in
 * that order.
 */
#include "game/app/CInputMgr.h"

#include "game/app/CEventMgr.h"

#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerAcceleration.h"
#include "engine/base/EventListenerCustom.h"
#include "engine/base/EventListenerKeyboard.h"

CInputMgr::CInputMgr() {
    vexa::Director* director = vexa::Director::getInstance();
    CEventMgr* bus = CEventMgr::getInstance();
    // Without a director or a bus no listener is made: key queries then answer false and the axis
    // stays (0, 0), unless the handlers are called directly.
    if (!director || !bus) return;
    _dispatcher = director->getEventDispatcher();

    _keyboardListener = vexa::EventListenerKeyboard::create();
    if (_keyboardListener) {
        _keyboardListener->onKeyPressed = [this](KeyCode c, vexa::Event* e) { onKeyBoardPress(c, e); };
        _keyboardListener->onKeyReleased = [this](KeyCode c, vexa::Event* e) { onKeyBoardReleased(c, e); };
        // This object's own reference keeps the pointer valid until the destructor, whatever the
        // dispatcher does with its own.
        _keyboardListener->retain();
        bus->addEventListenerWithFixedPriority(_keyboardListener, -1);
    }

    _afterDrawListener =
        vexa::EventListenerCustom::create(vexa::Director::EVENT_AFTER_DRAW, [this](vexa::EventCustom*) {
            vexa::Director* d = vexa::Director::peekInstance();
            update(d ? d->getDeltaTime() : 0.0f);
        });
    if (_afterDrawListener) {
        _afterDrawListener->retain();
        bus->addEventListenerWithFixedPriority(_afterDrawListener, 1);
    }

    _accListener = vexa::EventListenerAcceleration::create([this](vexa::Acceleration* acc, vexa::Event* e) {
        if (acc) onAcceleration(*acc, e);
    });
    if (_accListener) {
        _accListener->retain();
        bus->addEventListenerWithFixedPriority(_accListener, -1);
    }
}

CInputMgr::~CInputMgr() {
    // The listeners are taken out only while the director that holds them still exists (at
    // exit it may already be gone, and with it its dispatcher).
    vexa::Director* director = vexa::Director::peekInstance();
    // The director found now need not be the one seen at construction, so its dispatcher is
    // compared with the remembered pointer before that pointer is used.
    const bool dispatcherAlive = director && director->getEventDispatcher() == _dispatcher;
    vexa::EventListener* listeners[] = {_keyboardListener, _afterDrawListener, _accListener};
    for (vexa::EventListener* l : listeners) {
        if (!l) continue;
        // Removed listeners may still be in a running dispatch; they must not call back.
        if (dispatcherAlive) _dispatcher->removeEventListener(l);
    }
    if (_keyboardListener) {
        // The callbacks capture this, and a listener may outlive this object through another
        // reference, so they are emptied before the release.
        _keyboardListener->onKeyPressed = nullptr;
        _keyboardListener->onKeyReleased = nullptr;
    }
    if (_afterDrawListener) _afterDrawListener->onCustomEvent = nullptr;
    if (_accListener) _accListener->onAccelerationEvent = nullptr;
    vexa::safeRelease(_keyboardListener);
    vexa::safeRelease(_afterDrawListener);
    vexa::safeRelease(_accListener);
    _curKeys.clear();
    _prevKeys.clear();
}

bool CInputMgr::held(const std::map<KeyCode, bool>& keys, KeyCode code) {
    auto it = keys.find(code);
    // Uses find because operator[] would insert the key and so raise the known key count.
    return it != keys.end() && it->second;
}

bool CInputMgr::isKeyPress(KeyCode code) const {
    return held(_curKeys, code);
}

bool CInputMgr::isKeyDown(KeyCode code) const {
    // A key pressed before frame 10 is true in the current map and false in the previous one, so
    // it is down in frame 10. The copy after drawing makes both true, so in frame 11 only
    // isKeyPress still holds.
    return held(_curKeys, code) && !held(_prevKeys, code);
}

bool CInputMgr::isKeyUp(KeyCode code) const {
    return !held(_curKeys, code) && held(_prevKeys, code);
}

void CInputMgr::update(float dt) {
    (void)dt;
    _prevKeys = _curKeys;
}

void CInputMgr::onKeyBoardPress(KeyCode code, vexa::Event* event) {
    (void)event;
    _curKeys[code] = true;
}

void CInputMgr::onKeyBoardReleased(KeyCode code, vexa::Event* event) {
    (void)event;
    // Stores false instead of erasing, so the key stays counted as known.
    _curKeys[code] = false;
}

void CInputMgr::onAcceleration(const vexa::Acceleration& acc, vexa::Event* event) {
    (void)event;
    // Each reading replaces the last one without smoothing.
    _dirAxis.x = static_cast<float>(acc.x);
    _dirAxis.y = static_cast<float>(acc.y);
}
