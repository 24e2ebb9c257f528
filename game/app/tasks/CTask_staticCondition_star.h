#pragma once
// CTask_staticCondition_star: stars in given chapters (kind 4). The condition (a map, or the
// first map of a list) names the chapters in "levels" ("1#2") and the stars needed in
// "starNum"; it holds when the best stars of every level of those chapters, by the record's
// level table, add up to that many.

#include "game/app/tasks/CTask_staticCondition.h"

#include <set>
#include <string>

class CTask_staticCondition_star : public CTask_staticCondition {
public:
    /** A new task (one reference, the caller's); null when out of memory. */
    static CTask_staticCondition_star* create();

    // CTask
    bool init(const vexa::Value& task) override;
    /** (stars, "starNum"). */
    std::pair<int, int> getProgress() override;
    /** Shown while the condition does not hold. */
    bool hasGo() override;
    /** Event 1030 with the first level of the chapters (by chapter x 10000 + level number)
     *  that has fewer than 3 stars; nothing when every level has 3. */
    void onGo() override;

    const std::set<int>& getChapters() const { return _chapters; }
    int getStarNum() const { return _starNum; }
    /** The go button's level ("" when none). */
    std::string getGoLevel() const;

protected:
    CTask_staticCondition_star() = default;
    bool testCondition() override;

private:
    std::set<int> _chapters;
    int _starNum = 0;
};
