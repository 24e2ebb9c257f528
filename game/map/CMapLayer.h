#pragma once
// CMapLayer: one of the parallel map layers of a level, a vertical column of sections stacked
// bottom to top; a larger layer number lies further behind (depth 500 x (1 - n)). The world
// creates, retains and ticks its layers. Every frame (its own schedule "mapLyaerUpdate") the
// layer attaches only the sections in a band around the view: from 1000 pixels below the
// bottom edge to one screen above the top. Only attached sections tick. Exactly one layer is
// the world's current one; the others are hidden, or faded behind it, and a change of the
// current layer runs the fade transitions and announces its end (event 1000). On its first
// scene entry a layer builds its side walls ("layerBgNode", when both wall paths are set) and
// its cloud band ("cloudNode", when a cloud layout is set); the clouds close and open around a
// layer conversion.

#include "game/world/CGameObject_haveRender.h"

#include "engine/base/Ref.h"
#include "engine/base/Value.h"

#include <string>
#include <vector>

class CMapLayerBuildBG;
class CMapLayerYCircularNode;
class CMapSection;

namespace vexa {
class Armature;
class PhysicsBody;
}

class CMapLayer : public CGameObject_haveRender {
public:
    enum CLOUD_STATE : int {
        CLOUD_IDLE = 0,
        CLOUD_CLOSED = 1,
        CLOUD_CLOSING = 2,
        CLOUD_OPENED = 3,
        CLOUD_OPENING = 4,
    };
    /** Elements of a cloud band. */
    static constexpr int kCloudCount = 3;
    /** Speed scale of the idle cloud drift (the transitions play at 1). */
    static constexpr float kCloudIdleSpeed = 0.3f;
    /** Key of the per-frame attach walk on the render node. */
    static constexpr const char* kUpdateKey = "mapLyaerUpdate";
    /** A section stays attached while its top is at most this far below the view. */
    static constexpr float kAttachBelow = 1000.0f;

    /** An autoreleased layer, not yet initialised; null when the allocation failed. */
    static CMapLayer* create();
    ~CMapLayer() override;

    /** Builds the layer and all its sections from one element of the level's "mapData";
     *  false when the description has no "sectionArr" array. A section file that does not
     *  load is skipped (the stack does not advance). */
    virtual bool init(const vexa::ValueMap& desc);
    /** The per-frame attach and detach of section nodes around the view. */
    virtual void update(float dt);
    /** Places a section of "sectionArr" at x = posX: posY 0 stacks it directly on the stack
     *  top, any other posY is an offset from the stack top; then addSection(section, false). */
    void placeSectionOnStack(CMapSection* section, float posX, float posY);
    /** Places the section on top of the stack, then addSection(section, false). */
    virtual void addSectionToBack(CMapSection* section);
    /** Appends section (retained) with this layer as parent; attach adds its node now. */
    virtual void addSection(CMapSection* section, bool attach);
    /** Takes section out (detached, reset, kept alive until the end of the frame) and returns
     *  it; null when it is not one of the layer's. */
    virtual CMapSection* removeSection(CMapSection* section);
    /** Drops every layer object and every section. */
    virtual void removeAllSection();

    // CGameWorldObject
    /** Itself, every section and every layer object. */
    void setGameWorld(CGameWorld* world) override;
    /** Visibility and effect level from the world's current layer. */
    void onEnterGameWorld() override;
    GAME_OBJECT_TYPE getObjectType() const override { return OT_MAP_LAYER; }
    /** Layer conversions (1001 to 1003) and cloud requests (1011, 1012). */
    bool onUserEvent(USER_EVENTDATA e) override;
    /** Ticks the attached sections, then the layer objects. */
    void userTick(float dt) override;

    // CGameObject_haveRender
    /** The side walls and the cloud band are built, then the first sections are attached (up
     *  to two screens of them). */
    void onEnterInit() override;

