#pragma once
// SkeletonAnimation: the scene node of a skeletal animation made from a skeleton file and its
// atlas (docs/formats.md, "Skeletons"). It owns its Skeleton (the pose) and its animation
// state (the tracks) and shares the SkeletonData with other nodes of the same files. While it
// is running it advances itself in its own scheduled update by the frame step (1/30 s) times
// its time scale, so it pauses with the node; each update builds the pose from the setup pose
// and the tracks, places the bones (bounding boxes follow) and then runs the listeners.
//
// Listeners (start, end, complete, events, also those of track entries) run only inside the
// node's update, in the order things happened; a listener may set, add or clear animations
// of this node (the new entries are applied by the next update; their own start and end
// listeners run in the same update) and may remove the node from the tree. The game queues
// physics and world changes from listeners to the main thread. Draws its region attachments
// in slot order as textured quads, tinted by slot colour and the node's displayed colour and
// opacity. Skeleton space is the node's own space (x right, y up, origin at the position).

#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonAnimationState.h"
#include "engine/anim/SkeletonTrackEntry.h"
#include "engine/base/Rect.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Node.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vexa {

class SkeletonAnimation : public Node {
public:
    using TrackCallback = SkeletonTrackEntry::Callback;
    using EventCallback = SkeletonTrackEntry::EventCallback;

    /** Listener calls of one update beyond this wait for the next update (a listener that
     *  keeps setting animations from start listeners cannot hang the frame). */
    static constexpr unsigned int kMaxListenerCallsPerUpdate = 4096;

    /** A node of the skeleton file and atlas (through FileUtils), lengths multiplied by scale;
     *  null for missing or damaged files (SkeletonData::loadFromFiles tells why). Shows the
     *  setup pose with the default skin and no animation. */
    static SkeletonAnimation* createWithJsonFile(const std::string& jsonFile, const std::string& atlasFile,
                                                 float scale = 1.0f);
    /** A node of loaded data; null when data is null. */
    static SkeletonAnimation* createWithData(std::shared_ptr<const SkeletonData> data);
    ~SkeletonAnimation() override;

    bool initWithJsonFile(const std::string& jsonFile, const std::string& atlasFile, float scale);
    bool initWithData(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& getSkeletonData() const { return _skeleton->getData(); }
    const Skeleton& getSkeleton() const { return *_skeleton; }

    // ---- pose ---------------------------------------------------------------------------
    /** Bones and slots to the setup pose at once (bounding boxes too). The tracks keep their
     *  entries and pose the skeleton again at the next update; an ended once-entry's last
     *  frame is forgotten. */
    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    /** Advances the tracks by dt seconds times the time scale, poses the skeleton and runs
     *  the listeners. The node calls it every frame while running; update(0) poses the bones
     *  for the current times without advancing anything. */
    void update(float dt) override;

    // ---- tracks -------------------------------------------------------------------------
    /** Plays an animation on a track (0 .. SkeletonAnimationState::kMaxTracks - 1) in place
     *  of its current entry (see SkeletonAnimationState for the rules). Null, and nothing
     *  changed, for an unknown name or track. */
    SkeletonTrackEntry* setAnimation(int track, const std::string& name, bool loop);
    /** Queues an animation after the last entry of a track; on an empty track it plays at
     *  once. Null for an unknown name or track. */
    SkeletonTrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay = 0.0f);
    /** The current entry of a track, or null when it is empty. */
    SkeletonTrackEntry* getCurrent(int track = 0) const { return _state->getCurrent(track); }
    /** Ends the current entry (its end listeners run at the next update) and drops the queue. */
    void clearTrack(int track = 0) { _state->clearTrack(track); }
    void clearTracks() { _state->clearTracks(); }
    /** Mix duration from one animation to another, seconds (names case-sensitive; a name no
     *  animation has is harmless). */
    void setMix(const std::string& from, const std::string& to, float seconds) {
        _state->setMix(from, to, seconds);
    }
    float getMix(const std::string& from, const std::string& to) const { return _state->getMix(from, to); }
    /** Multiplies the frame step (1 by default; 0 freezes the animation, negative counts
     *  as 0). */
    void setTimeScale(float scale);
    float getTimeScale() const { return _timeScale; }

