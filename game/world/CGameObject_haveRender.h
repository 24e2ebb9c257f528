#pragma once
// CGameObject_haveRender: a world object drawn by a scene node. The object retains its render
// node and hooks the node's enter and exit callbacks: the first time the node enters the
// scene the object runs onEnterInit (animations, physics), and every later enter or exit
// reaches onEnterVexaScene / onExitVexaScene. Leaving the world detaches the node.

#include "game/world/CGameWorldObject.h"

#include "engine/base/Rect.h"

namespace vexa {
class Node;
}

class CGameObject_haveRender : public CGameWorldObject {
public:
    ~CGameObject_haveRender() override;

    /** Replaces the render node (retained) and hooks its enter and exit callbacks; the old
     *  node is unhooked and released. Null clears it. */
    void setRenderNode(vexa::Node* n);
    /** The render node, or null before setRenderNode. */
    vexa::Node* getRenderNode() const { return _renderNode; }
    /** True once the render node has entered the scene for the first time. */
    bool isEnteredScene() const { return _enteredScene; }

    // CGameWorldObject
    /** Detaches the render node from its parent, then leaves the world. */
    void removeFromWorld() override;

    /** The render node entered the scene: the first time, onEnterInit runs. */
    virtual void onEnterVexaScene();
    /** Runs once, when the render node first enters the scene (nothing in the base). */
    virtual void onEnterInit();
    /** The render node left the scene (nothing in the base). */
    virtual void onExitVexaScene();
    /** True when in a world and the render node is on screen. */
    virtual bool inGameVis();
    /** In a world: a 1 x 1 rectangle at the node's anchor point, relative to the world's root
     *  node (world pixels). Not in a world: the zero rectangle. */
    virtual vexa::Rect getRectInGameWorld();

protected:
    CGameObject_haveRender() = default;

    vexa::Node* _renderNode = nullptr; // retained; null until setRenderNode
    bool _enteredScene = false;        // onEnterInit has run
};
