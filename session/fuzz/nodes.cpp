// nodes.bin, the graphic hexes beside a saved game's stream, read into a
// map. The first byte gives the map's size (bits 0-3 its width less one,
// bits 4-6 its height less one, in steps of two) and bit 7 reads the nodes
// as those of a stream of the old scale (the corner heights made again);
// the rest is the file.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/savestream.h"
#include "session/stream/game_state_file.h"
#include "world/map/mapgrid.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korv;
    if (size == 0) return 0;
    DefaultMapRowWidth = TMapRowWidth::Used;
    tmapgrid* map = AllocMapGrid(1 + (data[0] & 15), 1 + 2 * ((data[0] >> 4) & 7));
    session::StreamExtras().old_scale = (data[0] & 0x80) != 0;
    try {
        session::ReadNodesBytes(std::vector<uint8_t>(data + 1, data + size));
    } catch (const SaveLoadError&) {
        // A file that does not fit the map is an ordinary failure.
    }
    session::StreamExtras().old_scale = false;
    FreeMapGrid(map);
    return 0;
}
