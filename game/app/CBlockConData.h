#pragma once
// CBlockConData: the default parameters of every block type, the content of
// "config/block.con": one section (a value map) per block type, under the section name of
// the type. Loaded once by the data initialisation (CResMgr); blocks read it when their
// layout does not give a parameter. A singleton.

#include "game/app/CSingleton.h"
#include "game/map/MapBlockType.h"

#include "engine/base/Value.h"

#include <string>

class CBlockConData : public CSingleton<CBlockConData> {
public:
    static constexpr const char* kFileName = "config/block.con";

    CBlockConData() = default;
    ~CBlockConData() override = default;

    /** Replaces the stored map by the value map of kFileName (empty when the file is missing
     *  or damaged). False when nothing was loaded. */
    bool init();
    /** Replaces the stored map (for tests and tools). */
    void initWithValueMap(vexa::ValueMap map) { _config = std::move(map); }
    /** A copy of the value under key in the section of type; the null value when the type
     *  has no section, the section is missing or not a map, the key is missing, or the value
     *  is a real that is not finite (nan, inf). */
    vexa::Value getBlockConfig(MapBlockType type, const std::string& key) const;
    /** The section name of a block type, or "" for a type without one. */
    static const char* getSectionName(MapBlockType type);

private:
    vexa::ValueMap _config; // section name -> value map of parameters
};
