// CGameWorld_Endless: choosing a stage entry, drawing its candidates, placing them on the
// layers, the stage's time limit, scenery and boss.

#include "game/world/CGameWorld_Endless.h"

#include "game/app/CEventMgr.h"
#include "game/app/UserEventCodes.h"
#include "game/map/CMapLayer_endless.h"
#include "game/map/CMapSection.h"
#include "game/monster/CMonster.h"
#include "game/monster/CMonsterMgr.h"
#include "game/record/CGameRecordDataMgr.h"
#include "game/world/CGameResultChecker.h"
#include "game/world/CResultCondition_Time.h"
#include "game/world/CWorldObjectHandle.h"

#include "engine/anim/ArmatureDataManager.h"
#include "engine/audio/MusicEngine.h"
#include "engine/base/Configuration.h"
#include "engine/base/Director.h"
#include "engine/base/Random.h"
#include "engine/base/Scheduler.h"
#include "engine/io/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

namespace {

void post(int code, const vexa::Value& data = vexa::Value()) {
    if (CEventMgr* bus = CEventMgr::getInstance())
        bus->dispatchUserEventImm(USER_EVENTDATA(UEC_GAME, code, data));
}

vexa::Scheduler* scheduler() {
    vexa::Director* d = vexa::Director::peekInstance();
    return d ? d->getScheduler() : nullptr;
}

const vexa::ValueVector& emptyVector() {
    static const vexa::ValueVector empty;
    return empty;
}

// A chapter number written as text ("1", "04"); text that is no number reads 0.
int chapterOfKey(const std::string& key) {
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(key.c_str(), &end, 10);
    if (end == key.c_str() || errno == ERANGE) return 0;
    return static_cast<int>(std::clamp<long>(v, INT_MIN, INT_MAX));
}

bool isMap(const vexa::Value& v) {
    return v.getType() == vexa::Value::Type::MAP;
}

} // namespace

// ---- the tables and the first stage ------------------------------------------------------

void CGameWorld_Endless::initEndLessInfo(const vexa::ValueMap& desc) {
    // A map without its tables plays as if every entry were empty: no stage is built.
    const vexa::Value& table = vexa::valueForKey(desc, "randSectionPathInfo");
    _stageTable = isMap(table) ? table.asValueMap() : vexa::ValueMap();
    _bgTable.clear();
    const vexa::Value& bgInfo = vexa::valueForKey(desc, "bgInfo");
    if (isMap(bgInfo)) {
        for (const auto& [key, entry] : bgInfo.asValueMap()) {
            if (!isMap(entry)) continue;
            const vexa::ValueMap& e = entry.asValueMap();
            StageBg bg{vexa::valueForKey(e, "cloudArmPath").asString(),
                       vexa::valueForKey(e, "rightBgPath").asString(),
                       vexa::valueForKey(e, "leftBgPath").asString(),
                       vexa::valueForKey(e, "bgNodePath").asString()};
            _bgTable.emplace(chapterOfKey(key), std::move(bg)); // the first entry of a number stays
        }
    }
    if (_stageNum == 0) {
        _stageNum = 1;
        ++_stageCount;
    }
    const vexa::ValueVector& entries = stageEntries(_stageNum);
    const int chosen = chooseStageEntry(entries, false);
    if (chosen < 0) return;
    _curStageDesc = entries[static_cast<std::size_t>(chosen)].asValueMap();
    const vexa::ValueMap stage = _curStageDesc;
    initStage(stage);
}

const vexa::ValueVector& CGameWorld_Endless::stageEntries(int stageNum) const {
    const vexa::Value& entries = vexa::valueForKey(_stageTable, std::to_string(stageNum));
    return entries.getType() == vexa::Value::Type::VECTOR ? entries.asValueVector() : emptyVector();
}

int CGameWorld_Endless::chooseStageEntry(const vexa::ValueVector& entries, bool atStageStart) const {
    if (entries.empty()) return -1;
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    const int n = static_cast<int>(entries.size());
    const int first = vexa::randomInt(0, n - 1);
    for (int i = 0; i < n; ++i) {
        const int at = (first + i) % n;
        const vexa::Value& entry = entries[static_cast<std::size_t>(at)];
        if (!isMap(entry)) continue;
        const int chapter = vexa::valueForKey(entry.asValueMap(), "levelNo").asInt();
        if (!record || !record->isBLevelOpen(chapter)) continue;
        // A run keeps its chapter for four stages in a row before another may follow.
        if (atStageStart && _chapterRepeat <= kChapterRepeatLimit && chapter != _curChapter) continue;
        return at;
    }
    return -1;
}

