// ContentChecker: the endless map (level "type" 2), the award maps it names and the climb of its
// stage entries.

#include "tools/contentcheck/ContentChecker.h"

#include "game/world/CGameWorld_Endless.h"

#include "engine/io/FileUtils.h"
#include "engine/scene/Node.h"
#include "engine/ui/LayoutReader.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace contentcheck {

namespace {

bool isMap(const vexa::Value& v) {
    return v.getType() == vexa::Value::Type::MAP;
}

bool isArray(const vexa::Value& v) {
    return v.getType() == vexa::Value::Type::VECTOR;
}

// Rounds to the nearest whole number for message text, so 1279.6 reads "1280". The comparisons
// themselves use the unrounded floats.
std::string whole(float v) {
    return std::to_string(static_cast<int>(std::lround(v)));
}

/** One section's ledges at its foot (layer 0, moved when placed) and its height. */
struct SectionShape {
    // Stays false when the file name is empty, there is no reader or the layout does not load. A
    // candidate with such a part is left out of the climb.
    bool loaded = false;
    // Content height of the layout's root node: the amount the stack rises by when this section is
    // the part that grows.
    float height = 0.0f;
    // Measured from the section's own foot. climbStack shifts copies of these, so the cached ones
    // must stay unplaced.
    std::vector<ClimbLedge> ledges;
};

/** One candidate of a stage entry as the world places it: its sections on the placement layer
 *  (and, for a door, the section beyond on the door's far layer), and the height it adds. */
struct Placement {
    // More than message text: the label is also the key in the climbed, failed and told sets, so
    // candidates with equal labels count as the same one across all stages.
    std::string label;
    int requireLayer = 0; // 0: any placement layer
    int toLayer = 0;      // 0: stays on the placement layer
    struct Part {
        std::string file;
        bool beyond = false; // on the far layer
    };
    // A plain section has one part. A door has two, the door first and the section beyond second,
    // and both stand at the same foot height.
    std::vector<Part> parts;
    /** The part whose height the stack grows by. */
    std::size_t grows = 0;
};

} // namespace

