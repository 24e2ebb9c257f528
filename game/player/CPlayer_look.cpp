// CPlayer: the look of the character: its skeleton and the animations each request plays, the
// double-jump trail, the sprint effects and the jump effect. Effects whose armature files load
// in the background are made when the file arrives, and only if the player still wants them.

#include "game/player/CPlayer.h"

#include "game/app/PLAYER_CONFIGDATA.h"
#include "game/record/CGameRecordDataMgr.h"
#include "game/world/CGameWorld.h"
#include "game/world/CWorldObjectHandle.h"

#include "engine/action/ActionAppearance.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Sequence.h"
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureAnimation.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/anim/Bone.h"
#include "engine/anim/MotionStreak.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/render/BlendFunc.h"
#include "engine/scene/Node.h"

#include <string>

namespace {

// ---- animation requests ------------------------------------------------------------------

enum class AnimWhen {
    ALWAYS,
    OVER_ANOTHER, // only while track 0 plays something other than the first animation
};

enum class AnimThen {
    NOTHING,
    QUEUE,   // the second animation follows the first on track 0
    REPLACE, // the second animation replaces the first at once
};

// One request and what playAnimation does for it. The fields apply in the order of the steps: the
// when test, the setup pose, the cleared track, the first animation, the second one, and last the
// jump effect. The second name may be null only with NOTHING, since the other two choices pass it
// on to the skeleton.
struct AnimationRequestRow {
    const char* request;
    AnimWhen when;
    bool setupPose;
    bool clearTrack;
    const char* first;
    bool firstLoops;
    AnimThen then;
    const char* second;
    bool secondLoops;
    bool jumpEffect;
};

// For example, "jump" resets the pose, clears track 0, plays "jump_1" once and then loops
// "duration", while "convertLayer2drop" leaves pose and track alone before it starts "duration2".
constexpr AnimationRequestRow kAnimationRequests[] = {
    {"airStaying", AnimWhen::OVER_ANOTHER, false, true, "duration", true, AnimThen::NOTHING, nullptr, false,
     false},
    {"jump", AnimWhen::ALWAYS, true, true, "jump_1", false, AnimThen::QUEUE, "duration", true, false},
    {"twojump", AnimWhen::ALWAYS, true, true, "jump_2", false, AnimThen::NOTHING, nullptr, false, true},
    {"drop", AnimWhen::ALWAYS, true, true, "down", true, AnimThen::NOTHING, nullptr, false, false},
    {"convertLayer2drop", AnimWhen::ALWAYS, false, false, "duration2", false, AnimThen::QUEUE, "down", false,
     false},
    {"slideway", AnimWhen::ALWAYS, false, true, "spurt", true, AnimThen::NOTHING, nullptr, false, false},
    {"balloon", AnimWhen::ALWAYS, false, true, "spurt", true, AnimThen::NOTHING, nullptr, false, false},
    {"handRope", AnimWhen::ALWAYS, false, true, "spurt", true, AnimThen::NOTHING, nullptr, false, false},
    {"sprint", AnimWhen::ALWAYS, false, true, "jump_1", false, AnimThen::QUEUE, "spurt", true, false},
    {"convertLayerFront", AnimWhen::ALWAYS, false, true, "jump_3", false, AnimThen::REPLACE, "jump_4", true,
     false},
    {"convertLayerBack", AnimWhen::ALWAYS, false, true, "jump_5", false, AnimThen::REPLACE, "jump_6", true,
     false},
};

// Mix durations between the skeleton's animations, seconds.
struct AnimationMix {
    const char* from;
    const char* to;
    float seconds;
};
// A mix holds for one direction only, which is why "duration" to "down" and "down" to "duration"
// each have a row.
constexpr AnimationMix kAnimationMixes[] = {
    {"Jump", "Jump2", 0.2f},    {"Jump2", "Duration", 0.2f}, {"duration", "down", 0.2f},
    {"down", "duration", 0.2f}, {"jump_1", "spurt", 0.1f},
};

// ---- sprint effects ----------------------------------------------------------------------

enum class EffectParent { INSIDE_NODE, RENDER_NODE };

struct SprintEffectRow {
    int type;
    // Must read "sprintType", the type, "effect" and one digit: closeSprintEffect finds the
    // children by that pattern, and openSprintEffect uses the name to avoid making a second one.
    const char* childName;
    const char* armature;
    const char* file;
    // Has to agree with closeSprintEffect, which searches the inner node for type 1 and the render
    // node for the other types. An effect hung elsewhere would not be found on close.
    EffectParent parent;
    bool additive;
    float y;
    int z;
    const char* movement;
    int loop;      // -1: the movement's own flag, 1: looping
    bool fadesOut; // on close it fades for 0.3 s and goes after 0.5 s (else it goes at once)
};

// The loading callbacks keep references to these rows, so the table needs static storage and
// cannot become a local of openSprintEffect.
constexpr SprintEffectRow kSprintEffects[] = {
    {1, "sprintType1effect1", "item3", "effect/item3.ExportJson", EffectParent::INSIDE_NODE, false, 20, 100,
     "state_1", 1, false},
    {1, "sprintType1effect2", "item6", "effect/shield.ExportJson", EffectParent::INSIDE_NODE, true, 30, 100,
     "state", -1, false},
    {1, "sprintType1effect3", "sprint1_1", "effect/sprint1_1.ExportJson", EffectParent::INSIDE_NODE, true, 0,
     150, "state", -1, false},
    {2, "sprintType2effect1", "sprint1_1", "effect/sprint1_1.ExportJson", EffectParent::RENDER_NODE, true, 0,
     100, "state", -1, false},
    {2, "sprintType2effect2", "sprint1_2", "effect/sprint1_2.ExportJson", EffectParent::RENDER_NODE, false, 0,
     -100, "state", -1, true},
    {3, "sprintType3effect1", "sprint2_1", "effect/sprint2_1.ExportJson", EffectParent::RENDER_NODE, true, 0,
     100, "state", -1, false},
    {3, "sprintType3effect2", "sprint2_2", "effect/sprint2_2.ExportJson", EffectParent::RENDER_NODE, false, 0,
     -100, "state", -1, true},
};

// Sprint type 0: two particle systems on the render node.
struct SprintParticleRow {
    // Follows the same naming pattern as the armature effects, so closing type 0 finds both
    // systems.
    const char* childName;
    const char* file;
    int z;
};
constexpr SprintParticleRow kSprintParticles[] = {
    {"sprintType0effect1", "effect/terrain_4_1.plist", -100},
    {"sprintType0effect2", "effect/terrain_4_2.plist", -101},
};

constexpr const char* kStreakName = "player_tw1";
// Shared by schedule and unschedule, which must name the same callback for the trail to let go of
// the node it follows.
constexpr const char* kStreakUpdateKey = "player_tw1_update";
constexpr const char* kJumpEffectFile = "effect/jump_effect.ExportJson";

// The skin a role wears when its skeleton has several: the one chosen in the record.
std::string roleSkinName(int role) {
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    return record ? record->getRoleSkinName(role) : std::string("skin_1");
}

} // namespace

