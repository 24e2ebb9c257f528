#include "host/AnimPreview.h"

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

std::string lowerExtension(const std::string& file) {
    const std::size_t slash = file.find_last_of('/');
    const std::size_t dot = file.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
    std::string ext = file.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

/** The file name without folder and extension ("coin" for "mapSection/res/arm/coin.ExportJson"). */
std::string stem(const std::string& file) {
    const std::size_t slash = file.find_last_of('/');
    std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string joined(const std::vector<std::string>& names) {
    std::string s;
    for (const std::string& n : names)
        s += (s.empty() ? "" : ", ") + n;
    return s.empty() ? std::string("none") : s;
}

AnimPreviewResult failure(int status, const std::string& error) {
    AnimPreviewResult r;
    r.status = status;
    r.error = "hopla: " + error;
    return r;
}

/** A scene with the backdrop and a caption at the top. */
Scene* previewScene(const std::string& caption) {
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
        scene->addChild(backdrop, -10);
    }
    if (Label* label = Label::createWithSystemFont(caption, "DejaVuSans", 26, Size(size.width - 40, 0),
                                                   TextHAlignment::CENTER)) {
        label->setTextColor(Color4B(235, 240, 245, 255));
        label->setPosition(size.width / 2, size.height - 60);
        scene->addChild(label, 10);
    }
    return scene;
}

AnimPreviewResult armaturePreview(const HostOptions& opt) {
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    if (!manager->addArmatureFileInfo(opt.anim))
        return failure(1, "cannot load the armature file: " + manager->getLastError());
    std::shared_ptr<const ArmatureFile> file = manager->getFile(opt.anim);
    const std::string name = opt.armature.empty() ? stem(opt.anim) : opt.armature;
    std::vector<std::string> names;
    for (const ArmatureData& a : file->getData().armatures)
        names.push_back(a.name);
    if (!file->getData().findArmature(name))
        return failure(2, "bad value '" + name + "' for --armature: '" + opt.anim + "' has " + joined(names));
    Armature* armature = Armature::createWithFile(file, name);
    if (!armature) return failure(1, "cannot show armature '" + name + "' of '" + opt.anim + "'");

    ArmatureAnimation* animation = armature->getAnimation();
    const std::vector<std::string> movements = animation->getMovementNames();
    std::string movement = opt.play;
    if (!movement.empty() && std::find(movements.begin(), movements.end(), movement) == movements.end())
        return failure(2, "bad value '" + movement + "' for --play: armature '" + name + "' has " +
                              joined(movements));
    if (movement.empty() && !movements.empty()) movement = movements.front();
    if (!movement.empty()) {
        animation->play(movement);
        // A movement that ends starts over, so the preview keeps showing it.
        animation->setMovementEventCallFunc(
            [movement](Armature* a, MovementEventType type, const std::string&) {
                if (type == MovementEventType::COMPLETE) a->getAnimation()->play(movement);
            });
    }

    Scene* scene = previewScene(name + (movement.empty() ? std::string() : "  \xc2\xb7  " + movement));
    if (!scene) return failure(1, "cannot make the preview scene");
    // Small armatures are shown larger (up to 4 times), centred on the screen.
    const Rect box = armature->getBoundingBox();
    const float side = std::max(box.size.width, box.size.height);
    const float scale = side > 0.0f ? std::clamp(360.0f / side, 1.0f, 4.0f) : 1.0f;
    const Size size = Director::getInstance()->getVisibleSize();
    armature->setScale(scale);
    armature->setPosition(size.width / 2 - box.getMidX() * scale, size.height / 2 - box.getMidY() * scale);
    scene->addChild(armature);
    AnimPreviewResult r;
    r.scene = scene;
    return r;
}

AnimPreviewResult particlePreview(const HostOptions& opt) {
    std::string error;
    ParticleSystem* particles = ParticleSystem::create(opt.anim, &error);
    if (!particles) return failure(1, "cannot load the particle file: " + error);
    Scene* scene = previewScene(stem(opt.anim));
    if (!scene) return failure(1, "cannot make the preview scene");
    const Size size = Director::getInstance()->getVisibleSize();
    particles->setPosition(size.width / 2, size.height / 2);
    scene->addChild(particles);
    AnimPreviewResult r;
    r.scene = scene;
    return r;
}

} // namespace

AnimPreviewKind animPreviewKind(const std::string& file) {
    const std::string ext = lowerExtension(file);
    if (ext == ".exportjson") return AnimPreviewKind::ARMATURE;
    if (ext == ".plist") return AnimPreviewKind::PARTICLES;
    return AnimPreviewKind::UNKNOWN;
}

AnimPreviewResult createAnimPreviewScene(const HostOptions& opt) {
    switch (animPreviewKind(opt.anim)) {
    case AnimPreviewKind::ARMATURE:
        return armaturePreview(opt);
    case AnimPreviewKind::PARTICLES:
        if (!opt.armature.empty() || !opt.play.empty())
            return failure(2, "--armature and --play need an armature file");
        return particlePreview(opt);
    case AnimPreviewKind::UNKNOWN:
        break;
    }
    return failure(2, "bad value '" + opt.anim + "' for --anim: not an .ExportJson or .plist file");
}

} // namespace hoplahost
