#include "host/Autoplay.h"

#include "host/InputRouter.h"

#include "game/app/PLAYER_CONFIGDATA.h"
#include "game/app/scenes/GameScene.h"
#include "game/map/CBaseMapBlock.h"
#include "game/map/CBlockGroup.h"
#include "game/map/CMapLayer.h"
#include "game/map/CMapSection.h"
#include "game/map/pedals/CBlock_OncePedal.h"
#include "game/monster/CGameObjectAerolite.h"
#include "game/monster/CMonster.h"
#include "game/monster/bosses/CMonsterBossBase.h"
#include "game/map/pedals/CBlock_ThornPedal.h"
#include "game/map/pedals/CBlock_flipPedal.h"
#include "game/map/pedals/CBlock_stovePedal.h"
#include "game/player/CPlayer.h"
#include "game/record/CtGuide.h"
#include "game/ui/CUISystem.h"
#include "game/ui/DialogTypes.h"
#include "game/ui/dialogs/CUIGuide.h"
#include "game/world/CGameWorld.h"

#include "engine/base/Director.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShapeCircle.h"
#include "engine/physics/PhysicsShapePolygon.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace hoplahost {

namespace {

/** The player's feet lie this far below its node (the body's box starts there). */
constexpr float kFeet = 27.5f;
/** A ledge is aimed at only when it is at least this much higher than the take-off. */
constexpr float kMinStep = 40.0f;
/** What a jump must clear above a ledge's top before it can come down onto it. */
constexpr float kClearance = 30.0f;
/** The screen point it taps to jump (the HUD's touch area, away from its buttons). */
const vexa::Vec2 kJumpTap(324.0f, 300.0f);
/** The ledge's half width it aims inside (the body is 60 px wide). */
constexpr float kAimInset = 30.0f;

/** The player's head lies this far above its node (the body is 95 px high). */
constexpr float kHead = 67.5f;
/** Half the body's width. */
constexpr float kHalfWidth = 30.0f;

struct Hazard {
    float left, right, top;
    float bottom = top - 20.0f;
    float margin = 10.0f; // kept clear all round (more for what moves or reaches out)
    float vy = 0.0f;      // pixels a second it moves up (a falling rock: down)
    /** The player's body at (x, y) meets it, t seconds from now. */
    bool overlaps(float x, float y, float t = 0.0f) const {
        const float dy = vy * t;
        return x + kHalfWidth > left - margin && x - kHalfWidth < right + margin &&
               y + kHead > bottom + dy - margin && y - kFeet < top + dy + margin;
    }
};

struct Scan {
    std::vector<Autoplay::Ledge> ledges;
    std::vector<Hazard> hazards;
};

/** The boxes of a body's solid shapes in the world root's space, as hazards. */
void bodyHazards(vexa::Node* root, vexa::PhysicsBody* body, float margin, std::vector<Hazard>& out,
                 bool sensors = false) {
    if (!body || !body->isEnabled()) return;
    const vexa::Vec2 at = body->getPosition();
    for (vexa::PhysicsShape* shape : body->getShapes()) {
        if (!shape || (shape->isSensor() && !sensors)) continue;
        float l = 0, r = 0, b = 0, t = 0;
        if (auto* poly = dynamic_cast<vexa::PhysicsShapePolygon*>(shape)) {
            bool first = true;
            for (const vexa::Vec2& v : poly->getPoints()) {
                const vexa::Vec2 q = root->convertToNodeSpace(at + poly->getOffset() + v);
                l = first ? q.x : std::min(l, q.x);
                r = first ? q.x : std::max(r, q.x);
                b = first ? q.y : std::min(b, q.y);
                t = first ? q.y : std::max(t, q.y);
                first = false;
            }
            if (first) continue;
        } else if (auto* circle = dynamic_cast<vexa::PhysicsShapeCircle*>(shape)) {
            const vexa::Vec2 c = root->convertToNodeSpace(at + circle->getOffset());
            l = c.x - circle->getRadius();
            r = c.x + circle->getRadius();
            b = c.y - circle->getRadius();
            t = c.y + circle->getRadius();
        } else {
            continue;
        }
        Hazard h{l, r, t};
        h.bottom = b;
        h.margin = margin;
        out.push_back(h);
    }
}

/** The box of a block's child in the world root's space, or none without that child. */
bool childBox(vexa::Node* root, CBaseMapBlock* b, const char* name, Autoplay::Ledge& out) {
    vexa::Node* node = b->getRenderNode();
    vexa::Node* child = node ? node->getChildByName(name) : nullptr;
    if (!child) return false;
    const vexa::Size size = CBaseMapBlock::scaledShapeSize(child, node);
    const vexa::Vec2 c = root->convertToNodeSpace(node->convertToWorldSpace(child->getPosition()));
    out.left = c.x - size.width / 2;
    out.right = c.x + size.width / 2;
    out.top = c.y + size.height / 2;
    return true;
}

/** A 180 px plank placed by its centre (the armature kinds). */
Autoplay::Ledge plankBox(vexa::Node* root, CBaseMapBlock* b) {
    const vexa::Vec2 c = root->convertToNodeSpace(b->getRenderNode()->convertToWorldSpace(vexa::Vec2::ZERO));
    return Autoplay::Ledge{c.x - 90.0f, c.x + 90.0f, c.y + 17.0f};
}

void scanBlock(vexa::Node* root, CBaseMapBlock* b, Scan& scan) {
    if (!b || !b->getRenderNode() || !b->getRenderNode()->isVisible()) return;
    Autoplay::Ledge l;
    switch (b->getBlockType()) {
    case MBT_PEDAL:
        if (childBox(root, b, "Size_phy", l)) scan.ledges.push_back(l);
        break;
    case MBT_ONCE_PEDAL:
        if (auto* once = dynamic_cast<CBlock_OncePedal*>(b);
            once && !once->isBroken() && childBox(root, b, "Size_phy", l))
            scan.ledges.push_back(l);
        break;
    case MBT_THORN_PEDAL:
        if (childBox(root, b, "Size_phy", l)) {
            auto* thorns = dynamic_cast<CBlock_ThornPedal*>(b);
            l.risky = true;
            if (thorns && thorns->isSafe())
                scan.ledges.push_back(l);
            else
                scan.hazards.push_back(Hazard{l.left, l.right, l.top});
        }
        break;
    case MBT_THORN:
        if (childBox(root, b, "Size_phyThron", l)) scan.hazards.push_back(Hazard{l.left, l.right, l.top});
        break;
    case MBT_FLIP_PEDAL:
        if (auto* flip = dynamic_cast<CBlock_flipPedal*>(b); flip && flip->isUp() && !flip->isFlipping())
            scan.ledges.push_back(plankBox(root, b));
        break;
    case MBT_STOVE_PEDAL:
        if (auto* stove = dynamic_cast<CBlock_stovePedal*>(b)) {
            l = plankBox(root, b);
            l.risky = true;
            if (!stove->isHot() && !stove->isChanging())
                scan.ledges.push_back(l);
            else
                scan.hazards.push_back(Hazard{l.left, l.right, l.top});
        }
        break;
    case MBT_SHAKE_BOARD:
        scan.ledges.push_back(plankBox(root, b));
        break;
    case MBT_THORN_BALL:
        bodyHazards(root, b->getPhyBody(), 20.0f, scan.hazards);
        break;
    default:
        break;
    }
}

Scan scanWorld(CGameWorld* world) {
    Scan scan;
    vexa::Node* root = world->getRootNode();
    CMapLayer* layer = world->getMapLayer(world->getCurMapLayerNo());
    if (!root || !layer) return scan;
    for (CMapSection* s : layer->getSections()) {
        // Sections out of view are off the stage (and out of the physics).
        if (!s->getRenderNode() || !s->getRenderNode()->getParent()) continue;
        for (CGameWorldObject* o : s->getObjects()) {
            if (auto* group = dynamic_cast<CBlockGroup*>(o))
                for (CBaseMapBlock* b : group->getInsideBlocks())
                    scanBlock(root, b, scan);
            scanBlock(root, dynamic_cast<CBaseMapBlock*>(o), scan);
        }
        // Monsters hurt from the side and from below: their bodies, with room for those that
        // walk or fly about.
        for (CMonster* m : s->getMonsters()) {
            vexa::Node* n = m ? m->getRenderNode() : nullptr;
            if (!n || !n->isVisible() || m->getMonsterType() == MT_GLOWWORM) continue;
            bodyHazards(root, m->getPhyBody(), m->getMonsterType() == MT_BOMB ? 12.0f : 40.0f, scan.hazards);
        }
    }
    // The boss (whose arms reach out when it strikes), its shots and the falling rocks.
    for (CGameWorldObject* o : layer->getLayerObjects()) {
        if (!o || o->getObjectType() != OT_MONSTER) continue;
        auto* phy = dynamic_cast<IGameObject_havePhy*>(o);
        auto* boss = dynamic_cast<CMonsterBossBase*>(o);
        // A boss still waiting for the player stays put; once about it drifts after the
        // player, and rising or striking it reaches out furthest.
        float margin = 40.0f;
        if (boss) margin = boss->getCurState() <= 1 ? 15.0f : boss->getCurState() == 6 ? 45.0f : 90.0f;
        if (auto* rock = dynamic_cast<CGameObjectAerolite*>(o)) {
            // A falling rock (its body a sensor) hurts where it will be when the player gets there.
            const std::size_t first = scan.hazards.size();
            bodyHazards(root, rock->getPhyBody(), 30.0f, scan.hazards, true);
            for (std::size_t i = first; i < scan.hazards.size(); ++i)
                scan.hazards[i].vy = -CGameObjectAerolite::kFallSpeed * rock->getTimeSpeed();
            continue;
        }
        if (phy) bodyHazards(root, phy->getPhyBody(), margin, scan.hazards);
    }
    return scan;
}

/** The seconds a fall from rest takes to cover distance d (the role's fall speeds, which are
 *  negative numbers: downwards). */
float fallTime(const PLAYER_CONFIGDATA& role, float d) {
    const float v0 = std::fabs(role.playerDownStartSpeed), a = std::fabs(role.playerDownAddSpeed);
    if (d <= 0.0f) return 0.0f;
    if (a <= 0.0f) return v0 > 0.0f ? d / v0 : 0.0f;
    return (-v0 + std::sqrt(v0 * v0 + 2.0f * a * d)) / a;
}

/** True when a fall from height from (x) straight down onto ledge l meets no hazard. */
bool fallIsClear(const Scan& scan, const Autoplay::Ledge& l, float x, float from) {
    const float aim = std::clamp(x, l.left + kAimInset, l.right - kAimInset);
    for (float y = from; y > l.top + kFeet - 1.0f; y -= 20.0f) {
        const float f = (from - y) / std::max(1.0f, from - l.top - kFeet);
        const float px = x + (aim - x) * std::min(1.0f, f * 2.0f);
        for (const Hazard& h : scan.hazards)
            if (h.overlaps(px, y)) return false;
    }
    return true;
}

/** The horizontal step of one frame that the steering takes towards ledge l from x (as play
 *  tilts: towards the middle, slowing down as it arrives). */
float steerStep(const Autoplay::Ledge& l, float x, float perFrame) {
    const float aim = std::clamp(x, l.left + kAimInset, l.right - kAimInset);
    const float toward = (l.centre() - x) * 0.5f + (aim - x) * 0.5f;
    const float most = perFrame * static_cast<float>(Autoplay::kMaxTilt);
    return std::clamp(toward, -most, most);
}

/** Follows, frame by frame, the flight of a take-off at (x, base) towards ledge l (with the jump
 *  in the air at the top when two is set) until it comes down onto l's top; true when the body
 *  meets no hazard on the way and the landing is on l. */
bool flightIsClear(const Scan& scan, const PLAYER_CONFIGDATA& role, float x, float base,
                   const Autoplay::Ledge& l, bool two) {
    constexpr float dt = 1.0f / 30.0f;
    const float perFrame = role.xSpeed * CPlayer::kDirectionScale / 30.0f;
    const float h = role.jumpHeight;
    const float riseTime = role.jumpSpeed > 0.0f ? h / role.jumpSpeed : 0.4f;
    const float total = riseTime + 0.1f;
    const float land = l.top + kFeet;
    int frames = 0;
    auto hit = [&](float px, float py) {
        const float t = ++frames * dt;
        return std::any_of(scan.hazards.begin(), scan.hazards.end(),
                           [&](const Hazard& z) { return z.overlaps(px, py, t); });
    };
    float y = base;
    int k = 1;
    // The rise (sine-eased, with its hover at the top).
    for (; k * dt < total; ++k) {
        x += steerStep(l, x, perFrame);
        y = base + h * std::min(1.0f, std::sin(3.14159265f * k * dt / (2.0f * total)) * total / riseTime);
        if (hit(x, y)) return false;
        if (two && y - base >= h - 12.0f) break;
    }
    if (two) {
        const float climb = role.twoJumpSpeed > 0.0f ? role.twoJumpSpeed * dt : role.twoJumpHeight;
        for (float done = 0.0f; done < role.twoJumpHeight; done += climb) {
            x += steerStep(l, x, perFrame);
            y += std::min(climb, role.twoJumpHeight - done);
            if (hit(x, y)) return false;
        }
    }
    // The fall, speeding up, until it comes down to the ledge's top.
    float fallT = 0.0f;
    for (int n = 0; n < 300; ++n) {
        fallT += dt;
        const float v = role.playerDownStartSpeed + fallT * role.playerDownAddSpeed;
        const float next = y + v * dt;
        x += steerStep(l, x, perFrame);
        if (next <= land && y >= land - 1.0f) return x > l.left - 5.0f && x < l.right + 5.0f;
        y = next;
        if (hit(x, y)) return false;
        if (y < land - 40.0f) return false;
    }
    return false;
}

/** True when a climb of height straight up from (x, y) meets no hazard. */
bool climbIsClear(const Scan& scan, float x, float y, float height) {
    for (float top = y; top < y + height + 20.0f; top += 20.0f)
        for (const Hazard& h : scan.hazards)
            if (h.overlaps(x, top)) return false;
    return true;
}

/** True when the jump straight up from ledge l (where the landing bounces the player back up)
 *  meets no hazard. */
bool bounceIsClear(const Scan& scan, const PLAYER_CONFIGDATA& role, const Autoplay::Ledge& l, float x) {
    const float aim = std::clamp(x, l.left + kAimInset, l.right - kAimInset);
    const float land = l.top + kFeet;
    for (float y = land; y < land + role.jumpHeight; y += 20.0f)
        for (const Hazard& h : scan.hazards)
            if (h.overlaps(aim, y)) return false;
    return true;
}

} // namespace