// Works through the table entry by entry: gathers the candidates whose layouts load, climbs each
// alone, then each allowed pair. Pairs are enough because a taller stack is a chain of such steps.
// Malformed data is passed over in silence here, since checkEndlessKeys is what reports it.
void ContentChecker::checkEndlessClimb(const std::string& path, const vexa::ValueMap& desc) {
    ClimbFigures f;
    // climbFigures has already recorded the problem when it returns false, so nothing is added
    // here.
    if (!climbFigures(path, desc, f)) return;
    const ClimbModel model(f);
    const vexa::Value& mapData = vexa::valueForKey(desc, "mapData");
    // A missing or wrongly typed "mapData" counts as 0 layers, which the test below turns into an
    // early return.
    const int layers = isArray(mapData) ? static_cast<int>(mapData.asValueVector().size()) : 0;
    const vexa::ValueMap& size = vexa::valueForKey(desc, "mapSize").asValueMap();
    const float width = vexa::valueForKey(size, "mWidth").asFloat();
    const vexa::Value& table = vexa::valueForKey(desc, "randSectionPathInfo");
    if (layers < 1 || !isMap(table)) return;

    // Shared by all stages, so a layout named by many entries is loaded once. A std::map keeps
    // references to its elements valid while others are added, which the references returned by
    // shapeOf rely on.
    std::map<std::string, SectionShape> shapes;
    vexa::ui::LayoutReader* reader = vexa::ui::LayoutReader::getInstance();
    auto shapeOf = [&](const std::string& file) -> const SectionShape& {
        auto it = shapes.find(file);
        if (it != shapes.end()) return it->second;
        SectionShape shape;
        // The node is needed only long enough to take its height and ledges; the cache keeps those
        // and not the node.
        vexa::RefPtr<vexa::Node> node(reader && !file.empty() ? reader->createNode(file) : nullptr);
        if (node) {
            shape.loaded = true;
            shape.height = node->getContentSize().height;
            collectLedges(node.get(), node.get(), file, 0, vexa::Vec2(), shape.ledges);
        }
        // A failed load is stored too, with loaded false, so the same bad file is not tried again
        // for each entry that names it.
        return shapes.emplace(file, std::move(shape)).first->second;
    };

    // Problems told once: the same ledge out of reach after several sections is one fault of
    // the upper section (the first pair that shows it names it).
    std::set<std::string> told;
    // Holds "label@layer" for a candidate alone and "label@layer|upper label" for a pair. It
    // outlives the entry, so a section used in stages 1 and 7 is climbed once and a problem names
    // stage 1.
    std::set<std::string> climbed; // placements and pairs already climbed
    // Holds the same "label@layer" keys. Being kept across entries, it still bars a failed
    // candidate from the pairs of a later stage, where its own climb is not repeated.
    std::set<std::string> failed;  // placements that do not climb on their own
    for (int n = 1; n <= CGameWorld_Endless::kLastStage; ++n) {
        const vexa::Value& entries = vexa::valueForKey(table.asValueMap(), std::to_string(n));
        if (!isArray(entries)) continue;
        int entryNo = 0;
        for (const vexa::Value& entry : entries.asValueVector()) {
            // Counted before anything is skipped, so the number in a message is the entry's place
            // in the table, matching the numbering of checkEndlessKeys.
            ++entryNo;
            // An award stage is flown through by the award sprint: nothing there is climbed.
            if (!isMap(entry) ||
                CGameWorld_Endless::stageTypeOf(entry.asValueMap()) == CGameWorld_Endless::STAGE_AWARD)
                continue;
            const vexa::Value& pathArr = vexa::valueForKey(entry.asValueMap(), "pathArr");
            if (!isArray(pathArr)) continue;
            // Made anew for each entry, because pairs are formed only within one "pathArr". The
            // stacks below hold pointers to its elements, so nothing may be added once the climbs
            // begin.
            std::vector<Placement> pieces;
            bool stale = false; // a door without "requireLayerNo": placing and drawing layers part
            for (const vexa::Value& piece : pathArr.asValueVector()) {
                Placement p;
                if (piece.getType() == vexa::Value::Type::STRING) {
                    p.label = piece.asString();
                    p.parts.push_back({piece.asString(), false});
                } else if (isMap(piece) &&
                           vexa::valueForKey(piece.asValueMap(), "type").asString() == "convertLayer") {
                    const vexa::ValueMap& m = piece.asValueMap();
                    p.requireLayer = vexa::valueForKey(m, "requireLayerNo").asInt();
                    p.toLayer = vexa::valueForKey(m, "toLayer").asInt();
                    // With 3 layers, a "toLayer" of 0 or 4 drops the door here. This comes before
                    // the stale flag is set, so a door that places nothing does not loosen the
                    // layer rule for the others.
                    if (p.toLayer < 1 || p.toLayer > layers) continue; // placed as nothing
                    // Set before the layouts are loaded, so a door that fails to load still
                    // affects which layers the entry's other candidates are tried on.
                    if (!m.count("requireLayerNo")) stale = true;
                    const std::string door = vexa::valueForKey(m, "cBlockMapPath").asString();
                    const std::string beyond = vexa::valueForKey(m, "jBlockMapPath").asString();
                    // The target layer and the far section are part of the label, so two doors
                    // sharing a door layout but leading elsewhere keep separate keys.
                    p.label = door + " (the door to layer " + std::to_string(p.toLayer) + ", beyond it " +
                              beyond + ")";
                    p.parts.push_back({door, false});
                    p.parts.push_back({beyond, true});
                    // The stack rises by the section beyond, not by the door: with a door 640 high
                    // and a far section 1280 high, the next candidate starts 1280 up.
                    p.grows = 1;
                } else {
                    // Award stages and dicts of other types contribute nothing to climb.
                    continue;
                }
                bool loads = true;
                for (const Placement::Part& part : p.parts)
                    loads = loads && shapeOf(part.file).loaded;
                // A candidate is kept only when all its parts loaded; a door without its far
                // section would give a false result.
                if (loads) pieces.push_back(std::move(p));
            }
            // Whether the drawing may place p on placement layer `layer`.
            auto placeable = [stale](const Placement& p, int layer) {
                // A candidate that requires layer 2 is tried on layer 2 only, unless the entry is
                // stale, when it is tried on every layer. The flag is captured by value, so this
                // must come after the loop that sets it.
                return p.requireLayer == 0 || stale || p.requireLayer == layer;
            };
            // The layer the player is on after this candidate, and so the one the next candidate
            // is placed on: a door to layer 2 gives 2 from any layer, a plain section keeps its
            // own.
            auto outLayer = [](const Placement& p, int layer) { return p.toLayer ? p.toLayer : layer; };

            // Stacks the placements (each on its layer) from a floor and climbs to the top.
            auto climbStack = [&](const std::vector<std::pair<const Placement*, int>>& stack) {
                std::vector<ClimbLedge> ledges;
                // Height of the current placement's foot above the floor.
                float y = 0.0f;
                for (const auto& [p, layer] : stack) {
                    for (const Placement::Part& part : p->parts)
                        for (ClimbLedge l : shapeOf(part.file).ledges) {
                            // l is a copy, so the cached ledge keeps layer 0. The far part of a
                            // door goes to the door's target layer, everything else to the
                            // placement layer.
                            l.layer = part.beyond ? p->toLayer : layer;
                            // From section height to stack height: a ledge at 300 in a section
                            // placed above one 1280 high ends up at 1580.
                            l.top += y;
                            ledges.push_back(l);
                        }
                    // Done after all parts are added, so that a door and the section beyond it
                    // share one foot height.
                    y += shapeOf(p->parts[p->grows].file).height;
                }
                // The start is a ledge across the whole map width on the first placement's layer,
                // so a climb never fails for want of a place to stand below.
                ClimbLedge floor;
                floor.layer = stack.front().second;
                floor.name = "the floor under " + stack.front().first->label;
                floor.left = 0.0f;
                floor.right = width;
                // The stage is complete when the player's feet come this far below the top.
                const float goal = y - CGameWorld_Endless::kStageEndMargin;
                return model.climb(floor, ledges, goal);
            };

            const std::string at = "stage " + std::to_string(n) + ", entry " + std::to_string(entryNo);
            // The goal is passed in for the message alone. It must follow the same sum as in
            // climbStack, the heights less the end margin, or the text would name a height that
            // was not tested.
            auto report = [&](const std::string& what, const Placement& top, const ClimbModel::Result& r,
                              float goal) {
                const std::string text = climbFailure(model, r, "the top of the stack at " + whole(goal));
                // One fault per ledge out of reach, and one per section whose top is.
                const std::string key =
                    r.blocked ? r.blocked->section + "/" + r.blocked->name : "the top of " + top.label;
                // The key leaves out the lower section, so a ledge that fails above three
                // different sections gives one line, naming the first pair. Ledges of one section
                // that share a name share a line too.
                if (told.insert(key).second) problem(path, at + ": " + what + ": " + text);
            };
            auto heightOf = [&](const Placement& p) { return shapeOf(p.parts[p.grows].file).height; };
            // Each candidate on its own, from a floor at its foot to its top (a stage may end
            // with it); one that fails so is not climbed again below another.
            for (const Placement& a : pieces)
                for (int layer = 1; layer <= layers; ++layer) {
                    if (!placeable(a, layer)) continue;
                    const std::string id = a.label + "@" + std::to_string(layer);
                    // insert tells whether the key is new. A candidate met again in a later entry
                    // is skipped, and its earlier verdict stands in the failed set.
                    const bool fresh = climbed.insert(id).second;
                    if (!fresh) continue;
                    const ClimbModel::Result r = climbStack({{&a, layer}});
                    if (r.climbable) continue;
                    // Only the lower place of a pair is barred by this. The candidate may still be
                    // climbed as the upper one, where the told set holds back a repeat of the same
                    // fault.
                    failed.insert(id);
                    report(a.label + ", on a floor", a, r, heightOf(a) - CGameWorld_Endless::kStageEndMargin);
                }
            // Every candidate the drawing may place next above it, from the lower one's floor to
            // the upper one's top: the step from one section into the next.
            for (const Placement& a : pieces)
                for (int layer = 1; layer <= layers; ++layer) {
                    const std::string id = a.label + "@" + std::to_string(layer);
                    if (!placeable(a, layer) || failed.count(id)) continue;
                    // For a door on layer 1 leading to layer 2, the candidates above are tried on
                    // layer 2, and those that require layer 1 drop out.
                    const int next = outLayer(a, layer);
                    for (const Placement& b : pieces) {
                        // Compares addresses, not labels: a section is not stacked on its own list
                        // item, but a file listed twice in "pathArr" is tried above itself.
                        if (&b == &a || !placeable(b, next)) continue;
                        // Recorded only after the layer tests, so a pair not allowed in this entry
                        // can still be climbed in another. The upper layer needs no place in the
                        // key, as the lower label and layer determine it.
                        if (!climbed.insert(id + "|" + b.label).second) continue;
                        const ClimbModel::Result r = climbStack({{&a, layer}, {&b, next}});
                        if (!r.climbable)
                            report(b.label + ", above " + a.label, b, r,
                                   heightOf(a) + heightOf(b) - CGameWorld_Endless::kStageEndMargin);
                    }
                }
        }
    }
}

