#pragma once
// CMapLayerBuildBG: the two columns of building facades that frame a map layer, one at each
// edge of the world. Each side repeats one wall-piece layout upwards over the layer's whole
// map, but only a pool of copies big enough for the band seen at the layer's depth (plus one)
// exists; as the view climbs the lowest piece, once out of sight, is moved on top (and back
// down when the view sinks). A piece shows a front look while its layer is the current one and
// a back look while the layer lies behind it. A plain scene node owned by its layer (the child
// "layerBgNode" of the layer's render node); it builds on its first scene entry and then runs
// its update every frame while on the stage.

#include "game/map/CMapLayer.h"
#include "game/world/CWorldObjectHandle.h"

#include "engine/scene/Node.h"

#include <climits>
#include <deque>
#include <string>

class CGameWorld;

namespace vexa {
class Armature;
}

class CMapLayerBuildBG : public vexa::Node {
public:
    /** A side's piece count when the map has no top (the endless map). */
    static constexpr unsigned int kUnlimited = UINT_MAX;
    /** The builder's draw order in its layer: behind the sections. */
    static constexpr int kDrawOrder = -100;

    /** An autoreleased builder for layer; null when the allocation failed. */
    static CMapLayerBuildBG* create(CMapLayer* layer);
    using vexa::Node::init; // the plain node's init stays; this one takes the layer
    /** Stores a weak handle to the layer (the layer owns this node): the builder acts only while
     *  the layer lives and is in a world. */
    bool init(CMapLayer* layer);

    /** Piece i (1 is the lowest) of each side stands at (i - 1) x piece height, raised by the
     *  bottom cap's reach when the lowest piece shows its bottom cap. */
    float getLeftPosYByIndex(int i) const;
    float getRightPosYBYIndex(int i) const;
    /** Places node as piece i of its side: position, draw order -i, caps and decoration. */
    void changeLeftNodeInfo(vexa::Node* node, int i);
    void changeRightNodeInfo(vexa::Node* node, int i);
    /** The look of a current layer / of a layer behind the current one. Nothing before the
     *  facades are built or when the look does not change. */
    void setToFront();
    void setToBack();
    /** True when node's box (widened by its anchor, as pieces hang from their anchors) meets
     *  the view frustum of the scene's default camera; false when the builder is in no scene. */
    bool check3DVisible(vexa::Node* node) const;

    // vexa::Node
    /** Builds the facades the first time, then runs update every frame. */
    void onEnter() override;
    /** Stops the per-frame update. */
    void onExit() override;
    /** Recycles at most one piece a side (see the banner). */
    void update(float dt) override;

    // ---- state, for the layer and for tests ------------------------------------------------
    bool isBuilt() const { return _built; }
    bool isFront() const { return _front; }
    int getChapter() const { return _chapter; }
    /** The pieces of each side in the scene, lowest first. */
    const std::deque<vexa::Node*>& getLeftPieces() const { return _leftPieces; }
    const std::deque<vexa::Node*>& getRightPieces() const { return _rightPieces; }
    int getLeftFirstIndex() const { return _leftFirst; }
    int getRightFirstIndex() const { return _rightFirst; }
    /** Pieces each side's map needs (kUnlimited for the endless map, 0 without a template). */
    unsigned int getLeftCount() const { return _left.count; }
    unsigned int getRightCount() const { return _right.count; }
    float getLeftPieceHeight() const { return _left.pieceHeight; }
    float getRightPieceHeight() const { return _right.pieceHeight; }
    bool hasBottomCap() const { return _bottomCap; }

    /** The number of pieces a side needs for a map that reaches `reach` pixels above the
     *  builder's bottom (margin, layer position and stack top together), less the caps drawn
     *  above and below; at least 1. 0 when the piece height is not a positive number (such a
     *  template cannot be stacked). */
    static unsigned int neededPieceCount(float reach, float topHeight, float bottomOffset, float pieceHeight);

private:
    // What one side knows of its template.
    struct Side {
        unsigned int count = 0;    // pieces the map needs; kUnlimited: no end
        float topHeight = 0.0f;    // content height of the template's "top" cap
        float pieceHeight = 0.0f;  // content height of the template
        float bottomOffset = 0.0f; // how far the "bottom" cap reaches below the piece
    };

    CMapLayerBuildBG() = default;
    /** Loads the sheet, measures the view at the layer's depth and builds both sides. */
    void build();
    /** Builds one side's pool from its layout under a new root node; the side's values are set. */
    void buildSide(const CMapLayer& layer, const std::string& path, bool left, float margin, float band);
    void placePiece(vexa::Node* node, int i, bool left);
    void applyLook(bool front);
    /** Starts a random movement of an armature (nothing for null or one without movements). */
    static void playRandomMovement(vexa::Armature* arm);
    /** The back-look decoration: shown playing, or (chapter 2, 60 % of draws) hidden. */
    void showBackDecoration(vexa::Armature* back) const;
    /** One recycling step of one side. */
    void recycleSide(std::deque<vexa::Node*>& pieces, int& first, bool left, bool currentLayer);
    /** The layer's world, or null (no layer in a world). */
    CGameWorld* world() const;

    CWorldObjectHandle<CMapLayer> _layer; // the owner
    bool _built = false;
    bool _bottomCap = false; // the lowest piece shows its "bottom" cap
    bool _topCap = true;     // the highest piece shows its "top" cap
    Side _left, _right;
    std::deque<vexa::Node*> _leftPieces;  // children of "leftRootNode" (held by it), lowest first
    std::deque<vexa::Node*> _rightPieces; // children of "rightRootNode", lowest first
    int _leftFirst = 0;                   // piece index of the lowest left piece (1 after building)
    int _rightFirst = 0;                  // piece index of the lowest right piece
    float _width = 0.0f;                  // the world's width, pixels
    bool _front = true;                   // the front look is applied
    int _chapter = 0;                     // first number of the level name
};
