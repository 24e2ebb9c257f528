/*
 * Clads both edges of a map layer with wall pieces stacked from one layout per side. On scene
 * entry, build measures the layouts, works out how many pieces each wall needs and makes a pool of
 * copies; each frame recycleSide may move one piece per side from one end of its column to the
 * other as the view climbs or sinks. A piece has an index counted from 1 at the foot, and
 * placePiece derives its height, caps and decoration from it. setToFront and setToBack switch the
 * look, which pieces placed later follow.
 */
#include "game/map/CMapLayerBuildBG.h"

#include "game/map/CMapLayer.h"
#include "game/world/CGameWorld.h"

#include "engine/anim/Armature.h"
#include "engine/base/AABB.h"
#include "engine/base/Director.h"
#include "engine/base/Random.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <new>

namespace {

// tan 30 degrees: the half height seen at a distance d by the default camera (fov 60) is
// d x tan 30.
constexpr float kHalfFovTan = 0.57735f;

// A side never keeps more copies than this, whatever a damaged template's height asks for.
constexpr double kMaxPool = 256.0;

vexa::Node* part(vexa::Node* piece, const char* name) {
    return vexa::ui::Helper::seekNodeByName(piece, name);
}

vexa::Armature* armature(vexa::Node* piece, const char* name) {
    return dynamic_cast<vexa::Armature*>(part(piece, name));
}

// The pattern must hold exactly one int conversion, since the chapter is the only argument. Longer
// results are cut at 127 characters.
std::string chapterFrame(const char* pattern, int chapter) {
    char buf[128];
    std::snprintf(buf, sizeof buf, pattern, chapter);
    return buf;
}

void setFrame(vexa::Node* node, const std::string& frame) {
    auto* image = dynamic_cast<vexa::ui::ImageView*>(node);
    vexa::SpriteFrameCache* frames = vexa::SpriteFrameCache::getInstance();
    // A frame the cache does not know leaves the present picture in place.
    if (image && frames && frames->hasSpriteFrame(frame))
        image->loadTexture(frame, vexa::ui::Widget::TextureResType::PLIST);
}

} // namespace

CMapLayerBuildBG* CMapLayerBuildBG::create(CMapLayer* layer) {
    auto* b = new (std::nothrow) CMapLayerBuildBG();
    if (!b) return nullptr;
    if (!b->init(layer)) {
        delete b;
        return nullptr;
    }
    b->autorelease();
    return b;
}

bool CMapLayerBuildBG::init(CMapLayer* layer) {
    if (!vexa::Node::init()) return false;
    // The layer holds this node by a RefPtr, so the node keeps a handle instead of a reference of
    // its own, and tests it for null at each use.
    _layer = CWorldObjectHandle<CMapLayer>(layer);
    return true;
}

CGameWorld* CMapLayerBuildBG::world() const {
    CMapLayer* layer = _layer.get();
    return layer ? layer->getGameWorld() : nullptr;
}

// The caps cover part of the reach, so only the rest is divided: reach 2500, top 200, bottom 100
// and pieces of 600 give 2200 / 600, rounded up to 4.
unsigned int CMapLayerBuildBG::neededPieceCount(float reach, float topHeight, float bottomOffset,
                                                float pieceHeight) {
    // A template without height cannot be stacked: dividing by it would ask for no end of pieces.
    if (!(pieceHeight > 0.0f) || !std::isfinite(pieceHeight)) return 0;
    const double n = std::ceil((static_cast<double>(reach) - topHeight - bottomOffset) / pieceHeight);
    if (!(n >= 1.0)) return 1; // also a reach that is not a number
    // kUnlimited marks a wall without end, so a finite count stops one below it. The test is made
    // in double, before the cast, because the quotient may exceed what an unsigned int holds.
    if (n >= static_cast<double>(kUnlimited - 1)) return kUnlimited - 1;
    return static_cast<unsigned int>(n);
}