    /** obj's node goes under the section root and obj becomes a layer object (retained). */
    void addGameObject(CGameWorldObject* obj);
    /** A layer object leaves (result 0); otherwise the sections are asked (1 when one held
     *  it, 0 when none did). */
    int removeGameObject(CGameWorldObject* obj);
    /** The first map layer on obj's parent chain (obj included), or null. */
    static CMapLayer* getInMapLayer(CGameWorldObject* obj);
    /** What every object with a body does when it enters its world: body (may be null) joins
     *  the collision group of obj's map layer, so that it meets only what lies in that layer.
     *  Returns the layer's number, or 0 when obj lies in no layer (the body is left alone). */
    static int joinLayerGroup(CGameWorldObject* obj, vexa::PhysicsBody* body);
    /** The local z-order of an actor drawn in layer n (monsters among their section's
     *  children): 5010 - 100 n, so the actors of a nearer layer draw above a farther one's. */
    static constexpr int actorZOrderOfLayer(int n) { return 5010 - 100 * n; }
    /** The layer whose render node is node (found through the node's user data), or null. */
    static CMapLayer* getLayerOfNode(const vexa::Node* node);

    /** Layer number = n and depth = 500 x (1 - n). */
    void setLayerHierarchy(int n);
    /** The world changed its current layer from oldCur to newCur (see the banner). */
    void changeLayerHierarchy(int newCur, int oldCur, float duration);
    /** Effect level = v clamped to [0, 1]; 1 is the faded look of a layer behind the current one. */
    void setEffectLv(float v);
    float getEffectLv() const { return _effectLv; }
    void openCloud();
    void closeCloud();
    /** A cloud movement finished: the layer's cloud state moves on (closing to closed, opening
     *  to idle) and the event of that transition is posted, once per transition however many
     *  elements the band has. */
    void onCloudMovementEvent(const std::string& movement);
    /** One element's cloud movement finished: the layer's part (above), then the element goes on
     *  (closed clouds keep their "state_7" loop, opened or idle ones start another idle drift). */
    void onCloudElementMovementEvent(vexa::Armature* cloudArm, const std::string& movement);
    CLOUD_STATE getCloudState() const { return _cloudState; }
    /** Every section reset, every layer object removed. */
    void reset();

    int getLayerNo() const { return _layerNo; }
    float getStackTop() const { return _stackTop; }
    vexa::Node* getSectionRoot() const { return _sectionRoot; }
    const std::vector<CMapSection*>& getSections() const { return _sections; }
    const std::vector<CGameWorldObject*>& getLayerObjects() const { return _layerObjects; }
    const std::string& getLeftBgPath() const { return _leftBgPath; }
    const std::string& getRightBgPath() const { return _rightBgPath; }
    const std::string& getCloudArmPath() const { return _cloudArmPath; }
    /** The side walls, or null (no wall paths, or not built yet). */
    CMapLayerBuildBG* getBgBuilder() const { return _bgBuilder.get(); }
    /** The cloud band, or null (no cloud layout, or not built yet). */
    CMapLayerYCircularNode* getCloudNode() const { return _cloudNode.get(); }

    /** The index of a random idle cloud movement among count movements (0 to count - 3);
     *  -1 when there are fewer than 3 (no idle movement). */
    static int pickIdleCloudMovement(int count);
    /** The index of a random idle movement among names: one of those pickIdleCloudMovement may
     *  choose that is not a transition ("state_6", "state_7", "state_8"); -1 when none is. */
    static int pickIdleCloudMovementOf(const std::vector<std::string>& names);

protected:
    CMapLayer() = default;
    /** The band and its three elements (see onEnterInit). */
    void buildCloudBand();
    /** Plays movement once at full speed on every element's "cloudArm". */
    void playCloudTransition(const char* movement);
    /** A random idle drift at the idle speed. */
    static void startIdleCloud(vexa::Armature* cloudArm);

    std::vector<CMapSection*> _sections;          // retained, bottom to top
    std::vector<CGameWorldObject*> _layerObjects; // retained (projectiles, rocks, boss shots)
    int _layerNo = -1;
    float _stackTop = 0.0f;                          // y where the next stacked section begins
    vexa::Node* _sectionRoot = nullptr;              // child "sectionRoot" of the render node
    vexa::RefPtr<CMapLayerBuildBG> _bgBuilder;       // child "layerBgNode" of the render node, or null
    vexa::RefPtr<CMapLayerYCircularNode> _cloudNode; // child "cloudNode" of the render node, or null
    float _effectLv = 0.0f;                          // [0, 1]
    std::string _leftBgPath, _rightBgPath, _cloudArmPath;
    CLOUD_STATE _cloudState = CLOUD_IDLE;
};
