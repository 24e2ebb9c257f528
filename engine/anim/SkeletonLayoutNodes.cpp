/*
 * Builds a skeleton node from a layout's fields. The fields are checked before the skeleton is
 * loaded; skin, animation and a zero-length update follow in that order, and a refusal at any step
 * yields null.
 */
#include "engine/anim/SkeletonLayoutNodes.h"

#include "engine/anim/SkeletonAnimation.h"

#include <cmath>

namespace vexa {

namespace {

// A field of one kind: absent is fine, another kind is not.
bool stringField(const ValueMap& fields, const char* key, std::string& out) {
    // A null value counts as absent and leaves out untouched, so the caller's empty string then
    // means "not given".
    auto it = fields.find(key);
    if (it == fields.end() || it->second.isNull()) return true;
    if (!it->second.isString()) return false;
    out = it->second.asString();
    return true;
}

} // namespace

bool registerSkeletonLayoutNodes(
    const std::function<bool(const std::string& kind, LayoutNodeCreator creator)>& registerCreator) {
    return registerCreator && registerCreator("Skeleton", &createSkeletonLayoutNode);
}

Node* createSkeletonLayoutNode(const ValueMap& fields) {
    std::string file, atlas, skin, play;
    if (!stringField(fields, "file", file) || !stringField(fields, "atlas", atlas) ||
        !stringField(fields, "skin", skin) || !stringField(fields, "play", play) || file.empty())
        return nullptr;
    if (atlas.empty()) {
        // Only the last dot counts: "hero.v2.json" gives "hero.v2.atlas", and a name without a dot
        // just gains the suffix.
        const std::size_t dot = file.find_last_of('.');
        atlas = (dot == std::string::npos ? file : file.substr(0, dot)) + ".atlas";
    }
    float scale = 1.0f;
    if (auto it = fields.find("skeletonScale"); it != fields.end()) {
        // NaN compares false with everything, so the <= 0.0 test alone would let it through;
        // isfinite stops it and infinity.
        if (!it->second.isNumber() || !std::isfinite(it->second.asDouble()) || it->second.asDouble() <= 0.0)
            return nullptr;
        scale = it->second.asFloat();
    }
    bool loop = true;
    if (auto it = fields.find("loop"); it != fields.end()) {
        if (it->second.getType() != Value::Type::BOOLEAN) return nullptr;
        loop = it->second.asBool();
    }
    SkeletonAnimation* skeleton = SkeletonAnimation::createWithJsonFile(file, atlas, scale);
    if (!skeleton) return nullptr;
    if (!skin.empty() && !skeleton->setSkin(skin)) return nullptr;
    if (!play.empty() && !skeleton->setAnimation(0, play, loop)) return nullptr;
    skeleton->update(0.0f); // bones in place before the first frame
    return skeleton;
}

} // namespace vexa
