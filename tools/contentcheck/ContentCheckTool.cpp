#include "tools/contentcheck/ContentCheckTool.h"

#include "tools/contentcheck/ContentChecker.h"

#include "game/app/CLaunchConfig.h"
#include "game/app/CSingletonMgr.h"
#include "game/ui/DialogTypes.h"

#include "engine/anim/ArmatureDataManager.h"
#include "engine/anim/ArmatureLayoutNodes.h"
#include "engine/anim/SkeletonLayoutNodes.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/View.h"
#include "engine/render/BitmapFont.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "engine/ui/LayoutReader.h"

#include <filesystem>

namespace contentcheck {

namespace {

// The director (with the design view the world reads), the content root and the game's data,
// for the time of one check; everything goes again when it ends.
class CheckEnvironment {
public:
    explicit CheckEnvironment(const std::string& resDir) {
        vexa::FileUtils::getInstance()->setResourceRoot(resDir);
        vexa::Director* director = vexa::Director::getInstance();
        if (vexa::View* view = vexa::View::create("contentcheck")) {
            view->setFrameSize(648, 1080);
            view->setDesignResolutionSize(648, 1080, vexa::View::ResolutionPolicy::FIXED_WIDTH);
            director->setView(view);
        }
        // Blocks are built on the armatures and skeletons of their layouts, as in the game.
        vexa::registerArmatureLayoutNodes(&vexa::ui::LayoutReader::registerNodeCreator);
        vexa::registerSkeletonLayoutNodes(&vexa::ui::LayoutReader::registerNodeCreator);
        // The game's own launch reads, deciphered with the build's key; a protected file that is
        // there and cannot be used is a content fault (a partial tree may lack them).
        for (const CLaunchConfig::Problem& p : CLaunchConfig::load())
            if (!p.missing) problems.push_back(p);
        // The worlds the check builds read the record (the selected role): a fresh one in
        // memory, so a check never touches a player's record.
        vexa::UserDefault::setInstance(vexa::UserDefault::createInMemory());
    }
    ~CheckEnvironment() {
        vexa::AutoreleasePool::getInstance().clear();
        vexa::ui::LayoutReader::destroyInstance();
        // The dialogs' layouts load bitmap fonts, which the font cache keeps.
        vexa::BitmapFont::purgeCache();
        CSingletonMgr::destoryAllGlobalInstance();
        vexa::ArmatureDataManager::destroyInstance();
        vexa::UserDefault::destroyInstance();
        vexa::Director::destroyInstance();
        vexa::AutoreleasePool::getInstance().clear();
        vexa::FileUtils::destroyInstance();
    }
    CheckEnvironment(const CheckEnvironment&) = delete;
    CheckEnvironment& operator=(const CheckEnvironment&) = delete;

    /** Faults of the configuration files, found when the environment was set up. */
    std::vector<CLaunchConfig::Problem> problems;
};

} // namespace

int runContentCheckTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string resDir = HOPLA_DEFAULT_RES_DIR;
    std::vector<std::string> files;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--res-dir" || a.rfind("--res-dir=", 0) == 0) {
            if (a == "--res-dir") {
                if (i + 1 >= args.size()) {
                    err << "hopla-contentcheck: option --res-dir needs a value\n";
                    return 2;
                }
                resDir = args[++i];
            } else {
                resDir = a.substr(10);
            }
        } else if (a == "--help" || a == "-h") {
            out << "usage: hopla-contentcheck [--res-dir DIR] [FILE...]\n";
            return 0;
        } else if (a.rfind("--", 0) == 0) {
            err << "hopla-contentcheck: unknown option '" << a << "'\n";
            return 2;
        } else {
            files.push_back(a);
        }
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(resDir, ec)) {
        err << "hopla-contentcheck: bad value '" << resDir << "' for --res-dir: not a directory\n";
        return 2;
    }
    // A tree without levels or sections to check is the wrong directory, not a clean one.
    if (files.empty() && !std::filesystem::is_directory(std::filesystem::path(resDir) / "map", ec) &&
        !std::filesystem::is_directory(std::filesystem::path(resDir) / "mapSection", ec)) {
        err << "hopla-contentcheck: bad value '" << resDir
            << "' for --res-dir: it has no map/ or mapSection/ folder to check\n";
        return 2;
    }
    // The content root is looked up from wherever the files are read, so a relative one is
    // made absolute here.
    const std::filesystem::path absoluteRes = std::filesystem::absolute(resDir, ec);
    if (!ec) resDir = absoluteRes.lexically_normal().string();

    ContentChecker checker;
    {
        CheckEnvironment env(resDir);
        for (const CLaunchConfig::Problem& p : env.problems)
            checker.addProblem(p.file, p.what);
        // A file named on the command line that is missing or cannot be read is a bad value,
        // as for hopla: a readable file with faults is what the check reports (status 1).
        for (const std::string& f : files) {
            vexa::Data data;
            std::string why;
            if (!vexa::FileUtils::getInstance()->loadDataFromFile(f, data, &why)) {
                err << "hopla-contentcheck: bad value '" << f << "': " << why << "\n";
                return 2;
            }
        }
        if (files.empty()) {
            checker.checkTree(resDir);
            checker.checkSounds();
            checker.checkDialogs(dialogTypeRows());
        } else {
            for (const std::string& f : files) {
                const std::string ext = std::filesystem::path(f).extension().string();
                if (ext == ".gmap")
                    checker.checkLevel(f);
                else
                    checker.checkSection(f);
            }
        }
    }
    for (const std::string& n : checker.getNotes())
        out << n << "\n";
    for (const std::string& p : checker.getProblems())
        err << p << "\n";
    out << "checked " << checker.getLevelCount() << " levels, " << checker.getSectionCount()
        << " sections and " << checker.getSoundCount() << " sounds: "
        << (checker.getProblems().empty() ? "ok" : std::to_string(checker.getProblems().size()) + " problems")
        << "\n";
    return checker.getProblems().empty() ? 0 : 1;
}

} // namespace contentcheck
