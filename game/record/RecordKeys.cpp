/*
 * Builds the text keys under which per-role, per-item, per-task and per-level values are stored. A
 * changed format would no longer find values saved under the old one.
 */
#include "game/record/RecordKeys.h"

#include <cstdio>

namespace recordkey {

std::string roleLv(int role) {
    char key[48];
    std::snprintf(key, sizeof key, "%s-p-%d", ROLE_LV_STEM, role);
    return key;
}

// Role 1 is owned from the start at level 1; other roles begin at 0, not owned.
int roleLvDefault(int role) {
    return role == 1 ? 1 : 0;
}

std::string itemStock(int itemType) {
    return std::string(ITEM_STOCK_STEM) + "__" + std::to_string(itemType);
}

std::string growTask(int taskId) {
    return std::string(GROW_TASK_STEM) + "__" + std::to_string(taskId);
}

std::string dayTask(int taskId) {
    return std::string(DAY_TASK_STEM) + "__" + std::to_string(taskId);
}

std::string levelStar(const std::string& levelName) {
    return levelName + LEVEL_STAR_SUFFIX;
}

std::string roleSkin(int role) {
    char key[48];
    std::snprintf(key, sizeof key, "keyRoleSkinName_%d", role);
    return key;
}

} // namespace recordkey
