// Command lines of any content, as network lines of any player slot and as
// script lines, against a small world. Nothing may read outside the line,
// the unit list or the tables, whatever the line holds.
#include <cstddef>
#include <cstdint>

#include "behaviour/command_interpreter.h"
#include "behaviour/command_line.h"
#include "behaviour/orders.h"
#include "behaviour/sync_check.h"
#include "world/objects/objects.h"
#include "world/sides/sides.h"

namespace {

using namespace korv;

void MakeWorld() {
    ClearObjectTable();
    GamePlayers = {{u"A", 1, 0, false, false}, {u"B", 2, 0, false, false}, {u"S", 3, 0, true, false}};
    MultiplayerGame = 1;
    GameTick = 3000;
    const uint8_t kinds[] = {kKindHuman, kKindHuman, kKindVehicle, kKindBuilding, kKindCrate, kKindHuman};
    for (int32_t i = 0; i < 6; ++i) {
        tcreateparams p;
        p.x = 3 + i;
        p.y = 4;
        p.side = 1 + i % 2;
        p.life = 1000;
        tjednotka* o = AllocObject(p, kinds[i], 0);
        o->placed = 1;
    }
    // A human inside the vehicle, for the commands that look at containers.
    static_cast<tclovek*>(GetObjectByNumber(6))->inside = GetObjectByNumber(3);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    MakeWorld();
    const int32_t sender = data[0] == 0 ? kLocalSender : static_cast<int32_t>(data[0]) - 1;
    const tcommandstring line =
        tcommandstring::From(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    ProcessCommand(line, sender);
    ProcessCommand(line, sender); // a second time on the state the first left
    for (int32_t n = 1; n <= ObjectCount; ++n) ClearOrders(GetObjectByNumber(n));
    static_cast<tclovek*>(GetObjectByNumber(6))->inside = nullptr;
    ClearObjectTable();
    ResetSyncCheck();
    return 0;
}
