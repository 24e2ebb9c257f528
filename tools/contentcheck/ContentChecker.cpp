/*
 * Runs levels, section layouts, sounds and dialogs through the game's own loaders and factories
 * and records what they refuse, or what a player would get stuck on, as lines of text. Problems
 * collect in one shared list, and the checks that return a bool compare its length before and
 * after their work to tell whether they passed. A level goes through its keys, then a trial build
 * into a world, then the climb, and the later steps run only while the earlier ones added no
 * problem. Sections, scenery layouts and skeletons already looked at are remembered across calls,
 * so one shared by several levels is examined once. The sound and dialog checks replace the global
 * search paths while they run and put them back at the end.
 */
#include "tools/contentcheck/ContentChecker.h"

#include "tools/contentcheck/ClimbModel.h"

#include "game/app/CPlayerConData.h"
#include "game/app/CGameApp.h"
#include "game/app/GameSounds.h"
#include "game/app/PLAYER_CONFIGDATA.h"

#include "game/map/CBaseMapBlock.h"
#include "game/map/CBlockGroup.h"
#include "game/map/CBlockFactory.h"
#include "game/map/CMapSection.h"
#include "game/map/NodeCustomProperty.h"
#include "game/map/collect/CBlock_Item.h"
#include "game/player/items/GameItemKinds.h"
#include "game/map/hazards/CBlock_AeroliteSpawn.h"
#include "game/map/hazards/CBlock_Flicker.h"
#include "game/map/hazards/CBlock_Moveable.h"
#include "game/monster/CGameObjectAerolite.h"
#include "game/monster/CMonster.h"
#include "game/monster/CMonsterMgr.h"
#include "game/monster/MonsterKinds.h"
#include "game/record/CGameRecordDataMgr.h"
#include "game/record/RecordValueText.h"
#include "game/world/CGameResultChecker.h"
#include "game/world/CResultCondition_height.h"
#include "game/world/CGameWorld.h"
#include "game/world/CGameWorldMgr.h"

#include "engine/anim/SkeletonData.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Node.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutDocument.h"
#include "engine/ui/LayoutReader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>

