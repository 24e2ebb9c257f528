/*
 * Moves the player up by hand, frame by frame, instead of by an action, and times the ride itself.
 * enterState hangs a line with an animated balloon on the render node and starts a looping sound;
 * stateTick lifts the node until the time is up and then calls letGo once. letGo moves the line to
 * the player's parent and sends the event that ends the ride. The phase keeps later ticks from
 * moving the player, and exitState clears up after a ride that ended at any point.
 */
#include "game/player/states/CPlayerState_balloon.h"

#include "game/player/CPlayer.h"
#include "game/player/states/PlayerStateActions.h"

#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureAnimation.h"
#include "engine/audio/EffectEngine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

#include <new>

namespace {

constexpr const char* kLineFile = "effect/item5_2.png";
constexpr const char* kBalloonFile = "effect/item5.ExportJson";
constexpr float kLineLength = 200.0f; // the line's height, points

} // namespace

CPlayerState* CPlayerState_balloon::create() {
    return new (std::nothrow) CPlayerState_balloon();
}

bool CPlayerState_balloon::enterState(USER_EVENTDATA e) {
    CPlayerState::enterState(e);
    _riseSpeed = kRiseSpeed;
    _remaining = kRideTime;
    _elapsed = 0.0;
    _phase = PHASE_RISING;
    CPlayer* player = _player;
    vexa::Node* node = player ? player->getRenderNode() : nullptr;
    if (!node) return true;

    // A ride that starts again while the last balloon is still on the player replaces it.
    node->removeChildByName(kLineName);
    _balloon.reset();
    if (vexa::Sprite* line = vexa::Sprite::create(kLineFile)) {
        line->setName(kLineName);
        vexa::Texture2D* texture = line->getTexture();
        line->setTexParameters(vexa::Texture2D::Filter::LINEAR, vexa::Texture2D::Wrap::REPEAT,
                               vexa::Texture2D::Wrap::CLAMP);
        line->setAnchorPoint(vexa::Vec2(0.5f, 0.0f));
        // With its anchor at the bottom middle, the line runs from 35 to 235 above the node's
        // origin, and the balloon at 200 in the line's own space sits at its upper end.
        line->setPositionY(35.0f);
        const float width = texture ? static_cast<float>(texture->getPixelsWide()) : 0.0f;
        line->setTextureRect(vexa::Rect(0.0f, 0.0f, width, kLineLength));
        node->addChild(line, -100);
        // If the balloon cannot be loaded, the line stays and the ride goes on without it.
        if (playerstate::loadArmatureNow(kBalloonFile)) {
            if (vexa::Armature* balloon = vexa::Armature::create("item5")) {
                balloon->setPositionY(kLineLength);
                // The balloon takes its line with it once it has floated off.
                balloon->getAnimation()->setMovementEventCallFunc(
                    [](vexa::Armature* a, vexa::MovementEventType type, const std::string& id) {
                        // The start of "state_2" is reported as well and must not count, or the
                        // line would go at once. The parent is looked up at this moment, so it
                        // does not matter that letGo has moved the line.
                        if (type != vexa::MovementEventType::START && id == "state_2")
                            if (vexa::Node* l = a->getParent()) l->removeFromParent();
                    });
                line->addChild(balloon, 100);
                balloon->getAnimation()->play("state_1", -1, 1);
                _balloon.reset(balloon);
            }
        }
    }
    // Must come before the new voice overwrites _soundId, or a loop left from the last ride could
    // no longer be stopped.
    stopLoopSound();
    if (vexa::EffectEngine* fx = vexa::EffectEngine::getInstance())
        _soundId = fx->playEffect("item5_1.ogg", true);
    player->playAnimation("balloon");
    return true;
}

bool CPlayerState_balloon::stateTick(float dt) {
    CPlayer* player = _player;
    vexa::Node* node = player ? player->getRenderNode() : nullptr;
    if (!node || _phase != PHASE_RISING) return true;
    // Elapsed time in double, and a remainder within 1e-6 counts as none: 5 s end on frame 150.
    _elapsed += dt;
    _remaining = static_cast<float>(kRideTime - _elapsed);
    // The frame that uses up the time lets go instead of rising: at 1/30 s a frame, 149 frames
    // lift the player by about 10 points each, some 1490 in all.
    if (kRideTime - _elapsed > 1e-6) {
        // The balloon rises at its own pace: the world's time speed does not reach it.
        node->setPositionY(node->getPositionY() + dt * _riseSpeed);
        return true;
    }
    letGo();
    return true;
}

void CPlayerState_balloon::letGo() {
    _phase = PHASE_LET_GO;
    CPlayer* player = _player;
    // Not tested for null, because stateTick, the only caller, has done so.
    vexa::Node* node = player->getRenderNode();
    if (_balloon) _balloon->getAnimation()->play("state_2", -1, 0);
    // Gives up only this state's hold; the balloon lives on as a child of the line.
    _balloon.reset();
    vexa::Node* parent = node->getParent();
    if (vexa::Node* line = node->getChildByName(kLineName)) {
        line->setOpacity(0);
        if (parent) {
            // Where it is now, among the player's siblings, so that it floats off from here.
            vexa::RefPtr<vexa::Node> keep(line);
            // Worked out before the line is detached, while its position still refers to the
            // render node.
            const vexa::Vec2 at = parent->convertToNodeSpace(node->convertToWorldSpace(line->getPosition()));
            // Without cleanup the line's running actions and updates are kept, and the reference
            // above keeps it alive while it has no parent.
            line->removeFromParentAndCleanup(false);
            line->setName("");
            line->setPosition(at);
            parent->addChild(line, node->getLocalZOrder());
        } else {
            line->removeFromParent();
        }
    }
    vexa::RefPtr<CPlayer> keep(player);
    // A state change during this call may already run exitState; the extra reference keeps the
    // player alive until it returns, and stopping the sound twice does no harm.
    player->onPlayerStateEvent("endBalloonMove", USER_EVENTDATA());
    stopLoopSound();
    playerstate::playSound("item5_2.ogg");
}

void CPlayerState_balloon::exitState() {
    // Finds the line only if the ride was cut short, since letGo has taken it off this node
    // otherwise.
    if (vexa::Node* node = _player ? _player->getRenderNode() : nullptr) node->removeChildByName(kLineName);
    _balloon.reset();
    _phase = PHASE_NONE;
    stopLoopSound();
    CPlayerState::exitState();
}

void CPlayerState_balloon::stopLoopSound() {
    if (_soundId == 0) return;
    if (vexa::EffectEngine* fx = vexa::EffectEngine::getInstance())
        if (fx->isEffectPlaying(_soundId)) fx->stopEffect(_soundId);
    _soundId = 0;
}
