// CGameWorld: the per-frame tick, the scrolling after the player and the deferred removals.

#include "game/world/CGameWorld.h"

#include "game/map/CMapLayer.h"
#include "game/player/CPlayer.h"

#include "engine/base/Director.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// The layers in ascending number, each kept alive for the walk.
std::vector<vexa::RefPtr<CMapLayer>> layersInOrder(const std::unordered_map<int, CMapLayer*>& map) {
    std::vector<std::pair<int, CMapLayer*>> sorted(map.begin(), map.end());
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<vexa::RefPtr<CMapLayer>> layers;
    layers.reserve(sorted.size());
    for (auto& [no, layer] : sorted)
        layers.emplace_back(layer);
    return layers;
}

std::function<void(double)>& tickObserver() {
    static std::function<void(double)> observer;
    return observer;
}

/** Hands the observer the time of one tick, measured from its making to its end of scope. */
class TickTimer {
public:
    TickTimer()
        : _start(tickObserver() ? std::chrono::steady_clock::now()
                                : std::chrono::steady_clock::time_point()) {}
    ~TickTimer() {
        if (!tickObserver()) return;
        tickObserver()(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - _start).count());
    }
    TickTimer(const TickTimer&) = delete;
    TickTimer& operator=(const TickTimer&) = delete;

private:
    std::chrono::steady_clock::time_point _start;
};

} // namespace

void CGameWorld::setTickObserver(std::function<void(double)> observer) {
    tickObserver() = std::move(observer);
}

void CGameWorld::update(float dt) {
    if (_paused || _gameState != EGS_PLAYING) return;
    vexa::RefPtr<CGameWorld> keep(this);
    const TickTimer timer;

    if (_player) {
        if (_player->clockRuns()) {
            if (!_timeFrozen) _useTime += dt * _timeSpeed;
            if (_useTime >= 6.0f && type() != 2) _player->zrc_cTime();
        }
    }

    ++_tickDepth;
    if (_player) {
        _player->userTick(dt);
        if (vexa::Node* pn = _player->getRenderNode()) {
            updateVisRect(pn->convertToWorldSpace(vexa::Vec2::ZERO));
            vexa::Director* director = vexa::Director::getInstance();
            if (_eyeOffset == -1.0f && director) _eyeOffset = director->getZEye();
            // The camera follows the player into the depth of the current layer.
            vexa::Scene* scene = _rootNode ? _rootNode->getScene() : nullptr;
            if (vexa::Camera* camera = scene ? scene->getDefaultCamera() : nullptr)
                camera->setPositionZ(pn->getPositionZ() + _eyeOffset);
        }
    }
    for (auto& layer : layersInOrder(_mapLayers))
        layer->userTick(dt * _timeSpeed);
    --_tickDepth;

    // One at a time from the front: an object freed by its removal takes any second request
    // for it out of the list (onGameObjectDestroyed).
    while (!_pendingRemovals.empty()) {
        auto it = _pendingRemovals.begin();
        const int layerNo = it->first;
        CGameWorldObject* obj = it->second;
        _pendingRemovals.erase(it);
        _removeGameObject(obj, layerNo);
    }

    if (_gameState == EGS_PLAYING) checkGameResult();
}

void CGameWorld::updateVisRect(const vexa::Vec2& p) {
    if (!_rootNode) return;
    vexa::Director* director = vexa::Director::getInstance();
    if (!director) return;
    const vexa::Size v = director->getVisibleSize();
    const vexa::Vec2 o = director->getVisibleOrigin();
    const vexa::Vec2 r = _rootNode->getPosition();
    vexa::Vec2 next = r;

    if (p.y + o.y > v.height / 2.0f) {
        // Rising: the player is held at mid-screen.
        next.y = r.y - (p.y - v.height / 2.0f);
        _lowestRootY = std::min(_lowestRootY, next.y);
    } else if (p.y + o.y < kFallMargin && _player) {
        if (_player->isFalling()) {
            // Falling: the player stays 70 px above the bottom, but the view goes back down by
            // at most 20 % of a screen below the highest view, and never below the start.
            const float t = std::min(r.y - p.y + kFallMargin, _lowestRootY + 0.2f * v.height);
            next.y = std::min(t, 0.0f);
        }
    }

    const float w = _mapSize.width;
    if (p.x <= 0.37f * v.width && r.x <= 0.0f)
        next.x = std::min(r.x + std::floor(0.37f * v.width - p.x), 0.0f);
    else if (p.x >= 0.63f * v.width && r.x > v.width - w)
        next.x = std::max(r.x - std::ceil(p.x - 0.63f * v.width), v.width - w);

    if (next != r) _rootNode->setPosition(next);
}

void CGameWorld::removeGameObject(CGameWorldObject* obj, int layerNo) {
    if (!obj) return;
    if (_tickDepth > 0) {
        _pendingRemovals.emplace(layerNo, obj);
        return;
    }
    _removeGameObject(obj, layerNo);
}

void CGameWorld::_removeGameObject(CGameWorldObject* obj, int layerNo) {
    if (!obj) return;
    if (layerNo > 0) {
        if (CMapLayer* layer = getMapLayer(layerNo)) layer->removeGameObject(obj);
        return;
    }
    for (auto& layer : layersInOrder(_mapLayers))
        if (layer->removeGameObject(obj)) return;
}

bool CGameWorld::isRemovalPending(const CGameWorldObject* obj) const {
    for (const auto& [layerNo, pending] : _pendingRemovals)
        if (pending == obj) return true;
    return false;
}

void CGameWorld::onGameObjectDestroyed(CGameWorldObject* obj) {
    // No layer or section holds a dying object (they hold references), so only a request
    // queued during this tick can still name it.
    for (auto it = _pendingRemovals.begin(); it != _pendingRemovals.end();)
        it = it->second == obj ? _pendingRemovals.erase(it) : std::next(it);
}