// Reports and carries on where it can, so one run lists many faults. The layer count found first
// is what the stage entries are checked against, and the chapters they return decide which scenery
// is checked last.
void ContentChecker::checkEndlessKeys(const std::string& path, const vexa::ValueMap& desc) {
    if (vexa::valueForKey(desc, "levelName").asString() != "0-0")
        problem(path, "an endless map's \"levelName\" must be \"0-0\"");
    const vexa::Value& size = vexa::valueForKey(desc, "mapSize");
    // The form !(x > 0) also refuses a value that is not a number, which x <= 0 would let through.
    if (!isMap(size) || !(vexa::valueForKey(size.asValueMap(), "mWidth").asFloat() > 0.0f) ||
        !(vexa::valueForKey(size.asValueMap(), "mHeight").asFloat() > 0.0f))
        problem(path, "\"mapSize\" needs a positive \"mWidth\" and \"mHeight\"");
    // The endless run starts on the ground of chapter 0 (its level name), whatever stage follows.
    checkFile(path, "the endless ground picture", "mapSection/res/img/0/ground.png");

    const vexa::Value& mapData = vexa::valueForKey(desc, "mapData");
    // Stays 0 without a usable "mapData"; every layer number a candidate names is then reported as
    // well.
    int layers = 0;
    if (!isArray(mapData) || mapData.asValueVector().empty()) {
        problem(path, "\"mapData\" is missing or has no layer");
    } else {
        for (const vexa::Value& layer : mapData.asValueVector()) {
            // Counted before the type test, so an item that is not a dict still takes up its
            // number and the layers after it keep theirs.
            const std::string where = "layer " + std::to_string(++layers);
            if (!isMap(layer)) {
                problem(path, where + " is not a dict");
                continue;
            }
            const vexa::Value& no = vexa::valueForKey(layer.asValueMap(), "layerNo");
            // The number may be left out. It is compared as a double so that 1.5 is not cut down
            // to 1 and accepted for the first layer.
            if (!no.isNull() && (!no.isNumber() || no.asDouble() != layers))
                problem(path, where + ": \"layerNo\" is " + no.asString() + ", not its place " +
                                  std::to_string(layers));
        }
    }

    // The stage table: every stage number has entries, and every chapter a stage uses has an
    // entry at every stage number (a run keeps its chapter for four stages; a stage number
    // without an entry of that chapter would leave the player waiting between stages for ever).
    const vexa::Value& table = vexa::valueForKey(desc, "randSectionPathInfo");
    // Without the table no chapter is known, so there is no scenery to look up and the check ends
    // here.
    if (!isMap(table)) {
        problem(path, "\"randSectionPathInfo\" is missing or not a dict");
        return;
    }
    std::map<int, std::set<int>> chaptersOfStage;
    std::set<int> chapters;
    std::set<int> missing; // stage numbers without any entry, told once
    for (int n = 1; n <= CGameWorld_Endless::kLastStage; ++n) {
        const std::string stage = "stage " + std::to_string(n);
        const vexa::Value& entries = vexa::valueForKey(table.asValueMap(), std::to_string(n));
        if (!isArray(entries) || entries.asValueVector().empty()) {
            problem(path, stage + " has no entry in \"randSectionPathInfo\"");
            missing.insert(n);
            continue;
        }
        int i = 0;
        for (const vexa::Value& entry : entries.asValueVector()) {
            const std::string at = stage + ", entry " + std::to_string(++i);
            if (!isMap(entry)) {
                problem(path, at + " is not a dict");
                continue;
            }
            const int chapter = checkStageEntry(path, at, entry.asValueMap(), layers);
            // An invalid chapter is already reported by checkStageEntry. Recording it would add a
            // demand for its entries at every stage and for its scenery.
            if (chapter > 0) {
                chaptersOfStage[n].insert(chapter);
                chapters.insert(chapter);
            }
        }
    }
    // If chapters 1 and 2 are in use and stage 5 has entries of chapter 1 only, this gives one
    // line, for chapter 2 at stage 5. Stages with no entries at all are left out, having been
    // reported above.
    for (int chapter : chapters)
        for (int n = 1; n <= CGameWorld_Endless::kLastStage; ++n)
            if (!missing.count(n) && !chaptersOfStage[n].count(chapter))
                problem(path, "stage " + std::to_string(n) + " has no entry of chapter " +
                                  std::to_string(chapter) +
                                  " (a run kept on that chapter would wait there for ever)");

    // The scenery of every chapter a stage plays in.
    const vexa::Value& bgInfo = vexa::valueForKey(desc, "bgInfo");
    if (!isMap(bgInfo)) {
        problem(path, "\"bgInfo\" is missing or not a dict");
        return;
    }
    for (int chapter : chapters) {
        const std::string at = "\"bgInfo\" of chapter " + std::to_string(chapter);
        const vexa::Value& bg = vexa::valueForKey(bgInfo.asValueMap(), std::to_string(chapter));
        if (!isMap(bg)) {
            problem(path, at + " is missing: its stages would keep the previous chapter's scenery");
            continue;
        }
        const std::string bgNode = vexa::valueForKey(bg.asValueMap(), "bgNodePath").asString();
        // A chapter that names no background is checked against the default layout.
        const std::string layout = bgNode.empty() ? "mapBg.csb" : bgNode;
        // An existing layout is searched for missing files of its own; for an absent one,
        // checkFile reports the layout itself.
        if (vexa::FileUtils::getInstance()->isFileExist(layout)) {
            std::vector<std::string> visited;
            checkLayoutFiles(path, layout, visited);
        } else {
            checkFile(path, at + ": the background layout", layout);
        }
        // The chapter's dict is handed over in place of a layer's, so its side walls and cloud
        // band follow the same rules as those of an ordinary level.
        checkLayerScenery(path, at, bg.asValueMap(), std::to_string(chapter));
        checkFile(path, at + ": the chapter's ground picture",
                  "mapSection/res/img/" + std::to_string(chapter) + "/ground.png");
    }
}