CGameWorld_Endless::STAGE_TYPE CGameWorld_Endless::stageTypeOf(const vexa::ValueMap& entry) {
    const std::string type = vexa::valueForKey(entry, "type").asString();
    if (type == "award") return STAGE_AWARD;
    if (type == "boss") return STAGE_BOSS;
    return STAGE_BASE;
}

// ---- one stage -----------------------------------------------------------------------------

void CGameWorld_Endless::initStage(const vexa::ValueMap& desc) {
    _stageSections.clear();

    const int chapter = vexa::valueForKey(desc, "levelNo").asInt();
    if (chapter != _curChapter || _chapterRepeat > kChapterRepeatLimit)
        _chapterRepeat = 1;
    else if (chapter != 0)
        ++_chapterRepeat;
    _curChapter = chapter;
    // The chapter's art (the ground, the rocks) follows the stage through the level name.
    _levelName = std::to_string(chapter) + "-0";
    if (chapter == 1 || chapter == 2)
        _scoreBonus = 0.0f;
    else if (chapter == 3)
        _scoreBonus = 0.5f;
    else if (chapter == 4)
        _scoreBonus = 1.0f;

    _stageType = stageTypeOf(desc);

    if (_resultChecker) {
        if (CResultCondition* old = _resultChecker->getCondition(CResultCondition::TYPE_TIME))
            _resultChecker->removeCondition(old);
        const vexa::Value& limit = vexa::valueForKey(desc, "limitTime");
        if (limit.isNumber()) {
            if (CResultCondition_Time* time = CResultCondition_Time::create()) {
                time->target = limit.asFloat();
                time->op = CResultCondition::OP_GREATER;
                // An award flight keeps its clock for the show: its end costs nothing.
                time->result = _stageType == STAGE_AWARD ? EGS_NOT_STARTED : EGS_LOST;
                _resultChecker->addCondition(time);
            }
        }
    }
    post(UEV_GAME_STAGE_SET_UP);
    _useTime = 0.0f;

    const vexa::Value& pathArr = vexa::valueForKey(desc, "pathArr");
    const vexa::ValueVector& pieces =
        pathArr.getType() == vexa::Value::Type::VECTOR ? pathArr.asValueVector() : emptyVector();
    const std::vector<std::size_t> drawn =
        drawPathCandidates(pieces, vexa::valueForKey(desc, "ranNum").asInt(), _buildLayer,
                           [this](int layerNo) { return getMapLayer(layerNo) != nullptr; });
    for (std::size_t i : drawn)
        placeCandidate(pieces[i]);

    _stageLog.push_back(StageRecord{_stageNum, _curChapter, _stageType, _stageSections.size()});

    refreshStageBg();
    _nextStageHeight = _nextSectionY - kStageEndMargin;
    post(UEV_GAME_ENDLESS_STAGE_REACHED, vexa::Value(_stageNum));
    if (vexa::Scheduler* s = scheduler())
        s->performFunctionInMainThread([] { post(UEV_GAME_STAGE_STARTED); });
    if (_stageType == STAGE_BOSS) addStageBoss();
}

std::vector<std::size_t> CGameWorld_Endless::drawPathCandidates(const vexa::ValueVector& pathArr, int ranNum,
                                                                int layer,
                                                                const std::function<bool(int)>& layerExists) {
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < pathArr.size(); ++i)
        open.push_back(i);
    std::vector<std::size_t> drawn;
    while (static_cast<int>(drawn.size()) < ranNum && !open.empty()) {
        const std::size_t g = static_cast<std::size_t>(vexa::randomInt(0, static_cast<int>(open.size()) - 1));
        std::size_t found = open.size();
        for (std::size_t j = 0; j < open.size() && found == open.size(); ++j) {
            const std::size_t at = (g + j) % open.size();
            const vexa::Value& piece = pathArr[open[at]];
            if (piece.getType() == vexa::Value::Type::STRING) {
                found = at;
            } else if (isMap(piece)) {
                const vexa::ValueMap& m = piece.asValueMap();
                auto require = m.find("requireLayerNo");
                if (require == m.end()) {
                    // Placing still moves to its "toLayer"; the drawing's layer stays where it was.
                    found = at;
                } else if (require->second.asInt() == layer) {
                    found = at;
                    auto to = m.find("toLayer");
                    // A layer the world does not have is never placed on (the candidate is
                    // skipped there), so the drawing does not move to it either.
                    if (to != m.end() && (!layerExists || layerExists(to->second.asInt())))
                        layer = to->second.asInt();
                }
            }
        }
        if (found == open.size()) break;
        drawn.push_back(open[found]);
        open.erase(open.begin() + static_cast<std::ptrdiff_t>(found));
    }
    return drawn;
}

