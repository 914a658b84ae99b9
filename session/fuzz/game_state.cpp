// The game-state reader must take or refuse any stream, in either form,
// without reading outside its input. The first byte chooses the form (odd:
// binary), the rest is the stream.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ai/mc_tasks.h"
#include "core/savestream.h"
#include "platform/error.h"
#include "script/areas.h"
#include "session/stream/game_state_file.h"
#include "world/combat/combat_state.h"
#include "world/economy/bases.h"
#include "world/economy/mapmarks.h"
#include "world/map/mapgrid.h"
#include "world/state/world_reset.h"
#include "world/units/visibility.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korv;
    if (size == 0) return 0;
    // The stream's map gets rows that end at its last hex and node: a small
    // map makes and clears only the cells it has.
    DefaultMapRowWidth = TMapRowWidth::Used;
    // Maps of at most 32 x 32 hexes: every reader of the stream meets a map
    // of that size as it does a larger one (rows, columns and positions past
    // the map's edge included). Such a map's node rows hold about 4,300
    // nodes; a map of 161 x 200 hexes, thirty times as many, each made,
    // tinted and cleared for every input.
    session::StreamMapSideLimit = 32;
    SaveBinaryMode = (data[0] & 1) != 0;
    try {
        session::ReadGameStateBytes(std::vector<uint8_t>(data + 1, data + size), "Fuzz\\");
    } catch (const Error&) {
        // A damaged stream is an ordinary failure.
    }
    SaveBinaryMode = false;
    // The task table is left empty after every input. The reader fills
    // slots only in its MC_COMMANDS section, which raises the high-water
    // mark with the first slot it names and empties the table itself when
    // it fails; with the mark still at zero no slot was written.
    if (McTaskHighWater != 0 || McRefreshSlot != -1) ResetMcTasks();
    DeleteAllAreas();
    ClearCombatState();
    ClearTemporarySights();
    while (SightSources != nullptr) {
        tsightsource* s = SightSources;
        SightSources = s->next;
        delete s;
    }
    ClearMapMarks();
    ClearBases();
    DestroyAllObjects();
    ResetWorldGlobals();
    return 0;
}
