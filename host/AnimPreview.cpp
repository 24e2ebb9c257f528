/*
 * Turns a request for one animation file into a scene that plays it, or into null and a reason.
 * createAnimPreviewScene sorts the file by its name, refuses options that its kind does not have,
 * and hands over to the builder for that kind. The armature and particle builders load and check
 * first, then put the result on the backdrop and caption that previewScene makes. Errors return
 * through failure, or through contentFailure, which also sets badContent.
 */
#include "host/AnimPreview.h"

#include "host/SkeletonPreview.h"

#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/anim/ArmatureFile.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/base/Director.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace hoplahost {

namespace {

using namespace vexa;

// The extension with its dot, in lower case: "arm/Coin.ExportJson" gives ".exportjson". A dot
// before the last slash belongs to a folder, so "res.v2/coin" gives an empty string.
std::string lowerExtension(const std::string& file) {
    const std::size_t slash = file.find_last_of('/');
    const std::size_t dot = file.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
    std::string ext = file.substr(dot);
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // bytes above 127 become where char is signed.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

/** The file name without folder and extension ("coin" for "mapSection/res/arm/coin.ExportJson"). */
std::string stem(const std::string& file) {
    const std::size_t slash = file.find_last_of('/');
    std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    // Only the last extension goes: "coin.old.json" gives "coin.old".
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Separates the names with commas for the error texts; an empty list reads "none", so the message
// still makes sense.
std::string joined(const std::vector<std::string>& names) {
    std::string s;
    for (const std::string& n : names)
        s += (s.empty() ? "" : ", ") + n;
    return s.empty() ? std::string("none") : s;
}

// Returns null so that a caller can store the reason and leave in one statement; error may be
// null.
Scene* failure(std::string* error, const std::string& why) {
    if (error) *error = why;
    return nullptr;
}

/** A failure of the file itself rather than of the request. */
Scene* contentFailure(std::string* error, bool* badContent, const std::string& why) {
    if (badContent) *badContent = true;
    return failure(error, why);
}

/** A scene with the backdrop and a caption at the top (*label, when asked, is the caption). */
Scene* previewScene(const std::string& caption, Label** captionLabel = nullptr) {
    Scene* scene = Scene::create();
    if (!scene) return nullptr;
    const Size size = Director::getInstance()->getVisibleSize();
    if (DrawNode* backdrop = DrawNode::create()) {
        backdrop->drawSolidRect(Vec2::ZERO, Vec2(size.width, size.height),
                                Color4F(0.20f, 0.26f, 0.33f, 1.0f));
        // A faint cross through the centre shows where the origin of what plays sits.
        backdrop->drawSolidRect(Vec2(0, size.height / 2 - 0.5f), Vec2(size.width, size.height / 2 + 0.5f),
                                Color4F(1, 1, 1, 0.12f));
        backdrop->drawSolidRect(Vec2(size.width / 2 - 0.5f, 0), Vec2(size.width / 2 + 0.5f, size.height),
                                Color4F(1, 1, 1, 0.12f));
        // Orders -10 and 10 keep the backdrop behind and the caption in front of the animation,
        // which the builders add without an order of their own.
        scene->addChild(backdrop, -10);
    }
    if (Label* label = Label::createWithSystemFont(caption, "DejaVuSans", 26, Size(size.width - 40, 0),
                                                   TextHAlignment::CENTER)) {
        label->setTextColor(Color4B(235, 240, 245, 255));
        label->setPosition(size.width / 2, size.height - 60);
        scene->addChild(label, 10);
        // Written only when the label could be made, so the caller must start its pointer at null.
        if (captionLabel) *captionLabel = label;
    }
    return scene;
}

Scene* armaturePreview(const AnimPreviewRequest& request, std::string* error, bool* badContent) {
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    if (!manager->addArmatureFileInfo(request.file))
        return contentFailure(error, badContent, manager->getLastError());
    std::shared_ptr<const ArmatureFile> file = manager->getFile(request.file);
    // Without a name in the request, "arm/coin.ExportJson" looks for the armature "coin".
    const std::string name = request.armature.empty() ? stem(request.file) : request.armature;
    std::vector<std::string> names;
    for (const ArmatureData& a : file->getData().armatures)
        names.push_back(a.name);
    // The file has loaded by now, so a wrong name is the request's fault and badContent stays
    // false.
    if (!file->getData().findArmature(name))
        return failure(error, "no armature '" + name + "' (it has " + joined(names) + ")");
    Armature* armature = Armature::createWithFile(file, name);
    if (!armature) return contentFailure(error, badContent, "armature '" + name + "' cannot be shown");

    ArmatureAnimation* animation = armature->getAnimation();
    const std::vector<std::string> movements = animation->getMovementNames();
    // Checked before anything plays, so a misspelt movement gives an error that lists the valid
    // names.
    if (!request.play.empty() &&
        std::find(movements.begin(), movements.end(), request.play) == movements.end())
        return failure(error, "armature '" + name + "' has no movement '" + request.play + "' (it has " +
                                  joined(movements) + ")");
    Label* caption = nullptr;
    Scene* scene = previewScene(name, &caption);
    if (!scene) return failure(error, "the preview scene cannot be made");
    // The caption names the movement playing.
    RefPtr<Label> label(caption);
    // Set before play or playWithIndexes runs, so that a START sent during that call already
    // reaches the caption. The lambda's RefPtr keeps the label alive as long as the callback
    // exists, and is null when no caption could be made.
    animation->setMovementEventCallFunc(
        [label, name](Armature*, MovementEventType type, const std::string& m) {
            if (type == MovementEventType::START && label) label->setString(name + "  \xc2\xb7  " + m);
        });
    // An armature without movements starts none, and its caption stays at the bare name.
    if (!request.play.empty()) {
        animation->play(request.play, -1, 1);
    } else if (!movements.empty()) {
        std::vector<int> all;
        for (int i = 0; i < static_cast<int>(movements.size()); ++i)
            all.push_back(i);
        animation->playWithIndexes(all, -1, true);
    }

    // Small armatures are shown larger (up to 4 times), centred on the screen.
    const Rect box = armature->getBoundingBox();
    const float side = std::max(box.size.width, box.size.height);
    // The box is measured before scaling. A longer side of 120 gives 3, 60 would give 6 but stops
    // at 4, and 720 would give 0.5 but stays at 1, so large armatures are not shrunk. An empty box
    // also gets 1, which avoids a division by zero.
    const float scale = side > 0.0f ? std::clamp(360.0f / side, 1.0f, 4.0f) : 1.0f;
    const Size size = Director::getInstance()->getVisibleSize();
    armature->setScale(scale);
    // The origin need not be the middle of the box, so the scaled offset is taken off. On a screen
    // 640 wide, a middle at x 10 and scale 3 put the origin at 290 and the middle at 320.
    armature->setPosition(size.width / 2 - box.getMidX() * scale, size.height / 2 - box.getMidY() * scale);
    scene->addChild(armature);
    return scene;
}

Scene* particlePreview(const AnimPreviewRequest& request, std::string* error, bool* badContent) {
    // Refused rather than ignored, and before loading, so this error comes first even if the file
    // is broken.
    if (!request.play.empty() || !request.armature.empty() || !request.skin.empty())
        return failure(error, "a particle file has no armatures, movements or skins to choose");
    std::string why;
    ParticleSystem* particles = ParticleSystem::create(request.file, &why);
    if (!particles) return contentFailure(error, badContent, why);
    Scene* scene = previewScene(stem(request.file));
    if (!scene) return failure(error, "the preview scene cannot be made");
    const Size size = Director::getInstance()->getVisibleSize();
    particles->setPosition(size.width / 2, size.height / 2);
    scene->addChild(particles);
    return scene;
}

} // namespace

AnimPreviewKind animPreviewKind(const std::string& file) {
    // The skeleton test comes first and decides by its own rule; the extensions below count only
    // for files it turns down.
    if (isSkeletonPreviewFile(file)) return AnimPreviewKind::SKELETON;
    const std::string ext = lowerExtension(file);
    if (ext == ".exportjson") return AnimPreviewKind::ARMATURE;
    if (ext == ".plist") return AnimPreviewKind::PARTICLES;
    return AnimPreviewKind::UNKNOWN;
}

vexa::Scene* createAnimPreviewScene(const AnimPreviewRequest& request, std::string* error, bool* badContent) {
    // Cleared before any check, so the early returns below report the request and not the file,
    // and no old value is left for the caller.
    if (badContent) *badContent = false;
    switch (animPreviewKind(request.file)) {
    case AnimPreviewKind::SKELETON:
        if (!request.armature.empty()) return failure(error, "a skeleton file has no armatures to choose");
        return createSkeletonPreviewScene(request, error, badContent);
    case AnimPreviewKind::ARMATURE:
        if (!request.skin.empty()) return failure(error, "an armature file has no skins to choose");
        return armaturePreview(request, error, badContent);
    case AnimPreviewKind::PARTICLES:
        return particlePreview(request, error, badContent);
    // Leaves the switch for the message below. Without a default, compilers can warn when a new
    // kind has no case here.
    case AnimPreviewKind::UNKNOWN:
        break;
    }
    return failure(error, "not an animation file the preview knows (.json, .ExportJson, .plist)");
}

} // namespace hoplahost