// ---- skeleton ------------------------------------------------------------------------------

bool CPlayer::initArmature(const std::string& json, const std::string& atlas) {
    // The old skeleton goes before the new one is tried, so a failed load leaves the player
    // without one and playAnimation then does nothing.
    if (_skeleton) {
        _skeleton->removeFromParent();
        _skeleton.reset();
    }
    vexa::SkeletonAnimation* skeleton = vexa::SkeletonAnimation::createWithJsonFile(json, atlas, 1.0f);
    if (!skeleton) return false;
    _skeleton.reset(skeleton);
    skeleton->setTimeScale(getTimeSpeed());
    skeleton->setAnimation(0, "Duration", true);
    for (const AnimationMix& mix : kAnimationMixes)
        skeleton->setMix(mix.from, mix.to, mix.seconds);
    // A skin the skeleton does not have (a damaged record) falls back to the first one.
    if (skeleton->getSkinCount() < 2)
        skeleton->setSkin("default");
    else if (!skeleton->setSkin(roleSkinName(getPlayerType())))
        skeleton->setSkin("skin_1");
    // Without an inner node the skeleton is still kept and the call succeeds, but it is not
    // attached to anything.
    if (_insideNode) _insideNode->addChild(skeleton);
    return true;
}

void CPlayer::playAnimation(const std::string& request) {
    const AnimationRequestRow* row = nullptr;
    for (const AnimationRequestRow& r : kAnimationRequests)
        if (request == r.request) row = &r;
    // An unknown request or a missing skeleton returns before the track is touched, so whatever is
    // playing goes on.
    if (!row || !_skeleton) return;
    vexa::SkeletonAnimation* s = _skeleton.get();
    if (row->when == AnimWhen::OVER_ANOTHER) {
        // For "airStaying" this keeps a running "duration" loop from starting over, and an empty
        // track stays empty. During "jump_1" the test passes, so the jump is cut short and the
        // loop starts at once.
        const vexa::SkeletonTrackEntry* cur = s->getCurrent(0);
        if (!cur || cur->getAnimationName() == row->first) return;
    }
    // Puts back the parts that an earlier animation moved and the next one does not animate;
    // otherwise they would keep their last pose.
    if (row->setupPose) s->setToSetupPose();
    if (row->clearTrack) s->clearTrack(0);
    s->setAnimation(0, row->first, row->firstLoops);
    switch (row->then) {
    case AnimThen::NOTHING:
        break;
    case AnimThen::QUEUE:
        s->addAnimation(0, row->second, row->secondLoops);
        break;
    case AnimThen::REPLACE:
        s->setAnimation(0, row->second, row->secondLoops);
        break;
    }
    if (row->jumpEffect) showJumpEffect();
}