// ---- building ---------------------------------------------------------------------------

void CMapLayerBuildBG::onEnter() {
    vexa::Node::onEnter();
    // When the layer has no world yet, _built stays false and the next entry tries again.
    if (!_built) build();
    scheduleUpdate();
}

void CMapLayerBuildBG::onExit() {
    unscheduleUpdate();
    vexa::Node::onExit();
}

void CMapLayerBuildBG::build() {
    CMapLayer* layer = _layer.get();
    CGameWorld* w = layer ? layer->getGameWorld() : nullptr;
    vexa::Node* layerNode = layer ? layer->getRenderNode() : nullptr;
    if (!w || !layerNode) return; // built on a later entry, once the layer is in a world
    _built = true;

    _chapter = w->getLevelNum().second;
    if (vexa::SpriteFrameCache* frames = vexa::SpriteFrameCache::getInstance())
        frames->addSpriteFramesWithFile(chapterFrame("mapSection/res/mapImg%d.plist", _chapter));

    _width = w->getCurGameRect().size.width;
    // Decided once, at build time: the wall gets a bottom cap only if the world begins on the
    // ground and this layer is the current one at that moment.
    _bottomCap = w->isBeginGround() && w->getCurMapLayerNo() == layer->getLayerNo();
    _topCap = true;

    // A layer further from the eye shows more of itself: the facades reach below the level's
    // start and past the window's height by what the camera sees more at that depth.
    vexa::Director* director = vexa::Director::getInstance();
    const float winH = director ? director->getWinSize().height : 0.0f;
    float margin = 0.0f;
    float band = winH;
    vexa::Scene* scene = getScene();
    if (vexa::Camera* camera = scene ? scene->getDefaultCamera() : nullptr) {
        // At a camera distance of 1500, c is 866.025 rounded up to 867. With a window height of
        // 960 the margin is 867 - 480 = 387 and the visible band is 1734.
        const float c =
            std::ceil(std::fabs(camera->getPositionZ() - layerNode->getPositionZ()) * kHalfFovTan);
        margin = std::max(c - winH / 2.0f, 0.0f);
        band = 2.0f * c;
    }

    const float stackTop = layer->getStackTop();
    setContentSize(vexa::Size(_width, margin + stackTop));
    setPositionZ(0.0f);
    setLocalZOrder(kDrawOrder);
    setAnchorPoint(vexa::Vec2(0.0f, 0.0f));
    // Cancels the layer's own height, so the foot of the walls lies margin below the origin of the
    // layer's parent.
    setPosition(vexa::Vec2(0.0f, -layerNode->getPositionY() - margin));

    vexa::ui::LayoutReader::CacheScope cache; // the template is parsed once for all its copies
    if (!layer->getLeftBgPath().empty()) buildSide(*layer, layer->getLeftBgPath(), true, margin, band);
    if (!layer->getRightBgPath().empty()) buildSide(*layer, layer->getRightBgPath(), false, margin, band);

    // Index 1 is the foot. The look is chosen before the pieces are placed, because placePiece
    // reads _front.
    _leftFirst = 1;
    _rightFirst = 1;
    if (w->getCurMapLayerNo() == layer->getLayerNo())
        setToFront();
    else
        setToBack();
    int k = 0;
    for (vexa::Node* piece : _leftPieces)
        changeLeftNodeInfo(piece, k++ + _leftFirst);
    k = 0;
    for (vexa::Node* piece : _rightPieces)
        changeRightNodeInfo(piece, k++ + _rightFirst);
}

