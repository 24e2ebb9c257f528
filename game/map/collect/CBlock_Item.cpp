/*
 * Turns the spawn text into a table of running weight sums, prepares and displays what the box
 * holds, and gives it away at the first touch. Parameters of the box and those forwarded to it
 * take the same path: they are read, then the item is prepared, which also decides whether the box
 * is visible. The display records the kind it shows, and the draw at touch uses that record, so
 * the two must stay in step. A touch closes the box until reset opens it again. The hint runs
 * beside this: the tick queues a task, the task asks for the guide, and the guide's closing
 * resumes the world.
 */
#include "game/map/collect/CBlock_Item.h"

#include "game/app/CSceneMgr.h"
#include "game/app/GameHelpers.h"
#include "game/app/UserEventCodes.h"
#include "game/map/CBlockGroup.h"
#include "game/player/items/CGameItem.h"
#include "game/player/items/GameItemKinds.h"
#include "game/record/CGameRecordDataMgr.h"
#include "game/record/CtGuide.h"
#include "game/record/RecordKeys.h"
#include "game/ui/dialogs/CUIGuide.h"
#include "game/world/CGameWorld.h"
#include "game/world/CWorldObjectHandle.h"
#include "game/world/PhysicsCategory.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Repeat.h"
#include "engine/action/Sequence.h"
#include "engine/anim/Armature.h"
#include "engine/audio/EffectEngine.h"
#include "engine/base/Director.h"
#include "engine/base/Random.h"
#include "engine/base/Scheduler.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/scene/Node.h"
#include "engine/ui/Layout.h"

#include <algorithm>
#include <climits>
#include <new>
#include <string>

namespace {

// The camera mask of the interface camera, which draws the guide and its touch areas.
constexpr unsigned int kUiCameraMask = 32;

// "type-weight": false for an entry without "-" or with a part that is not a whole number, and
// for a negative weight (none of them can be drawn).
bool readSpawnEntry(const std::string& entry, long long& type, long long& weight) {
    // "3-50" gives type 3 and weight 50. Whatever follows a second dash is ignored, so "3-50-7"
    // reads the same.
    const std::size_t dash = entry.find('-');
    if (dash == std::string::npos) return false;
    const std::size_t end = entry.find('-', dash + 1);
    const std::string w =
        entry.substr(dash + 1, end == std::string::npos ? std::string::npos : end - dash - 1);
    return parseDecimalInteger(entry.substr(0, dash), type) && parseDecimalInteger(w, weight) && weight >= 0;
}

} // namespace

CBlock_Item* CBlock_Item::create() {
    auto* b = new (std::nothrow) CBlock_Item();
    if (b) b->autorelease();
    return b;
}

CBlock_Item::~CBlock_Item() = default;

bool CBlock_Item::init(vexa::Node* node) {
    if (!CBaseMapBlock::init(node)) return false;
    _armature = findArmature(node);
    if (!_armature) return false;
    const vexa::Size size = _armature->getBoundingBox().size;
    // Written as a negated "greater than zero" so that a size that is not a number is refused as
    // well.
    if (!(size.width > 0.0f && size.height > 0.0f)) return false;
    vexa::PhysicsBody* body = vexa::PhysicsBody::createBox(size, vexa::PhysicsMaterial(0.0f, 0.5f, 0.5f));
    if (!body) return false;
    // The body does not move and its collision mask is 0, so it pushes nothing; the contact mask
    // alone makes the player's touch reported.
    body->setDynamic(false);
    body->setCategoryBitmask(PHY_CATEGORY_MAP);
    body->setCollisionBitmask(0);
    body->setContactTestBitmask(PHY_CATEGORY_PLAYER);
    initPhy(_armature.get(), body, 0);
    _touched = false;
    // The result is not needed here: the item must be prepared even when no key was present, since
    // that step also hides an empty box.
    readParams(parseBlockParam(node), true);
    prepareItem();
    return true;
}

