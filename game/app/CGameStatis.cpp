/*
 * Turns game events into static calls on the host class. Each tj_ method that reports packs its
 * arguments into a value vector and passes it with a Report index to report, which picks the
 * method's name and signature from kHostReports; callHostMethod then does the lookup and the call.
 */
#include "game/app/CGameStatis.h"

#include "engine/io/HostBridge.h"

#include <cmath>

namespace {

/** Run times go out as at least 0 (a clock that ran backwards, or a time never set). */
double nonNegative(float seconds) {
    // NaN and infinity become 0 as well as negative times: -2.5 gives 0.0, while 12.5 stays 12.5.
    return std::isfinite(seconds) && seconds > 0.0f ? static_cast<double>(seconds) : 0.0;
}

} // namespace

bool CGameStatis::callHostMethod(const char* name, const char* signature, const vexa::ValueVector& args) {
    vexa::HostMethodInfo info;
    if (!vexa::HostBridge::getStaticMethodInfo(info, kHostClass, name, signature)) return false;
    return vexa::HostBridge::callStaticVoidMethod(info, args);
}

void CGameStatis::report(Report which, const vexa::ValueVector& args) {
    // The index goes straight into the table, so its rows must stay in the order of the Report
    // enum. The result is dropped, so a failed call costs only that report.
    callHostMethod(kHostReports[which].name, kHostReports[which].signature, args);
}

void CGameStatis::tj_newPlayer2() {
    report(NEW_PLAYER2, {});
}

void CGameStatis::tj_newJQLevel(const std::string& levelName) {
    report(NEW_JQ_LEVEL, {vexa::Value(levelName)});
}

void CGameStatis::tj_winJQLevel(const std::string& levelName, int bestStars, float useTime, int reviveCount) {
    // The values must keep the signature's order: string, int, float, int.
    report(WIN_JQ_LEVEL, {vexa::Value(levelName), vexa::Value(bestStars), vexa::Value(nonNegative(useTime)),
                          vexa::Value(reviveCount)});
}

void CGameStatis::tj_lostJQLevel(const std::string& levelName, float useTime, int reviveCount) {
    report(LOST_JQ_LEVEL,
           {vexa::Value(levelName), vexa::Value(nonNegative(useTime)), vexa::Value(reviveCount)});
}

void CGameStatis::tj_newWJLevel() {
    report(NEW_WJ_LEVEL, {});
}

void CGameStatis::tj_endWjLevel(int stageCount) {
    report(END_WJ_LEVEL, {vexa::Value(stageCount)});
}

void CGameStatis::tj_exitLevel(int worldType, const std::string& levelName) {
    report(EXIT_LEVEL, {vexa::Value(worldType), vexa::Value(levelName)});
}

void CGameStatis::tj_getGem(int source, int amount) {
    report(GET_GEM, {vexa::Value(source), vexa::Value(amount)});
}

void CGameStatis::tj_lottery(int drawKind, int segment) {
    report(LOTTERY, {vexa::Value(drawKind), vexa::Value(segment)});
}

void CGameStatis::tj_useGem(int, int) {}