void CPlayer::showJumpEffect() {
    CGameWorld* world = _gameWorld;
    vexa::Node* root = world ? world->getRootNode() : nullptr;
    if (!root || !_renderNode) return;
    // The spot 40 units below the render node's origin is fixed now, in the root's space, and
    // captured by value. The effect therefore appears where the jump happened, even if the file
    // arrives after the player has moved on.
    const vexa::Vec2 at =
        root->convertToNodeSpace(_renderNode->convertToWorldSpace(vexa::Vec2(0.0f, -40.0f)));
    // With the render node at its usual order of 4950 this gives 5050, in front of the player.
    const int z = _renderNode->getLocalZOrder() + 100;
    vexa::ArmatureDataManager* arms = vexa::ArmatureDataManager::getInstance();
    if (!arms) return;
    // The file may arrive after the player has left its world (or died): the handle makes the
    // call-back do nothing then.
    arms->addArmatureFileInfoAsync(
        kJumpEffectFile, whileInWorld(this, [at, z](CPlayer* self, float) {
            // The root is fetched again when the file arrives rather than captured, so the
            // callback holds no node pointer from the time of the request.
            vexa::Node* root = self->getGameWorld()->getRootNode();
            vexa::Armature* effect = root ? vexa::Armature::create("jump_effect") : nullptr;
            if (!effect) return;
            effect->setScale(2.0f);
            effect->setPosition(at);
            // The effect cleans up after itself: the first movement event other than START takes
            // it out of the tree.
            effect->getAnimation()->setMovementEventCallFunc(
                [](vexa::Armature* a, vexa::MovementEventType type, const std::string&) {
                    if (type != vexa::MovementEventType::START) a->removeFromParent();
                });
            effect->getAnimation()->play("jump_effect");
            root->addChild(effect, z);
        }));
}

// ---- double-jump trail -----------------------------------------------------------------------

void CPlayer::openMotionStreak() {
    // Only the first user makes a trail. Later users share it, and no trail is made without a
    // render node or a role record, which supplies the image.
    if (_motionStreakUsers == 0 && !_motionStreak && _renderNode && _record) {
        // The trail is a sibling of the render node, not its child, so both positions are in the
        // same space and the drawn tail stays behind instead of moving along with the player.
        vexa::Node* parent = _renderNode->getParent();
        vexa::MotionStreak* streak =
            parent ? vexa::MotionStreak::create(0.8f, 10.0f, 55.0f, vexa::Color3B::WHITE,
                                                _record->motionStreakImgPath)
                   : nullptr;
        if (streak) {
            _motionStreak.reset(streak);
            streak->setName(kStreakName);
            streak->setPosition(_renderNode->getPosition());
            parent->addChild(streak, _renderNode->getLocalZOrder() - 1);
            // The trail follows the render node (held here: the trail may outlive the player
            // by its fade-out).
            vexa::RefPtr<vexa::Node> followed(_renderNode);
            // The raw streak pointer is good here because the callback is scheduled on the streak
            // itself.
            streak->schedule(
                [streak, followed](float) {
                    streak->setPosition(followed->getPosition() + vexa::Vec2(0.0f, 30.0f));
                },
                kStreakUpdateKey);
        }
    }
    // Counted even when no trail could be made, so that opens and closes stay paired. With two
    // opens, the first close leaves one user and the trail; the second one ends it.
    ++_motionStreakUsers;
}

void CPlayer::closeMotionStreak() {
    // A close without an open is ignored, so the count cannot drop below zero and swallow a later
    // open.
    if (_motionStreakUsers <= 0) return;
    if (--_motionStreakUsers > 0 || !_motionStreak) return;
    vexa::MotionStreak* streak = _motionStreak.get();
    streak->setName("");
    // The trail goes on following the player for this half second. Unscheduling then drops the
    // callback's hold on the render node before the trail leaves its parent.
    streak->runAction(
        vexa::Sequence::create({vexa::DelayTime::create(0.5f), vexa::CallFuncN::create([](vexa::Node* n) {
                                    n->unschedule(kStreakUpdateKey);
                                    n->removeFromParent();
                                })}));
    // Forgotten at once, not after the delay, so that an open during the fade makes a new trail
    // while the old one finishes under its parent.
    _motionStreak.reset();
}

