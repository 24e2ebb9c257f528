#include "game/player/states/CPlayerState_Dead.h"

#include "game/player/CPlayer.h"
#include "game/world/CWorldObjectHandle.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonTrackEntry.h"

#include <new>

CPlayerState* CPlayerState_Dead::create() {
    return new (std::nothrow) CPlayerState_Dead();
}

bool CPlayerState_Dead::enterState(USER_EVENTDATA e) {
    CPlayerState::enterState(e);
    _hold = true;
    _fallTime = 0.0f;
    const int serial = ++_hitSerial;
    CPlayer* player = _player;
    if (!player) return true;
    vexa::SkeletonAnimation* skeleton = player->getSkeleton();
    vexa::SkeletonTrackEntry* hit = nullptr;
    if (skeleton) {
        skeleton->clearTrack(0);
        skeleton->setToSetupPose();
        hit = skeleton->setAnimation(0, "gethit", false);
    }
    if (hit) {
        // The skeleton may outlive its player: the state (owned through the player) is
        // touched only while the player lives.
        CWorldObjectHandle<CPlayer> owner(player);
        hit->setEndListener([this, owner, serial](vexa::SkeletonTrackEntry*) {
            if (owner.getAlive() && serial == _hitSerial) _hold = false;
        });
        skeleton->addAnimation(0, "dead", true);
    } else {
        // Without a hit animation there is nothing to wait for.
        _hold = false;
    }
    player->setPhyEnable(false);
    return true;
}

void CPlayerState_Dead::exitState() {
    if (_player) _player->setPhyEnable(true);
    CPlayerState::exitState();
}