CMapSection* CGameWorld_Endless::placeSection(const std::string& path, float y, int layerNo,
                                              const vexa::Value& piece) {
    CMapLayer* layer = getMapLayer(layerNo);
    CMapSection* section = layer && !path.empty() ? CMapSection::create(path) : nullptr;
    if (!section || !section->getRenderNode()) return nullptr;
    section->initMap();
    section->getRenderNode()->setPosition(0.0f, y);
    layer->addSection(section, false);
    _stageSections.push_back(StageSection{vexa::RefPtr<CMapSection>(section), piece});
    return section;
}

void CGameWorld_Endless::placeCandidate(const vexa::Value& piece) {
    float& s = _nextSectionY;
    if (piece.getType() == vexa::Value::Type::STRING) {
        if (CMapSection* section = placeSection(piece.asString(), s, _buildLayer, piece))
            s += section->getSectionSize().height;
        return;
    }
    if (!isMap(piece)) return;
    const vexa::ValueMap& m = piece.asValueMap();
    const std::string type = vexa::valueForKey(m, "type").asString();
    if (type == "convertLayer") {
        // A door into a layer the world does not have leads nowhere: the candidate adds nothing.
        const int to = vexa::valueForKey(m, "toLayer").asInt();
        if (!m.count("toLayer") || !getMapLayer(to) || !getMapLayer(_buildLayer)) return;
        // Both halves or neither: a door without the layer it opens onto (or the other way round)
        // would leave the climb broken.
        vexa::RefPtr<CMapSection> door(CMapSection::create(vexa::valueForKey(m, "cBlockMapPath").asString()));
        vexa::RefPtr<CMapSection> beyond(
            CMapSection::create(vexa::valueForKey(m, "jBlockMapPath").asString()));
        if (!door || !beyond || !door->getRenderNode() || !beyond->getRenderNode()) return;
        for (auto [section, layerNo] : {std::pair{door.get(), _buildLayer}, std::pair{beyond.get(), to}}) {
            section->initMap();
            section->getRenderNode()->setPosition(0.0f, s);
            getMapLayer(layerNo)->addSection(section, false);
            _stageSections.push_back(StageSection{vexa::RefPtr<CMapSection>(section), piece});
        }
        s += beyond->getSectionSize().height;
        _buildLayer = to;
    } else if (type == "awardStage") {
        vexa::FileUtils* files = vexa::FileUtils::getInstance();
        const vexa::ValueMap award =
            files ? files->getValueMapFromFile(vexa::valueForKey(m, "mapPath").asString()) : vexa::ValueMap();
        // An award map without a first layer of sections adds nothing.
        const vexa::Value& mapData = vexa::valueForKey(award, "mapData");
        if (mapData.getType() != vexa::Value::Type::VECTOR || mapData.asValueVector().empty()) return;
        const vexa::Value& first = mapData.asValueVector().front();
        const vexa::Value& sections =
            isMap(first) ? vexa::valueForKey(first.asValueMap(), "sectionArr") : vexa::Value();
        if (sections.getType() != vexa::Value::Type::VECTOR) return;
        for (const vexa::Value& entry : sections.asValueVector()) {
            if (!isMap(entry)) continue;
            const vexa::ValueMap& e = entry.asValueMap();
            const float y = s + vexa::valueForKey(e, "posY").asFloat();
            // A section that does not load takes no room.
            if (CMapSection* section =
                    placeSection(vexa::valueForKey(e, "sectionPath").asString(), y, _buildLayer, piece))
                s = y + section->getSectionSize().height;
        }
    }
}

// ---- scenery -------------------------------------------------------------------------------

