/*
 * Fills the role table from a CSV file or from text through one row callback; either load succeeds
 * when the table holds at least one row afterwards.
 */
#include "game/app/CPlayerConData.h"

#include "game/app/CCSVLoader.h"

bool CPlayerConData::init() {
    _table.clear();
    CCSVLoader::loadCSV(kFileName, [this](const CCSVLoader::Row& row) { addRow(row); });
    return !_table.empty();
}

bool CPlayerConData::initWithText(const std::string& text) {
    _table.clear();
    CCSVLoader::_loadCSV(text, [this](const CCSVLoader::Row& row) { addRow(row); });
    return !_table.empty();
}

void CPlayerConData::addRow(const std::map<std::string, std::string>& row) {
    PLAYER_CONFIGDATA record = PLAYER_CONFIGDATA::fromCSVRow(row);
    // Copied out first, because the record is moved from on the next line.
    const int id = record.playerType;
    _table.emplace(id, std::move(record)); // keeps the first row of an id
}

const PLAYER_CONFIGDATA* CPlayerConData::getPlayerCon(int id) const {
    auto it = _table.find(id);
    return it == _table.end() ? nullptr : &it->second;
}