bool CBlock_Item::readParams(const BlockParams& params, bool ownParams) {
    bool applied = false;
    auto spam = params.find("CBIITEMSPAM");
    if (spam != params.end()) {
        const std::string& text = spam->second;
        // Text without the braces leaves the old table in place and does not count as applied.
        if (text.size() >= 2 && text.front() == '{' && text.back() == '}') {
            applied = true;
            std::vector<SpawnEntry> table;
            long long sum = 0;
            const std::string inner = text.substr(1, text.size() - 2);
            std::size_t start = 0;
            // "{3-50#4-30}" yields the entries (50, 3) and (80, 4): the first piece ends at 4, the
            // second at the end of the text, and start then lies past it.
            while (text.size() > 2 && start <= inner.size()) {
                std::size_t hash = inner.find('#', start);
                if (hash == std::string::npos) hash = inner.size();
                long long type = 0;
                long long weight = 0;
                // A bad entry is skipped: it gives nothing and takes no share.
                if (readSpawnEntry(inner.substr(start, hash - start), type, weight)) {
                    // The running sum is held at INT_MAX to fit the entry's int. An entry that
                    // adds nothing to the sum has the same bound as the one before it, so a
                    // weighted draw never reaches it.
                    sum = std::min<long long>(sum + weight, INT_MAX);
                    table.emplace_back(static_cast<int>(sum),
                                       static_cast<int>(std::clamp<long long>(type, INT_MIN, INT_MAX)));
                }
                start = hash + 1;
            }
            std::stable_sort(table.begin(), table.end(),
                             [](const SpawnEntry& a, const SpawnEntry& b) { return a.first < b.first; });
            // The new table replaces the old one whole; entries are not merged.
            _spawnTable = std::move(table);
            _totalWeight = static_cast<int>(sum);
            // "{}": nothing to give, and the reading of this box's parameters ends here.
            if (text.size() <= 2) return true;
        }
    }
    long long mode = 0;
    auto type = params.find("CBITEMSPAMTYPE");
    if (type != params.end() && parseDecimalInteger(type->second, mode)) {
        _spawnMode = static_cast<int>(std::clamp<long long>(mode, INT_MIN, INT_MAX));
        applied = true;
    } else if (ownParams) {
        _spawnMode = 2;
    }
    // Only the presence of the key counts, not its value. The player's record decides whether the
    // hint is still due, and without a record there is none.
    if (params.count("NEEDHINT")) {
        CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
        _hintFlag = record ? record->getBoolForKey(recordkey::HINT_ITEM.key, true) : false;
        applied = true;
    }
    return applied;
}

// Forwarded parameters without a mode keep the box's own mode. Preparing only after a key was
// applied matters in mode 1, where each preparation draws a new item.
void CBlock_Item::initBlockParam(const BlockParams& params) {
    if (readParams(params, false)) prepareItem();
}

void CBlock_Item::prepareItem() {
    _fixedItem.reset();
    bool hasSomething = true;
    if (_spawnMode == 1) {
        _fixedItem = randAItem(nullptr);
        hasSomething = _fixedItem != nullptr;
    } else if (_spawnMode == 2) {
        hasSomething = !_spawnTable.empty();
    }
    // A box already opened stays hidden even if parameters arrive later; visibility and body are
    // switched together so that a hidden box cannot be touched.
    const bool shown = hasSomething && !_touched;
    if (_renderNode) _renderNode->setVisible(shown);
    setPhyEnable(shown);
}

CGameItem* CBlock_Item::randAItem(CGameWorldObject* object) {
    if (_spawnTable.empty()) return nullptr;
    // The kind on display wins over the weights, so the player gets what was shown. Until the
    // display has recorded a kind, the weights decide.
    int type = _showType;
    if (type == GIT_NONE) {
        // Weights that add up to nothing give nothing (and never a draw from an empty range).
        if (_totalWeight <= 0) return nullptr;
        // With the sums 50 and 80, r runs from 1 to 80: 50 still takes the first entry and 51 the
        // second, which makes the chances 50 and 30 in 80.
        const int r = vexa::randomInt(1, _totalWeight);
        type = _spawnTable.front().second;
        if (_spawnTable.size() > 1) {
            for (const SpawnEntry& e : _spawnTable)
                if (e.first >= r) {
                    type = e.second;
                    break;
                }
        }
    }
    const GameItemKind* kind = findGameItemKind(type);
    CGameItem* item = kind && kind->makeForBox ? kind->makeForBox() : nullptr;
    // An unknown kind, a kind without a make function and an item that fails to initialise all end
    // in null, which callers treat as an empty box.
    return item && item->initItemParm(object) ? item : nullptr;
}

