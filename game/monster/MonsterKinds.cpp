/*
 * Ties each kind of monster and boss to its skeleton files, animations, events, mixes, hint and
 * make function in two constant tables, and offers lookups and checks over them. The lookups scan
 * the rows in order and return a pointer into a table, valid for the whole run, or null when no
 * row fits. The checks compare a node or loaded skeleton data with a row and return text naming
 * the first missing part, or an empty string when everything is there.
 */
#include "game/monster/MonsterKinds.h"

#include "game/monster/CMonsterBomb.h"
#include "game/monster/CMonsterGlowworm.h"
#include "game/monster/CMonsterMgr.h"
#include "game/monster/bosses/CMonsterBoss.h"
#include "game/monster/bosses/CMonsterBoss_2.h"
#include "game/monster/bosses/CMonsterBoss_3.h"
#include "game/monster/walkers/CMonsterMechanicalCabrite.h"
#include "game/monster/walkers/CMonsterMechanicalFly.h"
#include "game/monster/walkers/CMonsterMoveOnPedal.h"

#include "engine/anim/SkeletonData.h"
#include "engine/scene/Node.h"

namespace {

// A variable template, so that a table row can hold the function's address as a constant. The
// object it returns still needs init, unlike one from makeBoss.
template <class T>
constexpr CMonster* (*make)() = &CMonsterMgr::newMonster<T>;

// Gives a boss that is ready for use, or null. The reference from newBoss passes to the caller,
// CMonsterMgr::createBoss, which autoreleases it; after a failed init it is released here instead.
template <class T>
CMonster* makeBoss(const vexa::ValueMap& desc) {
    CMonsterBossBase* boss = CMonsterMgr::newBoss<T>();
    if (boss && !boss->init(desc)) {
        boss->release();
        return nullptr;
    }
    return boss;
}

// The walkers' turn animations fire "relaxEnd" when the walker may go on the other way; the
// fly's and the bomb's deaths fire "dead" when the body may go.
// clang-format off
constexpr MonsterKind kKinds[] = {
    {MT_MOVE_ON_PEDAL, "monsterMove", "CMonsterMoveOnPedal",
     "monster/enemy_1.json", "monster/enemy_1.atlas",
     {},
     {"move", "relax", "gethit_1", "gethit_2", "gethit_3", "gethit_4", "gethit_5"},
     {{"relax", "relaxEnd"}},
     {{"move", "relax", 0.2f}, {"relax", "move", 0.2f}, {"gethit_2", "relax", 0.5f},
      {"gethit_2", "move", 0.5f}, {"gethit_3", "relax", 0.5f}, {"gethit_3", "move", 0.5f}},
     {"block_monsterpp_haha_33", 12, 105.0f, 115.0f},
     true, false, make<CMonsterMoveOnPedal>},
    {MT_BOMB, "monsterBomb", "CMonsterBomb",
     "monster/enemy_2.json", "monster/enemy_2.atlas",
     {},
     {"relax_1", "relax_2", "relax_3", "gethit_1", "gethit_2", "gethit_3", "dead_1", "dead_2"},
     {{"dead_2", "dead"}},
     {{"relax_3", "relax_1", 0.2f}, {"relax_2", "relax_1", 0.2f}},
     {"block_monsterBomb_haha_22", 13, 105.0f, 115.0f},
     false, false, make<CMonsterBomb>},
    {MT_GLOWWORM, "monsterGlowworm", "CMonsterGlowworm",
     "monster/glowworm.json", "monster/glowworm.atlas",
     {},
     {"move"},
     {},
     {},
     {nullptr, 0, 0.0f, 0.0f},
     false, true, make<CMonsterGlowworm>},
    // A boss is recognised in a layout but never made from one.
    {MT_BOSS, "monsterBoss", "CMonsterBoss",
     nullptr, nullptr, {}, {}, {}, {}, {nullptr, 0, 0.0f, 0.0f}, false, false, nullptr},
    {MT_MECHANICAL_FLY, "monsterMechanicalFly", "CMonsterMechanicalFly",
     "monster/enemy_6.json", "monster/enemy_6.atlas",
     {},
     {"move", "relax_1", "relax_2", "gethit_2_1", "gethit_3_1", "gethit_3_2", "dead"},
     {{"relax_1", "relaxEnd"}, {"relax_2", "relaxEnd"}, {"dead", "dead"}},
     {{"move", "relax_1", 0.2f}, {"move", "relax_2", 0.2f}, {"relax_1", "move", 0.2f},
      {"relax_2", "move", 0.2f}},
     {"block_monsterfly_haha_44", 14, 105.0f, 80.0f},
     true, false, make<CMonsterMechanicalFly>},
    {MT_MECHANICAL_CABRITE, "monsterMechanicalCabrite", "CMonsterMechanicalCabrite",
     "monster/enemy_7.json", "monster/enemy_7.atlas",
     {"pnl_perception"},
     {"move", "relax_1", "relax_2", "jump", "down", "gethit_2_1", "gethit_3_1", "gethit_3_2"},
     {{"relax_1", "relaxEnd"}},
     {{"move", "relax_1", 0.2f}, {"move", "relax_2", 0.2f}, {"relax_1", "move", 0.2f},
      {"relax_2", "move", 0.2f}},
     {"block_monstercabrite_haha_55", 15, 150.0f, 100.0f},
     true, false, make<CMonsterMechanicalCabrite>},
};

// The bosses shoot from the events of their attacks: the second fires bullets ("shootA") and
// throws thorn balls ("shootB"), the third fires its own bullets ("shoot").
constexpr MonsterBossKind kBossKinds[] = {
    {1, MT_BOSS, "CMonsterBoss", "monster/boss_1.json", "monster/boss_1.atlas",
     {"relax", "move", "attack_1", "attack_2", "dead", "down"},
     {},
     {{"move", "relax", 0.3f}, {"move", "attack_1", 0.2f}, {"move", "attack_2", 0.2f}},
     {nullptr, 0, 0.0f, 0.0f},
     makeBoss<CMonsterBoss>},
    {2, MT_BOSS_2, "CMonsterBoss_2", "monster/boss_2.json", "monster/boss_2.atlas",
     {"relax_1", "attack_1", "attack_2", "attack_3"},
     {{"attack_1", "shootA"}, {"attack_3", "shootB"}},
     {},
     {nullptr, 0, 0.0f, 0.0f},
     makeBoss<CMonsterBoss_2>},
    // The third boss's hint has no touch area: any tap closes it.
    {3, MT_BOSS_3, "CMonsterBoss_3", "monster/boss_3.json", "monster/boss_3.atlas",
     {"relax_1", "attack_1"},
     {{"attack_1", "shoot"}},
     {},
     {"block_monsterBoss_haha_666", 11, 0.0f, 0.0f},
     makeBoss<CMonsterBoss_3>},
};
// clang-format on

template <std::size_t A, std::size_t E>
std::string findMissingAnimationPart(const char* const (&animations)[A],
                                     const MonsterAnimationEvent (&events)[E],
                                     const vexa::SkeletonData& data) {
    // The arrays have one fixed length for all rows, so a row that lists fewer names ends in null
    // entries, which are skipped.
    for (const char* name : animations)
        if (name && !data.findAnimation(name)) return std::string("an animation '") + name + "'";
    // An event counts as present when at least one key of the clip refers to it by name. For the
    // bomb, a "dead_2" without such a key gives "an event 'dead' in the animation 'dead_2'". A
    // clip that does not exist leaves fired false and is reported in the same way.
    for (const MonsterAnimationEvent& e : events) {
        if (!e.animation) continue;
        // Keys hold an index into the skeleton's event list, not a name. The range test comes
        // before the access, so a negative or too large index counts as no match instead of
        // reading outside the list.
        const vexa::SkeletonClip* clip = data.findAnimation(e.animation);
        bool fired = false;
        if (clip)
            for (const vexa::SkeletonClip::EventKey& key : clip->getEvents())
                fired |= key.event >= 0 && static_cast<std::size_t>(key.event) < data.getEvents().size() &&
                         data.getEvents()[key.event].name == e.event;
        if (!fired) return std::string("an event '") + e.event + "' in the animation '" + e.animation + "'";
    }
    return "";
}

} // namespace

