// The server time of the record store: getCurTime, the time request and its answer, the watch
// time, the daily work that waits for a server time, and the share reward that needs one.

#include "game/record/CGameRecordDataMgr.h"

#include "game/app/CEventMgr.h"
#include "game/app/CGameStatis.h"
#include "game/app/UserEventCodes.h"
#include "game/record/LocalCalendar.h"

#include "engine/base/Configuration.h"
#include "engine/io/HttpClient.h"
#include "engine/io/WallClock.h"

#include <cmath>
#include <utility>

namespace {

constexpr const char* kTimeServerKey = "timeServerUrl";
constexpr const char* kTimeRequestTag = "time";

void postGameEvent(int code, const vexa::Value& data) {
    if (CEventMgr* bus = CEventMgr::getInstance())
        bus->dispatchUserEventImm(USER_EVENTDATA(UEC_GAME, vexa::Value(code), data));
}

} // namespace

bool CGameRecordDataMgr::readServerTime(const std::string& body, int64_t& serverTime) {
    std::size_t i = 0;
    while (i < body.size() && (body[i] == ' ' || body[i] == '\t' || body[i] == '\r' || body[i] == '\n'))
        ++i;
    const std::size_t start = i;
    int64_t value = 0;
    // Eleven digits reach past the latest accepted time; a longer number is no time of ours.
    while (i < body.size() && body[i] >= '0' && body[i] <= '9' && i - start < 11) {
        value = value * 10 + (body[i] - '0');
        ++i;
    }
    if (i == start) return false;
    if (i < body.size() && body[i] >= '0' && body[i] <= '9') return false;
    if (value < kEarliestServerTime || value >= kLatestServerTime) return false;
    serverTime = value;
    return true;
}

int CGameRecordDataMgr::getTimeRequestCount() const {
    std::lock_guard<std::mutex> lock(_timeRequestLock);
    return _timeRequestCount;
}

int CGameRecordDataMgr::getTimeRequestsInFlight() const {
    std::lock_guard<std::mutex> lock(_timeRequestLock);
    return _timeRequestsInFlight;
}

int64_t CGameRecordDataMgr::getCurTime() {
    if (_serverTimeKnown) {
        const int64_t now = vexa::WallClock::nowSeconds() + _timeOffset;
        if (std::fabs(_watchTime - static_cast<double>(now)) <= kClockJumpLimit) return now;
        // The device clock jumped, or nothing was drawn for over an hour: ask again.
        forgetServerTime();
    }
    requestServerTime();
    return 0;
}

void CGameRecordDataMgr::forgetServerTime() {
    _serverTimeKnown = false;
    _timeOffset = 0;
    _watchTime = 0.0;
    std::lock_guard<std::mutex> lock(_timeRequestLock);
    _timeRequestCount = 0;
    _timeRequestsInFlight = 0;
}

void CGameRecordDataMgr::requestServerTime() {
    {
        std::lock_guard<std::mutex> lock(_timeRequestLock);
        if (_timeRequestCount >= kMaxTimeRequests || _timeRequestsInFlight > 0) return;
        ++_timeRequestsInFlight;
        ++_timeRequestCount;
    }
    vexa::Configuration* config = vexa::Configuration::getInstance();
    vexa::HttpRequest request;
    request.setRequestType(vexa::HttpRequest::Type::GET);
    request.setUrl(config ? config->getValue(kTimeServerKey).asString() : std::string());
    request.setTag(kTimeRequestTag);
    std::weak_ptr<int> alive = _alive;
    request.setResponseCallback([this, alive](const vexa::HttpResponse& response) {
        if (!alive.expired()) onServerTimeResponse(response);
    });
    vexa::HttpClient* client = vexa::HttpClient::getInstance();
    if (client) {
        client->setTimeoutForConnect(_timeRequestConnectTimeout);
        if (client->send(request)) return;
    }
    // Not even sent (no running director): nothing is in flight, and the attempt counts.
    std::lock_guard<std::mutex> lock(_timeRequestLock);
    --_timeRequestsInFlight;
}

void CGameRecordDataMgr::onServerTimeResponse(const vexa::HttpResponse& response) {
    int sent = 0;
    {
        std::lock_guard<std::mutex> lock(_timeRequestLock);
        if (_timeRequestsInFlight > 0) --_timeRequestsInFlight;
        sent = _timeRequestCount;
    }
    // Only a whole 200 reply whose body reads as a time the game can run in; anything else
    // (an error page, garbage, a time of 0) is a failed request.
    int64_t serverTime = 0;
    if (response.isSucceed() && response.getResponseCode() == 200 &&
        readServerTime(response.getResponseData(), serverTime)) {
        _timeOffset = serverTime - vexa::WallClock::nowSeconds();
        _serverTimeKnown = true;
        _watchTime = static_cast<double>(serverTime);
        // Whole seconds as a double: exact, also past the 32-bit seconds of 2038.
        postGameEvent(UEV_GAME_TIME_KNOWN, vexa::Value(static_cast<double>(getCurTime())));
    } else {
        postGameEvent(UEV_GAME_TIME_FAILED, vexa::Value(sent));
    }
}

void CGameRecordDataMgr::runWithServerTime(std::function<void()> op) {
    if (!op) return;
    if (getCurTime() != 0) {
        op();
        return;
    }
    CEventMgr* bus = CEventMgr::getInstance();
    if (!bus) return;
    auto id = std::make_shared<int>(0);
    std::weak_ptr<int> alive = _alive;
    *id = bus->registerEventLse(UEC_GAME, [this, alive, id, op](USER_EVENTDATA e) {
        if (alive.expired() || *id == 0) return false;
        const int code = e.getEventCodeInt();
        bool done = false;
        if (code == UEV_GAME_TIME_KNOWN) {
            done = true;
        } else if (code == UEV_GAME_TIME_FAILED) {
            // Give up only when no answer can come any more: the last allowed request failed
            // and none is on its way.
            if (getTimeRequestCount() < kMaxTimeRequests || getTimeRequestsInFlight() > 0) return false;
        } else {
            return false;
        }
        const int mine = *id;
        *id = 0;
        std::erase(_deferredWorkIds, mine);
        if (CEventMgr* b = CEventMgr::getInstance()) b->unRegisterEventLse(mine);
        if (done) op();
        return false;
    });
    if (*id != 0) _deferredWorkIds.push_back(*id);
}

void CGameRecordDataMgr::dropDeferredWork() {
    CEventMgr* bus = CEventMgr::_singleton;
    for (int id : _deferredWorkIds)
        if (bus) bus->unRegisterEventLse(id);
    _deferredWorkIds.clear();
}

void CGameRecordDataMgr::share() {
    CGameStatis::callHostMethod("reShare", "()V", {});
}

void CGameRecordDataMgr::onShareSucCallBack() {
    const int64_t now = getCurTime();
    if (now == 0) return;
    // At most one reward per local calendar day.
    if (!localDateOf(getLastShareTime()).isDayBefore(localDateOf(now))) return;
    addGem(2);
    CGameStatis::tj_getGem(GEM_SOURCE_SHARE, 2);
    postGameEvent(UEV_GAME_RECORD_CHANGED, vexa::Value());
    changeLastShareTime(now);
}
