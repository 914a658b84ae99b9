/*
 * Turns orders into text lines and posts them to the command queue, so an order takes effect when
 * its line is interpreted and not at the call. A line is a head with tick, mode and letter, then a
 * unit list, then named fields. For most orders the list comes from the selection, either in
 * chunks with one line each or as the first chunk alone. The build order also reads the shared
 * BuildPlacement, which must be filled before. Some encoders test the order lock themselves, while
 * the others post without testing it.
 */
#include "gameui/selection/order_encoders.h"

#include <algorithm>

#include "behaviour/command_line.h"
#include "behaviour/command_queue.h"
#include "gameui/selection/command_format.h"
#include "gameui/selection/selection.h"
#include "gameui/selection/selection_hooks.h"
#include "session/game_options.h"
#include "world/objects/objects.h"
#include "world/sides/sides.h"

namespace korv {

// Only stored here: the encoders below take append and leader_only as arguments and do not read
// these flags, so a caller has to pass on what OrderAppend and OrderLeaderOnly say.
uint8_t OrderFlags = 0;
TBuildPlacement BuildPlacement;

namespace {

constexpr uint8_t kSideOptionLetter = 149;
constexpr int32_t kFormationEntriesPerLine = 14;

// The tick is read at the moment the line is built. The letter goes in as one raw byte, which is
// how the side option letter 149 fits in the same place as 'M' or 'B'.
std::string Head(bool append, uint8_t letter) {
    std::string s = FormatTick6(GameTick);
    s += FormatModeChar(append);
    s += static_cast<char>(letter);
    return s;
}

void Post(const std::string& line) { PostCommand(tcommandstring::From(line)); }

bool Locked() { return SelectionHooks().OrdersLocked(); }

} // namespace

// The field has a blank at both ends, so two fields joined have two blanks between them: unit 44
// and hex 30,41 give " unit:0044  to:0030,0041 ".
std::string Field(const char* name, int32_t value) { return std::string(" ") + name + FormatNum4(value) + " "; }
std::string Field2(const char* name, int32_t a, int32_t b) {
    return std::string(" ") + name + FormatNum4(a) + "," + FormatNum4(b) + " ";
}

void PostForSelection(uint8_t letter, bool leader_only, bool append, const std::string& fields) {
    // BuildSelectionUnitList has to move start on, as nothing else in the loop does. A start of
    // zero or less ends the loop after the line is posted, an empty list ends it before. With 40
    // units a line, 90 units make lines of 40, 40 and 10, with the same letter and fields in each.
    int32_t start = 1;
    do {
        const std::string units = BuildSelectionUnitList(leader_only, start, kUnitsPerLine);
        if (units.empty()) return;
        Post(Head(append, letter) + units + fields);
    } while (start > 0);
}

// Units past the first chunk get no order from this, however large the selection is.
void PostForFirstChunk(uint8_t letter, bool leader_only, bool append, const std::string& fields) {
    const std::string units = FirstSelectionUnitList(leader_only);
    if (!units.empty()) Post(Head(append, letter) + units + fields);
}

// The lock is tested here, whereas the unit and hex encoders that follow go straight to
// PostForSelection; their callers must test it where it matters.
void PostSelectionCommand(uint8_t letter, bool leader_only, bool append) {
    if (!Locked()) PostForSelection(letter, leader_only, append, {});
}

void PostUnitCommand(uint8_t letter, int32_t unit, bool leader_only, bool append) {
    PostForSelection(letter, leader_only, append, Field("unit:", unit));
}

void PostUnitHexCommand(uint8_t letter, int32_t unit, int32_t x, int32_t y, bool leader_only, bool append) {
    PostForSelection(letter, leader_only, append, Field("unit:", unit) + Field2("to:", x, y));
}

void PostUnitParCommand(uint8_t letter, int32_t unit, int32_t par, bool append, bool leader_only) {
    PostForSelection(letter, leader_only, append, Field("unit:", unit) + Field("par:", par));
}

void PostHexCommand(uint8_t letter, int32_t x, int32_t y, bool append, bool leader_only) {
    PostForSelection(letter, leader_only, append, Field2("to:", x, y));
}

void PostHexParCommand(uint8_t letter, int32_t x, int32_t y, bool append, bool leader_only, int32_t par) {
    PostForSelection(letter, leader_only, append, Field2("to:", x, y) + Field("par:", par));
}

// The unit list is written by hand as a count of one and the number, so the object need not be
// selected. Unit 44 with par 3 gives "0001:0044 par:0003 " after the head.
void PostOneUnitParCommand(uint8_t letter, int32_t unit, int32_t par, bool append) {
    Post(Head(append, letter) + "0001:" + FormatNum4(unit) + Field("par:", par));
}

void PostBuryCommand(int32_t body) { Post(Head(false, kCommandBury) + "0001:" + FormatNum4(body)); }

void PostMoveCommand(int32_t x, int32_t y, bool leader_only, bool append) { PostHexCommand('M', x, y, append, leader_only); }

// Kind and direction are taken from BuildPlacement at the call, so it must not be reset before.
// Hex 30,41 with kind 12 and direction 3 gives " to:0030,0041 unitcr:0012,0003 ".
void PostBuildCommand(int32_t x, int32_t y, bool leader_only, bool append) {
    std::string fields = Field2("to:", x, y);
    fields.pop_back(); // the unit kind follows the hex without the hex's closing blank
    fields += Field2("unitcr:", BuildPlacement.kind, BuildPlacement.direction);
    PostForFirstChunk('B', leader_only, append, fields);
}

void PostUpgradeCommand(int32_t kind, bool leader_only, bool append) {
    if (!Locked()) PostForFirstChunk('b', leader_only, append, Field("unitcr:", kind));
}

void PostProfessionCommand(int32_t human_class, bool leader_only, bool append) {
    if (!Locked()) PostForFirstChunk('P', leader_only, append, Field("prof:", human_class));
}

void PostConstructCommand(int32_t chassis, int32_t engine, int32_t control, int32_t weapon, bool append,
                          bool leader_only) {
    if (Locked()) return;
    // The four numbers share one field name and each is closed by a blank: parts 1, 2, 3 and 4
    // give " comb:0001 0002 0003 0004 ".
    std::string fields = " comb:";
    for (int32_t v : {chassis, engine, control, weapon}) fields += FormatNum4(v) + " ";
    PostForFirstChunk('j', leader_only, append, fields);
}

void PostResearchCommand(int32_t technology, bool leader_only, bool append) {
    if (!Locked()) PostForFirstChunk('i', leader_only, append, Field("tech:", technology));
}

// Without an object the unit is written as 0 and the hex alone tells the place. The last digit has
// no name: a remote charge at 30,41 on no object gives " unit:0000  x:0030  y:0041 1 ".
void PostChargeCommand(bool remote, const tjednotka* on, int32_t x, int32_t y, bool append, bool leader_only) {
    const std::string fields = Field("unit:", on != nullptr ? on->number : 0) + Field("x:", x) + Field("y:", y) +
                               (remote ? "1 " : "0 ");
    PostForFirstChunk('p', leader_only, append, fields);
}

void PostUnitOptionCommand(int32_t option, int32_t value, bool leader_only, bool append) {
    PostForFirstChunk('o', leader_only, append, Field2("on:", option, value));
}

void PostWeaponCommand(int32_t weapon, bool leader_only, bool append) {
    if (!Locked()) PostForFirstChunk('w', leader_only, append, Field("weapon:", weapon));
}

void PostFormationCommand(int32_t x, int32_t y, const std::vector<TFormationEntry>& entries, bool append) {
    // Each line has its own count and starts without a comma: 20 entries give one line headed
    // 0014: and one headed 0006:. An empty formation posts nothing.
    for (size_t first = 0; first < entries.size(); first += kFormationEntriesPerLine) {
        const size_t last = std::min(entries.size(), first + kFormationEntriesPerLine);
        std::string line = Head(append, 'f') + FormatNum4(static_cast<int32_t>(last - first)) + ":";
        for (size_t i = first; i < last; ++i) {
            const TFormationEntry& e = entries[i];
            if (i > first) line += ',';
            // Offsets become map hexes here: unit 44 with offset 1,0 and target 30,41 is written
            // as 0044(0031,0041).
            line += FormatNum4(e.unit) + "(" + FormatNum4(x + e.dx) + "," + FormatNum4(y + e.dy) + ")";
        }
        Post(line);
    }
}

void PostSideOption(uint8_t option, int32_t value) {
    std::string line = Head(false, kSideOptionLetter);
    line += static_cast<char>(option);
    line += FormatNum4(LocalSide) + " " + FormatNum4(value) + " ";
    Post(line);
}

void SetSideOptionFromInterface(uint8_t option, bool on) {
    // Also in a single-player game the option goes through the queue: the
    // interpreter sets it at the line's tick, so that a replay of the lines
    // gives the same game.
    if (LocalSide != 0) PostSideOption(option, on ? 1 : 0);
}

namespace {

// The game options' four side options, posted for the local side.
class TInterfaceOptionSetters : public session::TGameOptionSetters {
public:
    void SetStandGroundOption(bool on) override { SetSideOptionFromInterface(kOptionStandGround, on); }
    void SetRunAwayWoundedOption(bool on) override { SetSideOptionFromInterface(kOptionRunAwayWounded, on); }
    void SetRunAwayNonCombatOption(bool on) override { SetSideOptionFromInterface(kOptionRunAwayNonCombat, on); }
    void SetRunAwayVehiclesOption(bool on) override { SetSideOptionFromInterface(kOptionRunAwayVehicles, on); }
};

} // namespace

void InstallInterfaceOptionSetters() {
    // The setters are static because the session is handed their address; a local object would be
    // gone when the session calls them.
    static TInterfaceOptionSetters setters;
    session::SetGameOptionSetters(&setters);
}

// The par field holds the local side, whose selection changed. The line names the object itself,
// so it can be posted after the object has left the selection.
void PostSelectionReport(const tjednotka* o, bool selected) {
    if (o != nullptr) PostOneUnitParCommand(selected ? '1' : '0', o->number, LocalSide, false);
}

} // namespace korv
