#pragma once
// SPRINT_TYPE: the kind of a sprint, which also picks the sprint effect the player shows
// (CPlayer::openSprintEffect). Sprint data maps carry it under "sprintType".

enum SPRINT_TYPE : int {
    SPRINT_NONE = -1,
    SPRINT_PLAIN = 0,    // a spring, or a sprint without data
    SPRINT_ITEM = 1,     // the sprint item, a revive, a new endless stage, the dashing role's start
    SPRINT_SMALL = 2,    // the small start sprint and the fly shoe
    SPRINT_SUPER = 3,    // the super start sprint
    SPRINT_SLIDEWAY = 4, // leaving a slide way
};
