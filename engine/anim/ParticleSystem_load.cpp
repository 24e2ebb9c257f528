// ParticleSystem: reading the particle property list and its texture.
#include "engine/anim/ParticleSystem.h"

#include "engine/base/Base64.h"
#include "engine/base/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

#include <cmath>

namespace vexa {

namespace {

// Limits of the numbers a file may give (beyond them the file is refused).
constexpr double kMaxTime = 1.0e5;                              // seconds
constexpr double kMaxDistance = 1.0e6;                          // sizes, speeds, accelerations, radii
constexpr double kMaxAngle = 1.0e6;                             // degrees
constexpr double kMaxRate = 1.0e6;                              // particles per second
// Four Base64 characters carry three bytes, so this allows at most 6 MiB of decoded image data.
constexpr std::size_t kMaxEmbeddedTexture = 8u * 1024u * 1024u; // Base64 characters

// Checked access to the dictionary for readConfig. Methods return false on the first bad value,
// after writing the reason, so calls can be chained with || or && and the first failure is the one
// reported. It keeps a reference to the dictionary, which must outlive it.
class Reader {
public:
    Reader(const ValueMap& dict, std::string* error) : _dict(dict), _error(error) {}

    // A number under key (absent: the default stays) within [lo, hi].
    bool number(const char* key, float& out, double lo, double hi) {
        // An absent key counts as success and leaves out alone, so the caller has to put the
        // wanted default there before the call. A refused value leaves out alone too.
        auto it = _dict.find(key);
        if (it == _dict.end()) return true;
        if (!it->second.isNumber()) return fail(key, "is not a number");
        double v = it->second.asDouble();
        // The finiteness test is needed because NaN compares false with both bounds and would
        // otherwise pass.
        if (!std::isfinite(v) || v < lo || v > hi) return fail(key, "is out of range");
        out = static_cast<float>(v);
        return true;
    }
    // Goes through float, which holds whole numbers exactly up to 16777216; the largest bound used
    // here is 0xFFFF. A value such as 2.5 is refused, not rounded.
    bool integer(const char* key, int& out, int lo, int hi) {
        float v = static_cast<float>(out);
        if (!number(key, v, lo, hi)) return false;
        if (std::floor(v) != v) return fail(key, "is not a whole number");
        out = static_cast<int>(v);
        return true;
    }
    // A colour channel; values slightly outside 0..1 (editors round) are clamped.
    bool channel(const char* key, float& out) {
        if (!number(key, out, -1.0e3, 1.0e3)) return false;
        out = std::clamp(out, -1.0f, 1.0f);
        return true;
    }
    // Reads four keys made from the prefix, such as startColorRed to startColorAlpha. It stops at
    // the first bad one, so the channels before it are already written.
    bool colour(const char* prefix, Color4F& out) {
        const std::string p(prefix);
        return channel((p + "Red").c_str(), out.r) && channel((p + "Green").c_str(), out.g) &&
               channel((p + "Blue").c_str(), out.b) && channel((p + "Alpha").c_str(), out.a);
    }
    bool blendFactor(const char* key, BlendFactor& out) {
        int v = -1;
        // Returns before the -1 in v could reach the switch, so an absent key keeps the caller's
        // factor. A file's 770 is 0x302 and selects SRC_ALPHA, while 2 passes the range check but
        // matches no case and is refused.
        if (_dict.find(key) == _dict.end()) return true;
        if (!integer(key, v, 0, 0xFFFF)) return false;
        // OpenGL's numbers for the factors, as particle editors write them.
        switch (v) {
        case 0:
            out = BlendFactor::ZERO;
            return true;
        case 1:
            out = BlendFactor::ONE;
            return true;
        case 0x300:
            out = BlendFactor::SRC_COLOR;
            return true;
        case 0x301:
            out = BlendFactor::ONE_MINUS_SRC_COLOR;
            return true;
        case 0x302:
            out = BlendFactor::SRC_ALPHA;
            return true;
        case 0x303:
            out = BlendFactor::ONE_MINUS_SRC_ALPHA;
            return true;
        case 0x304:
            out = BlendFactor::DST_ALPHA;
            return true;
        case 0x305:
            out = BlendFactor::ONE_MINUS_DST_ALPHA;
            return true;
        case 0x306:
            out = BlendFactor::DST_COLOR;
            return true;
        case 0x307:
            out = BlendFactor::ONE_MINUS_DST_COLOR;
            return true;
        default:
            return fail(key, "names no blend factor");
        }
    }
    // Returns false so that a check can end with it in one statement. For the key angle the text
    // reads: "angle" is not a number.
    bool fail(const char* key, const char* what) {
        if (_error) *_error = std::string("\"") + key + "\" " + what;
        return false;
    }

private:
    const ValueMap& _dict;
    std::string* _error;
};

// Keeps the trailing slash so a file name can be appended directly: "fx/fire.plist" gives "fx/",
// and a bare "fire.plist" gives an empty string.
std::string directoryOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool failWith(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

} // namespace

// Starts from the Config defaults, then overrides several of them before reading, because a key
// absent from a file often means something else than a field left alone in code. When a value is
// refused, c is left partly filled and should not be used.
bool ParticleSystem::readConfig(const ValueMap& dict, Config& c, std::string* error) {
    c = Config();
    Reader r(dict, error);
    int emitter = 0, maxParticles = 0, positionType = 0;
    if (!r.integer("emitterType", emitter, 0, 1)) return false;
    c.mode = emitter == 1 ? Mode::RADIUS : Mode::GRAVITY;
    // The one required key; Reader::integer alone would accept its absence.
    if (dict.find("maxParticles") == dict.end()) return r.fail("maxParticles", "is missing");
    if (!r.integer("maxParticles", maxParticles, 1, kMaxParticles)) return false;
    c.maxParticles = maxParticles;
    c.duration = DURATION_INFINITY;
    if (!r.number("duration", c.duration, -1.0, kMaxTime)) return false;
    // Any negative duration, such as -0.5, becomes the one marker for endless emission.
    if (c.duration < 0.0f) c.duration = DURATION_INFINITY;
    // Without a lifespan key the life is 0, not the 1 second of Config, and the derived emission
    // rate below is then 0 as well.
    c.life = 0.0f;
    if (!r.number("particleLifespan", c.life, 0.0, kMaxTime) ||
        !r.number("particleLifespanVariance", c.lifeVar, 0.0, kMaxTime))
        return false;
    // The editors' rule: enough particles per second to keep maxParticles alive.
    c.emissionRate = c.life > 0.0f ? static_cast<float>(maxParticles) / c.life : 0.0f;
    if (!r.number("emissionRate", c.emissionRate, 0.0, kMaxRate)) return false;

    c.startSize = 0.0f;
    if (!r.number("startParticleSize", c.startSize, 0.0, kMaxDistance) ||
        !r.number("startParticleSizeVariance", c.startSizeVar, 0.0, kMaxDistance) ||
        !r.number("finishParticleSize", c.endSize, -1.0, kMaxDistance) ||
        !r.number("finishParticleSizeVariance", c.endSizeVar, 0.0, kMaxDistance))
        return false;
    // initParticle compares endSize with the marker exactly, so a value such as -0.5 has to be
    // turned into it here. An absent finish size already holds the marker from Config, and the
    // particle keeps its size.
    if (c.endSize < 0.0f) c.endSize = START_EQUAL_TO_END;
    // Channels missing from the file count as 0, so a file that gives no alpha makes transparent
    // particles, where the Config defaults would start opaque white.
    c.startColor = Color4F(0, 0, 0, 0);
    c.endColor = Color4F(0, 0, 0, 0);
    if (!r.colour("startColor", c.startColor) || !r.colour("startColorVariance", c.startColorVar) ||
        !r.colour("finishColor", c.endColor) || !r.colour("finishColorVariance", c.endColorVar))
        return false;
    // A file without an angle emits along +x, not upward as the Config default of 90 would.
    c.angle = 0.0f;
    if (!r.number("angle", c.angle, -kMaxAngle, kMaxAngle) ||
        !r.number("angleVariance", c.angleVar, -kMaxAngle, kMaxAngle) ||
        !r.number("rotationStart", c.startSpin, -kMaxAngle, kMaxAngle) ||
        !r.number("rotationStartVariance", c.startSpinVar, -kMaxAngle, kMaxAngle) ||
        !r.number("rotationEnd", c.endSpin, -kMaxAngle, kMaxAngle) ||
        !r.number("rotationEndVariance", c.endSpinVar, -kMaxAngle, kMaxAngle) ||
        !r.number("sourcePositionVariancex", c.positionVar.x, -kMaxDistance, kMaxDistance) ||
        !r.number("sourcePositionVariancey", c.positionVar.y, -kMaxDistance, kMaxDistance))
        return false;

    // The keys of both emitters are read and checked whatever the mode, so an out-of-range speed
    // refuses a RADIUS file too.
    if (!r.number("gravityx", c.gravity.x, -kMaxDistance, kMaxDistance) ||
        !r.number("gravityy", c.gravity.y, -kMaxDistance, kMaxDistance) ||
        !r.number("speed", c.speed, -kMaxDistance, kMaxDistance) ||
        !r.number("speedVariance", c.speedVar, -kMaxDistance, kMaxDistance) ||
        !r.number("radialAcceleration", c.radialAccel, -kMaxDistance, kMaxDistance) ||
        !r.number("radialAccelVariance", c.radialAccelVar, -kMaxDistance, kMaxDistance) ||
        !r.number("tangentialAcceleration", c.tangentialAccel, -kMaxDistance, kMaxDistance) ||
        !r.number("tangentialAccelVariance", c.tangentialAccelVar, -kMaxDistance, kMaxDistance))
        return false;
    // Unlike the finish size, an absent minRadius means 0, so particles spiral in to the emitter
    // instead of keeping their starting radius.
    c.endRadius = 0.0f;
    if (!r.number("maxRadius", c.startRadius, -kMaxDistance, kMaxDistance) ||
        !r.number("maxRadiusVariance", c.startRadiusVar, -kMaxDistance, kMaxDistance) ||
        !r.number("minRadius", c.endRadius, -kMaxDistance, kMaxDistance) ||
        !r.number("minRadiusVariance", c.endRadiusVar, -kMaxDistance, kMaxDistance) ||
        !r.number("rotatePerSecond", c.rotatePerSecond, -kMaxAngle, kMaxAngle) ||
        !r.number("rotatePerSecondVariance", c.rotatePerSecondVar, -kMaxAngle, kMaxAngle))
        return false;

    // An absent key leaves 0, which is FREE.
    if (!r.integer("positionType", positionType, 0, 2)) return false;
    c.positionType = positionType == 1   ? PositionType::RELATIVE
                     : positionType == 2 ? PositionType::GROUPED
                                         : PositionType::FREE;
    c.blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    // The factors are independent: a file that names only one keeps the other from the default
    // blend.
    if (!r.blendFactor("blendFuncSource", c.blendFunc.src) ||
        !r.blendFactor("blendFuncDestination", c.blendFunc.dst))
        return false;
    return true;
}

ParticleSystem* ParticleSystem::create(const std::string& plistFile, std::string* error) {
    FileUtils* files = FileUtils::getInstance();
    // A null FileUtils also ends up as an empty path, so the check below covers it before files is
    // used again.
    const std::string full = files ? files->fullPathForFilename(plistFile) : std::string();
    if (full.empty()) {
        failWith(error, plistFile + ": the file is not found");
        return nullptr;
    }
    ValueMap dict;
    std::string why;
    if (!files->loadValueMapFromFile(full, dict, &why)) {
        failWith(error, plistFile + ": " + why);
        return nullptr;
    }
    // Takes the folder from the resolved path, not from the name passed in, so textures are looked
    // for beside the file that was actually found. The reason comes back in why and is reported
    // with the file name in front.
    ParticleSystem* p = createWithDictionary(dict, directoryOf(full), &why);
    if (!p) failWith(error, plistFile + ": " + why);
    return p;
}

ParticleSystem* ParticleSystem::createWithDictionary(const ValueMap& dict, const std::string& directory,
                                                     std::string* error) {
    Config config;
    // The numbers are checked before any texture is touched, so a refused file loads nothing into
    // the cache.
    if (!readConfig(dict, config, error)) return nullptr;

    Director* director = Director::getInstance();
    TextureCache* textures = director ? director->getTextureCache() : nullptr;
    FileUtils* files = FileUtils::getInstance();
    if (!textures || !files) {
        failWith(error, "no texture cache");
        return nullptr;
    }
    const Value& nameValue = valueForKey(dict, "textureFileName");
    const Value& dataValue = valueForKey(dict, "textureImageData");
    // Null passes as absent, but a value of another type is refused here instead of being turned
    // into text by asString.
    if ((!nameValue.isNull() && !nameValue.isString()) || (!dataValue.isNull() && !dataValue.isString())) {
        failWith(error, "\"textureFileName\" and \"textureImageData\" must be strings");
        return nullptr;
    }
    const std::string name = nameValue.asString();
    Texture2D* texture = nullptr;
    if (!name.empty()) {
        // Beside the file first, then through the search paths.
        if (!FileUtils::isAbsolutePath(name) && !directory.empty()) {
            std::string beside = files->fullPathForFilename(directory + name);
            if (!beside.empty()) texture = textures->addImage(beside);
        }
        if (!texture) texture = textures->addImage(name);
    }
    const std::string embedded = dataValue.asString();
    // The embedded image is only a fallback: when the named texture loads, the data is not even
    // decoded.
    if (!texture && !embedded.empty()) {
        // A Base64 PNG inside the file, cached under the file's folder and texture name.
        if (embedded.size() > kMaxEmbeddedTexture) {
            failWith(error, "\"textureImageData\" is too large");
            return nullptr;
        }
        std::vector<uint8_t> png;
        Image image;
        if (!base64Decode(embedded, png) || !image.initWithData(png.data(), png.size())) {
            failWith(error, "\"textureImageData\" is not a Base64 PNG");
            return nullptr;
        }
        // The suffix keeps this entry apart from a real image of the same name:
        // "fx/fire.png#textureImageData". Without a name, "particle" takes its place.
        const std::string key =
            directory + (name.empty() ? std::string("particle") : name) + "#textureImageData";
        texture = textures->getTextureForKey(key);
        // On a cache hit the freshly decoded image is dropped and the existing texture is shared;
        // otherwise the image is moved into the call and must not be used afterwards.
        if (!texture) texture = textures->addImage(std::move(image), key);
    }
    // A system read from a file must have a texture, whereas createWithConfig accepts null and
    // draws plain squares.
    if (!texture) {
        failWith(error, name.empty() ? "the file names no texture" : "texture \"" + name + "\" is not found");
        return nullptr;
    }
    return createWithConfig(config, texture);
}

} // namespace vexa
