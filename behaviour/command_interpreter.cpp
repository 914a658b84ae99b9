/*
 * Turns one line of command text into changes of the game, mostly orders in the units' lists. Run
 * reads the tick, the mode and the command character and branches off for check values, diplomacy
 * and side options. For the rest it parses the units and the tail into members, lets StopsEarly
 * resolve the target, and has Execute pass the units one by one to ForUnit, or go through the
 * entries of a formation. The steps depend on that order, as each leaves its result in members
 * that the next one reads. A line with a network sender may only command units of that sender's
 * side.
 */
#include "behaviour/command_interpreter.h"

#include <string>

#include "behaviour/command_hooks.h"
#include "behaviour/order_codes.h"
#include "behaviour/orders.h"
#include "behaviour/sync_check.h"
#include "behaviour/voice.h"
#include "core/log.h"
#include "world/economy/bases.h"
#include "world/economy/script_events.h"
#include "world/map/mapgrid.h"
#include "world/sides/side_options.h"
#include "world/sides/sides.h"
#include "world/units/allegiance.h"
#include "world/units/destruction.h"
#include "world/units/queries.h"

namespace korv {

namespace {

// These and the bare numbers from 130 up are compared as uint8_t. In a signed char a code above
// 127 would be negative and match no case.
constexpr uint8_t kCharAttackPlace = 124;
constexpr uint8_t kCharTurnUnit = 92;
constexpr uint8_t kCharSideOption = 149;
constexpr uint8_t kCharRemember = 64;

// The tail layouts: which named fields follow the unit list.
enum class TTail { None, Hex, Unit, Par, UnitPar, HexPar, UnitHex, Build, Value6, Value8, Comb, On, Charge };

// The group decides more than the layout: StopsEarly chooses by it how to resolve and check the
// named object or side. A new command that uses `target_` unchecked in ForUnit must stand in the
// Unit group, since the others allow a nil target. An unlisted command reads no tail and finds its
// fields 0.
TTail TailOf(uint8_t c) {
    switch (c) {
    case 'M': case 'd': case 'a': case kCharAttackPlace: case 'c': case '/': case '%': case '&': case 'G': case 'N':
    case 'g':
        return TTail::Hex;
    case 'A': case 'L': case 'R': case 'r': case kCharTurnUnit: case 'k': case 'D': case 'm': case 'E': case 'O':
    case 'Q': case 'Y': case ']': case 'h': case 'l': case 't': case 'v': case '6': case 130: case 132: case 134:
    case 135: case 136: case 137: case 138: case 139: case 143:
        return TTail::Unit;
    case '5': case '<': return TTail::UnitPar;
    case '7': case 'V': case 'X': case 'e': case 140: case 'q': return TTail::HexPar;
    case 'T': return TTail::UnitHex;
    case 'p': return TTail::Charge;
    case 'B': return TTail::Build;
    case 'P': case 'i': case ';': case 's': return TTail::Value6;  // " prof:", " tech:", " sail:", " wait:"
    case 'b': case 'w': case '-': return TTail::Value8;            // " unitcr:", " weapon:", " a_type:"
    case 'j': return TTail::Comb;
    case 'o': return TTail::On;
    case '0': case '1': case '8': case '9': return TTail::Par;
    default: return TTail::None;
    }
}

// Fields the command's layout lacks keep their 0. `comb` is shared by the layouts of a building, a
// construction and a unit option.
struct TFields {
    int32_t unit = 0, x = 0, y = 0, par = 0, value = 0;
    int32_t comb[4] = {};
    uint8_t flag = 0;
};

// Reads the tail at the fixed offsets that the writers' text implies: a
// field name is skipped with its blank and colon, and a field that follows
// another also skips the blank that ends the one before.
void ReadTail(TCommandReader& r, TTail tail, TFields& f) {
    // No read is tested here; ReadUnitList asks the reader once, after the whole tail. The blank
    // in between shows in the skips: the number of Par lies behind 5 characters when it comes
    // first, but behind 6 after a unit or a hex.
    switch (tail) {
    case TTail::None: break;
    case TTail::Hex: r.Skip(4), f.x = r.ReadDecimal4(), r.Skip(1), f.y = r.ReadDecimal4(); break;
    case TTail::Unit: r.Skip(6), f.unit = r.ReadDecimal4(); break;
    case TTail::Par: r.Skip(5), f.par = r.ReadDecimal4(); break;
    case TTail::UnitPar: r.Skip(6), f.unit = r.ReadDecimal4(), r.Skip(6), f.par = r.ReadDecimal4(); break;
    case TTail::HexPar:
        r.Skip(4), f.x = r.ReadDecimal4(), r.Skip(1), f.y = r.ReadDecimal4();
        r.Skip(6), f.par = r.ReadDecimal4();
        break;
    case TTail::UnitHex:
        r.Skip(6), f.unit = r.ReadDecimal4();
        r.Skip(5), f.x = r.ReadDecimal4(), r.Skip(1), f.y = r.ReadDecimal4();
        break;
    case TTail::Build:
        r.Skip(4), f.x = r.ReadDecimal4(), r.Skip(1), f.y = r.ReadDecimal4();
        r.Skip(8), f.comb[0] = r.ReadDecimal4(), r.Skip(1), f.comb[1] = r.ReadDecimal4();
        break;
    case TTail::Value6: r.Skip(6), f.value = r.ReadDecimal4(); break;
    case TTail::Value8: r.Skip(8), f.value = r.ReadDecimal4(); break;
    case TTail::Comb:
        r.Skip(6);
        // The skip before the loop already reached the first number, so only the later three have
        // a separator to pass.
        for (int i = 0; i < 4; ++i) {
            if (i > 0) r.Skip(1);
            f.comb[i] = r.ReadDecimal4();
        }
        break;
    case TTail::On: r.Skip(4), f.comb[0] = r.ReadDecimal4(), r.Skip(1), f.comb[1] = r.ReadDecimal4(); break;
    // Unlike in the other layouts, x and y are four characters apart here, and the flag is a
    // character, which ForUnit compares with '1', not a number.
    case TTail::Charge:
        r.Skip(6), f.unit = r.ReadDecimal4();
        r.Skip(4), f.x = r.ReadDecimal4();
        r.Skip(4), f.y = r.ReadDecimal4();
        r.Skip(1), f.flag = r.ReadCommandChar();
        break;
    }
}

// Whether the building of a list's second or later place is dropped: the
// factories and laboratories, unless the command is one they take.
bool DropsFactory(uint8_t c, const tjednotka* o) {
    // These commands keep every building of the list. With others, such as 'S' for two factories,
    // only the one in first place is kept, because the caller does not ask about the first.
    switch (c) {
    case '7': case '8': case '9': case '_': case 'b': case 'i': case 'j': case 'w': case 'x': case '~': case 144:
        return false;
    default: break;
    }
    switch (BuildingClassOf(o)) {
    case 2: case 3: case 6: case 7: case 8: return true;
    default: return false;
    }
}

bool OnMap(int32_t x, int32_t y) { return !IsOutsideMap(x, y); }

// The coordinates come straight from the line, so they are tested against the map before the hex
// is read. Nil also means an empty hex or a unit of another kind.
tjednotka* UnitOnHex(int32_t x, int32_t y, uint8_t kind) {
    if (!OnMap(x, y)) return nullptr;
    tjednotka* u = HexAt(x, y)->unit;
    return u != nullptr && u->kind == kind ? u : nullptr;
}

// A placed object named by a field, else nil.
tjednotka* PlacedObject(int32_t number) {
    tjednotka* o = GetObjectByNumber(number);
    return o != nullptr && o->placed != 0 ? o : nullptr;
}

// 0 stands for no object in an order's p3, and Loop takes it to mean that the order aims at a hex.
int32_t NumberOf(const tjednotka* o) { return o != nullptr ? o->number : 0; }

// Serves a single line: the target, the fields and the voice flag start fresh with each object and
// are shared by all units of that line. It keeps a reference to the line, which must outlive it.
class TInterpreter {
public:
    TInterpreter(const tcommandstring& line, int32_t sender) : line_(line), reader_(line), sender_(sender) {}

