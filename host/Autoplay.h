#pragma once
// Autoplay: a built-in player for `hopla --autoplay`, a test and demo tool of the host, not a
// part of the game's rules. Before every frame it reads the running level (the player's
// position and state, the ledges and hazards of the attached sections of the current layer)
// and acts only through the input a person uses, queued on the InputRouter: the tilt steers
// towards the ledge it aims at, a tap on the screen jumps again in the air when one jump does
// not reach that ledge, and a tap closes a first-meeting hint. It never revives. Everything it
// reads is the deterministic state of the run, so a seeded run repeats exactly.

#include "engine/base/Vec2.h"

#include <optional>

class CGameWorld;

namespace hoplahost {

class InputRouter;

class Autoplay {
public:
    /** The firmest tilt it uses (g): the keyboard's full tilt. */
    static constexpr double kMaxTilt = 0.6;
    /** Frames a headless autoplayed run goes on once the run's result dialog is open. */
    static constexpr long long kFramesAfterResult = 60;

    /** Acts for frame (call before that frame's input is dispatched). */
    void beforeFrame(long long frame, InputRouter& router);
    /** The frame before which the run's win or lose dialog was first seen open; -1 before. */
    long long resultFrame() const { return _resultFrame; }
    /** True once kFramesAfterResult frames have run since the result dialog opened. */
    bool runIsOver(long long framesRun) const {
        return _resultFrame >= 0 && framesRun >= _resultFrame + kFramesAfterResult;
    }

    /** One ledge the player can land on, in the world root's space (pixels). */
    struct Ledge {
        float left = 0, right = 0, top = 0;
        /** It can turn into a hazard while the player is on its way (spikes, a stove). */
        bool risky = false;
        float centre() const { return (left + right) / 2; }
    };

private:
    void play(CGameWorld* world, InputRouter& router);
    /** The ledge to aim at from a take-off at node height base, or none. */
    std::optional<Ledge> chooseTarget(CGameWorld* world, float x, float base) const;
    /** The highest ledge below node height y that a fall can still reach from x, or none. */
    std::optional<Ledge> chooseRescue(CGameWorld* world, float x, float y) const;
    void tap(InputRouter& router, const vexa::Vec2& p);
    void tilt(InputRouter& router, double x);

    long long _resultFrame = -1;
    bool _touchUpPending = false;
    vexa::Vec2 _touchPoint;
    double _tilt = 0.0;
    bool _tiltSent = false;
    int _lastState = -1; // the player's state type last frame (-1 before a run)
    float _base = 0.0f;  // node height of the last take-off
    float _prevY = 0.0f; // node height last frame
    bool _airJumpUsed = false;
    bool _rescuing = false;
    int _stuck = 0;       // take-offs in a row at the same height
    float _stuckX = 0.0f; // the centre of the ledge that was missed
    std::optional<Ledge> _target;
    const CGameWorld* _world = nullptr; // compared only: a new run starts afresh
};

} // namespace hoplahost
