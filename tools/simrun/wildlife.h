#pragma once
// The wild creatures of the headless scenario round the south-western lake:
// hoppers grazing north of the shore, a reed runner and a frog on the ash
// shore, fish in the marsh, a bison east of the lake and a wild riderless
// mount. A scientist of side 1 goes to tame the nearer apeman; a rider tames
// the mount, which joins side 1 and rears, and is then sent to get on (it
// stays two hexes off: the sample mount covers one hex, and a rider aims
// for the hexes two steps around a vehicle); one hopper is startled and
// flees, warning the other.
#include <cstdint>

namespace korv {

class TWildlifeScene {
public:
    // False when the scene's objects could not be made.
    bool Setup();
    // The orders and events of the tick about to run.
    void BeforeTick(int32_t tick);
    // Sides, meters and riders for the developer's summary.
    void Report() const;

private:
    int32_t tamer_ = 0, rider_ = 0, mount_ = 0, hopper_ = 0, fish_ = 0;
};

} // namespace korv
