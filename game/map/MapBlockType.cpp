/*
 * Keeps the constant table of block kinds and answers questions about it: the row of a type, the
 * row of a keyword, and the first part a layout node lacks for its kind. The lookups scan the
 * table from the top and hand out pointers or a span into it; it has static storage, so they stay
 * valid for the whole run and nobody frees them. The part check splits a child entry into its
 * alternatives and each alternative into its path, then turns to the armature and its bones.
 * Nothing here changes after start, so the functions may be called in any order.
 */
#include "game/map/MapBlockType.h"

#include "game/map/CBlockFactory.h"
#include "game/map/CBlockGroup.h"
#include "game/map/collect/CBlock_CoinGroup.h"
#include "game/map/collect/CBlock_Item.h"
#include "game/map/collect/CBlock_goldCoin.h"
#include "game/map/hazards/CBlock_AeroliteSpawn.h"
#include "game/map/hazards/CBlock_Flicker.h"
#include "game/map/hazards/CBlock_Moveable.h"
#include "game/map/hazards/CBlock_thornBall.h"
#include "game/map/pedals/CBlock_Floor.h"
#include "game/map/pedals/CBlock_OncePedal.h"
#include "game/map/pedals/CBlock_ShakeBoard.h"
#include "game/map/pedals/CBlock_ThornPedal.h"
#include "game/map/pedals/CBlock_flipPedal.h"
#include "game/map/pedals/CBlock_pedal.h"
#include "game/map/pedals/CBlock_stovePedal.h"
#include "game/map/pedals/CBlock_thorn.h"
#include "game/map/terrain/CBlock_Cloud.h"
#include "game/map/terrain/CBlock_convertLayer.h"
#include "game/map/terrain/CBlock_shakeRope.h"
#include "game/map/terrain/CBlock_slideway.h"
#include "game/map/terrain/CBlock_spring.h"

#include "engine/anim/Armature.h"
#include "engine/scene/Node.h"