void Autoplay::tap(InputRouter& router, const vexa::Vec2& p) {
    router.touchDown(p);
    _touchPoint = p;
    _touchUpPending = true;
}

void Autoplay::tilt(InputRouter& router, double x) {
    x = std::clamp(x, -kMaxTilt, kMaxTilt);
    // Readings rounded to a hundredth of a g, sent when they change, as an accelerometer does.
    x = std::round(x * 100.0) / 100.0;
    if (_tiltSent && x == _tilt) return;
    _tilt = x;
    _tiltSent = true;
    router.tilt(x, 0.0);
}

void Autoplay::beforeFrame(long long frame, InputRouter& router) {
    if (_touchUpPending) {
        router.touchUp(_touchPoint);
        _touchUpPending = false;
    }
    vexa::Director* director = vexa::Director::peekInstance();
    auto* scene = dynamic_cast<GameScene*>(director ? director->getRunningScene() : nullptr);
    CGameWorld* world = scene ? scene->getGameWorld() : nullptr;
    if (!world || !world->getPlayer()) return;
    if (world != _world) {
        // A new run (also a restart): nothing of the last one is known.
        _world = world;
        _lastState = -1;
        _target.reset();
        _stuck = 0;
    }
    CUISystem* ui = CUISystem::_singleton;
    // The endless run's result is its own dialog.
    if (ui && (ui->isDialogOpen(DT_WIN) || ui->isDialogOpen(DT_LOST) || ui->isDialogOpen(DT_LOST2) ||
               ui->isDialogOpen(DT_WUJIN))) {
        if (_resultFrame < 0) _resultFrame = frame;
        tilt(router, 0.0);
        return;
    }
    if (CtGuide* guide = CtGuide::_singleton; guide && guide->getShownGuide()) {
        // A first-meeting hint: a tap on it closes it, as a person would.
        if (!_touchUpPending) {
            vexa::Node* dim = guide->getShownGuide()->getNodeChildRecursive("Panel_di");
            const vexa::Size size = dim ? dim->getContentSize() : vexa::Size();
            tap(router, dim ? dim->convertToWorldSpace(vexa::Vec2(size.width / 2, size.height / 2))
                            : vexa::Vec2(324.0f, 540.0f));
        }
        return;
    }
    if (world->isPaused() || world->getGameState() != EGS_PLAYING) return;
    play(world, router);
}

