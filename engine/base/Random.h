#pragma once
// Random: the engine's random engine, std::mt19937 with our own mapping to ranges (the
// standard distributions differ between library versions, which would break the replay of a
// seeded run). One shared instance; the host seeds it from --seed.

#include <cstdint>
#include <random>

namespace vexa {

class Random {
public:
    static Random& getInstance();

    explicit Random(uint32_t seed = 1) { setSeed(seed); }
    void setSeed(uint32_t seed);
    uint32_t getSeed() const { return _seed; }

    uint32_t nextU32() { return static_cast<uint32_t>(_engine()); }
    /** Uniform integer in [lo, hi], both ends included; the ends may come in either order. */
    int randomInt(int lo, int hi);
    /** Uniform real in [lo, hi) with 53 random bits. */
    double randomReal(double lo, double hi);
    /** Uniform real in [0, 1). */
    float random01();

private:
    std::mt19937 _engine;
    uint32_t _seed = 1;
};

/** Shortcuts to the shared instance. */
inline int randomInt(int lo, int hi) {
    return Random::getInstance().randomInt(lo, hi);
}
inline double randomReal(double lo, double hi) {
    return Random::getInstance().randomReal(lo, hi);
}
inline float random01() {
    return Random::getInstance().random01();
}

} // namespace vexa
