#pragma once
// MonsterKinds: the one table of the monster kinds that section layouts place, and the one of
// the bosses that boss descriptions name. A monster row says everything the rest of the game
// must know of its kind: the layout keyword (the custom property text of the node's "root"
// child), its class, its skeleton files, the layout children, skeleton animations and events
// its class builds on, its first-meeting hint, what the content checker must look for in a
// section (a pedal to patrol, a path), and how to make it. The monster manager, the content
// checker and the tests read these rows; a new kind is a new row and a class.

#include "game/monster/MONSTER_TYPE.h"

#include "engine/base/Value.h"

#include <span>
#include <string>

namespace vexa {
class Node;
class SkeletonData;
} // namespace vexa

class CMonster;

/** A monster kind's first-meeting hint: the record key that says it is still to be shown
 *  (a boolean, true until it was shown once), the guide type that shows it and the size of
 *  the touch area put over the monster meanwhile. A null key: the kind has no hint. */
struct MonsterHintRow {
    const char* recordKey;
    int guideStep;
    float touchWidth, touchHeight; // design pixels
};

/** A mix the skeleton blends with from one animation to another. */
struct MonsterMix {
    const char* from;
    const char* to;
    float seconds;
};

/** An event a skeleton animation must fire for the class to work. */
struct MonsterAnimationEvent {
    const char* animation;
    const char* event;
};

/** One row of the monster kinds' table. Unused list entries are null. */
struct MonsterKind {
    MONSTER_TYPE type;
    /** The layout keyword; null for a kind no layout places. */
    const char* keyword;
    /** The class, for messages. */
    const char* className;
    /** The skeleton file and its atlas; null for a kind whose files come from elsewhere. */
    const char* skeletonJson;
    const char* skeletonAtlas;
    /** Children of the monster's node the class builds on. */
    const char* children[2];
    /** Animations the class plays. */
    const char* animations[12];
    /** Events those animations must fire. */
    MonsterAnimationEvent events[3];
    /** The skeleton's mixes. */
    MonsterMix mixes[6];
    MonsterHintRow hint;
    /** It patrols plain pedals: a section must give it one to land on. */
    bool walksOnPedals;
    /** Its node's "movePos_N" children are a path it travels. */
    bool followsPath;
    /** A new monster of the kind with one reference, not initialised (null when out of
     *  memory); null itself for a kind that is never made from a layout node. */
    CMonster* (*make)();
};

/** A boss of a boss description ("bossType"): its class, the skeleton it uses when the
 *  description names none, what its class plays and needs of the skeleton (the hit areas of
 *  CMonsterBossBase::kHitAreas besides), its mixes and its first-meeting hint. */
struct MonsterBossKind {
    int bossType;
    MONSTER_TYPE type;
    const char* className;
    const char* skeletonJson;
    const char* skeletonAtlas;
    /** Animations the class plays. */
    const char* animations[8];
    /** Events those animations must fire. */
    MonsterAnimationEvent events[3];
    /** The skeleton's mixes. */
    MonsterMix mixes[3];
    MonsterHintRow hint;
    /** A new boss with one reference, initialised from the boss description (its class's
     *  init(desc)), or null when that fails. */
    CMonster* (*make)(const vexa::ValueMap& desc);
};

/** The bounding box every monster's body is built from: the attachment "phyBoun" of the
 *  slot "phyBoun". */
inline constexpr const char* kMonsterBodySlot = "phyBoun";

/** Every kind, in the order their keywords are tested (the first exact match decides). */
std::span<const MonsterKind> getMonsterKinds();
/** The row of type, or null for MT_NONE and unknown values. */
const MonsterKind* findMonsterKind(MONSTER_TYPE type);
/** The row whose keyword is exactly keyword (case-sensitive), or null. */
const MonsterKind* findMonsterKindOfKeyword(const std::string& keyword);
/** Every boss kind. */
std::span<const MonsterBossKind> getMonsterBossKinds();
/** The row of a "bossType", or null. */
const MonsterBossKind* findMonsterBossKind(int bossType);

/** What node lacks of the children the kind builds on, as a phrase ("a child
 *  'pnl_perception'"); "" when nothing is missing. */
std::string findMissingMonsterPart(const MonsterKind& kind, const vexa::Node* node);
/** What the kind's skeleton lacks (the bounding box, an animation, an event), as a phrase;
 *  "" when nothing is missing. */
std::string findMissingSkeletonPart(const MonsterKind& kind, const vexa::SkeletonData& data);
/** What a boss kind's skeleton lacks (a hit area's bounding box, an animation, an event), as a
 *  phrase; "" when nothing is missing. */
std::string findMissingBossSkeletonPart(const MonsterBossKind& kind, const vexa::SkeletonData& data);
