/*
 * Builds armature and particle nodes for a layout from a map of named fields, and hands the two
 * builders to a registration function passed in by the caller. Both builders check their fields
 * first, so a wrong one gives null before an armature file is loaded or a node is made. The
 * armature builder then goes through the shared ArmatureDataManager, which must exist by that
 * time, while the particle builder creates its node straight from the file name.
 */
#include "engine/anim/ArmatureLayoutNodes.h"

#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/anim/ArmatureFile.h"
#include "engine/anim/ParticleSystem.h"

#include <cmath>

namespace vexa {

namespace {

// A string field: false when it is there with another type.
bool stringField(const ValueMap& fields, const char* key, std::string& out) {
    // A missing or null field counts as success and leaves out untouched, so the callers' empty
    // strings mean "not given".
    auto it = fields.find(key);
    if (it == fields.end() || it->second.isNull()) return true;
    if (!it->second.isString()) return false;
    out = it->second.asString();
    return true;
}

// The folder is cut off before the dot is looked for, so a dot in a folder name does no harm:
// "ui.a/hero.ExportJson" gives "hero", and so does "ui.a/hero".
std::string stem(const std::string& file) {
    const std::size_t slash = file.find_last_of('/');
    std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

} // namespace

bool registerArmatureLayoutNodes(
    const std::function<bool(const std::string& kind, LayoutNodeCreator creator)>& registerCreator) {
    if (!registerCreator) return false;
    // Both calls run before their results are joined, so a refused first kind does not keep the
    // second from being registered.
    const bool armature = registerCreator("Armature", &createArmatureLayoutNode);
    const bool particle = registerCreator("Particle", &createParticleLayoutNode);
    return armature && particle;
}

Node* createArmatureLayoutNode(const ValueMap& fields) {
    std::string file, name, play;
    if (!stringField(fields, "file", file) || !stringField(fields, "armature", name) ||
        !stringField(fields, "play", play) || file.empty())
        return nullptr;
    if (name.empty()) name = stem(file);
    int loop = -1;
    if (auto it = fields.find("loop"); it != fields.end()) {
        if (!it->second.isNumber()) return nullptr;
        // Any number folds into three cases: -5 gives -1, 0 stays 0 and 7 gives 1.
        loop = it->second.asInt() < 0 ? -1 : (it->second.asInt() > 0 ? 1 : 0);
    }
    float speed = 1.0f;
    if (auto it = fields.find("speed"); it != fields.end()) {
        if (!it->second.isNumber() || !std::isfinite(it->second.asDouble())) return nullptr;
        speed = it->second.asFloat();
    }

    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    if (!manager || !manager->addArmatureFileInfo(file)) return nullptr;
    Armature* armature = Armature::createWithFile(manager->getFile(file), name);
    if (!armature) return nullptr;
    armature->getAnimation()->setSpeedScale(speed);
    if (!play.empty()) armature->getAnimation()->play(play, -1, loop);
    return armature;
}

Node* createParticleLayoutNode(const ValueMap& fields) {
    std::string file, positionType;
    if (!stringField(fields, "file", file) || !stringField(fields, "positionType", positionType) ||
        file.empty())
        return nullptr;
    bool autoRemove = false;
    if (auto it = fields.find("autoRemove"); it != fields.end()) {
        if (it->second.getType() != Value::Type::BOOLEAN) return nullptr;
        autoRemove = it->second.asBool();
    }
    ParticleSystem::PositionType type = ParticleSystem::PositionType::FREE;
    if (positionType == "relative")
        type = ParticleSystem::PositionType::RELATIVE;
    else if (positionType == "grouped")
        type = ParticleSystem::PositionType::GROUPED;
    else if (!positionType.empty() && positionType != "free")
        return nullptr;
    ParticleSystem* particles = ParticleSystem::create(file);
    if (!particles) return nullptr;
    // Without the field the type from the file stays; the FREE set above is then never applied.
    if (!positionType.empty()) particles->setPositionType(type);
    particles->setAutoRemoveOnFinish(autoRemove);
    return particles;
}

} // namespace vexa
