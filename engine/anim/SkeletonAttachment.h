#pragma once
// SkeletonAttachment: what a slot can show. A region attachment is a textured rectangle placed
// in its bone's space (a piece of the atlas); a bounding-box attachment is a polygon in its
// bone's space that is never drawn: the game builds physics shapes from it. Attachments belong
// to a skin of a SkeletonData and never change after loading; the pose of a skeleton decides
// where they are (computeWorldVertices).

#include "engine/base/Color.h"
#include "engine/base/Ref.h"
#include "engine/base/Vec2.h"
#include "engine/render/Texture2D.h"

#include <string>
#include <vector>

namespace vexa {

class SkeletonBone;

class SkeletonAttachment {
public:
    enum class Type { REGION, BOUNDING_BOX };

    Type getType() const { return _type; }
    bool isRegion() const { return _type == Type::REGION; }
    bool isBoundingBox() const { return _type == Type::BOUNDING_BOX; }
    /** The name the skin knows it by. */
    const std::string& getName() const { return _name; }

    // ---- region -------------------------------------------------------------------------
    /** The atlas region shown (the name unless the file says otherwise). */
    const std::string& getPath() const { return _path; }
    /** Placement in the bone's space: centre, degrees counter-clockwise, scale, size (skeleton
     *  units, the load scale applied). */
    float getX() const { return _x; }
    float getY() const { return _y; }
    float getRotation() const { return _rotation; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    float getWidth() const { return _width; }
    float getHeight() const { return _height; }
    const Color4F& getColor() const { return _color; }
    /** The region's texture (held by the attachment); null for a bounding box. */
    Texture2D* getTexture() const { return _texture.get(); }
    /** The drawn quad in the bone's space: bottom-left, bottom-right, top-left, top-right
     *  (trimmed pixels of a packed region take no area). */
    const Vec2* getQuadCorners() const { return _corners; }
    /** Texture coordinates of the four corners (v = 0 at the texture's top row). */
    const Vec2* getQuadTexCoords() const { return _uvs; }

    // ---- bounding box -------------------------------------------------------------------
    /** The polygon in the bone's space, in file order (empty for a region). */
    const std::vector<Vec2>& getVertices() const { return _vertices; }

    /** The corners (region: the 4 quad corners in the order above; bounding box: the polygon
     *  in file order) placed by bone into skeleton space (the skeleton node's own space). */
    void computeWorldVertices(const SkeletonBone& bone, std::vector<Vec2>& out) const;

private:
    friend struct SkeletonDataBuilder;
    SkeletonAttachment() = default;

    Type _type = Type::REGION;
    std::string _name;
    std::string _path;
    float _x = 0.0f, _y = 0.0f, _rotation = 0.0f, _scaleX = 1.0f, _scaleY = 1.0f;
    float _width = 0.0f, _height = 0.0f;
    Color4F _color;
    RefPtr<Texture2D> _texture; // regions only
    Vec2 _corners[4];
    Vec2 _uvs[4];
    std::vector<Vec2> _vertices; // bounding boxes only
};

} // namespace vexa
