#pragma once
// ParticleSystem: a node that emits, moves and draws textured particles as its per-frame
// update (scheduled while it is on the stage, paused with the node). Its settings come from a
// particle property list (".plist", the common particle keys; docs/formats.md "Particles") or
// from code. Two emitters: GRAVITY (particles fly off at an angle and speed, pulled by
// gravity, radial and tangential acceleration) and RADIUS (particles circle the emitter while
// their radius moves from a start to an end value). The emitter sits at the node's origin;
// the node's scale and rotation apply to the whole picture. Where particles live when the node
// moves is the position type: FREE (they stay where they were emitted in the world), RELATIVE
// (they move with the node's parent but not with the node), GROUPED (they move with the node).
// Each system draws its randomness from its own engine, seeded from vexa::Random when it is
// made, so a seeded run repeats exactly. Drawn as quads through Renderer::drawQuads.

#include "engine/base/Color.h"
#include "engine/base/Random.h"
#include "engine/base/Value.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Node.h"

#include <string>
#include <vector>

namespace vexa {

class Texture2D;

class ParticleSystem : public Node {
public:
    enum class Mode { GRAVITY, RADIUS };
    enum class PositionType { FREE, RELATIVE, GROUPED };
    /** A system never holds more particles than this (a file asking for more is refused). */
    static constexpr int kMaxParticles = 10000;
    /** duration value of a system that emits until stopped. */
    static constexpr float DURATION_INFINITY = -1.0f;
    /** endSize / endRadius value meaning "the same as at the start". */
    static constexpr float START_EQUAL_TO_END = -1.0f;

    /** Everything that shapes the particles. Times in seconds, sizes and distances in design
     *  units (sizes are the particle's side), angles in degrees counter-clockwise from +x,
     *  spins in degrees clockwise, colours 0..1; each "Var" is the half-width of a uniform
     *  spread around its value. */
    struct Config {
        Mode mode = Mode::GRAVITY;
        int maxParticles = 100;
        float duration = DURATION_INFINITY;
        float emissionRate = 10.0f; // particles per second
        float life = 1.0f, lifeVar = 0.0f;
        float startSize = 16.0f, startSizeVar = 0.0f;
        float endSize = START_EQUAL_TO_END, endSizeVar = 0.0f;
        Color4F startColor{1, 1, 1, 1}, startColorVar{0, 0, 0, 0};
        Color4F endColor{1, 1, 1, 0}, endColorVar{0, 0, 0, 0};
        float angle = 90.0f, angleVar = 0.0f;
        float startSpin = 0.0f, startSpinVar = 0.0f, endSpin = 0.0f, endSpinVar = 0.0f;
        Vec2 positionVar;
        // GRAVITY
        Vec2 gravity;
        float speed = 0.0f, speedVar = 0.0f;
        float radialAccel = 0.0f, radialAccelVar = 0.0f;
        float tangentialAccel = 0.0f, tangentialAccelVar = 0.0f;
        // RADIUS
        float startRadius = 0.0f, startRadiusVar = 0.0f;
        float endRadius = START_EQUAL_TO_END, endRadiusVar = 0.0f;
        float rotatePerSecond = 0.0f, rotatePerSecondVar = 0.0f; // degrees, counter-clockwise
        PositionType positionType = PositionType::FREE;
        BlendFunc blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    };

    /** One live particle. pos is measured from where it was emitted, in the node's units;
     *  origin is that place (world space for FREE, the parent's for RELATIVE, zero for
     *  GROUPED). */
    struct Particle {
        Vec2 pos;
        Vec2 origin;
        Color4F color, deltaColor;
        float size = 0.0f, deltaSize = 0.0f;
        float rotation = 0.0f, deltaRotation = 0.0f;
        float timeToLive = 0.0f;
        // GRAVITY
        Vec2 dir;
        float radialAccel = 0.0f, tangentialAccel = 0.0f;
        // RADIUS
        float angle = 0.0f; // radians
        float degreesPerSecond = 0.0f;
        float radius = 0.0f, deltaRadius = 0.0f;
    };

    /** A system from a particle property list; null for a missing or damaged file or texture
     *  (a reason in error when it is not null). */
    static ParticleSystem* create(const std::string& plistFile, std::string* error = nullptr);
    /** The same from a dictionary; relative texture names resolve in directory first. */
    static ParticleSystem* createWithDictionary(const ValueMap& dict, const std::string& directory = "",
                                                std::string* error = nullptr);
    /** A system set up in code (texture null draws plain squares). */
    static ParticleSystem* createWithConfig(const Config& config, Texture2D* texture);
    ~ParticleSystem() override;

    /** Reads the settings of a dictionary without making a node: false (and a reason) when
     *  a value has the wrong type or lies out of range. textureFileName and textureImageData
     *  are left to the caller. */
    static bool readConfig(const ValueMap& dict, Config& out, std::string* error);

    // ---- control ------------------------------------------------------------------------
    /** Starts emitting again from time 0 and drops the live particles. */
    void resetSystem();
    /** Stops emitting; the live particles play out. */
    void stopSystem();
    /** True while the system emits. */
    bool isActive() const { return _active; }
    /** Removes the node from its parent once it stopped and its last particle died. */
    void setAutoRemoveOnFinish(bool remove) { _autoRemove = remove; }
    bool isAutoRemoveOnFinish() const { return _autoRemove; }
    /** Reseeds the system's own random engine. */
    void setRandomSeed(uint32_t seed) { _random.setSeed(seed); }

    // ---- settings -----------------------------------------------------------------------
    const Config& getConfig() const { return _config; }
    /** Replaces the settings (maxParticles is clamped to 1..kMaxParticles; live particles
     *  beyond the new maximum are dropped). */
    void setConfig(const Config& config);
    void setPositionType(PositionType type) { _config.positionType = type; }
    PositionType getPositionType() const { return _config.positionType; }
    void setBlendFunc(const BlendFunc& blend) { _config.blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _config.blendFunc; }
    /** The texture drawn (retained; null draws plain squares). */
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return _texture; }

    // ---- particles ----------------------------------------------------------------------
    int getParticleCount() const { return static_cast<int>(_particles.size()); }
    const std::vector<Particle>& getParticles() const { return _particles; }
    /** Where particle i is drawn, in the node's space. */
    Vec2 getParticlePositionInNode(int i) const;
    /** Seconds since the system started emitting. */
    float getElapsed() const { return _elapsed; }

    // ---- Node ---------------------------------------------------------------------------
    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer* renderer, const Mat4& transform) override;

protected:
    ParticleSystem();

private:
    bool initWithConfig(const Config& config, Texture2D* texture);
    void emit(int count);
    void initParticle(Particle& p);
    float spread() { return static_cast<float>(_random.randomReal(-1.0, 1.0)); }
    Vec2 originNow() const;
    Vec2 offsetOf(const Particle& p, const Mat4& worldToNode, const Mat4& parentToNode) const;

    Config _config;
    Texture2D* _texture = nullptr; // retained, may be null
    std::vector<Particle> _particles;
    std::vector<Vertex2D> _quads; // scratch of draw
    Random _random;
    float _elapsed = 0.0f;     // seconds
    double _emitCounter = 0.0; // particles owed
    bool _active = true;
    bool _autoRemove = false;
};

} // namespace vexa
