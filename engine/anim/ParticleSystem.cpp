/*
 * Emits, ages and draws particles held in one unordered vector. An update first adds the particles
 * owed by the emission rate, then moves the live ones and drops the dead, and draw turns what is
 * left into quads. A particle's random values and per-second changes are fixed when it is emitted,
 * so new settings shape later particles, while gravity and mode are read afresh on every step. A
 * particle's position is relative to its emission point, and the position type decides in which
 * space that point is kept and converted back for drawing.
 */
#include "engine/anim/ParticleSystem.h"

#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace vexa {

namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Clamping comes first so that an over-bright value cannot wrap round in the byte; 0.5 becomes
// 127.5 and rounds to 128.
uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::lround(clamp01(v) * 255.0f));
}

} // namespace

// Each new system takes one number from the shared engine, so the order in which systems are made
// decides their seeds.
ParticleSystem::ParticleSystem() : _random(Random::getInstance().nextU32()) {}

ParticleSystem::~ParticleSystem() {
    safeRelease(_texture);
}

ParticleSystem* ParticleSystem::createWithConfig(const Config& config, Texture2D* texture) {
    auto* p = new (std::nothrow) ParticleSystem();
    if (p && p->initWithConfig(config, texture)) {
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}

bool ParticleSystem::initWithConfig(const Config& config, Texture2D* texture) {
    if (!Node::init()) return false;
    setConfig(config);
    setTexture(texture);
    // Must follow setConfig, which has brought maxParticles to at least 1, so the cast cannot turn
    // a negative number into a huge size. Systems above 1024 particles grow on demand.
    _particles.reserve(static_cast<std::size_t>(std::min(_config.maxParticles, 1024)));
    return true;
}

void ParticleSystem::setConfig(const Config& config) {
    _config = config;
    _config.maxParticles = std::clamp(_config.maxParticles, 1, kMaxParticles);
    // Cuts from the back of the vector, which need not hold the youngest particles because update
    // fills gaps with the last one.
    if (static_cast<int>(_particles.size()) > _config.maxParticles)
        _particles.resize(static_cast<std::size_t>(_config.maxParticles));
}

void ParticleSystem::setTexture(Texture2D* texture) {
    if (texture == _texture) return;
    safeRetain(texture);
    safeRelease(_texture);
    _texture = texture;
}

// The random engine keeps its state, so a second run differs from the first unless setRandomSeed
// is called again.
void ParticleSystem::resetSystem() {
    _active = true;
    _elapsed = 0.0f;
    _emitCounter = 0.0;
    _particles.clear();
}

void ParticleSystem::stopSystem() {
    _active = false;
    _emitCounter = 0.0;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    if (isRunning()) scheduleUpdate();
}

Vec2 ParticleSystem::originNow() const {
    switch (_config.positionType) {
    case PositionType::FREE:
        return getNodeToWorldTransform().transformPoint(Vec2::ZERO);
    case PositionType::RELATIVE:
        return getNodeToParentTransform().transformPoint(Vec2::ZERO);
    case PositionType::GROUPED:
        break;
    }
    return Vec2::ZERO;
}

void ParticleSystem::emit(int count) {
    if (count <= 0) return;
    const Vec2 origin = originNow();
    for (int i = 0; i < count && static_cast<int>(_particles.size()) < _config.maxParticles; ++i) {
        Particle p;
        p.origin = origin;
        initParticle(p);
        // A particle drawn without a lifetime is not stored but still uses up one of count.
        if (p.timeToLive > 0.0f) _particles.push_back(p);
    }
}

void ParticleSystem::initParticle(Particle& p) {
    const Config& c = _config;
    // The draws happen in one fixed order, so a seed gives the same particles every run.
    p.timeToLive = std::max(0.0f, c.life + c.lifeVar * spread());
    // Also guards the divisions by life below.
    if (p.timeToLive <= 0.0f) return;
    const float life = p.timeToLive;
    p.pos = Vec2(c.positionVar.x * spread(), c.positionVar.y * spread());

    auto colour = [this](const Color4F& base, const Color4F& var) {
        Color4F out;
        out.r = clamp01(base.r + var.r * spread());
        out.g = clamp01(base.g + var.g * spread());
        out.b = clamp01(base.b + var.b * spread());
        out.a = clamp01(base.a + var.a * spread());
        return out;
    };
    const Color4F start = colour(c.startColor, c.startColorVar);
    const Color4F end = colour(c.endColor, c.endColorVar);
    p.color = start;
    // Changes are per second: alpha going from 1 to 0 over 2 seconds gives -0.5.
    p.deltaColor = Color4F((end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                           (end.a - start.a) / life);

    const float startSize = std::max(0.0f, c.startSize + c.startSizeVar * spread());
    // The marker is compared exactly; when it matches, endSizeVar has no effect and deltaSize
    // comes out 0.
    const float endSize =
        c.endSize == START_EQUAL_TO_END ? startSize : std::max(0.0f, c.endSize + c.endSizeVar * spread());
    p.size = startSize;
    p.deltaSize = (endSize - startSize) / life;

    const float startSpin = c.startSpin + c.startSpinVar * spread();
    const float endSpin = c.endSpin + c.endSpinVar * spread();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / life;

    const float angle = (c.angle + c.angleVar * spread()) * kDegToRad;
    if (c.mode == Mode::GRAVITY) {
        const float speed = c.speed + c.speedVar * spread();
        p.dir = Vec2(std::cos(angle) * speed, std::sin(angle) * speed);
        p.radialAccel = c.radialAccel + c.radialAccelVar * spread();
        p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVar * spread();
    } else {
        const float startRadius = c.startRadius + c.startRadiusVar * spread();
        const float endRadius =
            c.endRadius == START_EQUAL_TO_END ? startRadius : c.endRadius + c.endRadiusVar * spread();
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) / life;
        p.angle = angle;
        // Converted here, so the field holds radians per second and can be added to p.angle
        // directly.
        p.degreesPerSecond = (c.rotatePerSecond + c.rotatePerSecondVar * spread()) * kDegToRad;
        // Replaces the positionVar offset chosen above; in this mode the particle starts on its
        // circle.
        p.pos = Vec2(std::cos(p.angle) * p.radius, std::sin(p.angle) * p.radius);
    }
}

void ParticleSystem::update(float dt) {
    // Written as a negation so that NaN is turned away along with zero and negative steps.
    if (!(dt > 0.0f)) return;
    RefPtr<ParticleSystem> keep(this); // the auto-removal may drop the last owner

    if (_active && _config.emissionRate > 0.0f && getParticleCount() < _config.maxParticles) {
        _emitCounter += static_cast<double>(dt) * _config.emissionRate;
        // The epsilon keeps 30 particles per second at one per 1/30 s step despite rounding.
        int n = static_cast<int>(std::floor(_emitCounter + 1e-6));
        // The fraction carries over: at 10 per second and 0.25 s steps, 2.5 are owed, 2 are
        // emitted and 0.5 stays, so the next step emits 3.
        _emitCounter -= n;
        const int room = _config.maxParticles - getParticleCount();
        // At the limit the debt is cancelled instead of saved, or a burst would follow as soon as
        // particles die. With 97 of 100 alive and 5 owed, 3 are emitted and the rest are
        // forgotten.
        if (n >= room) {
            n = room;
            _emitCounter = 0.0;
        }
        emit(n);
    }
    _elapsed += dt;
    // Checked after emitting, so the step that reaches the duration still emits, and a duration of
    // 0 gives one emitting step.
    if (_active && _config.duration >= 0.0f && _elapsed >= _config.duration - 1e-6f) stopSystem();

    for (std::size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0.0f) {
            // The last particle fills the gap and i stays put, so the moved one is still processed
            // in this step.
            p = _particles.back();
            _particles.pop_back();
            continue;
        }
        if (_config.mode == Mode::GRAVITY) {
            // Position is relative to the emission point, so radial points away from it;
            // tangential is the same direction turned 90 degrees counter-clockwise.
            Vec2 radial = p.pos.getNormalized();
            Vec2 tangential(-radial.y, radial.x);
            radial *= p.radialAccel;
            tangential *= p.tangentialAccel;
            p.dir += (radial + tangential + _config.gravity) * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            p.pos = Vec2(std::cos(p.angle) * p.radius, std::sin(p.angle) * p.radius);
        }
        p.color.r = clamp01(p.color.r + p.deltaColor.r * dt);
        p.color.g = clamp01(p.color.g + p.deltaColor.g * dt);
        p.color.b = clamp01(p.color.b + p.deltaColor.b * dt);
        p.color.a = clamp01(p.color.a + p.deltaColor.a * dt);
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }

    if (_autoRemove && !_active && _particles.empty() && getParent()) removeFromParent();
}