namespace contentcheck {

namespace {

bool isNumber(const vexa::Value& v) {
    return v.isNumber();
}

/** The value of a run of decimal digits, saturated (no exception for a long run). */
int wholeNumber(const std::string& digits) {
    return recordIntOfText(digits);
}

// The name is quoted to tell it from the fallback, which counts from 1: an unnamed node at index 2
// reads "child 3".
std::string describe(const vexa::Node* node, std::size_t index) {
    const std::string& name = node->getName();
    return name.empty() ? "child " + std::to_string(index + 1) : "'" + name + "'";
}

/** A point of node's space in the space of ancestor. */
vexa::Vec2 inSpaceOf(const vexa::Node* ancestor, const vexa::Node* node, const vexa::Vec2& p) {
    // Going through world space takes in the transforms of the nodes between the two, so node may
    // lie at any depth below ancestor.
    return ancestor->convertToNodeSpace(node->convertToWorldSpace(p));
}

/** The number N of a waypoint child "movePos_N", or -1. */
long long waypointNumber(const std::string& name) {
    static const std::string prefix = "movePos_";
    // The size test refuses a bare "movePos_", which has no digits for the next test to look at.
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return -1;
    // Any other character after the prefix makes the child an ordinary node: "movePos_3" gives 3,
    // "movePos_3a" gives -1.
    if (name.find_first_not_of("0123456789", prefix.size()) != std::string::npos) return -1;
    return wholeNumber(name.substr(prefix.size()));
}

/** The top boxes of every plain pedal under root (groups included), in root's space. */
void collectPedalTops(const vexa::Node* root, const vexa::Node* parent, std::vector<vexa::Rect>& out) {
    // root stays the same through the recursion while parent moves down, so boxes from nested
    // groups land in the same space as the others. A pedal is not searched for further pedals, and
    // blocks of other kinds are passed over.
    for (const vexa::Node* node : parent->getChildren()) {
        const vexa::Node* keywordNode = node->getChildByName("root");
        const std::string keyword = keywordNode ? getCustomProperty(keywordNode) : "";
        if (keyword == "pedal") {
            if (const vexa::Node* top = node->getChildByName("Size_phy")) {
                const vexa::Size size = CBaseMapBlock::scaledShapeSize(top, node);
                // The shape's position is in the pedal's own space, hence the conversion from node
                // and not from top.
                const vexa::Vec2 c = inSpaceOf(root, node, top->getPosition());
                // The position is the shape's centre and the box starts at its lower corner: a 180
                // x 34 shape centred on (100, 40) gives a box from (10, 23), whose top edge is at
                // 57.
                out.emplace_back(c.x - size.width / 2, c.y - size.height / 2, size.width, size.height);
            }
        } else if (keyword == "blockContainer") {
            collectPedalTops(root, node, out);
        }
    }
}

// Rounds to the nearest pixel where a plain cast would cut: 99.6 reads "100". For messages only.
std::string whole(float v) {
    return std::to_string(static_cast<int>(std::lround(v)));
}

} // namespace

/** The ledges of one section's layout node (the blocks the player lands on, also inside groups
 *  and carriers, at rest), offset by the section's place in its layer. */
void collectLedges(const vexa::Node* sectionNode, const vexa::Node* parent, const std::string& file,
                   int layer, const vexa::Vec2& offset, std::vector<ClimbLedge>& out) {
    for (const vexa::Node* node : parent->getChildren()) {
        const vexa::Node* keywordNode = node->getChildByName("root");
        const std::string keyword = keywordNode ? getCustomProperty(keywordNode) : "";
        // Filled in for every child before its kind is known; it is dropped unless one of the
        // branches below sets ledge.
        ClimbLedge l;
        l.layer = layer;
        l.section = file;
        l.name = node->getName();
        // The place inside the section is kept without the offset, so that a message can point at
        // the block as it stands in the layout file. The edges and the top do get the offset
        // further down.
        const vexa::Vec2 at = inSpaceOf(sectionNode, node, vexa::Vec2());
        l.sectionX = at.x;
        l.sectionY = at.y;
        bool ledge = false;
        // These kinds carry their real shape in "Size_phy". Without that child the block gives no
        // ledge here.
        if (keyword == "pedal" || keyword == "oncePedal" || keyword == "blockThornPedal") {
            if (const vexa::Node* top = node->getChildByName("Size_phy")) {
                const vexa::Size size = CBaseMapBlock::scaledShapeSize(top, node);
                const vexa::Vec2 c = inSpaceOf(sectionNode, node, top->getPosition());
                l.left = c.x - size.width / 2;
                l.right = c.x + size.width / 2;
                l.top = c.y + size.height / 2;
                ledge = true;
            }
        } else if (keyword == "flipPedal" || keyword == "stovePedal" || keyword == "shakeBoard") {
            // Planks of 180 x 34 placed by their centre; counted 20 px narrower (they tip and
            // swing).
            l.left = at.x - 80.0f;
            // A plank centred on x 200 therefore counts from 120 to 280. Its top lies 17 px, half
            // of its thickness, above the centre.
            l.right = at.x + 80.0f;
            l.top = at.y + 17.0f;
            ledge = true;
        } else if (keyword == "convertLayer") {
            // A door placed by the foot of its step; it leads by its CBCLlayernum.
            const CBaseMapBlock::BlockParams params = CBaseMapBlock::parseBlockParam(node);
            auto it = params.find("CBCLlayernum");
            // A missing number counts as 0, and so does text that atoi cannot read. A door with
            // step 0 leads nowhere and is left out below.
            l.doorStep = it == params.end() ? 0 : std::atoi(it->second.c_str());
            l.left = at.x - 40.0f;
            l.right = at.x + 40.0f;
            l.top = at.y;
            ledge = l.doorStep != 0;
        }
        // Moves the ledge from section space to world space, where the ledges of different
        // sections and layers can be compared.
        if (ledge) {
            l.left += offset.x;
            l.right += offset.x;
            l.top += offset.y;
            out.push_back(l);
        }
        // The search goes on below every other node, scenery without a keyword included, so
        // carriers and groups need no case of their own. Only a plain pedal ends it.
        if (keyword != "pedal") collectLedges(sectionNode, node, file, layer, offset, out);
    }
}

// Fills f from the role's row and the level's own switch. On false the problem has already been
// reported and f is untouched, so the caller just stops.
bool ContentChecker::climbFigures(const std::string& path, const vexa::ValueMap& desc, ClimbFigures& f) {
    CPlayerConData* roles = CPlayerConData::getInstance();
    const PLAYER_CONFIGDATA* role = roles ? roles->getPlayerCon(kClimbRole) : nullptr;
    if (!role) {
        problem(path,
                "cannot be checked for a climb: playerInfo.csv has no role " + std::to_string(kClimbRole));
        return false;
    }
    f.jumpHeight = role->jumpHeight;
    f.jumpSpeed = role->jumpSpeed;
    f.twoJumpHeight = role->twoJumpHeight;
    f.twoJumpSpeed = role->twoJumpSpeed;
    f.xSpeed = role->xSpeed;
    f.downStartSpeed = role->playerDownStartSpeed;
    f.downAddSpeed = role->playerDownAddSpeed;
    // The level states that the second jump is missing, so the flag is turned round for the model.
    f.twoJump = !vexa::valueForKey(desc, "noPlayerTwoJump").asBool();
    return true;
}

std::string climbFailure(const ClimbModel& model, const ClimbModel::Result& r, const std::string& goalName) {
    // Three cases: no ledge was reached at all, the highest one has no section (the start, which
    // is known by its name alone), or it is a block that can be placed by section and height.
    const std::string from =
        r.highest ? (r.highest->section.empty() ? r.highest->name
                                                : "'" + r.highest->name + "' of " + r.highest->section +
                                                      " (world y " + whole(r.highest->top) + ")")
                  : "the start";
    // No blocked ledge means the model has no single block to point at, so the message speaks of
    // the goal itself.
    if (!r.blocked) return goalName + " cannot be reached: the highest ledge reached is " + from;
    const ClimbLedge& b = *r.blocked;
    // Gives the ledge's place twice: in section space, to find it in the layout, and as a world
    // height, to compare with the highest ledge reached. The climb it quotes is the full rise less
    // the sink at landing and the clearance, the height left for a usable jump.
    return "layer " + std::to_string(b.layer) + ": the ledge '" + b.name + "' of " + b.section + " at (" +
           whole(b.sectionX) + ", " + whole(b.sectionY) + ") (world y " + whole(b.top) +
           ") cannot be reached from below; the highest ledge reached is " + from +
           ", and a jump climbs at most " +
           whole(model.fullRise() - model.landingSink() - ClimbModel::kClearance) + " px";
}

void ContentChecker::checkClimb(const std::string& path, const vexa::ValueMap& desc) {
    // The endless map has no fixed stack of sections to walk through here, so it goes to a check
    // of its own.
    if (vexa::valueForKey(desc, "type").asInt() == 2) {
        checkEndlessClimb(path, desc);
        return;
    }
    ClimbFigures f;
    if (!climbFigures(path, desc, f)) return;
    const ClimbModel model(f);

    // The sections stacked as the layers stack them.
    std::vector<ClimbLedge> ledges;
    vexa::ui::LayoutReader* reader = vexa::ui::LayoutReader::getInstance();
    // Layers are counted from 1 by their place in the array. The fallback goal below relies on
    // this when it looks for layer 1.
    int layerNo = 0;
    for (const vexa::Value& layer : vexa::valueForKey(desc, "mapData").asValueVector()) {
        ++layerNo;
        const vexa::ValueMap& l = layer.asValueMap();
        const float startY = vexa::valueForKey(l, "startPosY").asFloat();
        float stackTop = 0.0f;
        for (const vexa::Value& entry : vexa::valueForKey(l, "sectionArr").asValueVector()) {
            const vexa::ValueMap& e = entry.asValueMap();
            const std::string file = vexa::valueForKey(e, "sectionPath").asString();
            vexa::RefPtr<vexa::Node> node(reader->createNode(file));
            // A section that does not load adds neither ledges nor height, and the next one takes
            // its place in the stack.
            if (!node) continue;
            const float height = node->getContentSize().height;
            const float posY = vexa::valueForKey(e, "posY").asFloat();
            float y = stackTop;
            // A posY of 0 means "directly on top of the last one"; any other value is a shift from
            // the top of the stack. With 800 px stacked, a 600 px section at posY 100 sits at 900
            // and raises the stack to 1500. At posY -700 it sits at 100 and ends at 700, so the
            // stack stays at 800; the max keeps a low section from pulling down those that follow.
            if (posY == 0.0f) {
                stackTop += height;
            } else {
                y = stackTop + posY;
                stackTop = std::max(stackTop, stackTop + posY + height);
            }
            // startY lifts the whole layer and is added here only, so stackTop stays relative to
            // the layer's own foot.
            collectLedges(node.get(), node.get(), file, layerNo,
                          vexa::Vec2(vexa::valueForKey(e, "posX").asFloat(), startY + y), ledges);
        }
    }

    // The start: the floor across the world, else the point the player is put at.
    const vexa::ValueMap& size = vexa::valueForKey(desc, "mapSize").asValueMap();
    const float width = vexa::valueForKey(size, "mWidth").asFloat();
    ClimbLedge start;
    start.name = "the starting floor";
    const vexa::Value& ground = vexa::valueForKey(desc, "isBeginGround");
    // A level that does not mention the ground has one; only an explicit false takes it away.
    // checkLevelKeys applies the same rule to the ground picture.
    if (ground.isNull() || ground.asBool()) {
        start.left = 0.0f;
        start.right = width;
        start.top = 5.0f;
    } else {
        const vexa::ValueMap& init = vexa::valueForKey(desc, "playerInitPos").asValueMap();
        const float x = init.count("x") ? vexa::valueForKey(init, "x").asFloat() : 324.0f;
        // The start is a single point, a ledge of no width. A missing coordinate falls back on its
        // own, so a level may give x and leave out y.
        start.left = start.right = x;
        start.top = init.count("y") ? vexa::valueForKey(init, "y").asFloat() : 50.0f;
        start.name = "the start";
    }

    // The goal: the first height condition (the player's height, which stands above its feet),
    // else the top of the climb: the highest ledge of the first layer.
    vexa::RefPtr<CGameResultChecker> checker(CGameResultChecker::create());
    // Reads the win and loss conditions through the game's own class, so the goal is the one the
    // game would test. If the checker cannot be created, the goal comes from the ledges.
    if (checker) checker->init(desc);
    float goal = 0.0f;
    std::string goalName;
    if (const CResultCondition* c =
            checker ? checker->getCondition(CResultCondition::TYPE_HEIGHT) : nullptr) {
        // The cast rests on the type asked for in the call above; keep the two in step.
        goal = static_cast<const CResultCondition_height*>(c)->target;
        goalName = "the goal height " + whole(goal);
    } else {
        // Ledges of other layers do not raise the goal, though the model may still climb by them.
        // With no ledge in layer 1 the goal stays 0.
        for (const ClimbLedge& l : ledges)
            if (l.layer == 1) goal = std::max(goal, l.top);
        goalName = "the highest ledge at " + whole(goal);
    }
    const ClimbModel::Result r = model.climb(start, ledges, goal);
    if (!r.climbable) problem(path, climbFailure(model, r, goalName));
}

// Adding a line here is what makes a check fail, since callers compare the length of the list. A
// remark that must not fail the content belongs in _notes, as with the levels not built yet in
// checkLevelTable.
void ContentChecker::problem(const std::string& path, const std::string& what) {
    _problems.push_back(path + ": " + what);
}

// The problem is filed under owner, the file that has to be edited, and not under the path that is
// missing.
void ContentChecker::checkFile(const std::string& owner, const std::string& what, const std::string& file) {
    vexa::FileUtils* fu = vexa::FileUtils::getInstance();
    if (!fu->isFileExist(file)) problem(owner, what + " '" + file + "' does not exist");
}

bool ContentChecker::checkLevel(const std::string& path) {
    const std::size_t before = _problems.size();
    // Counted before the file is read, so a level that does not parse is still part of the total.
    ++_levels;
    vexa::ValueMap desc;
    std::string error;
    if (!vexa::FileUtils::getInstance()->loadValueMapFromFile(path, desc, &error)) {
        problem(path, "does not read as a property list (" + error + ")");
        // Without a parsed description nothing further can be looked up, so this is the one
        // failure that ends the check early.
        return false;
    }
    if (vexa::valueForKey(desc, "type").asInt() == 2)
        checkEndlessKeys(path, desc);
    else
        checkLevelKeys(path, desc);
    // The game's own verdict: the level builds into a world.
    if (_problems.size() == before) {
        // Reached only when the keys raised no problem, so a faulty level is reported by the key
        // at fault and not by a general failure to build.
        CGameWorldMgr* mgr = CGameWorldMgr::getInstance();
        CGameWorld* world = mgr->newGameWorld(path);
        if (!world) {
            problem(path, "does not build into a world");
        } else {
            // The world was wanted only as proof that it can be built. It goes back to the manager
            // that made it, so that worlds do not pile up over a whole tree of levels.
            mgr->closeOneGameWorld(world);
        }
    }
    // The climb reads the keys without testing their types again, so it has to come after the
    // checks above.
    if (_problems.size() == before) checkClimb(path, desc);
    return _problems.size() == before;
}

void ContentChecker::checkLevelKeys(const std::string& path, const vexa::ValueMap& desc) {
    // Tells an absent key from one that is present with a bad value; several keys below are
    // optional but must be right when given.
    auto has = [&desc](const char* key) { return desc.count(key) != 0; };
    const vexa::Value& type = vexa::valueForKey(desc, "type");
    // A level without "type" passes as a story level. The 2 in the message is for whoever edits
    // the file: checkLevel sends such maps to checkEndlessKeys.
    if (has("type") && type.asInt() != 1)
        problem(path, "\"type\" must be 1 (a story level) or 2 (the endless map)");

    const std::string name = vexa::valueForKey(desc, "levelName").asString();
    const std::size_t dash = name.find('-');
    auto digits = [](const std::string& s) {
        return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // The split is at the first dash and both sides must be digits. "1-1" passes; "1-" and "-1"
    // have an empty side, and in "1-2-3" the second side is "2-3", which is not a number.
    if (dash == std::string::npos || !digits(name.substr(0, dash)) || !digits(name.substr(dash + 1)))
        problem(path, "\"levelName\" must be chapter-level, like \"1-1\" (is \"" + name + "\")");

    const vexa::Value& size = vexa::valueForKey(desc, "mapSize");
    if (size.getType() != vexa::Value::Type::MAP) {
        problem(path, "\"mapSize\" is missing or not a dict");
    } else {
        const vexa::ValueMap& s = size.asValueMap();
        for (const char* key : {"mWidth", "mHeight"})
            if (!isNumber(vexa::valueForKey(s, key)) || vexa::valueForKey(s, key).asFloat() <= 0.0f)
                problem(path, std::string("\"mapSize\" needs a positive \"") + key + "\"");
    }

    const std::string next = vexa::valueForKey(desc, "NextLevelPath").asString();
    // An empty path is allowed: a level need not lead to another.
    if (!next.empty()) checkFile(path, "the next level", next);
    const std::string bgKey = vexa::valueForKey(desc, "bgNodePath").asString();
    // A level that names no background uses the common one, which is then checked just as if it
    // had been named.
    const std::string bg = bgKey.empty() ? "mapBg.csb" : bgKey;
    if (vexa::FileUtils::getInstance()->isFileExist(bg)) {
        std::vector<std::string> visited;
        // Goes on into the files the background names. The list of visited layouts is new for each
        // background, so its problems are filed under every level that uses it.
        checkLayoutFiles(path, bg, visited);
    } else {
        checkFile(path, "the background layout", bg);
    }

    const vexa::Value& mapData = vexa::valueForKey(desc, "mapData");
    if (mapData.getType() != vexa::Value::Type::VECTOR || mapData.asValueVector().empty()) {
        problem(path, "\"mapData\" is missing or has no layer");
    } else {
        int n = 0;
        for (const vexa::Value& layer : mapData.asValueVector()) {
            const std::string where = "layer " + std::to_string(++n);
            if (layer.getType() != vexa::Value::Type::MAP) {
                problem(path, where + " is not a dict");
                continue;
            }
            // The game finds a layer by its place; a number that says otherwise is refused.
            const vexa::ValueMap& layerDesc = layer.asValueMap();
            if (layerDesc.count("layerNo")) {
                const vexa::Value& no = vexa::valueForKey(layerDesc, "layerNo");
                // Compared as a double, so a "layerNo" of 1.5 is not cut down to 1 and accepted.
                if (!no.isNumber() || no.asDouble() != n)
                    problem(path, where + ": \"layerNo\" is " + no.asString() + ", not its place " +
                                      std::to_string(n));
            }
            // Passes the part of the level name before the dash, or an empty text when there is no
            // dash.
            checkLayerScenery(path, where, layerDesc, name.substr(0, dash == std::string::npos ? 0 : dash));
            const vexa::Value& sections = vexa::valueForKey(layer.asValueMap(), "sectionArr");
            if (sections.getType() != vexa::Value::Type::VECTOR) {
                problem(path, where + " has no \"sectionArr\" array");
                continue;
            }
            int i = 0;
            for (const vexa::Value& entry : sections.asValueVector()) {
                const std::string at = where + ", section " + std::to_string(++i);
                const vexa::ValueMap& e = entry.asValueMap();
                const std::string file = vexa::valueForKey(e, "sectionPath").asString();
                if (entry.getType() != vexa::Value::Type::MAP || file.empty()) {
                    problem(path, at + " names no \"sectionPath\"");
                    continue;
                }
                // Both offsets may be left out; only a value that is present and not a number is a
                // problem.
                for (const char* key : {"posX", "posY"})
                    if (e.count(key) && !isNumber(vexa::valueForKey(e, key)))
                        problem(path, at + ": \"" + key + "\" is not a number");
                if (!vexa::FileUtils::getInstance()->isFileExist(file)) {
                    problem(path, at + ": '" + file + "' does not exist");
                    continue;
                }
                // A section used by several levels is checked for the first one that names it. Its
                // problems are filed under the section's own path and count against that first
                // level only.
                if (std::find(_checkedSections.begin(), _checkedSections.end(), file) ==
                    _checkedSections.end())
                    checkSection(file);
            }
        }
    }

    if (has("boss")) checkBoss(path, "the boss", vexa::valueForKey(desc, "boss"));
    checkResultConditions(path, vexa::valueForKey(desc, "resultConditions"));
    // Stays empty when the level name has no dash. The ground picture is then not looked for, as
    // the bad name has been reported already.
    const std::string chapter = dash == std::string::npos ? "" : name.substr(0, dash);
    const vexa::Value& ground = vexa::valueForKey(desc, "isBeginGround");
    // Chapter "1" needs mapSection/res/img/1/ground.png, unless the level sets "isBeginGround" to
    // false.
    if ((!has("isBeginGround") || ground.asBool()) && !chapter.empty())
        checkFile(path, "the chapter's ground picture", "mapSection/res/img/" + chapter + "/ground.png");
}

void ContentChecker::checkLayerScenery(const std::string& path, const std::string& where,
                                       const vexa::ValueMap& layer, const std::string& chapter) {
    const std::string left = vexa::valueForKey(layer, "leftBgPath").asString();
    const std::string right = vexa::valueForKey(layer, "rightBgPath").asString();
    const std::string cloud = vexa::valueForKey(layer, "cloudArmPath").asString();
    // Comparing the two empty() results finds the case where exactly one wall is named. A layer
    // with no walls is fine.
    if (left.empty() != right.empty()) {
        problem(path, where + " names only one side wall (the walls are built with both)");
    } else if (!left.empty()) {
        // The two walls differ in one required node: "ArmatureL" on the left, "ArmatureR" on the
        // right.
        checkNamedLayout(path, where + ", left wall", left,
                         {"mid", "top", "bottom", "ArmatureL", "ArmatureBack"}, true);
        checkNamedLayout(path, where + ", right wall", right,
                         {"mid", "top", "bottom", "ArmatureR", "ArmatureBack"}, true);
        // Needed only when the layer has walls. For chapter "2" it is
        // mapSection/res/mapImg2.plist.
        checkFile(path, "the chapter's wall sheet", "mapSection/res/mapImg" + chapter + ".plist");
    }
    // Clouds are optional and, unlike the walls, are not asked for a height.
    if (!cloud.empty()) checkNamedLayout(path, where + ", clouds", cloud, {"cloudArm"}, false);
}

void ContentChecker::checkNamedLayout(const std::string& path, const std::string& where,
                                      const std::string& layout, const std::vector<std::string>& names,
                                      bool needsHeight) {
    if (std::find(_checkedSections.begin(), _checkedSections.end(), layout) != _checkedSections.end()) return;
    // A missing layout is not added to the list of checked ones, so every level that names it gets
    // its own report.
    if (!vexa::FileUtils::getInstance()->isFileExist(layout)) {
        problem(path, where + ": '" + layout + "' does not exist");
        return;
    }
    _checkedSections.push_back(layout); // not a section: the tree walk skips it
    const std::size_t before = _problems.size();
    std::vector<std::string> visited;
    checkLayoutFiles(layout, layout, visited);
    // Broken file references are reported first and alone; the layout is built only once all the
    // files it names are there.
    if (_problems.size() != before) return;
    vexa::Node* root = vexa::ui::LayoutReader::getInstance()->createNode(layout);
    if (!root) {
        problem(layout, "does not load as a layout");
        return;
    }
    // Looks for each name separately, so one run lists every missing node.
    for (const std::string& n : names)
        if (!vexa::ui::Helper::seekNodeByName(root, n)) problem(layout, "has no node '" + n + "'");
    // The wall pieces stack by the root's height.
    if (needsHeight && !(root->getContentSize().height > 0.0f))
        problem(layout, "the layout's root has no height");
}

void ContentChecker::checkResultConditions(const std::string& path, const vexa::Value& list) {
    // A level without result conditions is allowed.
    if (list.isNull()) return;
    if (list.getType() != vexa::Value::Type::VECTOR) {
        problem(path, "\"resultConditions\" is not an array");
        return;
    }
    bool height = false;
    int n = 0;
    for (const vexa::Value& v : list.asValueVector()) {
        const std::string at = "result condition " + std::to_string(++n);
        const vexa::ValueMap& e = v.asValueMap();
        const std::string type = vexa::valueForKey(e, "type").asString();
        if (type != "win" && type != "lost") problem(path, at + ": \"type\" must be \"win\" or \"lost\"");
        const vexa::Value& c = vexa::valueForKey(e, "conditions");
        // A single dict and an array of dicts are brought into one list, so the loop below checks
        // both forms alike.
        std::vector<vexa::ValueMap> maps;
        if (c.getType() == vexa::Value::Type::MAP) {
            maps.push_back(c.asValueMap());
        } else if (c.getType() == vexa::Value::Type::VECTOR) {
            // The game joins an empty list with "and", which holds at once: such a level is won
            // or lost on its first frame.
            if (c.asValueVector().empty()) problem(path, at + ": \"conditions\" is an empty list");
            for (const vexa::Value& s : c.asValueVector())
                maps.push_back(s.asValueMap());
            // The joining word matters only for a list. Leaving it out is allowed; any other word
            // than the two is refused.
            const vexa::Value& op = vexa::valueForKey(e, "compositeOp");
            if (!op.isNull() && op.asString() != "or" && op.asString() != "and")
                problem(path, at + ": \"compositeOp\" must be \"or\" or \"and\"");
        } else {
            problem(path, at + ": \"conditions\" must be a dict or an array of dicts");
        }
        for (const vexa::ValueMap& m : maps) {
            // The game's own factory decides whether a condition is known. The object is wanted
            // only for that answer and for its type, and is freed at the end of the round.
            std::unique_ptr<CResultCondition> made(CGameResultChecker::createCondition(m));
            if (!made) {
                problem(path,
                        at +
                            ": a condition names none of coinNum, oneCoinNum, height, time, scroe, glowworm");
                continue;
            }
            // A missing "op" counts as 4, which lies in the accepted range of 1 to 6, so it raises
            // no problem.
            const int op = m.count("op") ? vexa::valueForKey(m, "op").asInt() : 4;
            if (op < 1 || op > 6) problem(path, at + ": \"op\" " + std::to_string(op) + " never holds");
            // Only remembered here. The finishing line picture is looked for once after the loop,
            // however many height conditions there are.
            height |= made->type() == CResultCondition::TYPE_HEIGHT;
        }
    }
    if (height) checkFile(path, "the finishing line", "mapSection/res/img/end.png");
}

void ContentChecker::checkLayoutFiles(const std::string& owner, const std::string& layout,
                                      std::vector<std::string>& visited) {
    // Ends the recursion when layouts import each other in a circle, and reads a layout only once
    // when two others import it.
    if (std::find(visited.begin(), visited.end(), layout) != visited.end()) return;
    visited.push_back(layout);
    vexa::ui::LayoutReader* reader = vexa::ui::LayoutReader::getInstance();
    std::shared_ptr<const vexa::ui::LayoutDocument> doc = reader->loadDocument(layout);
    if (!doc) {
        problem(owner, "'" + layout + "' does not load as a layout (" + reader->getLastError() + ")");
        return;
    }
    for (const std::string& file : doc->collectFiles()) {
        if (!vexa::FileUtils::getInstance()->isFileExist(file)) {
            // owner is the layout or level the check began with. The prefix names the layout in
            // between, and is left out when owner itself holds the reference.
            problem(owner,
                    (layout == owner ? "" : layout + ": ") + "names '" + file + "', which does not exist");
            continue;
        }
        // Only nested layouts are opened. Pictures and other files are checked for existence
        // alone.
        if (std::filesystem::path(file).extension() == ".csb") checkLayoutFiles(owner, file, visited);
    }
}

bool ContentChecker::checkSection(const std::string& path) {
    const std::size_t before = _problems.size();
    // Entered before any check, so a section that fails is not checked and reported again for the
    // next level.
    _checkedSections.push_back(path);
    ++_sections;
    std::vector<std::string> visited;
    checkLayoutFiles(path, path, visited);
    // Blocks are not built from a layout with missing files, as one absent picture could then show
    // up again as a block that fails.
    if (_problems.size() != before) return false;
    CMapSection* section = CMapSection::create(path);
    if (!section) {
        problem(path, "does not load as a layout");
        return false;
    }
    // Not a reason to stop: the blocks can still be checked. The height matters because sections
    // are stacked by it.
    if (section->getSectionSize().height <= 0.0f) problem(path, "the layout's root has no height");

    CBlockFactory* factory = CBlockFactory::getInstance();
    // Every block node, also those inside groups. A group that was built made its inside blocks
    // itself; those are looked up there rather than made a second time on the same nodes.
    std::function<void(vexa::Node*, const std::string&, CBlockGroup*)> walk =
        [&](vexa::Node* parent, const std::string& where, CBlockGroup* group) {
            // A copy of the list, so that the loop keeps its place even if building a block adds
            // or removes children of this node.
            const std::vector<vexa::Node*> children = parent->getChildren();
            for (std::size_t i = 0; i < children.size(); ++i) {
                vexa::Node* node = children[i];
                vexa::Node* root = node->getChildByName("root");
                const std::string keyword = root ? getCustomProperty(root) : "";
                // Children of scenery are not searched either: a block must be a direct child of
                // the section or of a group.
                if (keyword.empty()) continue; // scenery
                const std::string at = where + describe(node, i);
                const MapBlockKind* kind = findMapBlockKindOfKeyword(keyword);
                // A true answer means the keyword belongs to a monster, with or without problems,
                // and the node is dealt with. On false the keyword is known to neither table and
                // is reported next.
                if (!kind && checkMonster(path, at, node, section->getRenderNode(), group)) continue;
                if (!kind) {
                    problem(path, at + ": unknown block or monster keyword '" + keyword + "'");
                    continue;
                }
                // Asked before the factory runs, so the message can name the part that is absent
                // where a failed build could not.
                const std::string missing = findMissingBlockPart(*kind, node);
                if (!missing.empty()) {
                    problem(path, at + ": a '" + keyword + "' block needs " + missing);
                    continue;
                }
                if (!kind->make) continue; // the kind's class is not built yet
                const MapBlockType type = kind->type;
                CBaseMapBlock* block = nullptr;
                if (group) {
                    // Matched by the node itself, since names may be empty or repeated. If the
                    // group did not make this one, block stays null and is reported below.
                    for (CBaseMapBlock* b : group->getInsideBlocks())
                        if (b->getRenderNode() == node) block = b;
                } else {
                    block = factory->createBlock(node);
                }
                if (!block) {
                    problem(path, at + ": the '" + keyword + "' block cannot be built");
                    continue;
                }
                // The cast rests on the kind's type, which was looked up from the keyword of the
                // same node.
                if (type == MBT_ITEM) checkItemBox(path, at, node, static_cast<CBlock_Item*>(block));
                checkTimedBlock(path, at, block, section->getRenderNode());
                // The blocks inside a container or a coin group are checked as they were built.
                if (type == MBT_CONTAINER || type == MBT_COIN_GROUP)
                    walk(node, at + " > ", dynamic_cast<CBlockGroup*>(block));
            }
        };
    // The text of the place grows with each level of nesting: the second, unnamed child of a group
    // 'box' reads "'box' > child 2". The null group tells the walk to have the factory make the
    // outermost blocks.
    walk(section->getRenderNode(), "", nullptr);
    return _problems.size() == before;
}

void ContentChecker::checkItemBox(const std::string& path, const std::string& at, const vexa::Node* node,
                                  const CBlock_Item* box) {
    const CBaseMapBlock::BlockParams params = CBaseMapBlock::parseBlockParam(node);
    auto spam = params.find("CBIITEMSPAM");
    const std::string text = spam == params.end() ? "" : spam->second;
    // The game skips the entries it cannot read; in shipped content every one must count.
    std::size_t entries = 0;
    // Entries stand between braces with '#' between them, so there is one more entry than there
    // are '#': "{A#B#C}" has three. "{}" is too short for the size test and counts as none.
    if (text.size() > 2 && text.front() == '{' && text.back() == '}')
        entries = static_cast<std::size_t>(std::count(text.begin(), text.end(), '#')) + 1;
    // The test also keeps the subtraction from wrapping, as both counts are unsigned. Three
    // entries in the text and two in the box's table report 1 that cannot be read.
    if (entries > box->getSpawnTable().size())
        problem(path, at + ": the item box cannot read " +
                          std::to_string(entries - box->getSpawnTable().size()) + " of its spawn entries ('" +
                          text + "')");
    for (const CBlock_Item::SpawnEntry& entry : box->getSpawnTable()) {
        // An item kind may exist and still have no way to come out of a box, so both are asked.
        const GameItemKind* kind = findGameItemKind(entry.second);
        if (!kind || !kind->makeForBox)
            problem(path, at + ": the item box lists item kind " + std::to_string(entry.second) +
                              ", which no box can give");
    }
    // A box whose node is hidden, or that has no node at all, is taken to hold nothing.
    if (!box->getRenderNode() || !box->getRenderNode()->isVisible())
        problem(path, at + ": the item box has nothing to give");
}

void ContentChecker::checkTimedBlock(const std::string& path, const std::string& at, CBaseMapBlock* block,
                                     const vexa::Node* sectionNode) {
    if (auto* carrier = dynamic_cast<CBlock_Moveable*>(block)) {
        // Written as "not above 0" so that a speed that is not a number is refused too.
        if (!(carrier->getMoveSpeed() > 0.0f)) {
            problem(path, at + ": a carrier that never moves (\"moveableMoveSpeed\" is not above 0)");
            return;
        }
        // Its ledge's whole path, both ends and where it starts, stays over the section.
        const float width = sectionNode->getContentSize().width;
        for (const vexa::Node* point :
             {carrier->getBeginPoint(), carrier->getEndPoint(), carrier->getMoveNode()}) {
            // Each point's position is in the space of its own parent, so the conversion starts
            // from there. All three can then be measured against the section's width.
            const vexa::Vec2 p = sectionNode->convertToNodeSpace(
                point->getParent()->convertToWorldSpace(point->getPosition()));
            // Both edges are allowed: in a section 648 px wide, x 0 and x 648 pass. The first
            // point outside is reported and ends the check, so a carrier gets one message and not
            // three.
            if (p.x < 0.0f || p.x > width) {
                problem(path, at + ": the carrier's path leaves the section (x " +
                                  std::to_string(static_cast<int>(p.x)) + ")");
                return;
            }
        }
    } else if (auto* blinker = dynamic_cast<CBlock_Flicker*>(block)) {
        // With no time to show, the block is a problem only if it has a time to hide. When both
        // are 0 it is not reported.
        if (!(blinker->getShowTime() > 0.0f) && blinker->getHideTime() > 0.0f)
            problem(path, at + ": a blinker that is never shown (\"flickerShowTime\" is 0)");
    } else if (dynamic_cast<CBlock_AeroliteSpawn*>(block)) {
        checkFile(path, "the falling rock", CGameObjectAerolite::kDefaultLayout);
    }
}

void ContentChecker::checkBoss(const std::string& path, const std::string& where, const vexa::Value& desc) {
    if (desc.getType() != vexa::Value::Type::MAP) {
        problem(path, where + " is not a dict");
        return;
    }
    const vexa::ValueMap& boss = desc.asValueMap();
    const vexa::Value& type = vexa::valueForKey(boss, "bossType");
    // A type that is missing or not a number gives no kind, just like a number outside the table,
    // and so gets the same message.
    const MonsterBossKind* kind = type.isNumber() ? findMonsterBossKind(type.asInt()) : nullptr;
    if (!kind) {
        problem(path, where + ": \"bossType\" must be 1, 2 or 3");
        return;
    }
    // Reported without stopping, so problems with the skeleton show up in the same run.
    if (vexa::valueForKey(boss, "initPos").getType() != vexa::Value::Type::MAP)
        problem(path, where + ": \"initPos\" is missing or not a dict");
    std::string json = vexa::valueForKey(boss, "jsonPath").asString();
    std::string atlas = vexa::valueForKey(boss, "atlasPath").asString();
    // Each path falls back on its own: a boss may bring its own skeleton and keep the atlas of its
    // kind, or the other way round.
    if (json.empty()) json = kind->skeletonJson;
    if (atlas.empty()) atlas = kind->skeletonAtlas;
    // The class is part of the key because the parts a skeleton needs depend on it: one file used
    // for two kinds of boss is checked once for each.
    if (_checkedSkeletons.insert(json + "|" + kind->className).second) {
        std::string error;
        std::shared_ptr<const vexa::SkeletonData> data =
            vexa::SkeletonData::loadFromFiles(json, atlas, 1.0f, &error);
        if (!data) {
            problem(json, "does not load as a skeleton (" + error + ")");
            return;
        }
        const std::string lacks = findMissingBossSkeletonPart(*kind, *data);
        if (!lacks.empty()) {
            problem(json, std::string("a '") + kind->className + "' skeleton needs " + lacks);
            return;
        }
    }
    // A trial build of the whole boss from its description, dropped again when made goes out of
    // scope.
    vexa::RefPtr<CMonster> made(CMonsterMgr::getInstance()->createBoss(boss));
    if (!made) problem(path, where + ": the '" + kind->className + "' cannot be built");
}

bool ContentChecker::checkMonster(const std::string& path, const std::string& at, vexa::Node* node,
                                  vexa::Node* sectionNode, const CBlockGroup* group) {
    const vexa::Node* keywordNode = node->getChildByName("root");
    const MonsterKind* found =
        keywordNode ? findMonsterKindOfKeyword(getCustomProperty(keywordNode)) : nullptr;
    // False means "not a monster" and nothing else. From here on the answer is true even when the
    // monster has problems, so that checkSection does not also call its keyword unknown.
    if (!found) return false;
    const MonsterKind& kind = *found;
    const std::string keyword = kind.keyword;
    if (group) {
        problem(path, at + ": a monster inside a block group is never made (place it in the section)");
        return true;
    }
    // The keyword is known, but its kind has no maker for layouts, so placing it in a section has
    // no effect.
    if (!kind.make) {
        problem(path, at + ": a '" + keyword + "' is never made from a layout");
        return true;
    }
    const std::string missing = findMissingMonsterPart(kind, node);
    if (!missing.empty()) {
        problem(path, at + ": a '" + keyword + "' monster needs " + missing);
        return true;
    }
    // Its skeleton, once per kind.
    if (kind.skeletonJson && !_checkedSkeletons.count(kind.skeletonJson)) {
        // Entered before loading, so a broken skeleton is reported once and not for every monster
        // that uses it.
        _checkedSkeletons.insert(kind.skeletonJson);
        std::string error;
        std::shared_ptr<const vexa::SkeletonData> data =
            vexa::SkeletonData::loadFromFiles(kind.skeletonJson, kind.skeletonAtlas, 1.0f, &error);
        if (!data) {
            problem(kind.skeletonJson, "does not load as a skeleton (" + error + ")");
        } else {
            // Asked only of a skeleton that loaded. Neither failure ends the check: where this
            // monster stands is still looked at.
            const std::string lacks = findMissingSkeletonPart(kind, *data);
            if (!lacks.empty()) problem(kind.skeletonJson, "a '" + keyword + "' skeleton needs " + lacks);
        }
    }
    // The monster's origin is taken as its feet, in section space like the pedal boxes and the
    // width it is compared with.
    const vexa::Vec2 feet = inSpaceOf(sectionNode, node, vexa::Vec2());
    const float width = sectionNode->getContentSize().width;
    if (kind.walksOnPedals) {
        // It falls onto the plain pedal below its feet and patrols it.
        std::vector<vexa::Rect> tops;
        collectPedalTops(sectionNode, sectionNode, tops);
        const bool onPedal = std::any_of(tops.begin(), tops.end(), [&feet](const vexa::Rect& r) {
            // Positive when the feet are above the pedal. Feet at 120 over a top at 100 drop 20
            // px. Down to 2 px below the top is let through, so feet at 98 pass and feet at 97 do
            // not. One fitting pedal is enough.
            const float drop = feet.y - r.getMaxY();
            return feet.x >= r.getMinX() && feet.x <= r.getMaxX() && drop >= -2.0f && drop <= kMaxMonsterDrop;
        });
        if (!onPedal)
            problem(path, at + ": a '" + keyword + "' needs a plain pedal under its feet (at most " +
                              std::to_string(static_cast<int>(kMaxMonsterDrop)) + " px below) to patrol");
    }
    if (kind.followsPath) {
        // Its waypoints are numbered 1 to N, and the path stays over the section's width.
        std::vector<long long> numbers;
        for (const vexa::Node* child : node->getChildren()) {
            const long long n = waypointNumber(child->getName());
            // Other children, such as the keyword node, are not waypoints and must not count in
            // the numbering.
            if (n < 0) continue;
            numbers.push_back(n);
            const vexa::Vec2 p = inSpaceOf(sectionNode, node, child->getPosition());
            if (p.x < 0.0f || p.x > width)
                problem(path,
                        at + ": its waypoint '" + child->getName() + "' lies outside the section's width");
        }
        // Children may come in any order in the layout, so the numbers are sorted before they are
        // compared with their places.
        std::sort(numbers.begin(), numbers.end());
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            // After sorting, the entry at index i must be i + 1. For 1, 2, 4 the third entry fails
            // (4, not 3); for 1, 1, 2 the second does; a path that begins at movePos_0 fails at
            // once. One message covers the whole list.
            if (numbers[i] == static_cast<long long>(i) + 1) continue;
            problem(path, at + ": its waypoints must be numbered movePos_1 to movePos_" +
                              std::to_string(numbers.size()) + " without gaps or repeats");
            break;
        }
    }
    if (feet.x < 0.0f || feet.x > width)
        problem(path, at + ": the monster stands outside the section's width");
    // Built even after the placement problems above, so a monster that is both misplaced and
    // unbuildable shows both in one run.
    vexa::RefPtr<CMonster> made(CMonsterMgr::getInstance()->createMonster(node));
    if (!made) problem(path, at + ": the '" + keyword + "' monster cannot be built");
    return true;
}

void ContentChecker::checkTree(const std::string& resDir) {
    namespace fs = std::filesystem;
    // The calls that take ec report errors through it and do not throw, so one unreadable entry
    // does not end the whole run.
    std::error_code ec;
    std::vector<std::string> levels, sections;
    for (const char* dir : {"map", "mapSection"}) {
        const fs::path base = fs::path(resDir) / dir;
        // A folder that is not there is skipped without a problem.
        if (!fs::is_directory(base, ec)) continue;
        for (auto it = fs::recursive_directory_iterator(base, ec); it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (ec || !it->is_regular_file(ec)) continue;
            // Relative to the content root and with forward slashes on every platform. Levels name
            // their sections in the same form, which lets the search in _checkedSections match.
            const std::string rel = fs::relative(it->path(), resDir, ec).generic_string();
            // The award maps of the endless mode are checked with the endless map that names them.
            if (it->path().extension() == ".gmap" && rel.rfind("map/endless/", 0) != 0) levels.push_back(rel);
            // Block layouts (mapSection/block/, and mapSection/BLOCK/ where the thorn ball lives)
            // are checked as the blocks of the sections that import them.
            if (it->path().extension() == ".csb" && rel.rfind("mapSection/block/", 0) != 0 &&
                rel.rfind("mapSection/BLOCK/", 0) != 0)
                sections.push_back(rel);
        }
    }
    // Directory order is not defined, so sorting gives the same report on every machine.
    std::sort(levels.begin(), levels.end());
    std::sort(sections.begin(), sections.end());
    // Levels come first because each one also checks the sections it names. The loop after this
    // picks up only those no level has used.
    for (const std::string& level : levels)
        checkLevel(level);
    for (const std::string& section : sections)
        if (std::find(_checkedSections.begin(), _checkedSections.end(), section) == _checkedSections.end())
            checkSection(section);
    checkLevelTable(CGameRecordDataMgr::kLevelsFile);
    checkRankFile(CGameRecordDataMgr::kRankFile);
}

bool ContentChecker::checkLevelTable(const std::string& path) {
    const std::size_t before = _problems.size();
    vexa::FileUtils* fu = vexa::FileUtils::getInstance();
    vexa::ValueVector chapters;
    std::string error;
    // Tested apart from reading, so that a missing table and a malformed one get different
    // messages.
    if (!fu->isFileExist(path)) {
        problem(path, "does not exist (the chapters and their levels)");
        return false;
    }
    if (!fu->loadValueVectorFromFile(path, chapters, &error)) {
        problem(path, "does not read as a property list with an array root (" + error + ")");
        return false;
    }
    if (chapters.empty()) problem(path, "lists no chapter");
    int stars = 0; // the most stars the chapters so far can give
    // Spans all chapters, so a level name must be unique in the whole table.
    std::set<std::string> names;
    for (std::size_t c = 0; c < chapters.size(); ++c) {
        const std::string at = "chapter entry " + std::to_string(c + 1);
        if (chapters[c].getType() != vexa::Value::Type::MAP) {
            problem(path, at + " is not a dict");
            continue;
        }
        const vexa::ValueMap& chapter = chapters[c].asValueMap();
        const vexa::Value& number = vexa::valueForKey(chapter, "bLevelNumber");
        const vexa::Value& need = vexa::valueForKey(chapter, "needStarNum");
        const vexa::Value& maps = vexa::valueForKey(chapter, "maps");
        // The number must match the entry's place: the first entry is 1, the second 2. An entry
        // that fails is skipped whole and adds no stars to the sum.
        if (!number.isInteger() || number.asInt() != static_cast<int>(c) + 1) {
            problem(path, at + ": \"bLevelNumber\" must be " + std::to_string(c + 1) +
                              " (chapters are numbered from 1 in order)");
            continue;
        }
        const int no = number.asInt();
        if (maps.getType() != vexa::Value::Type::MAP || maps.asValueMap().empty()) {
            problem(path, at + ": \"maps\" must be a dict of levels");
            continue;
        }
        std::vector<std::string> missing;
        // A set for this chapter alone: a repeated number takes no second place, which the test
        // for gaps after the loop relies on.
        std::set<int> numbers;
        for (const auto& [key, entry] : maps.asValueMap()) {
            const std::string where = at + ", level \"" + key + "\"";
            if (entry.getType() != vexa::Value::Type::MAP) {
                problem(path, where + " is not a dict");
                continue;
            }
            const vexa::ValueMap& level = entry.asValueMap();
            const std::string name = vexa::valueForKey(level, "levelName").asString();
            const std::size_t dash = name.find('-');
            // The first character that is not a digit must be the dash, and only digits may follow
            // it. "12-3" passes; "1a-3" stops at the 'a', "-3" has no chapter and "12-" has no
            // level.
            const bool digits = dash != std::string::npos && dash > 0 && dash + 1 < name.size() &&
                                name.find_first_not_of("0123456789", dash + 1) == std::string::npos &&
                                name.find_first_not_of("0123456789") == dash;
            if (!digits || wholeNumber(name.substr(0, dash)) != no) {
                problem(path,
                        where + ": \"levelName\" must be " + std::to_string(no) + "-N (is \"" + name + "\")");
                continue;
            }
            // A repeated name is reported, but the entry's other keys are still checked.
            if (!names.insert(name).second) problem(path, where + ": the level " + name + " is listed twice");
            numbers.insert(wholeNumber(name.substr(dash + 1)));
            const vexa::Value& award = vexa::valueForKey(level, "awardLevel");
            if (award.getType() != vexa::Value::Type::BOOLEAN)
                problem(path, where + ": \"awardLevel\" must be true or false");
            const std::string file = vexa::valueForKey(level, "mapPath").asString();
            if (file.empty()) {
                problem(path, where + ": \"mapPath\" names no level file");
                continue;
            }
            if (!fu->isFileExist(file)) {
                // A listed level whose file is not there yet is not a problem. Its name is kept
                // for a note, and the comparisons with the file are skipped.
                missing.push_back(name);
                continue;
            }
            // The table repeats two facts from the level file, its name and whether it is an award
            // level. Both are compared so the two places cannot drift apart.
            const vexa::ValueMap desc = fu->getValueMapFromFile(file);
            const std::string fileName = vexa::valueForKey(desc, "levelName").asString();
            if (fileName != name)
                problem(path, where + ": '" + file + "' is the level \"" + fileName + "\", not " + name);
            if (vexa::valueForKey(desc, "awardLevel").asBool() != award.asBool())
                problem(path, where + ": \"awardLevel\" differs from the one in '" + file + "'");
        }
        // The numbers are distinct, so starting at 1 and ending at their count leaves no room for
        // a gap. 1, 2, 4 is a set of three that ends at 4 and is reported.
        if (!numbers.empty() &&
            (*numbers.begin() != 1 || *numbers.rbegin() != static_cast<int>(numbers.size())))
            problem(path, at + ": the levels must be numbered 1 to " + std::to_string(numbers.size()));
        // Three stars a level, added before the test, so a chapter may count on its own levels.
        // With 10 levels in chapter 1 and 12 in chapter 2, the second may ask for at most 66.
        stars += 3 * static_cast<int>(maps.asValueMap().size());
        if (!need.isInteger() || need.asInt() < 0) {
            problem(path, at + ": \"needStarNum\" must be a whole number of at least 0");
        } else if (no == 1 && need.asInt() != 0) {
            problem(path, at + ": the first chapter must need 0 stars (else no level can be played)");
        } else if (need.asInt() > stars) {
            problem(path, at + ": \"needStarNum\" " + std::to_string(need.asInt()) + " is more than the " +
                              std::to_string(stars) + " stars its levels and those before can give");
        }
        if (!missing.empty()) {
            // Sorted by the number after the dash, as text order would put "1-10" ahead of "1-9".
            std::sort(missing.begin(), missing.end(), [](const std::string& a, const std::string& b) {
                return wholeNumber(a.substr(a.find('-') + 1)) < wholeNumber(b.substr(b.find('-') + 1));
            });
            std::string line = path + ": chapter " + std::to_string(no) + ": not built yet:";
            for (std::size_t i = 0; i < missing.size(); ++i)
                line += (i ? ", " : " ") + missing[i];
            // A note and not a problem, so unbuilt levels leave the return value alone.
            _notes.push_back(line);
        }
    }
    return _problems.size() == before;
}

bool ContentChecker::checkRankFile(const std::string& path) {
    const std::size_t before = _problems.size();
    vexa::ValueMap rank;
    std::string error;
    if (!vexa::FileUtils::getInstance()->loadValueMapFromFile(path, rank, &error)) {
        problem(path, "does not read as a property list with a dict root (" + error + ")");
        return false;
    }
    const vexa::Value& m = vexa::valueForKey(rank, "maxNpcImg");
    // A missing key is refused as well, as it is no whole number.
    if (!m.isInteger() || m.asInt() < CGameRecordDataMgr::kRivalPortraitCount)
        problem(path, "\"maxNpcImg\" must be a whole number of at least " +
                          std::to_string(CGameRecordDataMgr::kRivalPortraitCount) +
                          " (one portrait a ranking row)");
    return _problems.size() == before;
}

void ContentChecker::checkSounds() {
    vexa::FileUtils* files = vexa::FileUtils::getInstance();
    // The search paths are global to the file utilities, so the caller's are kept and set again
    // after the loop. The loop has no early return that would leave these two in place.
    const std::vector<std::string> kept = files->getSearchPaths();
    files->setSearchPaths({"ogg/", "mp3/"});
    for (const GameSound& sound : kGameSounds) {
        ++_sounds;
        const std::string name(sound.file);
        // Gives the real path on disk, needed because the header is read with a plain stream; an
        // empty one means neither folder has the file.
        const std::string path = files->fullPathForFilename(name);
        if (path.empty()) {
            problem("ogg/" + name, "missing (the game plays this sound)");
            continue;
        }
        // An Ogg stream whose first packet, alone on the first page, is Vorbis's identification.
        std::ifstream in(path, std::ios::binary);
        // 35 bytes reach just past the signature. An Ogg page header takes 27 bytes, a single
        // packet adds one byte of segment table, and at offset 28 come the packet type 1 and the
        // six letters "vorbis".
        char head[35] = {};
        in.read(head, sizeof head);
        // A file shorter than that fails by its byte count before the contents are compared. The
        // hex escape ends at the 'v', which is no hex digit, so the text has the seven bytes asked
        // for.
        if (in.gcount() < static_cast<std::streamsize>(sizeof head) || std::string(head, 4) != "OggS" ||
            std::string(head + 28, 7) != "\x01vorbis")
            problem("ogg/" + name, "not an Ogg Vorbis file");
    }
    files->setSearchPaths(kept);
}

void ContentChecker::checkDialogs(std::span<const DialogTypeRow> rows) {
    vexa::FileUtils* files = vexa::FileUtils::getInstance();
    const std::vector<std::string> kept = files->getSearchPaths();
    for (const DialogTypeRow& row : rows) {
        // Dialogs without a built class are neither checked nor counted.
        if (!row.isBuilt()) continue;
        ++_dialogs;
        // Where the game finds the layout: the content root, then its search paths in order.
        files->setSearchPaths({});
        // The search paths were just emptied, also of what the last round set, so each test here
        // looks at one exact place under the content root.
        std::string layout;
        if (files->isFileExist(row.layoutFile)) layout = row.layoutFile;
        // The test for an empty layout makes the first match win, so a file in an earlier folder
        // hides one of the same name in a later one.
        for (const char* dir : CGameApp::kSearchPaths)
            if (layout.empty() && files->isFileExist(std::string(dir) + row.layoutFile))
                layout = std::string(dir) + row.layoutFile;
        if (layout.empty()) {
            problem(std::string("ui/") + row.layoutFile,
                    std::string("missing (the layout of ") + row.className + ")");
            continue;
        }
        // The layout's own references must resolve as they do in the game, so the game's paths are
        // set before its files are looked up.
        files->setSearchPaths(
            std::vector<std::string>(std::begin(CGameApp::kSearchPaths), std::end(CGameApp::kSearchPaths)));
        const std::size_t before = _problems.size();
        std::vector<std::string> visited;
        checkLayoutFiles(layout, layout, visited);
        // A dialog with missing files is not built. This compares against the count for this row,
        // so problems of earlier dialogs do not matter.
        if (_problems.size() != before) continue;
        vexa::Node* root = vexa::ui::LayoutReader::getInstance()->createNode(layout);
        if (!root) {
            problem(layout, "does not load as a layout");
            continue;
        }
        // A node the class looks up but the layout lacks is reported here by name, together with
        // the class that needs it.
        for (const char* name : row.layoutNames)
            if (!vexa::ui::Helper::seekNodeByName(root, name))
                problem(layout,
                        std::string("has no node '") + name + "' (" + row.className + " looks it up)");
    }
    // Every skipped row goes on with the loop and none leaves the function, so the caller's paths
    // come back in each case.
    files->setSearchPaths(kept);
}

} // namespace contentcheck