// Each rule is tested on its own, so an entry can give several lines. The chapter is returned even
// when the candidates are faulty, which spares the caller a second complaint that the stage lacks
// that chapter.
int ContentChecker::checkStageEntry(const std::string& path, const std::string& at,
                                    const vexa::ValueMap& entry, int layers) {
    const vexa::Value& levelNo = vexa::valueForKey(entry, "levelNo");
    // A value that is not a whole number, such as 2.5, becomes 0 and is reported rather than
    // rounded to a chapter.
    const int chapter = levelNo.isInteger() ? levelNo.asInt() : 0;
    if (chapter < 1) problem(path, at + ": \"levelNo\" must be a chapter number from 1");
    if (!vexa::valueForKey(entry, "ranNum").isInteger() || vexa::valueForKey(entry, "ranNum").asInt() < 1)
        problem(path, at + ": \"ranNum\" must be a whole number from 1");
    const std::string type = vexa::valueForKey(entry, "type").asString();
    // An entry without a "type" passes; only a text other than the three known ones is reported.
    if (!type.empty() && type != "base" && type != "award" && type != "boss")
        problem(path, at + ": \"type\" must be \"base\", \"award\" or \"boss\"");
    const vexa::Value& limit = vexa::valueForKey(entry, "limitTime");
    // The limit is optional, but when given it must be above 0; a limit of 0 is refused.
    if (!limit.isNull() && (!limit.isNumber() || !(limit.asFloat() > 0.0f)))
        problem(path, at + ": \"limitTime\" must be a positive number of seconds");
    if (type == "boss") {
        const vexa::Value& boss = vexa::valueForKey(entry, "boss");
        if (!isMap(boss) || !vexa::valueForKey(boss.asValueMap(), "bossType").isInteger())
            problem(path, at + ": a boss stage needs a \"boss\" dict with a \"bossType\"");
    }
    const vexa::Value& pathArr = vexa::valueForKey(entry, "pathArr");
    if (!isArray(pathArr) || pathArr.asValueVector().empty()) {
        problem(path, at + ": \"pathArr\" is missing or empty");
        return chapter;
    }
    // Layers are numbered from 1, so with 3 layers 1 to 3 pass and 0 and 4 do not.
    auto layerNamed = [layers](const vexa::Value& v) {
        return v.isInteger() && v.asInt() >= 1 && v.asInt() <= layers;
    };
    // Reports a missing file under the candidate that names it, each time. The contents are
    // checked only if the section is not yet in _checkedSections, so faults inside a shared
    // section are not repeated for each stage.
    auto section = [this, &path](const std::string& where, const std::string& file) {
        if (file.empty() || !vexa::FileUtils::getInstance()->isFileExist(file)) {
            problem(path, where + ": the section '" + file + "' does not exist");
            return;
        }
        if (std::find(_checkedSections.begin(), _checkedSections.end(), file) == _checkedSections.end())
            checkSection(file);
    };
    bool free = false; // a candidate that any placement layer takes
    int i = 0;
    for (const vexa::Value& piece : pathArr.asValueVector()) {
        const std::string where = at + ", candidate " + std::to_string(++i);
        if (piece.getType() == vexa::Value::Type::STRING) {
            section(where, piece.asString());
            // A bare path has no way to require a layer, so it fits whichever one the stage is on.
            free = true;
            continue;
        }
        if (!isMap(piece)) {
            problem(path, where + " is neither a section path nor a dict");
            continue;
        }
        const vexa::ValueMap& m = piece.asValueMap();
        const std::string kind = vexa::valueForKey(m, "type").asString();
        // Only a layer number that is present is judged; leaving it out means any layer.
        if (m.count("requireLayerNo") && !layerNamed(vexa::valueForKey(m, "requireLayerNo")))
            problem(path, where + ": \"requireLayerNo\" names no layer of the map");
        if (!m.count("requireLayerNo")) free = true;
        if (kind == "convertLayer") {
            if (!layerNamed(vexa::valueForKey(m, "toLayer")))
                problem(path, where + ": \"toLayer\" names no layer of the map (the door would add nothing)");
            // Both halves of a door are needed, so each is checked and named by its own key.
            section(where + " (\"cBlockMapPath\")", vexa::valueForKey(m, "cBlockMapPath").asString());
            section(where + " (\"jBlockMapPath\")", vexa::valueForKey(m, "jBlockMapPath").asString());
        } else if (kind == "awardStage") {
            checkAwardMap(path, where, vexa::valueForKey(m, "mapPath").asString());
        } else {
            problem(path, where + ": a candidate of \"type\" \"" + kind + "\" adds nothing");
        }
    }
    // One candidate without a required layer is enough. If both candidates of an entry require
    // layer 1 on a map of 2 layers, a stage played on layer 2 would get no section.
    if (!free)
        problem(path,
                at + ": every candidate requires a layer; on any other the stage would have no section");
    return chapter;
}