void CBlock_Item::playItemAnimation(int type) {
    const char* name = getAnimationNameByItemType(type);
    if (_armature && name[0] != '\0') _armature->getAnimation()->play(name);
}

void CBlock_Item::startDisplay() {
    if (!_armature) return;
    // The display can be started again on each scene entry and by reset; without this stop two
    // cycles would run at once and skip through the entries.
    _armature->stopActionByTag(kCycleActionTag);
    const int n = static_cast<int>(_spawnTable.size());
    if (_spawnMode == 2 && n == 1) {
        _showType = _spawnTable.front().second;
        playItemAnimation(_showType);
    } else if (_spawnMode == 2 && n >= 2) {
        // Starts at a random entry but leaves the shown kind unset, so a touch before the first
        // step draws by weight.
        _cycleIndex = vexa::randomInt(0, n - 1);
        playItemAnimation(_spawnTable[static_cast<std::size_t>(_cycleIndex)].second);
        // The delay comes first, so the starting entry stays up for a full interval.
        vexa::Sequence* step = vexa::Sequence::create({
            vexa::DelayTime::create(kCycleInterval),
            vexa::CallFunc::create(whileInWorld(this, [](CBlock_Item* self) { self->showNextEntry(); })),
        });
        if (vexa::RepeatForever* cycle = step ? vexa::RepeatForever::create(step) : nullptr) {
            cycle->setTag(kCycleActionTag);
            _armature->runAction(cycle);
        }
    } else if (_spawnMode == 1 && _fixedItem) {
        playItemAnimation(_fixedItem->getItemType());
    }
}

void CBlock_Item::showNextEntry() {
    const int n = static_cast<int>(_spawnTable.size());
    if (n == 0) return;
    // Wraps from the last entry to the first, and also brings the index back in range if a shorter
    // table was read meanwhile: index 4 with 2 entries becomes 5 % 2 = 1.
    _cycleIndex = (_cycleIndex + 1) % n;
    _showType = _spawnTable[static_cast<std::size_t>(_cycleIndex)].second;
    playItemAnimation(_showType);
}

void CBlock_Item::onEnterVexaScene() {
    CBaseMapBlock::onEnterVexaScene();
    if (!_touched) startDisplay();
}

bool CBlock_Item::onPhyContactBegin(vexa::PhysicsContact& contact) {
    vexa::PhysicsShape* mine = nullptr;
    CGameWorldObject* other = nullptr;
    float approach = 0.0f;
    if (readContact(contact, &mine, &other, &approach) && other) onTouchItem(other);
    return false;
}

void CBlock_Item::onTouchItem(CGameWorldObject* object) {
    if (_touched || !object) return;
    vexa::RefPtr<CBlock_Item> keep(this); // taking the item may take the box out of the map
    // The item is chosen and held before the box closes, because removing the box may drop its own
    // reference to the fixed item.
    vexa::RefPtr<CGameItem> item(_spawnMode == 1   ? _fixedItem.get()
                                 : _spawnMode == 2 ? randAItem(object)
                                                   : nullptr);
    setPhyEnable(false);
    if (_renderNode) _renderNode->setVisible(false);
    if (_armature) _armature->stopActionByTag(kCycleActionTag);
    // Set before the item is handed over, so a further contact during that event cannot open the
    // box twice.
    _touched = true;
    if (!item) return;
    const bool taken =
        object->onUserEvent(USER_EVENTDATA(UEC_BLOCK, UEV_BLOCK_ITEM, CGameItem::toEventData(item.get())));
    // When the item is refused the box stays in the map, hidden and without a body, until a reset.
    if (taken) {
        CBaseMapBlock* whole = getWholeBlock();
        auto* group = whole != this ? dynamic_cast<CBlockGroup*>(whole) : nullptr;
        // In a world of type 2 the surrounding block stays: a box inside a group leaves only the
        // group, and a lone box just remains hidden.
        if (_gameWorld && _gameWorld->type() == 2) {
            if (group) {
                group->removeInsideBlock(this);
            } else if (_renderNode) {
                _renderNode->setVisible(false);
            }
        } else if (group && group->getBlockType() == MBT_CONTAINER) {
            // A container holds blocks side by side: only the box goes.
            group->removeInsideBlock(this);
        } else if (_gameWorld) {
            // Removes the whole block, so a box in a group other than a container takes that group
            // with it.
            _gameWorld->removeGameObject(whole, -1);
        }
    }
    if (vexa::EffectEngine* sfx = vexa::EffectEngine::getInstance()) sfx->playEffect("itemcrash.ogg");
}