void CGameWorld_Endless::refreshStageBg() {
    auto it = _bgTable.find(_curChapter);
    if (it == _bgTable.end() || !_rootNode) return;
    const StageBg& bg = it->second;
    const std::string path = bg.bgNodePath.empty() ? "mapBg.csb" : bg.bgNodePath;
    if (_rootNode->isRunning()) {
        installStageBackground(path);
    } else {
        // Once, when the level first enters the stage: a world resumed after a pause enters
        // again, and must find its background as it left it.
        auto pending = std::make_shared<std::string>(path);
        _rootNode->setOnEnterCallback([this, pending] {
            if (pending->empty()) return;
            const std::string once = *pending;
            pending->clear();
            installStageBackground(once);
        });
    }
    for (auto& [no, layer] : _mapLayers)
        if (auto* endless = dynamic_cast<CMapLayer_endless*>(layer))
            endless->refreshStage(bg.leftBgPath, bg.rightBgPath, bg.cloudArmPath);
    static const char* const kChapterMusic[] = {"level_1.ogg", "level_2.ogg", "level_3.ogg", "level_4.ogg"};
    if (vexa::MusicEngine* music = vexa::MusicEngine::getInstance()) {
        music->stopBackgroundMusic();
        if (_curChapter >= 1 && _curChapter <= 4)
            music->playBackgroundMusic(kChapterMusic[_curChapter - 1], true);
    }
}

void CGameWorld_Endless::installStageBackground(const std::string& path) {
    vexa::Scene* scene = _rootNode ? _rootNode->getScene() : nullptr;
    vexa::Camera* camera = scene ? scene->getDefaultCamera() : nullptr;
    if (!camera) return;
    camera->removeChildByName("mapBg");
    vexa::ui::LayoutReader* reader = vexa::ui::LayoutReader::getInstance();
    vexa::Node* bg = reader ? reader->createNode(path) : nullptr;
    if (!bg) return;
    // Fixed on screen behind the level: a child of the camera, as far away as the eye.
    vexa::Director* director = vexa::Director::getInstance();
    bg->setName("mapBg");
    vexa::ui::Helper::setSizeAndLayout(bg, director->getVisibleSize());
    bg->setPositionZ(-director->getZEye());
    bg->setAnchorPoint(vexa::Vec2(0.5f, 0.5f));
    camera->addChild(bg);
}

void CGameWorld_Endless::reloadStageAnimations() {
    vexa::ArmatureDataManager::destroyInstance();
    if (vexa::SpriteFrameCache* frames = vexa::SpriteFrameCache::getInstance())
        frames->removeUnusedSpriteFrames();
    vexa::Director* director = vexa::Director::peekInstance();
    if (vexa::TextureCache* textures = director ? director->getTextureCache() : nullptr)
        textures->removeUnusedTextures();
    vexa::Configuration* config = vexa::Configuration::getInstance();
    const vexa::Value list = config ? config->getValue("iLoadArmPath") : vexa::Value();
    if (list.getType() != vexa::Value::Type::VECTOR) return;
    vexa::ArmatureDataManager* arms = vexa::ArmatureDataManager::getInstance();
    if (!arms) return;
    for (const vexa::Value& file : list.asValueVector())
        if (file.getType() == vexa::Value::Type::STRING && !file.asString().empty())
            arms->addArmatureFileInfoAsync(file.asString(), nullptr);
}

void CGameWorld_Endless::addStageBoss() {
    const vexa::Value& described = vexa::valueForKey(_curStageDesc, "boss");
    if (!isMap(described)) return;
    vexa::ValueMap boss = described.asValueMap();
    const vexa::Value& at = vexa::valueForKey(boss, "initPos");
    vexa::ValueMap initPos = isMap(at) ? at.asValueMap() : vexa::ValueMap();
    // The description places the boss on the screen; the screen is where the climb has got to.
    initPos["y"] = vexa::Value(vexa::valueForKey(initPos, "y").asFloat() + getCurMapHeight());
    boss["initPos"] = vexa::Value(initPos);
    // A description that makes no boss (no or an unknown "bossType", a boss class not built yet)
    // leaves the stage without one.
    CMonsterMgr* monsters = CMonsterMgr::getInstance();
    CGameWorldObject* made = _bossFactory ? _bossFactory(boss)
                             : monsters   ? monsters->createBoss(boss)
                                          : nullptr;
    if (!made) return;
    // The boss comes autoreleased and joins on the next frame: the queued task holds it until
    // then, or it would be gone with this frame's pool.
    vexa::RefPtr<CGameWorldObject> held(made);
    if (vexa::Scheduler* s = scheduler())
        s->performFunctionInMainThread(whileInWorld(
            this, [held](CGameWorld_Endless* w) { w->addGameObject(held.get(), w->getCurMapLayerNo()); }));
}
