#pragma once
// PhysicsCategory: the category bits every physics shape of the game uses, so that masks
// read as "who may touch whom". Map objects are 1, the player 2, monsters 4 and the player's
// all-purpose item circle 8. A body's group is the number of its map layer; bodies in two
// different non-zero groups never meet (the physics world applies that rule).

enum PHY_CATEGORY : unsigned int {
    PHY_CATEGORY_MAP = 1,
    PHY_CATEGORY_PLAYER = 2,
    PHY_CATEGORY_MONSTER = 4,
    PHY_CATEGORY_ALL_PURPOSE = 8,
    /** Every bit: the engine's default mask. */
    PHY_CATEGORY_ALL = 0xFFFFFFFFu,
};
