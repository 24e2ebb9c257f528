#pragma once
// CResultCondition: one win or lose condition of a level, owned by the result checker or by a
// composite. check() tests the world; getResult() reports the condition's EGameState when it
// holds. The members are plain public data: the HUD and the result dialogs read the result,
// target, limit, operator and coin type to show goals and count stars.

class CGameWorld;

class CResultCondition {
public:
    enum TYPE : int {
        TYPE_NONE = 0,
        TYPE_TIME = 1,
        TYPE_HEIGHT = 2,
        TYPE_PLAYER_DEAD = 3,
        TYPE_COIN_NUM = 4,
        TYPE_ONE_COIN_NUM = 5,
        TYPE_SCORE = 6,
        TYPE_GLOWWORM_NUM = 7,
        TYPE_COMPOSITE = 8,
    };
    /** Comparison codes ("op"); any other code makes a comparison false. */
    enum OP : int {
        OP_LESS = 1,
        OP_LESS_EQUAL = 2,
        OP_GREATER = 3,
        OP_GREATER_EQUAL = 4,
        OP_EQUAL = 5,
        OP_NOT_EQUAL = 6,
    };

    virtual ~CResultCondition() = default;

    /** True when the condition holds in world (false without a world or player). */
    virtual bool check(CGameWorld* world) = 0;
    virtual TYPE type() const { return TYPE_NONE; }
    /** check(world) ? result : 0. */
    virtual int getResult(CGameWorld* world);

    /** value (op) target, for the codes above. */
    static bool compareFloat(float value, int op, float target);
    static bool compareInt(int value, int op, int target);

    int result = 0; // EGameState reported when the condition holds (1 won, 2 lost, 0 nothing)

protected:
    CResultCondition() = default;
};