void CMapLayerBuildBG::buildSide(const CMapLayer& layer, const std::string& path, bool left, float margin,
                                 float band) {
    vexa::ui::LayoutReader* reader = vexa::ui::LayoutReader::getInstance();
    vexa::Node* tmpl = reader ? reader->createNode(path) : nullptr;
    if (!tmpl) return; // a wall that does not load leaves its side bare
    Side& side = left ? _left : _right;
    if (vexa::Node* back = part(tmpl, "ArmatureBack")) back->setVisible(false);
    if (vexa::Node* top = part(tmpl, "top")) side.topHeight = top->getContentSize().height;
    if (vexa::Node* bottom = part(tmpl, "bottom"))
        side.bottomOffset = bottom->getContentSize().height - bottom->getPositionY();
    side.pieceHeight = tmpl->getContentSize().height;

    const float stackTop = layer.getStackTop();
    // A stack top of exactly FLT_MAX stands for a column without end; the arithmetic below would
    // be meaningless for it.
    if (stackTop == FLT_MAX) {
        side.count = side.pieceHeight > 0.0f ? kUnlimited : 0;
    } else {
        // The builder's foot sits at minus the layer's y minus margin, so this sum is the distance
        // from that foot to the stack top.
        const float reach = stackTop + margin + layer.getRenderNode()->getPositionY();
        side.count = neededPieceCount(reach, _topCap ? side.topHeight : 0.0f,
                                      _bottomCap ? side.bottomOffset : 0.0f, side.pieceHeight);
    }
    if (side.count == 0) return;
    // One copy more than the view needs leaves a piece to move. Margin 387, band 1734 and pieces
    // of 600 give 4 + 1 = 5 copies, or fewer if the whole wall needs fewer. The return above
    // guarantees a positive height for the division.
    const double cover = std::ceil((static_cast<double>(margin) + band) / side.pieceHeight) + 1.0;
    const unsigned int pool =
        static_cast<unsigned int>(std::min<double>(side.count, std::clamp(cover, 1.0, kMaxPool)));

    vexa::Node* root = vexa::Node::create();
    if (!root) return;
    // Left pieces grow rightwards from x 0, right pieces leftwards from the right edge.
    const vexa::Vec2 anchor = left ? vexa::Vec2(0.0f, 0.0f) : vexa::Vec2(1.0f, 0.0f);
    if (left) {
        root->setName("leftRootNode");
        root->setLocalZOrder(100);
        root->setPositionX(0.0f);
    } else {
        root->setName("rightRootNode");
        root->setLocalZOrder(-100);
        root->setPositionX(_width - layer.getRenderNode()->getPositionX());
    }
    addChild(root);
    std::deque<vexa::Node*>& pieces = left ? _leftPieces : _rightPieces;
    for (unsigned int i = 0; i < pool; ++i) {
        // The copy loaded for measuring becomes the first piece. If a later one fails to load, the
        // side runs with those it has.
        vexa::Node* piece = i == 0 ? tmpl : reader->createNode(path);
        if (!piece) break;
        if (i > 0)
            if (vexa::Node* back = part(piece, "ArmatureBack")) back->setVisible(false);
        piece->setAnchorPoint(anchor);
        root->addChild(piece);
        pieces.push_back(piece);
    }
}

// ---- pieces -----------------------------------------------------------------------------

float CMapLayerBuildBG::getLeftPosYByIndex(int i) const {
    // With pieces of 600 and a bottom offset of 100, index 1 lies at 100 and index 3 at 1300;
    // without the bottom cap they lie at 0 and 1200.
    return static_cast<float>(i - 1) * _left.pieceHeight + (_bottomCap ? _left.bottomOffset : 0.0f);
}

float CMapLayerBuildBG::getRightPosYBYIndex(int i) const {
    return static_cast<float>(i - 1) * _right.pieceHeight + (_bottomCap ? _right.bottomOffset : 0.0f);
}

void CMapLayerBuildBG::changeLeftNodeInfo(vexa::Node* node, int i) {
    placePiece(node, i, true);
}

void CMapLayerBuildBG::changeRightNodeInfo(vexa::Node* node, int i) {
    placePiece(node, i, false);
}

