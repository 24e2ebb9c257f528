/*
 * Builds a scene that shows one skeleton for inspection. The request is checked first: the files
 * must load, hold an animation, and contain the animation and skin asked for. Only then are the
 * nodes made: a backdrop with a floor line, the skeleton standing on it and two labels. A shared
 * Playlist ties the running parts together: the skeleton's complete listener calls through(),
 * which counts the passes and calls play() to start the next animation and rewrite the caption.
 */
#include "host/SkeletonPreview.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/base/Director.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"

#include <cctype>
#include <memory>
#include <vector>

namespace hoplahost {

namespace {

// True when s ends with tail, letters compared without case.
bool endsWithNoCase(const std::string& s, const std::string& tail) {
    // A string shorter than the tail cannot match, and without this test the index below would
    // wrap around.
    if (s.size() < tail.size()) return false;
    for (std::size_t i = 0; i < tail.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - tail.size() + i])) !=
            std::tolower(static_cast<unsigned char>(tail[i])))
            return false;
    return true;
}

std::string joined(const std::vector<std::string>& names) {
    std::string s;
    for (const std::string& n : names)
        s += (s.empty() ? "" : ", ") + n;
    return s;
}

std::string baseName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Plays the animations of a skeleton one after the other, each twice through, and keeps the
// caption up to date. Owned by the skeleton node's listener.
struct Playlist {
    vexa::SkeletonAnimation* skeleton = nullptr; // not owned: the listener's owner
    vexa::Label* caption = nullptr;              // not owned: a sibling in the same scene
    std::string head;                            // file and skin
    std::vector<std::string> names;
    std::size_t current = 0;
    int throughs = 0;
    bool cycle = false;

    // The index wraps, so with three animations play(3) starts the first again. names must not be
    // empty, or the remainder would divide by zero; the scene builder makes sure of that before it
    // fills the list.
    void play(std::size_t i) {
        current = i % names.size();
        throughs = 0;
        skeleton->setAnimation(0, names[current], true);
        if (caption) caption->setString(head + "\nplaying: " + names[current]);
    }
    // In cycle mode the second completion moves on, and play() sets the count back to 0. With a
    // single requested animation cycle is false, so nothing is counted and the track just loops.
    void through() {
        if (cycle && ++throughs >= 2) play(current + 1);
    }
};

} // namespace

bool isSkeletonPreviewFile(const std::string& file) {
    return endsWithNoCase(file, ".json");
}

vexa::Scene* createSkeletonPreviewScene(const AnimPreviewRequest& request, std::string* error,
                                        bool* badContent) {
    auto fail = [&](const std::string& why) -> vexa::Scene* {
        if (error) *error = why;
        return nullptr;
    };
    // Flags failures of the files themselves, as opposed to a wrong name in the request. The flag
    // is only ever set here, not cleared, so the caller must start it at false.
    auto badFile = [&](const std::string& why) -> vexa::Scene* {
        if (badContent) *badContent = true;
        return fail(why);
    };
    if (!isSkeletonPreviewFile(request.file)) return fail("a skeleton preview needs a .json file");
    // Five characters is the length of ".json" in any letter case: "hero.JSON" gives "hero.atlas".
    const std::string atlas = request.file.substr(0, request.file.size() - 5) + ".atlas";
    std::string why;
    std::shared_ptr<const vexa::SkeletonData> data =
        vexa::SkeletonData::loadFromFiles(request.file, atlas, 1.0f, &why);
    if (!data) return badFile(why);
    const std::vector<std::string> animations = data->getAnimationNames();
    if (animations.empty()) return badFile("'" + request.file + "' has no animation");
    if (!request.play.empty() && !data->findAnimation(request.play))
        return fail("no animation '" + request.play + "' in '" + request.file + "' (it has " +
                    joined(animations) + ")");
    // With two or more skins the one at index 1 is taken, so "default", "red", "blue" gives "red";
    // with fewer it is "default".
    std::string skin = request.skin;
    if (skin.empty())
        skin = data->getSkinCount() >= 2 ? data->getSkins()[1].getName() : std::string("default");
    else if (!data->findSkin(skin))
        return fail("no skin '" + skin + "' in '" + request.file + "' (it has " +
                    joined(data->getSkinNames()) + ")");

    vexa::Scene* scene = vexa::Scene::create();
    vexa::SkeletonAnimation* skeleton = vexa::SkeletonAnimation::createWithData(data);
    if (!scene || !skeleton) return fail("out of memory");
    const vexa::Size win = vexa::Director::getInstance()->getWinSize();
    const float floorY = win.height * 0.3f;

    if (vexa::DrawNode* backdrop = vexa::DrawNode::create()) {
        backdrop->drawSolidRect(vexa::Vec2(0, 0), vexa::Vec2(win.width, win.height),
                                vexa::Color4F(0.33f, 0.47f, 0.62f, 1.0f));
        backdrop->drawSolidRect(vexa::Vec2(0, 0), vexa::Vec2(win.width, floorY),
                                vexa::Color4F(0.85f, 0.80f, 0.72f, 1.0f));
        backdrop->drawSegment(vexa::Vec2(0, floorY), vexa::Vec2(win.width, floorY), 2.0f,
                              vexa::Color4F(0.23f, 0.16f, 0.13f, 1.0f));
        scene->addChild(backdrop, -10);
    }
    skeleton->setSkin(skin);
    skeleton->setScale(3.0f);
    skeleton->setDebugBoundingBoxes(true);
    // Stand the skeleton's lowest point on the floor.
    const vexa::Rect bounds = skeleton->getSkeletonBounds();
    // The bounds are multiplied by the same 3 as setScale: a lowest point at -10 puts the origin
    // 30 above the floor line. Change both together.
    skeleton->setPosition(win.width * 0.5f, floorY - bounds.getMinY() * 3.0f);
    scene->addChild(skeleton);

    vexa::Label* caption =
        vexa::Label::createWithSystemFont("", "DejaVuSans-Bold", 26, vexa::Size(win.width - 40, 0));
    if (caption) {
        // Anchored at its top left corner, the caption grows downwards when it wraps; the list
        // below is anchored at the bottom and grows upwards.
        caption->setAnchorPoint(vexa::Vec2(0.0f, 1.0f));
        caption->setPosition(20.0f, win.height - 24.0f);
        scene->addChild(caption, 10);
    }
    if (vexa::Label* list = vexa::Label::createWithSystemFont(
            "animations: " + joined(animations), "DejaVuSans", 20, vexa::Size(win.width - 40, 0))) {
        list->setAnchorPoint(vexa::Vec2(0.0f, 0.0f));
        list->setPosition(20.0f, 20.0f);
        list->setTextColor(vexa::Color4B(60, 44, 34, 255));
        scene->addChild(list, 10);
    }

    // The listener's copy of this pointer keeps the playlist alive after the function returns.
    auto playlist = std::make_shared<Playlist>();
    playlist->skeleton = skeleton;
    playlist->caption = caption;
    playlist->head = baseName(request.file) + "   skin: " + skin;
    playlist->names = request.play.empty() ? animations : std::vector<std::string>{request.play};
    playlist->cycle = request.play.empty();
    // Every animation loops here, so each completion is one time through.
    skeleton->setCompleteListener([playlist](vexa::SkeletonTrackEntry*) { playlist->through(); });
    playlist->play(0);
    // A step of zero time, made after play(0) has set the first animation.
    skeleton->update(0.0f);
    return scene;
}

} // namespace hoplahost
