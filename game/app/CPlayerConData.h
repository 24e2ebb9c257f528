#pragma once
// CPlayerConData: the role table, one PLAYER_CONFIGDATA per role id, loaded once from
// "playerInfo.csv" by the data initialisation (CResMgr). A singleton; the records live as
// long as it does and are handed out as pointers that stay valid until the next init().

#include "game/app/CSingleton.h"
#include "game/app/PLAYER_CONFIGDATA.h"

#include <map>
#include <string>

class CPlayerConData : public CSingleton<CPlayerConData> {
public:
    /** The role table file, read through the file utilities. */
    static constexpr const char* kFileName = "playerInfo.csv";

    CPlayerConData() = default;
    ~CPlayerConData() override = default;

    /** Empties the table and loads kFileName; a later row with an id already present does
     *  not replace the first. False when no role was loaded (a missing or empty file). */
    bool init();
    /** The same from CSV text already in memory. */
    bool initWithText(const std::string& text);
    /** The record of a role id, or null when the id is not in the table. */
    const PLAYER_CONFIGDATA* getPlayerCon(int id) const;
    const std::map<int, PLAYER_CONFIGDATA>& getAllPlayerCon() const { return _table; }

private:
    void addRow(const std::map<std::string, std::string>& row);

    std::map<int, PLAYER_CONFIGDATA> _table; // role id -> record
};