void CMapLayerBuildBG::placePiece(vexa::Node* node, int i, bool left) {
    if (!node) return;
    const Side& side = left ? _left : _right;
    node->setPositionY(left ? getLeftPosYByIndex(i) : getRightPosYBYIndex(i));
    node->setLocalZOrder(-i); // a lower piece draws over the foot of the one above

    vexa::Node* top = part(node, "top");
    vexa::Node* bottom = part(node, "bottom");
    bool showTop = false;
    bool showBottom = false;
    // In a wall of 4, piece 1 shows its bottom, piece 4 its top, and 2 and 3 neither. A single
    // piece that gets one cap gets the other too. A recycled piece may have shown a cap at its old
    // index, so both parts are set again each time.
    if (i == 1 && _bottomCap && side.bottomOffset > 0.0f) {
        showBottom = true;
        showTop = side.count == 1;
    } else if (i >= 1 && static_cast<unsigned int>(i) == side.count && _topCap && side.topHeight > 0.0f) {
        showTop = true;
        showBottom = i == 1;
    }
    if (top) top->setVisible(showTop);
    if (bottom) bottom->setVisible(showBottom);

    vexa::Armature* deco = armature(node, left ? "ArmatureL" : "ArmatureR");
    vexa::Armature* back = armature(node, "ArmatureBack");
    // A recycled piece passes here too and draws a new decoration. The front look need not hide
    // ArmatureBack: buildSide and applyLook have already done so.
    if (_front) {
        if (deco) {
            deco->setVisible(true);
            playRandomMovement(deco);
        }
    } else {
        if (deco) {
            deco->setVisible(false);
            deco->getAnimation()->stop();
        }
        showBackDecoration(back);
    }
}

void CMapLayerBuildBG::playRandomMovement(vexa::Armature* arm) {
    if (!arm) return;
    const int n = arm->getAnimation()->getMovementCount();
    if (n > 0) arm->getAnimation()->playWithIndex(vexa::randomInt(0, n - 1));
}

void CMapLayerBuildBG::showBackDecoration(vexa::Armature* back) const {
    if (!back) return;
    // The green canopy hides most of its far decorations in the leaves.
    if (_chapter == 2 && vexa::randomInt(1, 100) < 61) {
        back->setVisible(false);
        return;
    }
    playRandomMovement(back);
    back->setVisible(true);
}

// ---- looks ------------------------------------------------------------------------------

void CMapLayerBuildBG::setToFront() {
    // Before build there are no pieces to change, and build chooses the look itself. A repeated
    // call ends here and leaves running decorations alone.
    if (!_built || _front) return;
    applyLook(true);
}

void CMapLayerBuildBG::setToBack() {
    if (!_built || !_front) return;
    applyLook(false);
}

void CMapLayerBuildBG::applyLook(bool front) {
    const char* look = front ? "B" : "M";
    for (int s = 0; s < 2; ++s) {
        const bool left = s == 0;
        const Side& side = left ? _left : _right;
        const char* edge = left ? "L" : "R";
        auto frame = [&](int n) {
            char pattern[96];
            // The name is filled in two steps: "%%d" leaves a "%d" for chapterFrame. The left
            // middle part in the front look of chapter 2 becomes
            // "mapSection/res/img/2/B_building_1_L.png".
            std::snprintf(pattern, sizeof pattern, "mapSection/res/img/%%d/%s_building_%d_%s.png", look, n,
                          edge);
            return chapterFrame(pattern, _chapter);
        };
        const std::string mid = frame(1), top = frame(2), bottom = frame(3);
        for (vexa::Node* piece : left ? _leftPieces : _rightPieces) {
            setFrame(part(piece, "mid"), mid);
            if (side.topHeight > 0.0f) setFrame(part(piece, "top"), top);
            if (side.bottomOffset > 0.0f) setFrame(part(piece, "bottom"), bottom);
            vexa::Armature* deco = armature(piece, left ? "ArmatureL" : "ArmatureR");
            vexa::Armature* back = armature(piece, "ArmatureBack");
            if (front) {
                if (deco) {
                    deco->setVisible(true);
                    if (!deco->getAnimation()->isPlaying()) playRandomMovement(deco);
                }
                if (back) back->setVisible(false);
            } else {
                if (deco) {
                    deco->setVisible(false);
                    deco->getAnimation()->stop();
                }
                showBackDecoration(back);
            }
        }
    }
    _front = front;
}

