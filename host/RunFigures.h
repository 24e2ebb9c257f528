#pragma once
// RunFigures: the figures of the level run a session plays, for the run report's "run" map.
// It follows the run from the outside: after every frame it reads the running world and, once
// the game's event bus exists, counts the player states entered (jumps, double jumps, deaths)
// from the bus's state events; it times every world tick through the world's tick observer and
// notes the result dialog that the run ends on. Main thread only; one per session.

#include "engine/base/Value.h"

#include <string>
#include <vector>

namespace hoplahost {

class RunFigures {
public:
    RunFigures() = default;
    ~RunFigures();
    RunFigures(const RunFigures&) = delete;
    RunFigures& operator=(const RunFigures&) = delete;

    /** Starts timing the world's ticks. */
    void attach();
    /** Stops timing and listening (before the game's singletons go). */
    void detach();
    /** After each frame: listens to the bus once it exists, notes the result dialog shown. */
    void afterFrame();

    /** The run's figures (empty when no level ran): "level", "game_state", "stars", "height_m",
     *  "score", "coins", "time_s", "jumps", "double_jumps", "deaths", "revives", "dialog" and
     *  "dialog_type" (the dialog the run ended on, "" and 0 for none), "tick_ms" ({p50, p95,
     *  p99, max} of the world ticks), beside the level view's own figures. */
    vexa::ValueMap figures() const;

    int jumps() const { return _jumps; }
    int doubleJumps() const { return _doubleJumps; }
    int deaths() const { return _deaths; }

private:
    int _busId = 0;
    bool _attached = false;
    int _jumps = 0, _doubleJumps = 0, _deaths = 0;
    int _dialogType = 0;
    std::vector<double> _tickMs;
};

} // namespace hoplahost
