#include "game/record/CGameRecordDataMgr.h"

#include "game/app/CResourceCipher.h"
#include "game/app/RecordValueCodec.h"
#include "game/record/RecordKeys.h"
#include "game/record/RecordValueText.h"

#include "engine/base/Base64.h"
#include "engine/base/Configuration.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerCustom.h"
#include "engine/base/Random.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"

#include <algorithm>
#include <cassert>
#include <vector>

bool CGameRecordDataMgr::__isSoundOpen = true;

namespace {

/** The most rival portraits a ranking file may offer; a larger "maxNpcImg" is damage. */
constexpr int kMaxNpcImg = 100000;

} // namespace

CGameRecordDataMgr::CGameRecordDataMgr() = default;

CGameRecordDataMgr::~CGameRecordDataMgr() {
    stopListening();
    dropDeferredWork();
    _levelTable.clear();
    _selectItems.clear();
    _selectMapName.clear();
}

// ---- start-up --------------------------------------------------------------------------

bool CGameRecordDataMgr::StaticInit() {
    const bool keys = CResourceCipher::installBuildKeys();
    vexa::Configuration* config = vexa::Configuration::getInstance();
    const bool loaded = config && config->loadConfigFile("config/globalCon.con");
    return keys && loaded;
}

bool CGameRecordDataMgr::init() {
    if (readInt(recordkey::FIRST_RUN) == 0) writeFirstRunValues();
    loadRecord();
    readPowerSettings();
    listenAfterDraw();
    readLevelTable();
    drawRivalPortraits();
    return true;
}

void CGameRecordDataMgr::writeFirstRunValues() {
    // The marker goes last: a process killed half way through writes them all again at the
    // next start instead of leaving a player without the starting gold for good.
    writeInt(recordkey::GEM, 8);
    writeInt(recordkey::GOLD, 500);
    writeInt(recordkey::POWER, getMaxPower());
    for (int role = 2; role <= 7; ++role)
        setIntegerForKey(recordkey::roleLv(role).c_str(), 0);
    writeInt(recordkey::SELECT_PLAYER, 1);
    writeInt(recordkey::FIRST_RUN, 1);
}

void CGameRecordDataMgr::readPowerSettings() {
    vexa::Configuration* config = vexa::Configuration::getInstance();
    const int interval = config ? config->getValue("powerRecoverTime").asInt() : 0;
    // A configuration without the interval (or with 0) would recover a step every frame.
    _powerRecoverInterval = interval > 0 ? interval : kDefaultPowerRecoverTime;
    _recoveringPower = getPower() < getMaxPower();
    _lastRecoverTimeCache = 0;
    _recoveryClockPending = false;
}

void CGameRecordDataMgr::listenAfterDraw() {
    stopListening();
    vexa::Director* director = vexa::Director::peekInstance();
    if (!director || !director->getEventDispatcher()) return;
    _afterDrawListener =
        vexa::EventListenerCustom::create(vexa::Director::EVENT_AFTER_DRAW, [this](vexa::EventCustom*) {
            vexa::Director* d = vexa::Director::peekInstance();
            tick(d ? d->getDeltaTime() : 0.0f);
        });
    if (!_afterDrawListener) return;
    _afterDrawListener->retain();
    _dispatcher = director->getEventDispatcher();
    _dispatcher->addEventListenerWithFixedPriority(_afterDrawListener, 1);
}

void CGameRecordDataMgr::stopListening() {
    if (!_afterDrawListener) return;
    // Taken out only from a dispatcher that still exists: at exit the director (and with it
    // its dispatcher) may be gone already.
    vexa::Director* director = vexa::Director::peekInstance();
    if (director && director->getEventDispatcher() == _dispatcher)
        _dispatcher->removeEventListener(_afterDrawListener);
    // A listener taken out during a dispatch may still be called in it; it must not reach us.
    _afterDrawListener->onCustomEvent = nullptr;
    vexa::safeRelease(_afterDrawListener);
    _dispatcher = nullptr;
}

void CGameRecordDataMgr::readLevelTable() {
    _levelTable = vexa::FileUtils::getInstance()->getValueVectorFromFile(kLevelsFile);
}

void CGameRecordDataMgr::drawRivalPortraits() {
    if (!getStringForKey(recordkey::RIVAL_PORTRAITS.key, recordkey::RIVAL_PORTRAITS.defaultText).empty())
        return;
    const vexa::ValueMap rank = vexa::FileUtils::getInstance()->getValueMapFromFile(kRankFile);
    const int m = std::min(vexa::valueForKey(rank, "maxNpcImg").asInt(), kMaxNpcImg);
    // Without portraits there is nothing to draw; the list stays empty (the ranking shows its
    // default portrait) and is drawn at a later start that has them.
    if (m <= 0) return;
    std::vector<int> numbers(static_cast<std::size_t>(m));
    for (int i = 0; i < m; ++i)
        numbers[static_cast<std::size_t>(i)] = i + 1;
    // Each position from the second on is swapped with a uniformly drawn one at or before it.
    vexa::Random& random = vexa::Random::getInstance();
    for (int i = 1; i < m; ++i)
        std::swap(numbers[static_cast<std::size_t>(i)],
                  numbers[static_cast<std::size_t>(random.randomInt(0, i))]);
    // Fewer portraits than rows give fewer numbers: each is drawn once, the other rows show
    // the default portrait.
    std::string list;
    for (int i = 0; i < std::min(m, kRivalPortraitCount); ++i) {
        if (i > 0) list += "#";
        list += recordTextOfInt(numbers[static_cast<std::size_t>(i)]);
    }
    setStringForKey(recordkey::RIVAL_PORTRAITS.key, list);
}

