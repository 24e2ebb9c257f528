#pragma once
// EGameState: where a run stands. The result checker reports 1 or 2; the world stores the
// state and announces each change (event 1008).

enum EGameState : int {
    EGS_NOT_STARTED = 0,
    EGS_WON = 1,
    EGS_LOST = 2,
    EGS_PLAYING = 3,
};