std::optional<Autoplay::Ledge> Autoplay::chooseTarget(CGameWorld* world, float x, float base) const {
    const PLAYER_CONFIGDATA* role = world->getPlayer()->getPlayerConfig();
    if (!role) return std::nullopt;
    const Scan scan = scanWorld(world);
    const float single = role->jumpHeight - kClearance;
    const float twice =
        world->getPlayer()->isTwoJumpAllowed() ? role->jumpHeight + role->twoJumpHeight - kClearance : single;
    const float speed = role->xSpeed * CPlayer::kDirectionScale * static_cast<float>(kMaxTilt);
    std::optional<Ledge> best;
    bool bestSingle = false;
    // First the ledges whose bounce is clear too, then any that cannot turn into hazards, then
    // those that can.
    for (int pass = 0; pass < 3 && !best; ++pass)
        for (const Ledge& l : scan.ledges) {
            if ((pass < 2) == l.risky) continue;
            const float need = l.top + kFeet - base;
            if (need < kMinStep || need > twice) continue;
            if (_stuck >= 2 && std::fabs(l.centre() - _stuckX) < 100.0f) continue;
            const bool one = need <= single;
            // The time in the air before the fall comes down to the ledge's top, and so how far
            // the tilt can carry the player meanwhile (a fifth kept in hand).
            const float peak = one ? role->jumpHeight : role->jumpHeight + role->twoJumpHeight;
            const float up = one ? 0.5f : 0.3f + role->twoJumpHeight / std::max(1.0f, role->twoJumpSpeed);
            const float air = up + fallTime(*role, peak - need);
            const float dx = std::max(0.0f, std::fabs(l.centre() - x) - (l.right - l.left) / 2 + kAimInset);
            if (dx > 0.8f * speed * air) continue;
            if (!flightIsClear(scan, *role, x, base, l, !one)) continue;
            if (pass == 0 && !bounceIsClear(scan, *role, l, x)) continue;
            // One jump before two; among single jumps the highest, among double ones the lowest.
            const bool better = !best || (one && !bestSingle) ||
                                (one == bestSingle && (one ? l.top > best->top : l.top < best->top));
            if (better) {
                best = l;
                bestSingle = one;
            }
        }
    if (best) return best;
    // Nothing above is safe to reach: a step aside (onto a part of this ledge or one lower)
    // out of the way of what is above, the highest whose flight and bounce are clear.
    for (int pass = 0; pass < 2 && !best; ++pass)
        for (const Ledge& whole : scan.ledges) {
            const float need = whole.top + kFeet - base;
            if (need >= kMinStep || need < -450.0f) continue;
            const float w = whole.right - whole.left;
            for (float c : {whole.left + 2 * kAimInset, whole.centre(), whole.right - 2 * kAimInset}) {
                Ledge l = whole;
                if (w > 4 * kAimInset) {
                    l.left = c - 2 * kAimInset;
                    l.right = c + 2 * kAimInset;
                }
                if (pass == 0 && l.risky) continue;
                if (std::fabs(l.centre() - x) < 20.0f) continue;
                const bool reached =
                    flightIsClear(scan, *role, x, base, l, false) ||
                    (world->getPlayer()->isTwoJumpAllowed() && flightIsClear(scan, *role, x, base, l, true));
                if (!reached || !bounceIsClear(scan, *role, l, l.centre())) continue;
                if (!best || l.top > best->top) best = l;
            }
        }
    return best;
}