void CBlock_Item::reset() {
    _touched = false;
    // Cleared before the item is prepared, since a kind left from the last display would replace
    // the weighted draw.
    _showType = GIT_NONE;
    setPhyEnable(true);
    if (_renderNode) _renderNode->setVisible(true);
    // Comes after the box was shown, because it may hide it again when there is nothing to give;
    // the display then starts only for a box still visible.
    prepareItem();
    if (_renderNode && _renderNode->isVisible()) startDisplay();
}

void CBlock_Item::userTick(float dt) {
    CBaseMapBlock::userTick(dt);
    if (!_hintFlag || _hintQueued || _touched || !_renderNode || !_renderNode->isRunning()) return;
    vexa::Director* director = vexa::Director::getInstance();
    if (!director || !director->getScheduler()) return;
    // The node's origin is measured on screen: with a visible height of 1000 the hint is asked for
    // once y is 700 or less.
    const float y = _renderNode->convertToWorldSpace(vexa::Vec2::ZERO).y;
    if (y > kHintScreenFraction * director->getVisibleSize().height) return;
    // Keeps the following ticks from queuing the same task again.
    _hintQueued = true;
    director->getScheduler()->performFunctionInMainThread(
        whileInWorld(this, [](CBlock_Item* self) { self->openHint(); }));
}

void CBlock_Item::openHint() {
    _hintQueued = false;
    if (!_hintFlag) return;
    // Cleared before the guide is asked, so the tick does not ask again while the request waits.
    _hintFlag = false;
    // One guide at a time: the hint waits while another guide is open.
    if (CtGuide* guide = CtGuide::getInstance())
        guide->showGuideWhenFree(whileInWorld(this, [](CBlock_Item* self) { self->showHint(); }));
}

void CBlock_Item::showHint() {
    if (!_renderNode || !_gameWorld) return;
    if (_gameWorld->getGameState() != EGS_PLAYING) {
        // The run was won or lost since the hint was asked for: no guide over its result; the
        // box asks again while a run is played.
        _hintFlag = true;
        return;
    }
    vexa::ui::Layout* area = vexa::ui::Layout::create();
    if (!area) return;
    area->setName(kHintAreaName);
    area->setContentSize(vexa::Size(90.0f, 90.0f));
    area->setAnchorPoint(vexa::Vec2(0.5f, 0.0f));
    // With its anchor at the bottom centre, the 90 by 90 area covers x from -45 to 45 and y from
    // -20 to 70 in the node's coordinates.
    area->setPosition(vexa::Vec2(0.0f, -20.0f));
    area->setTouchEnabled(true);
    _renderNode->addChild(area);
    area->setCameraMask(kUiCameraMask);
    // Paused before the guide opens; the failure branch below has to undo both this and the added
    // area.
    _gameWorld->pause();
    CUIGuide* shown = CUIGuide::open(CUIGuide::kFirstHintType, area,
                                     whileInWorld(this, [](CBlock_Item* self) { self->closeHint(); }));
    if (!shown) {
        // No guide to show it in: the run goes on, and the hint waits for a run that has one.
        area->removeFromParent();
        _gameWorld->resume();
        return;
    }
    // Written only once the guide is open, so a failed attempt does not use up the player's one
    // hint.
    if (CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance())
        record->setBoolForKey(recordkey::HINT_ITEM.key, false);
}

void CBlock_Item::closeHint() {
    CSceneMgr* scenes = CSceneMgr::getInstance();
    // The guide may close after the scene has changed; the world is resumed only while the game
    // scene is the current one.
    if (_gameWorld && scenes && scenes->getCurSceneType() == CSceneMgr::kGameSceneTag) _gameWorld->resume();
    if (_renderNode)
        while (vexa::Node* area = _renderNode->getChildByName(kHintAreaName))
            area->removeFromParent();
}
