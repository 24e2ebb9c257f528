/*
 * Eases the fraction between two key frames and finds loaded records by name. The easing depends
 * on its arguments alone. The lookups scan in file order and compare exact names, so with
 * duplicates the first record wins.
 */
#include "engine/anim/ArmatureData.h"

#include <cmath>

namespace vexa {

namespace {
constexpr float kPi = 3.14159265358979323846f;

// Four parabolas of equal curvature, each shifted to its own low point. As 7.5625 is 2.75 squared,
// neighbouring arcs meet at 1: at t = 2/2.75 the second gives 0.25 + 0.75.
float bounceOut(float t) {
    if (t < 1.0f / 2.75f) return 7.5625f * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}
} // namespace

float armatureTweenValue(ArmatureTween tween, float t) {
    // Clamping first makes both ends exact for each curve; even NONE returns 1 once t reaches 1.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    // Sets the overshoot: BACK_IN at t = 0.5 gives 0.25 * (1.35079 - 1.70158), about -0.088.
    constexpr float kBack = 1.70158f;
    switch (tween) {
    case ArmatureTween::NONE:
        return 0.0f;
    case ArmatureTween::LINEAR:
        return t;
    case ArmatureTween::QUAD_IN:
        return t * t;
    case ArmatureTween::QUAD_OUT:
        return t * (2.0f - t);
    case ArmatureTween::QUAD_IN_OUT:
        return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case ArmatureTween::CUBIC_IN:
        return t * t * t;
    case ArmatureTween::CUBIC_OUT: {
        float u = 1.0f - t;
        return 1.0f - u * u * u;
    }
    case ArmatureTween::CUBIC_IN_OUT: {
        if (t < 0.5f) return 4.0f * t * t * t;
        float u = 1.0f - t;
        return 1.0f - 4.0f * u * u * u;
    }
    case ArmatureTween::SINE_IN:
        return 1.0f - std::cos(t * kPi / 2.0f);
    case ArmatureTween::SINE_OUT:
        return std::sin(t * kPi / 2.0f);
    case ArmatureTween::SINE_IN_OUT:
        return 0.5f * (1.0f - std::cos(t * kPi));
    case ArmatureTween::BACK_IN:
        return t * t * ((kBack + 1.0f) * t - kBack);
    case ArmatureTween::BACK_OUT: {
        // u runs from -1 to 0, which mirrors BACK_IN, so t = 0.5 gives about 1.088.
        float u = t - 1.0f;
        return u * u * ((kBack + 1.0f) * u + kBack) + 1.0f;
    }
    case ArmatureTween::BOUNCE_OUT:
        return bounceOut(t);
    }
    // Reached only by a value outside the enumerators, which then moves linearly.
    return t;
}

int ArmatureData::boneIndex(const std::string& boneName) const {
    for (std::size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == boneName) return static_cast<int>(i);
    return -1;
}

int ArmatureAnimationData::movementIndex(const std::string& movementName) const {
    for (std::size_t i = 0; i < movements.size(); ++i)
        if (movements[i].name == movementName) return static_cast<int>(i);
    return -1;
}

// The pointer refers into the vector, so it dangles once armatures is resized or destroyed.
const ArmatureData* ArmatureFileData::findArmature(const std::string& name) const {
    for (const ArmatureData& a : armatures)
        if (a.name == name) return &a;
    return nullptr;
}

const ArmatureAnimationData* ArmatureFileData::findAnimation(const std::string& name) const {
    for (const ArmatureAnimationData& a : animations)
        if (a.name == name) return &a;
    return nullptr;
}

} // namespace vexa