// ---- sprint effects -------------------------------------------------------------------------

bool CPlayer::isSprintEffectOpen(int type) const {
    // The range test comes first because types 1 to 3 map to slots 0 to 2; type 0 has no flag.
    return type >= 1 && type <= 3 && _sprintEffectOpen[type - 1];
}

void CPlayer::openSprintEffect(int type) {
    if (!_renderNode) return;
    // Particles are created directly without a background load, so type 0 needs no wanted flag. A
    // system that cannot be made is skipped and the other is still added.
    if (type == 0) {
        for (const SprintParticleRow& row : kSprintParticles) {
            vexa::ParticleSystem* p = vexa::ParticleSystem::create(row.file);
            if (!p) continue;
            p->setName(row.childName);
            p->setScale(1.5f);
            _renderNode->addChild(p, row.z);
        }
        return;
    }
    if (type < 1 || type > 3) return;
    // Set before the loads are requested, because each callback tests it. If the effect is opened
    // and closed before its file arrives, the callback finds false and makes nothing.
    _sprintEffectOpen[type - 1] = true;
    vexa::ArmatureDataManager* arms = vexa::ArmatureDataManager::getInstance();
    if (!arms) return;
    for (const SprintEffectRow& row : kSprintEffects) {
        if (row.type != type) continue;
        // Made only while the player is still in its world and still wants the effect.
        arms->addArmatureFileInfoAsync(row.file, whileInWorld(this, [&row](CPlayer* self, float) {
                                           if (!self->isSprintEffectOpen(row.type)) return;
                                           vexa::Node* parent = row.parent == EffectParent::INSIDE_NODE
                                                                    ? self->getInsideNode()
                                                                    : self->getRenderNode();
                                           // Opening, closing and opening again before the file
                                           // arrives leaves two callbacks that both see the effect
                                           // wanted; the second finds the child by name and stops.
                                           if (!parent || parent->getChildByName(row.childName)) return;
                                           vexa::Armature* effect = vexa::Armature::create(row.armature);
                                           if (!effect) return;
                                           effect->setName(row.childName);
                                           if (row.additive) effect->setBlendFunc(vexa::BlendFunc::ADDITIVE);
                                           effect->setPositionY(row.y);
                                           parent->addChild(effect, row.z);
                                           effect->getAnimation()->play(row.movement, -1, row.loop);
                                       }));
    }
}

void CPlayer::closeSprintEffect(int type) {
    if (type < 0 || type > 3 || !_renderNode) return;
    // Cleared ahead of the removal so that loads still under way do not bring the effect back
    // after the close.
    if (type >= 1) _sprintEffectOpen[type - 1] = false;
    vexa::Node* parent = type == 1 ? _insideNode : _renderNode;
    if (!parent) return;
    // For type 2 the pattern matches "sprintType2effect1" and "sprintType2effect2". Effects
    // already fading have lost their name, so another close does not start their fade again.
    for (vexa::Node* child :
         parent->getChildrenMatching("sprintType" + std::to_string(type) + "effect[[:digit:]]")) {
        bool fades = false;
        for (const SprintEffectRow& row : kSprintEffects)
            fades = fades || (row.fadesOut && child->getName() == row.childName);
        auto* armature = dynamic_cast<vexa::Armature*>(child);
        // Particles and rows without fadesOut go immediately. In practice only the second effect
        // of types 2 and 3 gets past this test, and only as an armature, since the fade works on
        // bones.
        if (!fades || !armature) {
            child->removeFromParent();
            continue;
        }
        // Unnamed from now on, so that a sprint starting during the fade makes a fresh one.
        armature->setName("");
        armature->getAnimation()->stop();
        // The two bones are faded along with the armature itself; one that the armature lacks is
        // skipped.
        for (const char* bone : {"Layer1", "Layer2"})
            if (vexa::Bone* b = armature->getBone(bone)) b->runAction(vexa::FadeOut::create(0.3f));
        armature->runAction(vexa::FadeOut::create(0.3f));
        // The delay exceeds the 0.3 s fade by 0.2 s, so the removal does not cut the fade short.
        armature->runAction(
            vexa::Sequence::create({vexa::DelayTime::create(0.5f), vexa::RemoveSelf::create()}));
    }
}