    // ---- skins --------------------------------------------------------------------------
    /** Switches the skin by name ("default" is always there); false, and nothing changed,
     *  for an unknown name. Attachments of the same name swap at once. */
    bool setSkin(const std::string& name);
    const std::string& getSkinName() const { return _skeleton->getSkin().getName(); }
    /** Shorthands for the data's skin count and names (file order, "default" first). */
    std::size_t getSkinCount() const { return getSkeletonData().getSkinCount(); }
    std::vector<std::string> getSkinNames() const { return getSkeletonData().getSkinNames(); }

    // ---- lookups ------------------------------------------------------------------------
    /** The bone / slot of that name in the current pose, or null. */
    const SkeletonBone* findBone(const std::string& name) const { return _skeleton->findBone(name); }
    const SkeletonSlot* findSlot(const std::string& name) const { return _skeleton->findSlot(name); }
    /** The attachment of that name for a slot (current skin, else the default skin), or null. */
    const SkeletonAttachment* getAttachment(const std::string& slot, const std::string& name) const {
        return _skeleton->getAttachment(slot, name);
    }
    /** The vertices of a bounding-box attachment of a slot in the current pose, in skeleton
     *  space (this node's space), in file order. False (out emptied) when the slot or the
     *  attachment is missing or is not a bounding box. */
    bool getBoundingBoxVertices(const std::string& slot, const std::string& name,
                                std::vector<Vec2>& out) const;
    /** The same in world space (through the node's current transform). */
    bool getBoundingBoxWorldVertices(const std::string& slot, const std::string& name,
                                     std::vector<Vec2>& out) const;
    /** The rectangle around every region attachment shown, in skeleton space (empty at the
     *  origin when nothing is shown). */
    Rect getSkeletonBounds() const;

    // ---- listeners ----------------------------------------------------------------------
    /** Called for every entry of every track that starts / ends / plays through. */
    void setStartListener(TrackCallback fn) { _onStart = std::move(fn); }
    void setEndListener(TrackCallback fn) { _onEnd = std::move(fn); }
    void setCompleteListener(TrackCallback fn) { _onComplete = std::move(fn); }
    /** Called for every event fired. */
    void setEventListener(EventCallback fn) { _onEvent = std::move(fn); }
    /** Adds a listener for the events of one name; returns its id (> 0) for removal. */
    int addEventListener(const std::string& eventName, EventCallback fn);
    void removeEventListener(int id);
    void removeEventListeners(const std::string& eventName);
    std::size_t getEventListenerCount() const { return _namedListeners.size(); }

    // ---- looks --------------------------------------------------------------------------
    /** Draws the bounding boxes as translucent polygons over the skeleton (for previews). */
    void setDebugBoundingBoxes(bool enabled) { _debugBoxes = enabled; }
    bool getDebugBoundingBoxes() const { return _debugBoxes; }

    void onEnter() override;
    void draw(Renderer* renderer, const Mat4& transform) override;

protected:
    SkeletonAnimation() = default;

private:
    void deliver(SkeletonAnimationState::Notice& notice);
    void drawBoundingBoxes(Renderer* renderer, const Mat4& transform);

    std::unique_ptr<Skeleton> _skeleton;
    std::unique_ptr<SkeletonAnimationState> _state;
    SkeletonPoseValues _pose; // scratch of update()
    float _timeScale = 1.0f;
    bool _delivering = false;

    TrackCallback _onStart, _onEnd, _onComplete;
    EventCallback _onEvent;
    struct NamedListener {
        std::string name;
        EventCallback fn;
    };
    std::map<int, NamedListener> _namedListeners;
    int _nextListenerId = 1;

    bool _debugBoxes = false;
    std::vector<Vertex2D> _vertices; // scratch of draw()
    std::vector<Vec2> _points;       // scratch of draw()
};

} // namespace vexa