    void Run();

private:
    // --- the sender of a network line ---
    bool Checked() const { return sender_ != kLocalSender; }
    // A local line passes for any side; a network line passes only for the side that Run looked up
    // for its sender.
    bool SenderSide(int32_t side) const { return !Checked() || side == sender_side_; }
    bool Commandable(const tjednotka* u) const { return u != nullptr && SenderSide(u->side); }

    void Diplomacy();
    void SideOption();
    bool ReadUnitList();
    bool ReadFormation();
    // Whether the line ends at once, before any unit gets an order.
    bool StopsEarly();
    void Execute();
    void ForUnit(tjednotka* u);
    void Formation();

    // --- making the order for one unit ---
    torder* NewOrder(tjednotka* u, bool clear_loop);
    torder* NewOrderFront(tjednotka* u, bool clear_loop);
    void Loop(tjednotka* u, const torder* o, int32_t target_number);
    void Voice(tjednotka* u, const torder* o) { PlayCommandVoice(u, o, false); }
    void VoiceFirst(tjednotka* u, const torder* o);
    void TargetOrder(tjednotka* u, char code, bool clear_loop);
    char DefaultAction(tjednotka* u, torder* o);
    void Stop(tjednotka* u);
    void ToggleLoop(tjednotka* u);
    void Construct(tjednotka* u);
    void UnitOption(tjednotka* u);

