#pragma once
// WallClock: the game's wall time, in Unix seconds with a fraction, one source per process.
// In a window it is a monotonic clock from the launch instant (the launch's system time, then
// a steady clock, so a system clock change during the session does not move it); in a headless
// run it advances by the frame step from the launch instant, so a seeded run sees the same
// times however fast it runs; tests install a function of their own. Everything that asks for
// "the device's wall clock" (the record store's server-time offset, the local time service)
// asks here. Thread-safe: the local time service reads it from its own thread.

#include <cstdint>
#include <functional>

namespace vexa {

class WallClock {
public:
    /** The system clock's Unix time now (what the launch instant is taken from). */
    static double systemNow();

    /** The game's wall time. Until a source is chosen it is a monotonic clock from the first
     *  call. */
    static double now();
    /** now() rounded down to whole seconds (64-bit: no overflow in 2038). */
    static int64_t nowSeconds();

    /** A monotonic clock that reads startUnixTime now and then runs with a steady clock. */
    static void useMonotonic(double startUnixTime);
    /** A clock that reads startUnixTime now and moves only by advanceFrame. */
    static void useFrameStepped(double startUnixTime);
    /** The given function (tests); an empty function restores the default monotonic clock. */
    static void useFunction(std::function<double()> source);
    /** True while the frame-stepped clock is in use. */
    static bool isFrameStepped();

    /** Called by the director after every frame: the frame-stepped clock moves by dt seconds,
     *  the others ignore it. */
    static void advanceFrame(double dt);
};

} // namespace vexa
