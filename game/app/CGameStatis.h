#pragma once
// CGameStatis: the analytics reports to the host application, one static call each and no
// state. Every report looks its method up on the host class "org/vrdm/hopla/AppActivity"
// through the engine's host bridge by name and signature (the rows of kHostReports) and is
// skipped when the host has no such method; the game goes on either way. Main thread only.

#include "engine/base/Value.h"

#include <string>

/** Where gained gems came from (the first argument of tj_getGem). */
enum GEM_SOURCE : int {
    GEM_SOURCE_MXJ_DAY_AWARD = 2, // the privilege's daily award
    GEM_SOURCE_LOTTERY = 3,
    GEM_SOURCE_ATTENDANCE = 5, // a sign-in award
    GEM_SOURCE_SHARE = 6,      // the daily share reward
};

/** What gems were spent on (the first argument of tj_useGem). */
enum GEM_USE : int {
    GEM_USE_ROLE_UNLOCK = 1,
    GEM_USE_REVIVE = 2,
    GEM_USE_START_ITEM = 3,
    GEM_USE_GOLD = 4,
    GEM_USE_POWER = 5,
};

class CGameStatis {
public:
    /** The host class every call goes to. */
    static constexpr const char* kHostClass = "org/vrdm/hopla/AppActivity";

    /** One report: the host method's name and signature. */
    struct HostReport {
        const char* name;
        const char* signature;
    };
    enum Report : int {
        NEW_PLAYER2,
        NEW_JQ_LEVEL,
        WIN_JQ_LEVEL,
        LOST_JQ_LEVEL,
        NEW_WJ_LEVEL,
        END_WJ_LEVEL,
        EXIT_LEVEL,
        GET_GEM,
        LOTTERY,
        REPORT_COUNT
    };
    static constexpr HostReport kHostReports[REPORT_COUNT] = {
        {"tj_newPlayer2", "()V"},
        {"tj_newJQLevel", "(Ljava/lang/String;)V"},
        {"tj_winJQLevel", "(Ljava/lang/String;IFI)V"},
        {"tj_lostJQLevel", "(Ljava/lang/String;FI)V"},
        {"tj_newWJLevel", "()V"},
        {"tj_endWjLevel", "(I)V"},
        {"tj_exitLevel", "(ILjava/lang/String;)V"},
        {"tj_getGem", "(II)V"},
        {"tj_lottery", "(II)V"},
    };

    /** The tutorial step was set while above 4. */
    static void tj_newPlayer2();
    /** A story run starts. */
    static void tj_newJQLevel(const std::string& levelName);
    /** The win dialog opens: the level's best stars, the run's time in seconds (negative
     *  times are sent as 0) and its revives. */
    static void tj_winJQLevel(const std::string& levelName, int bestStars, float useTime, int reviveCount);
    /** A lose dialog's restart or home button. */
    static void tj_lostJQLevel(const std::string& levelName, float useTime, int reviveCount);
    /** An endless run starts. */
    static void tj_newWJLevel();
    /** The endless result opens: the endless world's stage count. */
    static void tj_endWjLevel(int stageCount);
    /** The pause dialog's exit button: the world type and the level name. */
    static void tj_exitLevel(int worldType, const std::string& levelName);
    /** Gems were gained (source: GEM_SOURCE). */
    static void tj_getGem(int source, int amount);
    /** A lottery draw: its kind (1 = free draw) and the prize segment 1-8. */
    static void tj_lottery(int drawKind, int segment);
    /** Gems were spent (kind: GEM_USE). Reports nothing: the host has no method for it. */
    static void tj_useGem(int kind, int amount);

    /** Calls a static void method of the host class with arguments that match its signature;
     *  false when the host has no such method. Also the way the record store asks for a share
     *  ("reShare", "()V"). */
    static bool callHostMethod(const char* name, const char* signature, const vexa::ValueVector& args);

private:
    static void report(Report which, const vexa::ValueVector& args);
};