// The span views the static table without copying it, in the same row order that the lookups
// follow.
std::span<const MonsterKind> getMonsterKinds() {
    return kKinds;
}

// A row found does not mean that the kind can be made: MT_BOSS has one with a null make function,
// which callers must test. MT_NONE, MT_BOSS_2 and MT_BOSS_3 have no row here and give null.
const MonsterKind* findMonsterKind(MONSTER_TYPE type) {
    for (const MonsterKind& kind : kKinds)
        if (kind.type == type) return &kind;
    return nullptr;
}

// The whole text must match, so "monsterbomb" and "monsterBomb2" both give null, as does empty
// text. The null test guards the comparison, since a std::string must not be compared with a null
// pointer.
const MonsterKind* findMonsterKindOfKeyword(const std::string& keyword) {
    for (const MonsterKind& kind : kKinds)
        if (kind.keyword && keyword == kind.keyword) return &kind;
    return nullptr;
}

std::span<const MonsterBossKind> getMonsterBossKinds() {
    return kBossKinds;
}

// Takes the boss number of the level data, not a MONSTER_TYPE: 2 finds the row of MT_BOSS_2, while
// the value of MT_BOSS_2 itself, 5, finds nothing.
const MonsterBossKind* findMonsterBossKind(int bossType) {
    for (const MonsterBossKind& kind : kBossKinds)
        if (kind.bossType == bossType) return &kind;
    return nullptr;
}