// Looks at the first layer only. Faults in reaching the map are told against the endless map that
// names it, faults in its contents against the award map's own path.
void ContentChecker::checkAwardMap(const std::string& path, const std::string& where,
                                   const std::string& file) {
    vexa::ValueMap award;
    std::string error;
    if (file.empty() || !vexa::FileUtils::getInstance()->isFileExist(file)) {
        problem(path, where + ": the award map '" + file + "' does not exist");
        return;
    }
    if (!vexa::FileUtils::getInstance()->loadValueMapFromFile(file, award, &error)) {
        problem(file, "does not read as a property list (" + error + ")");
        return;
    }
    // Comes after the existence and reading tests, so a map that cannot be read is reported for
    // every candidate naming it, while the contents of a good one are gone through once.
    if (std::find(_checkedAwardMaps.begin(), _checkedAwardMaps.end(), file) != _checkedAwardMaps.end())
        return;
    _checkedAwardMaps.push_back(file);
    const vexa::Value& mapData = vexa::valueForKey(award, "mapData");
    // This and the next reference may point into award, so award must stay alive and unchanged
    // until the loop below is done.
    const vexa::Value& first = isArray(mapData) && !mapData.asValueVector().empty()
                                   ? mapData.asValueVector().front()
                                   : vexa::Value::Null;
    const vexa::Value& sections =
        isMap(first) ? vexa::valueForKey(first.asValueMap(), "sectionArr") : vexa::Value::Null;
    if (!isArray(sections) || sections.asValueVector().empty()) {
        problem(file, "an award map needs a first layer with a \"sectionArr\" (it would add nothing)");
        return;
    }
    int i = 0;
    for (const vexa::Value& entry : sections.asValueVector()) {
        const std::string at = "section " + std::to_string(++i);
        // An item that is not a dict yields an empty path, which the next test reports like a
        // missing file.
        const std::string section =
            isMap(entry) ? vexa::valueForKey(entry.asValueMap(), "sectionPath").asString() : "";
        if (section.empty() || !vexa::FileUtils::getInstance()->isFileExist(section)) {
            problem(file, at + ": '" + section + "' does not exist");
            continue;
        }
        // The same list serves the stage entries, so a section used both in a stage and in an
        // award map is checked once.
        if (std::find(_checkedSections.begin(), _checkedSections.end(), section) == _checkedSections.end())
            checkSection(section);
    }
}

} // namespace contentcheck