std::optional<Autoplay::Ledge> Autoplay::chooseRescue(CGameWorld* world, float x, float y) const {
    const PLAYER_CONFIGDATA* role = world->getPlayer()->getPlayerConfig();
    if (!role) return std::nullopt;
    const Scan scan = scanWorld(world);
    const float speed = role->xSpeed * CPlayer::kDirectionScale * static_cast<float>(kMaxTilt);
    std::optional<Ledge> best;
    for (int pass = 0; pass < 3 && !best; ++pass)
        for (const Ledge& l : scan.ledges) {
            if (l.risky != (pass == 2)) continue;
            const float below = y - (l.top + kFeet);
            if (below < 5.0f) continue;
            const float dx = std::max(0.0f, std::fabs(l.centre() - x) - (l.right - l.left) / 2 + kAimInset);
            if (dx > speed * fallTime(*role, below)) continue;
            if (!fallIsClear(scan, l, x, y)) continue;
            if (pass == 0 && !bounceIsClear(scan, *role, l, x)) continue;
            if (!best || l.top > best->top) best = l;
        }
    return best;
}

void Autoplay::play(CGameWorld* world, InputRouter& router) {
    CPlayer* player = world->getPlayer();
    vexa::Node* node = player->getRenderNode();
    const PLAYER_CONFIGDATA* role = player->getPlayerConfig();
    if (!node || !role) return;
    const float x = node->getPositionX(), y = node->getPositionY();
    const int state = static_cast<int>(player->getPlayerStateType());

    if (state == PS_JUMP && _lastState != PS_JUMP) {
        // A take-off: from a ledge, the floor or the start. Taking off again where the last one
        // did means the ledge aimed at was missed; after two of these it aims elsewhere.
        if (_target && std::fabs(y - _base) < 40.0f) {
            if (++_stuck >= 2) _stuckX = _target->centre();
        } else {
            _stuck = 0;
        }
        _base = y;
        _airJumpUsed = false;
        _rescuing = false;
        _target = chooseTarget(world, x, y);
    }
    if (state == PS_TWO_JUMP) _airJumpUsed = true;
    if (state != PS_JUMP && state != PS_TWO_JUMP && state != PS_DROP) {
        // Carried by something else (a sprint): the plan starts afresh when it lets go.
        _target.reset();
        _rescuing = false;
    }
    if (_target && _target->risky) {
        // A ledge that turned into a hazard on the way is given up for the best one left.
        const Scan scan = scanWorld(world);
        const bool still = std::any_of(scan.ledges.begin(), scan.ledges.end(), [this](const Ledge& l) {
            return std::fabs(l.left - _target->left) < 1.0f && std::fabs(l.top - _target->top) < 1.0f;
        });
        if (!still) {
            _target = state == PS_JUMP || state == PS_TWO_JUMP ? chooseTarget(world, x, _base) : std::nullopt;
            if (!_target) _rescuing = true;
        }
    }

    if (_target && !_rescuing) {
        const float land = _target->top + kFeet;
        const bool needsTwo = land - _base > role->jumpHeight - kClearance;
        // The second jump at the top of the first, where it carries highest.
        const bool atTop =
            state == PS_JUMP && (y - _base >= role->jumpHeight - 12.0f || (y <= _prevY && y > _base + 20.0f));
        // Falling below the ledge's top before reaching it: a jump in the air, while one is left.
        const bool over = x > _target->left - 5.0f && x < _target->right + 5.0f;
        const bool short_ = state == PS_DROP && y < land + 10.0f && !(over && y > land - 5.0f);
        if (!_airJumpUsed &&
            ((needsTwo && atTop) || (short_ && climbIsClear(scanWorld(world), x, y, role->twoJumpHeight))) &&
            !_touchUpPending) {
            tap(router, kJumpTap);
            _airJumpUsed = true;
        } else if (_airJumpUsed && state == PS_DROP && y < land - 5.0f) {
            // Missed: the best ledge still below the fall.
            _rescuing = true;
        }
    }
    if (_rescuing || (!_target && state == PS_DROP)) {
        if (auto r = chooseRescue(world, x, y)) _target = r;
        _rescuing = true;
    }
    _lastState = state;
    _prevY = y;

    double want = 0.0;
    if (_target) {
        const float aim = std::clamp(x, _target->left + kAimInset, _target->right - kAimInset);
        // Towards the middle of the ledge: the tilt that covers the distance in one frame, so it
        // slows down as it arrives.
        const float perFrame = role->xSpeed * CPlayer::kDirectionScale / 30.0f;
        const float toward = (_target->centre() - x) * 0.5f + (aim - x) * 0.5f;
        want = perFrame > 0.0f ? toward / perFrame : 0.0;
    }
    tilt(router, want);
}

} // namespace hoplahost