// Only the cabrite's row lists a child, "pnl_perception"; for the other kinds a node that is not
// null is enough.
std::string findMissingMonsterPart(const MonsterKind& kind, const vexa::Node* node) {
    if (!node) return "a node";
    for (const char* child : kind.children)
        if (child && !node->getChildByName(child)) return std::string("a child '") + child + "'";
    return "";
}

// The body's box is checked before the animations, so a skeleton lacking both is reported for the
// box. Slot and attachment must carry the same name, and the attachment must be in the default
// skin.
std::string findMissingSkeletonPart(const MonsterKind& kind, const vexa::SkeletonData& data) {
    const int slot = data.findSlotIndex(kMonsterBodySlot);
    const vexa::SkeletonAttachment* box =
        slot < 0 ? nullptr : data.getDefaultSkin().getAttachment(slot, kMonsterBodySlot);
    // A box with fewer than three vertices encloses no area and counts as missing.
    if (!box || !box->isBoundingBox() || box->getVertices().size() < 3)
        return std::string("a bounding box '") + kMonsterBodySlot + "' in the slot '" + kMonsterBodySlot +
               "'";
    return findMissingAnimationPart(kind.animations, kind.events, data);
}

// The hit areas come from the common base class, so each boss kind must have the full set; the row
// itself adds just its animations and events. The first bad area ends the check, and the
// animations are looked at once all areas have passed.
std::string findMissingBossSkeletonPart(const MonsterBossKind& kind, const vexa::SkeletonData& data) {
    for (const CMonsterBossBase::HitArea& area : CMonsterBossBase::kHitAreas) {
        // A slot that is not found has a negative index; the attachment lookup is then skipped and
        // the area is reported as missing.
        const int slot = data.findSlotIndex(area.name);
        const vexa::SkeletonAttachment* box =
            slot < 0 ? nullptr : data.getDefaultSkin().getAttachment(slot, area.name);
        if (!box || !box->isBoundingBox() || box->getVertices().size() < 3)
            return std::string("a bounding box '") + area.name + "' in the slot '" + area.name + "'";
    }
    return findMissingAnimationPart(kind.animations, kind.events, data);
}
