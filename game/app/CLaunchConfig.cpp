/*
 * Loads the launch configuration and gathers what went wrong instead of stopping at the first
 * failure. For each file, load first has readProblem test whether the bytes can be read at all,
 * then parses them and hands the result to the singleton that keeps it. A file that fails the
 * first test is not parsed, so it adds a single problem.
 */
#include "game/app/CLaunchConfig.h"

#include "game/app/CBlockConData.h"
#include "game/app/CPlayerConData.h"
#include "game/app/CResourceCipher.h"

#include "engine/base/Configuration.h"
#include "engine/io/Data.h"
#include "engine/io/FileUtils.h"

std::string CLaunchConfig::readProblem(const std::string& file, bool* missing) {
    if (missing) *missing = false;
    vexa::FileUtils* fu = vexa::FileUtils::getInstance();
    if (!fu) return "cannot be read (out of memory)";
    vexa::Data data;
    std::string why;
    if (!fu->loadDataFromFile(file, data, &why)) {
        // Missing is told from other failures by the exact text of the reason, so this string must
        // match the one the file utilities give.
        if (missing) *missing = why == "no such file";
        return "cannot be read (" + why + ")";
    }
    // The read hook gives nothing for a signed file whose ciphertext fails its check.
    if (data.isNull() && fu->getFileSize(file) > 0)
        return "cannot be deciphered (damaged, or protected with another key)";
    // A file that is really empty, with size 0, also gets here; judging the contents is left to
    // load.
    return std::string();
}

std::vector<CLaunchConfig::Problem> CLaunchConfig::load() {
    std::vector<Problem> problems;
    // Must come before the first read, because protected files are deciphered as they are read.
    CResourceCipher::installBuildKeys();
    vexa::FileUtils* fu = vexa::FileUtils::getInstance();
    auto check = [&problems](const std::string& file) {
        Problem p{file, std::string(), false};
        p.what = readProblem(file, &p.missing);
        if (p.what.empty()) return true;
        problems.push_back(std::move(p));
        return false;
    };
    auto unusable = [&problems](const std::string& file, const std::string& what) {
        problems.push_back(Problem{file, what, false});
    };

    if (check(kGlobalConfigFile)) {
        vexa::ValueMap map;
        std::string why;
        vexa::Configuration* config = vexa::Configuration::getInstance();
        if (!fu->loadValueMapFromFile(kGlobalConfigFile, map, &why))
            unusable(kGlobalConfigFile, "is not a property list (" + why + ")");
        else if (config && !config->loadConfigMap(map))
            unusable(kGlobalConfigFile,
                     "is not a configuration file (it needs \"metadata\" of format 1 and \"data\")");
    }

    CBlockConData* blocks = CBlockConData::getInstance();
    // Emptied first, so a file that fails the check leaves no sections from an earlier load
    // behind.
    if (blocks) blocks->initWithValueMap(vexa::ValueMap());
    if (check(CBlockConData::kFileName) && blocks) {
        vexa::ValueMap map;
        std::string why;
        if (!fu->loadValueMapFromFile(CBlockConData::kFileName, map, &why))
            unusable(CBlockConData::kFileName, "is not a property list (" + why + ")");
        else if (map.empty())
            unusable(CBlockConData::kFileName, "holds no block section");
        blocks->initWithValueMap(std::move(map));
    }

    CPlayerConData* roles = CPlayerConData::getInstance();
    if (roles) roles->initWithText(std::string());
    // The operands run left to right: the text is parsed only when the file passed the check and
    // the table exists, and the message is added only when no row was stored.
    if (check(CPlayerConData::kFileName) && roles &&
        !roles->initWithText(fu->getStringFromFile(CPlayerConData::kFileName)))
        unusable(CPlayerConData::kFileName, "holds no role");
    return problems;
}
