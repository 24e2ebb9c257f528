#include "host/Autoplay.h"

#include "host/InputRouter.h"

#include "game/app/PLAYER_CONFIGDATA.h"
#include "game/app/scenes/GameScene.h"
#include "game/map/CBaseMapBlock.h"
#include "game/map/CBlockGroup.h"
#include "game/map/CMapLayer.h"
#include "game/map/CMapSection.h"
#include "game/map/pedals/CBlock_OncePedal.h"
#include "game/monster/CMonster.h"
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

struct Hazard {
    float left, right, top;
    bool monster = false; // hurts from below and from the side too (its box is 110 px high)
};

struct Scan {
    std::vector<Autoplay::Ledge> ledges;
    std::vector<Hazard> hazards;
};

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
        // Monsters hurt from the side: a ledge one stands on, or one under its path, is left.
        for (CMonster* m : s->getMonsters()) {
            vexa::Node* n = m ? m->getRenderNode() : nullptr;
            if (!n || !n->isVisible() || m->getMonsterType() == MT_GLOWWORM) continue;
            const vexa::Vec2 p = root->convertToNodeSpace(n->convertToWorldSpace(vexa::Vec2::ZERO));
            // A flier keeps moving: it is only kept off the ledge it hovers over.
            scan.hazards.push_back(
                Hazard{p.x - 70.0f, p.x + 70.0f, p.y + 110.0f, m->getMonsterType() != MT_MECHANICAL_FLY});
        }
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

/** True when a hazard lies over ledge between its top and height peak (a fall onto the ledge
 *  would meet it first). */
bool hazardAbove(const Scan& scan, const Autoplay::Ledge& l, float peak) {
    return std::any_of(scan.hazards.begin(), scan.hazards.end(), [&](const Hazard& h) {
        return h.right > l.left - 40.0f && h.left < l.right + 40.0f && h.top > l.top && h.top < peak;
    });
}

/** True when a monster stands in the way up from (x, base) to ledge l and the peak. */
bool monsterInTheWay(const Scan& scan, const Autoplay::Ledge& l, float x, float base, float peak) {
    const float left = std::min(x, l.left) - 40.0f, right = std::max(x, l.right) + 40.0f;
    return std::any_of(scan.hazards.begin(), scan.hazards.end(), [&](const Hazard& h) {
        return h.monster && h.right > left && h.left < right && h.top > base &&
               h.top - 110.0f < peak + 100.0f;
    });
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
    // Ledges that may turn into hazards only when there is no other.
    // Last, a way past a monster (it may have moved on by then).
    for (int pass = 0; pass < 3 && !best; ++pass)
        for (const Ledge& l : scan.ledges) {
            if (pass < 2 && l.risky != (pass == 1)) continue;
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
            if (hazardAbove(scan, l, base + peak - kFeet)) continue;
            if (monsterInTheWay(scan, l, x, base - kFeet, base + peak - kFeet)) continue;
            // One jump before two; among single jumps the highest, among double ones the lowest.
            const bool better = !best || (one && !bestSingle) ||
                                (one == bestSingle && (one ? l.top > best->top : l.top < best->top));
            if (better) {
                best = l;
                bestSingle = one;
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
    for (int pass = 0; pass < 2 && !best; ++pass)
        for (const Ledge& l : scan.ledges) {
            if (l.risky != (pass == 1)) continue;
            const float below = y - (l.top + kFeet);
            if (below < 5.0f) continue;
            const float dx = std::max(0.0f, std::fabs(l.centre() - x) - (l.right - l.left) / 2 + kAimInset);
            if (dx > speed * fallTime(*role, below)) continue;
            if (hazardAbove(scan, l, y - kFeet)) continue;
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
        const bool short_ = state == PS_DROP && y < land + 10.0f;
        if (!_airJumpUsed && ((needsTwo && atTop) || short_) && !_touchUpPending) {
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
