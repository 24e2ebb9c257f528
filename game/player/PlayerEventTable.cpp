/*
 * Finds an event's row by scanning the table from the front; the first match wins.
 */
#include "game/player/PlayerEventTable.h"

const PlayerEventRow* findPlayerEventRow(USER_EVENT_C eventClass, const vexa::Value& code) {
    // A code that is not an integer can match only any-code rows.
    const bool isInt = code.getType() == vexa::Value::Type::INTEGER;
    for (const PlayerEventRow& row : kPlayerEventRows) {
        if (row.eventClass != eventClass) continue;
        if (row.code == kAnyPlayerEventCode || (isInt && code.asInt() == row.code)) return &row;
    }
    return nullptr;
}