    const tcommandstring& line_;
    TCommandReader reader_;
    int32_t sender_;
    // Stays -1 for a local line, where SenderSide does not look at it.
    int32_t sender_side_ = -1;
    uint8_t mode_ = 0, cmd_ = 0;
    TFields f_;
    // The unit list (or the formation's entries); only the first count_
    // places are ever read, so they are not cleared for each line.
    int32_t count_ = 0;
    int16_t units_[kMaxCommandUnits];
    struct TEntry {
        int32_t unit, x, y;
    };
    TEntry entries_[kMaxCommandUnits];
    // Set by StopsEarly, before any unit is handled. Nil is possible for layouts where the object
    // is optional.
    tjednotka* target_ = nullptr;
    bool voice_given_ = false;
};

void TInterpreter::Run() {
    // Logged before any check, so lines that are refused further down appear in the log too.
    if (MultiplayerGame != 0) DebugLog(7, std::to_string(GameTick) + " \"" + line_.Str() + "\"");
    if (Checked()) {
        // The slot is used as an index here and in the spectator test, so a number outside the
        // player list ends the line first.
        if (sender_ < 0 || sender_ >= static_cast<int32_t>(GamePlayers.size())) return;
        sender_side_ = GamePlayers[sender_].side;
    }
    // The tick is read only to move the reader on to the mode character; its value plays no part
    // here.
    reader_.ReadTick();
    mode_ = reader_.ReadCommandChar();
    if (!reader_.ok()) return;
    // A text line has no command character to read, so it leaves before that step.
    if (mode_ == '&') {
        DiscardTextCommand(line_);
        return;
    }
    cmd_ = reader_.ReadCommandChar();
    if (!reader_.ok()) return;
    if (cmd_ == ':') {
        process_multiplayer_crc(line_, reader_, sender_);
        return;
    }
    // A spectator's machine reports its check value but commands nothing.
    if (Checked() && GamePlayers[sender_].spectator) return;
    // Diplomacy and side options come before the mode test, so they work with any mode but '&'.
    // They also return without raising the command event.
    if (cmd_ == '+') return Diplomacy();
    if (cmd_ == kCharSideOption) return SideOption();
    // '+' appends to a unit's orders and '>' replaces them; a line with another mode ends here.
    if (mode_ != '+' && mode_ != '>') return;
    if (!(cmd_ == 'f' ? ReadFormation() : ReadUnitList())) return;
    if (StopsEarly()) return;
    Execute();
    // Raised once per line, even if the list was empty or no unit could obey, but not for a line
    // that failed to parse or was stopped early.
    raise_event1(kCommandEvent, cmd_);
}

// Reads two sides and a value. 2, 2, 1 turns on allied victory for side 2, while 2, 3, 1 sets the
// attitude of 2 towards 3 and leaves that of 3 towards 2 alone. Only the first side has to be the
// sender's, as only its settings change.
void TInterpreter::Diplomacy() {
    const int32_t a = reader_.ReadDecimal4();
    reader_.Skip(1);
    const int32_t b = reader_.ReadDecimal4();
    reader_.Skip(1);
    const int32_t c = reader_.ReadDecimal4();
    if (!reader_.ok() || !IsSideNumber(a) || !IsSideNumber(b) || !SenderSide(a)) return;
    if (a == b) {
        AlliedVictory[a] = c != 0 ? 1 : 0;
        return;
    }
    SideAttitude[a][b] = static_cast<uint8_t>(c & 255);
    // The scripts hear of the change here, at its tick on every machine, so
    // that what they do about it stays in step.
    raise_event3(kDiplomacyChangedEvent, a, b, SideAttitude[a][b]);
}

// An unknown option character gives a negative index and drops the line. Any value but 0 switches
// the option on.
void TInterpreter::SideOption() {
    const uint8_t option = reader_.ReadCommandChar();
    const int32_t side = reader_.ReadDecimal4();
    reader_.Skip(1);
    const int32_t value = reader_.ReadDecimal4();
    const int32_t index = SideGameOptionOfChar(option);
    if (!reader_.ok() || index < 0 || !IsSideNumber(side) || !SenderSide(side)) return;
    SetSideGameOption(side, static_cast<TSideGameOption>(index), value != 0);
}

bool TInterpreter::ReadUnitList() {
    const int32_t n = reader_.ReadDecimal4();
    // The count comes from the line and bounds the writes into `units_`, so it is checked before
    // the loop.
    if (!reader_.ok() || n < 0 || n > kMaxCommandUnits) return false;
    count_ = 0;
    for (int32_t i = 0; i < n; ++i) {
        reader_.Skip(1);
        const int32_t number = reader_.ReadDecimal4();
        if (!reader_.ok()) return false;
        const tjednotka* o = GetObjectByNumber(number);
        if (count_ > 0 && o != nullptr && DropsFactory(cmd_, o)) continue;
        // A number out of range is kept as 0 rather than left out, so it still takes its place,
        // and the units behind it do not move up to first.
        units_[count_++] = static_cast<int16_t>(number >= 0 && number <= kMaxObjects ? number : 0);
    }
    // The tail follows the last unit, so its fixed offsets only fit once the whole list has been
    // read, dropped factories included.
    ReadTail(reader_, TailOf(cmd_), f_);
    return reader_.ok();
}

bool TInterpreter::ReadFormation() {
    const int32_t n = reader_.ReadDecimal4();
    if (!reader_.ok() || n < 0 || n > kMaxCommandUnits) return false;
    for (int32_t i = 0; i < n; ++i) {
        TEntry& e = entries_[i];
        reader_.Skip(1); // ":" before the first entry, "," between the others
        e.unit = reader_.ReadDecimal4();
        reader_.Skip(1);
        e.x = reader_.ReadDecimal4();
        reader_.Skip(1);
        e.y = reader_.ReadDecimal4();
        // Passes the character that closes the entry, so the next one again starts at its
        // separator.
        reader_.Skip(1);
    }
    count_ = n;
    return reader_.ok();
}

// Does more than answer: it also sets `target_`, so it has to run after the tail is read and
// before Execute.
bool TInterpreter::StopsEarly() {
    switch (TailOf(cmd_)) {
    case TTail::Unit:
        // The number of 'k' is a named area, counted from 1, and not an object. With the default
        // hooks the count is 0, so each such line ends here.
        if (cmd_ == 'k') return f_.unit < 1 || f_.unit > CommandHooks().NamedAreaCount();
        // ForUnit reads `target_` for these commands without a nil test, so a missing or unplaced
        // target must end the line.
        target_ = PlacedObject(f_.unit);
        return target_ == nullptr;
    // The target may be missing, in which case the order gets 0 as its p3. Unlike in the other
    // groups, it need not be placed.
    case TTail::UnitPar:
        target_ = f_.unit > 0 ? GetObjectByNumber(f_.unit) : nullptr;
        return false;
    case TTail::UnitHex:
    case TTail::Charge:
        target_ = f_.unit != 0 ? PlacedObject(f_.unit) : nullptr;
        return false;
    case TTail::Par:
        // Selection reports and attack marks name a side, which must be the sender's.
        return !IsSideNumber(f_.par) || !SenderSide(f_.par);
    default: return false;
    }
}

void TInterpreter::Execute() {
    if (cmd_ == 'f') return Formation();
    // A build line of a single-player game frees the reserved building
    // number of its first unit (the leader) when that is a human.
    if (cmd_ == 'B' && MultiplayerGame == 0 && count_ > 0) {
        // Only the first unit is looked at, and only if the sender may command it; the units
        // behind it keep their numbers.
        if (tclovek* h = AsHuman(GetObjectByNumber(units_[0])); h != nullptr && Commandable(h)) h->order_number = 0;
    }
    for (int32_t i = 0; i < count_; ++i) {
        // Units are looked up by number at their turn instead of being kept as pointers, because
        // handling an earlier one can destroy objects.
        tjednotka* u = GetObjectByNumber(units_[i]);
        // Selection reports and attack marks may name units of any side.
        const bool any_side = cmd_ == '0' || cmd_ == '1' || cmd_ == '8' || cmd_ == '9';
        // A unit the sender may not command is passed over, and the rest of the list still gets
        // its orders.
        if (u == nullptr || (!any_side && !Commandable(u))) continue;
        ForUnit(u);
    }
}

// The new order is already in the unit's list when it is returned, so the caller must fill in its
// code and fields. Call it once for each order wanted.
torder* TInterpreter::NewOrder(tjednotka* u, bool clear_loop) {
    if (clear_loop) ClearOrdersRepeat(u);
    return mode_ == '+' ? AppendOrder(u, 1) : ReplaceOrders(u, 1);
}

// The posture, pause and cancel commands: appended, or put in front of the
// current orders instead of replacing them.
torder* TInterpreter::NewOrderFront(tjednotka* u, bool clear_loop) {
    if (clear_loop) ClearOrdersRepeat(u);
    return mode_ == '+' ? AppendOrder(u, 1) : InsertOrderFirst(u, 1);
}

// Needs the order's final code and fields, so it comes last. With target 0 it passes the hex, say
// 12, 30; with target 57 it passes 57 and 0, 0 for the hex. A replacing line has no earlier orders
// to loop back to.
void TInterpreter::Loop(tjednotka* u, const torder* o, int32_t target_number) {
    if (mode_ != '+') return;
    const bool hex = target_number == 0;
    CloseOrderLoop(u, target_number, hex ? o->p1 : 0, hex ? o->p2 : 0, o->code, true);
}

// Only a forced call sets the line's voice-given flag: whether an unforced
// call speaks depends on this machine's active unit, and the next unit's
// call must not.
void TInterpreter::VoiceFirst(tjednotka* u, const torder* o) {
    // If unit 1 is forced but stays silent, the flag remains false and unit 2 is forced as well.
    // Once unit 2 speaks, unit 3 is called unforced and leaves the flag as it is.
    const bool force = !voice_given_;
    const bool spoke = PlayCommandVoice(u, o, force);
    if (force) voice_given_ = spoke;
}

// The commands with a target: the others rule, clear loop, the code, p3.
void TInterpreter::TargetOrder(tjednotka* u, char code, bool clear_loop) {
    // A unit that is itself the target keeps its orders and its loop, as this comes before
    // NewOrder.
    if (u == target_) return;
    torder* o = NewOrder(u, clear_loop);
    o->code = code;
    o->p3 = NumberOf(target_);
    Voice(u, o);
    // Of the commands that come through here only 130, a move to an object, can close a loop.
    if (cmd_ == 130) Loop(u, o, o->p3);
}

// Picks the code for 'D' and 'm' from what the unit can do with the target. The first test that
// passes wins, so their order is the priority and moving one changes what a click does.
char TInterpreter::DefaultAction(tjednotka* u, torder* o) {
    const bool append = mode_ == '+';
    auto can = [&](int32_t action) { return CanDoCommandOn(u, target_, action, true, append); };
    if (can(19)) return kOrderOf132;
    if (can(42)) return kOrderOf139;
    if (can(20)) return kOrderEnterVehicle;
    if (can(21)) return kOrderHelpBuild;
    if (can(24)) return kOrderGive;
    if (can(35)) return kOrderOf138;
    if (can(28)) return kOrderOf137;
    if (can(31)) return kOrderTransport;
    if (can(23)) {
        // With 'D', a human of class type 2 whose target is of its own side and has a transport
        // set transports instead of entering. With 'm' it enters.
        if (target_->transport != nullptr && GetHumanClassType(u) == 2 && target_->side == u->side && cmd_ == 'D')
            return kOrderTransport;
        return kOrderEnterBuilding;
    }
    // 'm' goes no further than the tests above and falls back to a move; only 'D' asks for the
    // unit's default command.
    if (cmd_ == 'm') return kOrderMove;
    const int32_t kind = GetDefaultCommandOn(u, target_, append);
    switch (kind) {
    // These two kinds also need a place, so the target's hex is copied into the order; p3 already
    // holds its number.
    case 11: case 25:
        o->p1 = target_->x;
        o->p2 = target_->y;
        return DefaultCommandOrderCode(kind);
    case 2: case 3: case 4: case 6: case 18: return DefaultCommandOrderCode(kind);
    default: return kOrderMove;
    }
}

void TInterpreter::Stop(tjednotka* u) {
    ClearOrdersRepeat(u);
    ClearOrders(u);
    u->unitmode = 1;
    // The goal becomes the unit's own hex, so no old destination is left once the orders are gone.
    u->goal_x = u->x;
    u->goal_y = u->y;
    if (u->kind != kKindBuilding) u->state = 3;
    RequestInfoRefresh(u, true);
    // Only activities 36 and 43 are broken off here; any other is left as it stands.
    if (u->activity == 36 || u->activity == 43) {
        u->activity = 0;
        u->act_flag = 1;
        u->act_duration = 2;
        u->act_progress = 1;
    }
}

void TInterpreter::ToggleLoop(tjednotka* u) {
    const tbuilding* b = AsBuilding(u);
    // A building at work with an empty list has no order that could repeat, so one is rebuilt from
    // `construct`, packed as in Construct: 3, 1, 2, 4 gives p4 = 3 + 256 * 1 = 259 and p5 = 2 +
    // 256 * 4 = 1026.
    if (u->orders == nullptr && u->activity == 23 && b != nullptr && b->construct[0] != 0) {
        torder* o = AppendOrder(u, 1);
        o->code = kOrderConstruct;
        o->p4 = b->construct[0] + 256 * b->construct[1];
        o->p5 = b->construct[2] + 256 * b->construct[3];
    }
    const tclovek* h = AsHuman(u);
    if (u->orders == nullptr || (h != nullptr && h->inside != nullptr)) return;
    // The first order's mark decides for the whole list: set, the loop is cleared, otherwise it is
    // switched on.
    if (u->orders->repeat != 0) ClearOrdersRepeat(u);
    else SetOrdersRepeat(u);
}

void TInterpreter::Construct(tjednotka* u) {
    // The first two are cut to a byte because they share p4: 5 and 2 give 5 + 256 * 2 = 517.
    const int32_t a = f_.comb[0] & 255, b = f_.comb[1] & 255, c = f_.comb[2], d = f_.comb[3];
    ClearOrdersRepeat(u);
    tbuilding* factory = AsBuilding(u);
    const int32_t cls = BuildingClassOf(u);
    // The price is tested only for a replacing line and building classes 2 and 3; an appended
    // construction is queued without this test.
    if (mode_ == '>' && (cls == 2 || cls == 3) && !CanAffordVehicle(a, b, c, factory->base, d)) {
        // The hint, the message and the clock stamp belong to the local player's machine alone.
        // The return below stands outside this block, so every machine refuses the order alike.
        if (u->side == LocalSide) {
            CommandHooks().ShowGameHint(455, 10000, 2, u->number);
            ShowSideMessageId(u->side, 455, 3000, 0);
            factory->refusal_time = CommandHooks().Milliseconds() + 1000u;
        }
        return;
    }
    torder* o = NewOrder(u, false);
    if (factory == nullptr) {
        o->code = kOrderNotABuilding;
        return;
    }
    o->code = kOrderConstruct;
    o->p4 = a + 256 * b;
    o->p5 = c + 256 * d;
    ClearOrdersRepeat(u);
    if (u->selected > 0) CommandHooks().RefreshPanel(1), CommandHooks().RefreshPanel(2);
}

void TInterpreter::UnitOption(tjednotka* u) {
    const int32_t a = f_.comb[0] & 255;
    const uint8_t b = static_cast<uint8_t>(f_.comb[1] & 255);
    // An index equal to the count is no option but the switch between the side's options and the
    // unit's own.
    if (a == kUnitOptionCount) {
        u->use_side_options = b;
    } else if (u->use_side_options == 1) {
        // While the unit follows its side, the change goes into the side's shared table and so
        // reaches beyond this unit. The byte mask above rules out a negative index; too large a
        // one is ignored.
        if (a < kSideUnitOptionCount && IsSideNumber(u->side)) SideUnitOptions[u->side][a] = b;
    } else if (a < kUnitOptionCount) {
        u->unit_options[a] = b;
    }
}

void TInterpreter::ForUnit(tjednotka* u) {
    tclovek* human = AsHuman(u);
    const bool building = u->kind == kKindBuilding;
    torder* o = nullptr;
    // Both helpers put an order into the list and leave it in `o` for the lines after them. `o` is
    // nil until one of them, or NewOrder, has run.
    auto hex_order = [&](char code, bool clear_loop) {
        o = NewOrder(u, clear_loop);
        o->code = code;
        o->p1 = f_.x;
        o->p2 = f_.y;
        return o;
    };
    auto plain = [&](char code, bool clear_loop) {
        o = NewOrder(u, clear_loop);
        o->code = code;
        return o;
    };
    switch (cmd_) {
    // --- a hex ---
    case 'M': case 'd':
        hex_order(kOrderMove, false);
        // Several units answer with the group move's voice, a single one with that of its order.
        if (count_ > 1) PlayMoveVoice(u, false);
        else Voice(u, o);
        Loop(u, o, 0);
        break;
    case 'a':
        Voice(u, hex_order(kOrderAggressiveMove, false));
        Loop(u, o, 0);
        break;
    case kCharAttackPlace:
        hex_order(kOrderAttackPlace, true);
        // A crate on the hex turns the attack on a place into one on the crate; p1 and p2 keep the
        // hex.
        if (tjednotka* crate = UnitOnHex(f_.x, f_.y, kKindCrate)) o->code = kOrderAttack, o->p3 = crate->number;
        Voice(u, o);
        break;
    case 'c': {
        hex_order(kOrderCollect, true);
        const tjednotka* crate = UnitOnHex(f_.x, f_.y, kKindCrate);
        // 0 means that no crate lies on the hex; the order is given all the same.
        o->p4 = crate != nullptr ? crate->crate_type : 0;
        u->transport = nullptr;
        Voice(u, o);
        break;
    }
    case '/': hex_order(kOrderTurn, false); break;
    case '%': Voice(u, hex_order(kOrderSpaceShift, true)); break;
    case '&': Voice(u, hex_order(kOrderTimeShift, true)); break;
    case 'N': Voice(u, hex_order(kOrderGet, true)); break;
    case 'g': Voice(u, hex_order(kOrderHiddenCamera, true)); break;
    case 'G':
        hex_order(kOrderContaminate, true);
        o->p3 = NumberOf(UnitOnHex(f_.x, f_.y, kKindBuilding));
        Voice(u, o);
        break;

    // --- a target object ---
    case 'A': {
        if (u == target_) break;
        const tclovek* th = AsHuman(target_);
        o = plain(kOrderAttack, true);
        // A human inside something cannot be aimed at directly, so the order names what he is in.
        o->p3 = th != nullptr && th->inside != nullptr ? th->inside->number : target_->number;
        Voice(u, o);
        break;
    }
    case 'L': TargetOrder(u, kOrderHeal, true); break;
    case 'R': TargetOrder(u, kOrderRepairVehicle, true); break;
    // Activity 18 of the target makes this help with building instead of a repair.
    case 'r': TargetOrder(u, target_->activity == 18 ? kOrderHelpBuild : kOrderRepairBuilding, true); break;
    case kCharTurnUnit:
        o = plain(kOrderTurn, false);
        o->p3 = target_->number;
        break;
    case 'k':
        o = plain(kOrderMove, true);
        o->p5 = f_.unit;
        Voice(u, o);
        break;
    case 'D': case 'm':
        // The order enters the list empty because DefaultAction may write a hex into it while
        // choosing the code. Voice and Loop read the code, so they follow.
        o = plain(kOrderEmpty, false);
        o->p3 = target_->number;
        o->code = DefaultAction(u, o);
        Voice(u, o);
        Loop(u, o, o->p3);
        break;
    // For these the command character is itself the order code.
    case 'E': case 'O': case 'Q': case 'Y': case ']': TargetOrder(u, static_cast<char>(cmd_), true); break;
    case 'h': TargetOrder(u, kOrderHack, true); break;
    case 'l': TargetOrder(u, kOrderLink, true); break;
    case 't': TargetOrder(u, kOrderSoporific, true); break;
    case 'v': TargetOrder(u, kOrderGive, true); break;
    case '6': TargetOrder(u, kOrderOf6, true); break;
    case 130: TargetOrder(u, kOrderMove, true); break;
    case 132: TargetOrder(u, kOrderOf132, true); break;
    case 134: TargetOrder(u, kOrderHelpBuild, true); break;
    case 135: TargetOrder(u, kOrderEnterBuilding, true); break;
    case 136: TargetOrder(u, kOrderGive, true); break;
    case 137: TargetOrder(u, kOrderOf137, true); break;
    case 138: TargetOrder(u, kOrderOf138, true); break;
    case 139: TargetOrder(u, kOrderOf139, true); break;
    case 143: TargetOrder(u, kOrderOf143, true); break;
    case '5': case '<':
        if (u == target_) break;
        o = plain(cmd_ == '5' ? kOrderOf5 : kOrderTransport, true);
        o->p3 = NumberOf(target_);
        o->p4 = f_.par;
        Voice(u, o);
        break;

    // --- a hex and a number ---
    case '7': case 'V': case 'e': case 140: {
        const char code = cmd_ == '7' ? kOrderOf7 : cmd_ == 'V' ? kOrderOfV : cmd_ == 'e' ? kOrderTeleportExit
                                                                                          : kOrderOf140;
        hex_order(code, true)->p4 = f_.par;
        Voice(u, o);
        break;
    }
    case 'X':
        hex_order(kOrderBuildBehemoth, true);
        o->p4 = FindBuildingKind(37, 3);
        o->p5 = f_.par;
        Voice(u, o);
        break;
    case 'q': {
        // The teleport exit goes to the receiver named by the number.
        tjednotka* receiver = GetObjectByNumber(f_.par);
        // The receiver is not in the unit list, so Execute has not checked it; without this test a
        // sender could give orders to another side's unit.
        if (!Commandable(receiver)) break;
        o = NewOrder(receiver, true);
        o->code = kOrderTeleportExit;
        o->p1 = f_.x;
        o->p2 = f_.y;
        // The order goes to the receiver, and the listed unit is only named in it.
        o->p4 = u->number;
        Voice(receiver, o);
        break;
    }
    case 'T':
        hex_order(kOrderTame, true)->p3 = NumberOf(target_);
        Voice(u, o);
        break;
    case 'p':
        hex_order(kOrderPlaceCharge, true);
        o->p3 = NumberOf(target_);
        o->p4 = f_.flag == '1' ? 1 : 0;
        VoiceFirst(u, o);
        break;
    case 'B':
        ClearOrdersRepeat(u);
        if (human != nullptr) human->nostop = 0;
        hex_order(kOrderBuild, false);
        o->p4 = f_.comb[0] & 255;
        o->p5 = f_.comb[1] & 255;
        Voice(u, o);
        break;

    // --- one number ---
    case 'b':
        plain(kOrderUpgrade, true)->p4 = f_.value & 255;
        if (u->selected > 0) CommandHooks().RefreshPanel(1);
        break;
    case 'P':
        // A building takes this only when appended; a replacing line leaves its orders alone.
        if (building && mode_ != '+') break;
        plain(kOrderChangeClass, true)->p4 = f_.value & 255;
        break;
    case 'i':
        // Any other unit gets an order that marks the mistake, so `o` is set for the voice on both
        // paths.
        if (building) {
            plain(kOrderResearch, true)->p4 = f_.value & 255;
            if (u->selected > 0) CommandHooks().RefreshPanel(1), CommandHooks().RefreshPanel(2);
        } else {
            plain(kOrderNotABuilding, true);
        }
        VoiceFirst(u, o);
        break;
    case 'j': Construct(u); break;
    case ';': plain(kOrderScriptEvent, false)->p4 = f_.value & 255; break;
    // The wait is not cut to a byte: 300 stays 300, where the script event above would get 300 &
    // 255 = 44.
    case 's': plain(kOrderWait, true)->p4 = f_.value; break;
    // The weapon goes into the high byte of p5, so 3 is stored as 768.
    case 'w': plain(kOrderPlaceWeapon, false)->p5 = 256 * (f_.value & 255); break;
    case '-': plain(kOrderAnimation, false)->p4 = f_.value & 255; break;

    // --- no fields ---
    case 'U':
        ClearOrdersRepeat(u);
        // A human in a vehicle passes a replacing command on to the vehicle, whose own orders are
        // replaced. When appended, or outside a vehicle, the order is the unit's own.
        if (human != nullptr && AsVehicle(human->inside) != nullptr && mode_ == '>')
            ReplaceOrders(human->inside, 1)->code = kOrderLeaveVehicle;
        else
            plain(kOrderLeaveVehicle, false);
        break;
    case 'C': NewOrderFront(u, true)->code = kOrderCrawl; break;
    case 'W': NewOrderFront(u, true)->code = kOrderWalk; break;
    case '_':
        // A pause keeps the loop, while the cancel below clears it. Units other than buildings
        // ignore both.
        if (building) NewOrderFront(u, false)->code = kOrderPause;
        break;
    case 'x':
        if (building) NewOrderFront(u, true)->code = kOrderCancel;
        break;
    case 'F': plain(kOrderFree, true); break;
    case 'H': plain(kOrderHold, true); break;
    case '*': VoiceFirst(u, plain(kOrderFireExplosives, true)); break;
    case '#': {
        // Goes back to what kCharRemember stored. The plain move becomes an entry if the
        // remembered container still exists and the human is not already in it.
        plain(kOrderMove, true);
        o->p1 = u->remember_x;
        o->p2 = u->remember_y;
        tjednotka* container = u->remember_container > 0 ? GetObjectByNumber(u->remember_container) : nullptr;
        if (container != nullptr && human != nullptr && human->inside != container) {
            if (container->kind == kKindBuilding) o->code = kOrderEnterBuilding, o->p3 = container->number;
            else if (container->kind == kKindVehicle) o->code = kOrderEnterVehicle, o->p3 = container->number;
        }
        VoiceFirst(u, o);
        break;
    }
    case '2': case '3': case '4': case 'I': case 'K': case 'Z': case 'u': case 'y': case 'z':
        plain(static_cast<char>(cmd_), true);
        break;
    case 'J': plain(kOrderUnload, true); break;
    case 'n': plain(kOrderUnlink, true); break;
    case 141: plain(kOrderOf141, true); break;
    case 142: plain(kOrderInvisible, true)->p4 = 1; break;
    case 144: plain(kOrderOf144, true); break;
    case '~': ToggleLoop(u); break;
    case 'S': Stop(u); break;
    case kCharRemember:
        u->remember_x = u->x;
        u->remember_y = u->y;
        // 0 records that the unit was in nothing, so the way back ends at the hex.
        u->remember_container = human != nullptr ? NumberOf(human->inside) : 0;
        break;
    case 'o': UnitOption(u); break;
    case kCommandBury:
        // Only a unit already marked dead is removed.
        if (u->dead_unit != 0) destroy_unit(u, true, false);
        break;
    case '0': case '1':
        // Selection is counted only on machines whose local side the line names, so the counts
        // differ between machines. The tests below keep the count from leaving 0 to 255.
        if (LocalSide != f_.par) break;
        if (cmd_ == '1' && u->selection_count < 255) ++u->selection_count;
        else if (cmd_ == '0' && u->selection_count > 0) --u->selection_count;
        break;
    // Marks per side: '8' turns 0 into -1 and anything else into 0, while '9' turns -2 into -1 and
    // anything else into -2. StopsEarly has checked the side used as the index.
    case '8': SetAttackMark(u, f_.par, u->unsuitable[f_.par] == 0 ? -1 : 0); break;
    case '9': SetAttackMark(u, f_.par, u->unsuitable[f_.par] == -2 ? -1 : -2); break;
    default: break; // no orders; the event is still raised
    }
}

void TInterpreter::Formation() {
    for (int32_t i = 0; i < count_; ++i) {
        const TEntry& e = entries_[i];
        tjednotka* u = e.unit != 0 ? GetObjectByNumber(e.unit) : nullptr;
        // An entry without a unit, or with one the sender may not command, is skipped; the others
        // still go to their own hexes.
        if (!Commandable(u)) continue;
        torder* o = NewOrder(u, true);
        o->code = kOrderMove;
        o->p1 = e.x;
        o->p2 = e.y;
        // The same rule as in VoiceFirst, repeated here because the move voice is another call.
        const bool force = !voice_given_;
        const bool spoke = PlayMoveVoice(u, force);
        if (force) voice_given_ = spoke;
    }
}

} // namespace

void DiscardTextCommand(const tcommandstring& /*line*/) {}

// Pass kLocalSender to skip the sender checks; any other value is taken as a slot in the player
// list.
void ProcessCommand(const tcommandstring& line, int32_t sender_slot) {
    TInterpreter interpreter(line, sender_slot);
    interpreter.Run();
}

} // namespace korv