// ---- running ----------------------------------------------------------------------------

bool CMapLayerBuildBG::check3DVisible(vexa::Node* node) const {
    vexa::Scene* scene = getScene();
    const vexa::Camera* camera = scene ? scene->getDefaultCamera() : nullptr;
    if (!node || !camera) return false;
    const vexa::Size& s = node->getContentSize();
    const vexa::Vec2& a = node->getAnchorPoint();
    // The box covers at least the whole node: anchor 0 gives 0 to width, anchor 1 gives -width to
    // twice the width. It thus errs towards visible, and a piece is not moved while part of it can
    // still be seen.
    vexa::AABB box(vexa::Vec3(-a.x * s.width, -a.y * s.height, 0.0f),
                   vexa::Vec3((a.x + 1.0f) * s.width, (a.y + 1.0f) * s.height, 0.0f));
    box.transform(node->getNodeToWorldTransform());
    return camera->isVisibleInFrustum(box);
}

void CMapLayerBuildBG::update(float) {
    // Visibility is settled anew each frame. During a layer change the walls stay shown and no
    // piece moves.
    setVisible(true);
    CMapLayer* layer = _layer.get();
    CGameWorld* w = layer ? layer->getGameWorld() : nullptr;
    if (!w || w->isLayerChanging()) return;
    const int current = w->getCurMapLayerNo();
    if (layer->getLayerNo() < current) {
        setVisible(false); // a layer in front of the player's shows no walls
        return;
    }
    const bool isCurrent = layer->getLayerNo() == current;
    recycleSide(_rightPieces, _rightFirst, false, isCurrent);
    recycleSide(_leftPieces, _leftFirst, true, isCurrent);
}

void CMapLayerBuildBG::recycleSide(std::deque<vexa::Node*>& pieces, int& first, bool left,
                                   bool currentLayer) {
    if (pieces.empty()) return;
    const Side& side = left ? _left : _right;
    const unsigned long long n = pieces.size();
    vexa::Node* lowest = pieces.front();
    // The deque holds the indices first to first + n - 1, lowest in front. With 5 pieces and a
    // count of 8, the lowest goes to index 6, then 7, then 8; at first = 4 the next would be 9, so
    // climbing stops. The sum is taken in a wider type so that it cannot wrap.
    if (side.count >= n + static_cast<unsigned long long>(first) && !check3DVisible(lowest)) {
        // Climbing: the piece that went out of sight below comes back on top.
        pieces.pop_front();
        pieces.push_back(lowest);
        placePiece(lowest, static_cast<int>(n) + first, left);
        ++first;
        return;
    }
    // Only the current layer's walls move back down, and below index 1 there is no place.
    if (!currentLayer || first <= 1) return;
    // Sinking: the view shows ground below the lowest piece, so the highest one goes there.
    const vexa::Node* parent = lowest->getParent();
    const vexa::Vec2 at = parent ? parent->convertToWorldSpace(lowest->getPosition()) : lowest->getPosition();
    const float bottomEdge = at.y - lowest->getContentSize().height * lowest->getAnchorPoint().y;
    if (bottomEdge > 0.0f) {
        vexa::Node* highest = pieces.back();
        pieces.pop_back();
        pieces.push_front(highest);
        // With first at 3 the highest piece takes index 2, and only then does first become 2.
        placePiece(highest, first - 1, left);
        --first;
    }
}
