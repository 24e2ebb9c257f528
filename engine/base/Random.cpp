#include "engine/base/Random.h"

#include <cmath>
#include <utility>

namespace vexa {

Random& Random::getInstance() {
    static Random shared;
    return shared;
}

void Random::setSeed(uint32_t seed) {
    _seed = seed;
    _engine.seed(seed);
}

int Random::randomInt(int lo, int hi) {
    if (lo > hi) std::swap(lo, hi);
    const uint64_t range = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    if (range > 0xFFFFFFFFull) return static_cast<int>(static_cast<int64_t>(lo) + nextU32());
    // Rejection keeps every value equally likely (no modulo bias).
    const uint64_t limit = (0x100000000ull / range) * range;
    uint64_t u;
    do {
        u = nextU32();
    } while (u >= limit);
    return static_cast<int>(static_cast<int64_t>(lo) + static_cast<int64_t>(u % range));
}

double Random::randomReal(double lo, double hi) {
    const uint64_t a = nextU32() >> 5, b = nextU32() >> 6;
    const double unit = (static_cast<double>(a) * 67108864.0 + static_cast<double>(b)) / 9007199254740992.0;
    return lo + (hi - lo) * unit;
}

float Random::random01() {
    // Reals just below 1 round to 1.0f on the way to float; the largest float below 1 keeps
    // the range half-open without changing any other value of the sequence.
    const float f = static_cast<float>(randomReal(0.0, 1.0));
    return f < 1.0f ? f : std::nextafter(1.0f, 0.0f);
}

} // namespace vexa
