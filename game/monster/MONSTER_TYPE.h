#pragma once
// MONSTER_TYPE: the kinds of monster. The field monsters are placed in section layouts by a
// keyword; the bosses come from a level's or stage's boss description. 0 means not a monster.

enum MONSTER_TYPE : int {
    MT_NONE = 0,
    MT_MOVE_ON_PEDAL = 1,      // "monsterMove": CMonsterMoveOnPedal
    MT_BOMB = 2,               // "monsterBomb": CMonsterBomb
    MT_GLOWWORM = 3,           // "monsterGlowworm": CMonsterGlowworm
    MT_BOSS = 4,               // "monsterBoss": recognised in layouts, never made from one
    MT_BOSS_2 = 5,             // CMonsterBoss_2
    MT_BOSS_3 = 6,             // CMonsterBoss_3
    MT_MECHANICAL_FLY = 7,     // "monsterMechanicalFly": CMonsterMechanicalFly
    MT_MECHANICAL_CABRITE = 8, // "monsterMechanicalCabrite": CMonsterMechanicalCabrite
};
