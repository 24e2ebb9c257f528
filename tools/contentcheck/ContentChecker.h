#pragma once
// ContentChecker: validates the levels and section layouts the game ships, reading them the way
// the game does (through FileUtils, whose resource root the caller sets, and the layout loader).
// A level must read, name only files that exist, describe its size, layers and sections and
// result conditions in forms the game understands, and build into a world; a section layout
// must load, have a size, use only known block and monster keywords, give every block the nodes
// its class looks up and every monster what its kind needs (its children and skeleton, a plain
// pedal under a walker's feet, a glow-worm's waypoints numbered 1 to N over the section); the
// side walls and cloud band a layer names must have the nodes their builders look up; the level
// table must list the chapters in a form the menus and the record read, and the ranking file
// must offer enough rival portraits; every built dialog's layout must have the nodes its class
// looks up; every sound of the game's sound table must exist where the
// game looks for it and be Ogg Vorbis. Each problem is one line "PATH: what"; levels the table
// names that are not built yet are notes, not problems. Needs a director with a view (the world
// reads the window size); creates no physics space.

#include "tools/contentcheck/ClimbModel.h"

#include "game/ui/DialogTypes.h"

#include "engine/base/Value.h"
#include "engine/base/Vec2.h"

#include <set>
#include <span>
#include <string>
#include <vector>

class CBaseMapBlock;
class CBlock_Item;
class CBlockGroup;

namespace vexa {
class Node;
}

namespace contentcheck {

/** The ledges of one section's layout node (the blocks the player lands on, also inside groups
 *  and carriers, at rest; start with parent = sectionNode), offset by the section's place in its
 *  layer. */
void collectLedges(const vexa::Node* sectionNode, const vexa::Node* parent, const std::string& file,
                   int layer, const vexa::Vec2& offset, std::vector<ClimbLedge>& out);
/** The problem text of a failed climb: the first ledge out of reach by its section file, name
 *  and position, or the goal (goalName) above the highest ledge reached. */
std::string climbFailure(const ClimbModel& model, const ClimbModel::Result& r, const std::string& goalName);

class ContentChecker {
public:
    /** Checks one level file (a content path such as "map/level_1-1.gmap") and every section
     *  it names (each section once per checker). True when no problem was found. */
    bool checkLevel(const std::string& path);
    /** Checks one section layout (a content path such as "mapSection/sec_1_start.csb"). */
    bool checkSection(const std::string& path);
    /** Every "*.gmap" under resDir/map and every "*.csb" under resDir/mapSection (block layouts
     *  under mapSection/block and mapSection/BLOCK are checked as blocks of the sections that
     *  import them), the level table and the ranking file. */
    void checkTree(const std::string& resDir);
    /** Every sound of the game's sound table, found as the game finds it (the content root,
     *  then the search paths "ogg/" and "mp3/"), is an Ogg Vorbis file. */
    void checkSounds();
    /** The level table (a content path, "levels" in the game): chapters numbered from 1 with
     *  "needStarNum" and their "maps"; each level with a chapter-level "levelName" of its
     *  chapter, a boolean "awardLevel" and a "mapPath". A level file that exists must carry
     *  the same name and award flag; one that does not is noted as not built yet. */
    bool checkLevelTable(const std::string& path);
    /** The ranking file ("gadata/config/rank.con"): a dict whose integer "maxNpcImg" offers at
     *  least one portrait for each of the ten ranking rows. */
    bool checkRankFile(const std::string& path);

    /** The layout of every built dialog of rows (the dialog table), found through the game's
     *  search paths as the game finds it: it loads, names only files that exist, and has every
     *  node its class looks up (the row's layout names). */
    void checkDialogs(std::span<const DialogTypeRow> rows);

