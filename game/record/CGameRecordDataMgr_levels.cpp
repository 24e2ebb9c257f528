// CGameRecordDataMgr: which levels and chapters are open, and the best stars of each level.
// Level names are "chapter-level" in decimal; the newest level reached only moves forward.
#include "game/record/CGameRecordDataMgr.h"

#include "game/app/GameHelpers.h"
#include "game/record/RecordKeys.h"
#include "game/record/RecordValueText.h"

#include "engine/io/FileUtils.h"

#include <algorithm>

namespace {

/** (chapter, level) of a level name; a part that is missing or not a number reads as 0. */
std::pair<int, int> chapterAndLevel(const std::string& name) {
    const std::vector<std::string> parts = splitStr(name, "-");
    return {parts.size() > 0 ? recordIntOfText(parts[0]) : 0,
            parts.size() > 1 ? recordIntOfText(parts[1]) : 0};
}

} // namespace

// Raises the stored best of a level and never lowers it. With a best of 2, stars 1 writes nothing
// and returns 2, while stars 5 is clamped to 3 and stored. record() runs in both cases.
int CGameRecordDataMgr::refreshLevelStarNum(const std::string& levelName, int stars) {
    const int best = getLevelStarNum(levelName);
    const int given = std::clamp(stars, 0, 3);
    if (given > best) setIntegerForKey(recordkey::levelStar(levelName).c_str(), given);
    record();
    return getLevelStarNum(levelName);
}

std::string CGameRecordDataMgr::refreshNewestLevelName(const std::string& name) {
    if (!name.empty()) {
        const auto [chapter, level] = chapterAndLevel(name);
        // getNewestLevel gives (level, chapter), the reverse of chapterAndLevel. Both are pairs of
        // int, so swapped names would still compile and compare the wrong parts.
        const auto [newestLevel, newestChapter] = getNewestLevel();
        // The chapter decides first and the level only within the same chapter: from "2-5", "3-1"
        // moves forward, while "1-9" and "2-5" itself change nothing.
        if (chapter > newestChapter || (chapter == newestChapter && level > newestLevel))
            changeNewestLevelName(name);
    }
    return getNewestLevelName();
}

// Compares as numbers, not as text, so "2-10" counts as later than "2-9". With "2-3" as the newest
// level, "1-9" and "2-3" are open and "2-4" is not.
bool CGameRecordDataMgr::isOpenLevel(const std::string& name) {
    const auto [chapter, level] = chapterAndLevel(name);
    const auto [newestLevel, newestChapter] = getNewestLevel();
    return chapter < newestChapter || (chapter == newestChapter && level <= newestLevel);
}

// A chapter needs two things: the newest level must have reached it, and the stars collected so
// far must cover its needStarNum. A chapter the table does not list keeps a need of 0.
bool CGameRecordDataMgr::isBLevelOpen(int chapter) {
    if (chapter > getNewestLevel().second) return false;
    std::set<int> upTo;
    int need = 0;
    for (const vexa::Value& entry : _levelTable) {
        const vexa::ValueMap& c = entry.asValueMap();
        const int number = vexa::valueForKey(c, "bLevelNumber").asInt();
        // The chapter's own stars count too: for chapter 3 the sum runs over chapters 1, 2 and 3.
        if (number <= chapter) upTo.insert(number);
        if (number == chapter) need = vexa::valueForKey(c, "needStarNum").asInt();
    }
    return getChaptersStarNum(upTo) >= need;
}

int CGameRecordDataMgr::getChaptersStarNum(const std::set<int>& chapters) {
    int sum = 0;
    for (const vexa::Value& entry : _levelTable) {
        const vexa::ValueMap& c = entry.asValueMap();
        if (!chapters.count(vexa::valueForKey(c, "bLevelNumber").asInt())) continue;
        for (const auto& [key, level] : vexa::valueForKey(c, "maps").asValueMap()) {
            (void)key;
            const std::string name = vexa::valueForKey(level.asValueMap(), "levelName").asString();
            // Table entries without a level name add nothing.
            if (!name.empty()) sum += getLevelStarNum(name);
        }
    }
    return sum;
}

bool CGameRecordDataMgr::isAwardLevel(const std::string& levelFile) {
    const vexa::ValueMap level = vexa::FileUtils::getInstance()->getValueMapFromFile(levelFile);
    return vexa::valueForKey(level, "awardLevel").asBool();
}