Vec2 ParticleSystem::offsetOf(const Particle& p, const Mat4& worldToNode, const Mat4& parentToNode) const {
    switch (_config.positionType) {
    case PositionType::FREE:
        return worldToNode.transformPoint(p.origin);
    case PositionType::RELATIVE:
        return parentToNode.transformPoint(p.origin);
    case PositionType::GROUPED:
        break;
    }
    return Vec2::ZERO;
}

Vec2 ParticleSystem::getParticlePositionInNode(int i) const {
    if (i < 0 || i >= getParticleCount()) return Vec2::ZERO;
    const Particle& p = _particles[static_cast<std::size_t>(i)];
    return p.pos + offsetOf(p, getWorldToNodeTransform(), getParentToNodeTransform());
}

void ParticleSystem::draw(Renderer* renderer, const Mat4& transform) {
    if (!renderer || _particles.empty()) return;
    // The inverse is computed once per draw and only for the type that needs it; offsetOf ignores
    // the matrix of the other types.
    const Mat4 worldToNode =
        _config.positionType == PositionType::FREE ? transform.getInversed() : Mat4::IDENTITY;
    const Mat4 parentToNode =
        _config.positionType == PositionType::RELATIVE ? getParentToNodeTransform() : Mat4::IDENTITY;
    const float opacity = getDisplayedOpacity() / 255.0f;
    const Color3B tint = getDisplayedColor();
    _quads.resize(_particles.size() * 4);
    std::size_t q = 0;
    for (const Particle& p : _particles) {
        const Vec2 c = p.pos + offsetOf(p, worldToNode, parentToNode);
        const float h = p.size * 0.5f;
        // Spin is clockwise, like node rotation.
        const float a = -p.rotation * kDegToRad;
        // With size 2 and rotation 90, cs is 0 and sn is -1, so the bottom-left corner lands at
        // (-1, 1) from the centre, a clockwise quarter turn.
        const float cs = std::cos(a) * h, sn = std::sin(a) * h;
        const Color4B colour(toByte(p.color.r * tint.r / 255.0f), toByte(p.color.g * tint.g / 255.0f),
                             toByte(p.color.b * tint.b / 255.0f), toByte(p.color.a * opacity));
        // Corners (-h,-h), (h,-h), (-h,h), (h,h) turned by a.
        const Vec2 bl(c.x - cs + sn, c.y - sn - cs), br(c.x + cs + sn, c.y + sn - cs);
        const Vec2 tl(c.x - cs - sn, c.y - sn + cs), tr(c.x + cs - sn, c.y + sn + cs);
        _quads[q++] = {bl, colour, Vec2(0.0f, 1.0f)};
        _quads[q++] = {br, colour, Vec2(1.0f, 1.0f)};
        _quads[q++] = {tl, colour, Vec2(0.0f, 0.0f)};
        _quads[q++] = {tr, colour, Vec2(1.0f, 0.0f)};
    }
    renderer->drawQuads(_texture, _quads.data(), _particles.size(), transform, _config.blendFunc);
}

} // namespace vexa