    /** Adds a problem found elsewhere (the configuration files): "PATH: what". */
    void addProblem(const std::string& path, const std::string& what) { problem(path, what); }
    const std::vector<std::string>& getProblems() const { return _problems; }
    /** How far above its pedal's top a walking monster may stand (it falls onto it). */
    static constexpr float kMaxMonsterDrop = 120.0f;
    /** Lines about content that is not there yet but is no fault (levels not built yet). */
    const std::vector<std::string>& getNotes() const { return _notes; }
    int getLevelCount() const { return _levels; }
    int getSectionCount() const { return _sections; }
    int getSoundCount() const { return _sounds; }
    /** The role whose jump and fall figures the climb check uses. */
    static constexpr int kClimbRole = 1;
    int getDialogCount() const { return _dialogs; }

private:
    void problem(const std::string& path, const std::string& what);
    void checkLevelKeys(const std::string& path, const vexa::ValueMap& desc);
    /** An endless map (ContentChecker_endless.cpp): its layers, the stage table (every stage
     *  number, every chapter at every stage number, each entry's candidates), the scenery of
     *  every chapter and the award maps. */
    void checkEndlessKeys(const std::string& path, const vexa::ValueMap& desc);
    /** One stage entry; its chapter (0 when it names none). */
    int checkStageEntry(const std::string& path, const std::string& at, const vexa::ValueMap& entry,
                        int layers);
    /** An award map an "awardStage" candidate names: a first layer of existing sections. */
    void checkAwardMap(const std::string& path, const std::string& where, const std::string& file);
    void checkResultConditions(const std::string& path, const vexa::Value& list);
    /** The level climbs from its start to its goal (the first height condition, else its
     *  highest ledge) with role 1's jump and fall figures (ClimbModel); the first unreachable
     *  ledge is the problem, by its section file and position. */
    void checkClimb(const std::string& path, const vexa::ValueMap& desc);
    /** Role 1's figures for a climb of desc; false (a problem) when the role is missing. */
    bool climbFigures(const std::string& path, const vexa::ValueMap& desc, ClimbFigures& f);
    /** The endless map's climb (ContentChecker_endless.cpp): every section a stage entry may
     *  place, stacked on a floor, climbs to its top, and every pair the drawing may place one
     *  above the other climbs from the lower one's floor to the upper one's top. */
    void checkEndlessClimb(const std::string& path, const vexa::ValueMap& desc);
    /** A layer's side walls (both or neither, each with the nodes the wall builder looks up,
     *  and the chapter's wall sheet) and its cloud element (with its "cloudArm"). */
    void checkLayerScenery(const std::string& path, const std::string& where, const vexa::ValueMap& layer,
                           const std::string& chapter);
    /** A layout a level names for its scenery: it exists, loads, names only files that exist and
     *  has the nodes named; each layout once per checker, and never again as a section. */
    void checkNamedLayout(const std::string& path, const std::string& where, const std::string& layout,
                          const std::vector<std::string>& names, bool needsHeight);
    void checkFile(const std::string& owner, const std::string& what, const std::string& file);
    /** The timed blocks' own rules: a carrier moves and its ledge's path stays over the
     *  section, a blinker is shown some of the time, a rock trigger has its rock. */
    void checkTimedBlock(const std::string& path, const std::string& at, CBaseMapBlock* block,
                         const vexa::Node* sectionNode);
    /** The files layout names exist, also those of the layouts it imports. */
    void checkLayoutFiles(const std::string& owner, const std::string& layout,
                          std::vector<std::string>& visited);
    /** An item box in shipped content reads every spawn entry and has something to give. */
    void checkItemBox(const std::string& path, const std::string& at, const vexa::Node* node,
                      const CBlock_Item* box);
    /** A boss description ("boss" of a level or an endless stage) at where in path: a known
     *  "bossType", an "initPos", a skeleton with every hit area, animation and event of its
     *  class (once per skeleton), and a boss that can be built. */
    void checkBoss(const std::string& path, const std::string& where, const vexa::Value& desc);
    /** A node of a section (group: the block group it is in, or null) checked as a monster;
     *  false when its keyword is no monster's. at names it in messages. */
    bool checkMonster(const std::string& path, const std::string& at, vexa::Node* node,
                      vexa::Node* sectionNode, const CBlockGroup* group);

    std::vector<std::string> _problems;
    std::vector<std::string> _notes;
    std::vector<std::string> _checkedSections;
    std::vector<std::string> _checkedAwardMaps;
    std::set<std::string> _checkedSkeletons;
    int _levels = 0;
    int _sections = 0;
    int _sounds = 0;
    int _dialogs = 0;
};

} // namespace contentcheck