namespace {

// A kind's make function.
template <class T>
constexpr CBaseMapBlock* (*make)() = &CBlockFactory::newBlock<T>;

// The rows in keyword test order. The kinds whose classes come later have no make function
// and list no parts yet: their rows fill in with their classes.
// clang-format off
constexpr MapBlockKind kKinds[] = {
    // type              keywords                   configuration section
    //     children                                  armature  bones      make
    {MBT_FLOOR,          {},                        "blockFloorConfig",
         {},                                         false,    {},        make<CBlock_Floor>},
    {MBT_PEDAL,          {"pedal"},                 "blockPedalConfig",
         {"Size_phy", "leftEdge", "rightEdge"},      false,    {},        make<CBlock_pedal>},
    {MBT_SPRING,         {"spring"},                "blockSpringConfig",
         {},                                         true,     {"t_1"},   make<CBlock_spring>},
    {MBT_CONTAINER,      {"blockContainer"},        "",
         {},                                         false,    {},        make<CBlockGroup>},
    {MBT_ONCE_PEDAL,     {"oncePedal"},             "blockOncePedalConfig",
         {"Size_phy"},                               true,     {},        make<CBlock_OncePedal>},
    {MBT_MOVEABLE,       {"moveable"},              "blockMoveableConfig",
         {"moveNode", "customBeginPoint|beginPoint",
          "customEndPoint|endPoint"},                false,    {},        make<CBlock_Moveable>},
    {MBT_FLICKER,        {"flicker"},               "blockFickerConfig",
         {"flickerNode"},                            false,    {},        make<CBlock_Flicker>},
    {MBT_THORN,          {"thorn"},                 "blockThornConfig",
         {"Size_phyThron", "Size_phyPedal"},         false,    {},        make<CBlock_thorn>},
    {MBT_SLIDEWAY,       {"slideway", "slideway2"}, "blockSlideWayConfig",
         {"phySize1"},                               false,    {},        make<CBlock_slideway>},
    {MBT_THORN_BALL,     {"thornBall"},             "blockThronBallConfig",
         {},                                         true,     {"bb"},    make<CBlock_thornBall>},
    {MBT_AEROLITE_SPAWN, {"aeroliteSpawn"},         "blockAeroliteSpawnConfig",
         {"spwanArea"},                              false,    {},        make<CBlock_AeroliteSpawn>},
    {MBT_SHAKE_BOARD,    {"shakeBoard"},            "blockShakeBoardConfig",
         {},                                         true,     {"t9_3"},  make<CBlock_ShakeBoard>},
    {MBT_FLIP_PEDAL,     {"flipPedal"},             "blockFilpPedalConfig",
         {},                                         true,     {"t13_3"}, make<CBlock_flipPedal>},
    {MBT_STOVE_PEDAL,    {"stovePedal"},            "blockStovePedalConfig",
         {},                                         true,     {"t14_1"}, make<CBlock_stovePedal>},
    {MBT_CONVERT_LAYER,  {"convertLayer"},          "blockConvertlayerConfig",
         {},                                         true,     {"tcg_2"}, make<CBlock_convertLayer>},
    {MBT_SHAKE_ROPE,     {"shakeRope"},             "blockShakeRopeConfig",
         {"Sprite_rope", "Sprite_rope/Sprite_hand"}, false,    {},        make<CBlock_shakeRope>},
    {MBT_GOLD_COIN,      {"goldCoin"},              "",
         {},                                         true,     {"2", "18"}, make<CBlock_goldCoin>},
    {MBT_ITEM,           {"blockItem"},             "",
         {},                                         true,     {},        make<CBlock_Item>},
    {MBT_COIN_GROUP,     {"blockCoinGroup"},        "",
         {},                                         false,    {},        make<CBlock_CoinGroup>},
    {MBT_CLOUD,          {"blockCloud"},            "",
         {"Size_phy"},                               true,     {},        make<CBlock_Cloud>},
    {MBT_THORN_PEDAL,    {"blockThornPedal"},       "blockThornPedalConfig",
         {"Size_phy"},                               true,     {},        make<CBlock_ThornPedal>},
};
// clang-format on

const vexa::Node* childAtPath(const vexa::Node* node, const std::string& path) {
    // Goes down one path segment per turn. For "Sprite_rope/Sprite_hand" the slash is at 11, so
    // the first turn looks up characters 0 to 10, start becomes 12, and the second turn takes the
    // rest and ends the loop.
    std::size_t start = 0;
    while (node) {
        const std::size_t slash = path.find('/', start);
        // A count of npos makes substr take all that is left, which is how the last segment is
        // read. A segment that is not found makes node null and the loop condition then stops the
        // walk, so no lookup is made on a missing parent.
        node = node->getChildByName(path.substr(start, slash == std::string::npos ? slash : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return node;
}

// A part "a|b" is the child a or, when there is none, the child b.
bool hasChild(const vexa::Node* node, const std::string& part) {
    // Tries the alternatives from left to right and stops at the first one found.
    // "customBeginPoint|beginPoint" has its bar at 16, so the second try starts at 17. The bar is
    // split before the slash, so each alternative may itself be a path.
    std::size_t start = 0;
    while (true) {
        const std::size_t bar = part.find('|', start);
        if (childAtPath(node, part.substr(start, bar == std::string::npos ? bar : bar - start))) return true;
        if (bar == std::string::npos) return false;
        start = bar + 1;
    }
}

// Turns a table entry into message text: "moveNode" gives "a child 'moveNode'", and
// "customBeginPoint|beginPoint" gives "a child 'customBeginPoint' or 'beginPoint'".
std::string describeChild(const std::string& part) {
    std::string text = "a child '";
    // Each bar closes one quoted name and opens the next; other characters are copied, slashes
    // included, so a path reads as it stands in the table.
    for (char c : part)
        text += c == '|' ? std::string("' or '") : std::string(1, c);
    return text + "'";
}

} // namespace

std::span<const MapBlockKind> getMapBlockKinds() {
    return kKinds;
}

// The enum values are not positions in the table (they go in steps of hundreds, and the rows are
// not sorted by them), so the row has to be searched for. No row has MBT_NONE, which therefore
// ends in null.
const MapBlockKind* findMapBlockKind(MapBlockType type) {
    for (const MapBlockKind& kind : kKinds)
        if (kind.type == type) return &kind;
    return nullptr;
}

// The whole text must match, so "thornBall" is not caught by the earlier "thorn" row. The null
// test has to come before the comparison, because unused keyword entries are null and a
// std::string must not be compared with a null pointer. An empty text matches no row, not even the
// floor's.
const MapBlockKind* findMapBlockKindOfKeyword(const std::string& keyword) {
    for (const MapBlockKind& kind : kKinds)
        for (const char* word : kind.keywords)
            if (word && keyword == word) return &kind;
    return nullptr;
}

// Reports only the first missing part, in the order children, armature, bones. A node that lacks
// two parts names the second one only after the first has been added.
std::string findMissingBlockPart(const MapBlockKind& kind, const vexa::Node* node) {
    if (!node) return "a node";
    for (const char* child : kind.children)
        if (child && !hasChild(node, child)) return describeChild(child);
    // Bones are looked at only in rows with the armature flag set, so a row that lists bones needs
    // the flag too.
    if (!kind.armature) return "";
    // The cast gives null both when there is no "root" child and when that child is some other
    // kind of node; the two cases share one message.
    const auto* armature = dynamic_cast<const vexa::Armature*>(node->getChildByName("root"));
    if (!armature) return "an armature as its 'root'";
    // Unused bone entries are null and must be skipped before the name is added to the text.
    for (const char* bone : kind.bones)
        if (bone && !armature->getBone(bone)) return std::string("a bone '") + bone + "' in its armature";
    return "";
}