void CGameRecordDataMgr::tick(float dt) {
    _watchTime += dt;
    const int64_t now = getCurTime();
    if (now == 0) return;
    recoverPower(now);
    // The other rules change only with the second.
    if (now == _lastRuleSecond) return;
    _lastRuleSecond = now;
    grantFreeLottery(now);
    watchDay(now);
}

CGameRecordDataMgr* CGameRecordDataMgr::record() {
    return this;
}

CGameRecordDataMgr* CGameRecordDataMgr::_record() {
    return this;
}

CGameRecordDataMgr* CGameRecordDataMgr::loadRecord() {
    return this;
}

// ---- typed access ----------------------------------------------------------------------

std::string CGameRecordDataMgr::getStringForKey(const char* key, const std::string& defaultValue) {
    vexa::UserDefault* store = vexa::UserDefault::getInstance();
    if (!store || !key) return defaultValue;
    return decodeRecordValue(store->getStringForKey(key, std::string()), defaultValue);
}

void CGameRecordDataMgr::setStringForKey(const char* key, const std::string& value) {
    vexa::UserDefault* store = vexa::UserDefault::getInstance();
    // A refused write (a full disk) is the store's to report; the game plays on.
    if (store && key) store->setStringForKey(key, encodeRecordValue(value));
}

bool CGameRecordDataMgr::getBoolForKey(const char* key, bool defaultValue) {
    return recordBoolOfText(getStringForKey(key, recordTextOfBool(defaultValue)));
}

int CGameRecordDataMgr::getIntegerForKey(const char* key, int defaultValue) {
    return recordIntOfText(getStringForKey(key, recordTextOfInt(defaultValue)));
}

float CGameRecordDataMgr::getFloatForKey(const char* key, float defaultValue) {
    return recordFloatOfText(getStringForKey(key, recordTextOfFloat(defaultValue)));
}

double CGameRecordDataMgr::getDoubleForKey(const char* key, double defaultValue) {
    return recordDoubleOfText(getStringForKey(key, recordTextOfDouble(defaultValue)));
}

vexa::Data CGameRecordDataMgr::getDataForKey(const char* key, const vexa::Data& defaultValue) {
    const std::string text = getStringForKey(key, vexa::base64Encode(defaultValue.getVector()));
    std::vector<uint8_t> bytes;
    if (!vexa::base64Decode(text, bytes)) return vexa::Data();
    return vexa::Data(std::move(bytes));
}

void CGameRecordDataMgr::setBoolForKey(const char* key, bool value) {
    setStringForKey(key, recordTextOfBool(value));
}

void CGameRecordDataMgr::setIntegerForKey(const char* key, int value) {
    setStringForKey(key, recordTextOfInt(value));
}

void CGameRecordDataMgr::setFloatForKey(const char* key, float value) {
    setStringForKey(key, recordTextOfFloat(value));
}

void CGameRecordDataMgr::setDoubleForKey(const char* key, double value) {
    setStringForKey(key, recordTextOfDouble(value));
}

void CGameRecordDataMgr::setDataForKey(const char* key, const vexa::Data& value) {
    setStringForKey(key, vexa::base64Encode(value.getVector()));
}

int64_t CGameRecordDataMgr::getTimeForKey(const char* key, int64_t defaultValue) {
    return recordTimeOfText(getStringForKey(key, recordTextOfTime(defaultValue)));
}

void CGameRecordDataMgr::setTimeForKey(const char* key, int64_t value) {
    setStringForKey(key, recordTextOfTime(value));
}

int CGameRecordDataMgr::readInt(const RECORD_KEY& k) {
    assert(k.kind == RECORD_VALUE_KIND::INT && k.defaultText &&
           "readInt: use a row of kind INT with a default");
    return getIntegerForKey(k.key, recordIntOfText(k.defaultText));
}

void CGameRecordDataMgr::writeInt(const RECORD_KEY& k, int value) {
    assert(k.kind == RECORD_VALUE_KIND::INT && "writeInt: use a row of kind INT");
    setIntegerForKey(k.key, value);
}

int64_t CGameRecordDataMgr::readTime(const RECORD_KEY& k) {
    assert(k.kind == RECORD_VALUE_KIND::INT && k.defaultText &&
           "readTime: use a row of kind INT with a default");
    return getTimeForKey(k.key, recordTimeOfText(k.defaultText));
}

void CGameRecordDataMgr::writeTime(const RECORD_KEY& k, int64_t value) {
    assert(k.kind == RECORD_VALUE_KIND::INT && "writeTime: use a row of kind INT");
    setTimeForKey(k.key, value);
}
