/*
 * Parses the VEHICLES section of the definition files into one global table, and judges whether a
 * chassis, engine, control and weapon fit together. ParseVehiclesSection reads keywords and hands
 * each nested block to its own parser, which consumes words up to its own end word before the
 * outer loop goes on. Inside a block an entry keyword picks a numbered slot and the value keywords
 * after it fill that slot, so the order of words in the data matters. CheckVehicleDesign reads the
 * same table, so the section has to be parsed first.
 */
#include "world/rules/def_vehicles.h"

#include "world/rules/definition_loader.h"
#include "world/rules/definition_readers.h"

namespace korv {

// Entries are numbered from 1, as in the data; the parsers below never fill slot 0, and
// CheckVehicleDesign takes 0 to mean that no part is chosen.
tdefvehiclestable tdefvehicles;
// The max_ values hold the highest entry number met in the latest parse of their block, not a
// count: wheels 1 and 5 alone give 5. Each block parser sets its own back to 0 on entry, so a
// block that appears twice keeps only the highest number of its second run.
int32_t max_wheel = 0;
int32_t max_chassis = 0;
int32_t max_engine = 0;
int32_t max_control = 0;
int32_t max_weapon = 0;

using namespace defparse;

namespace {

// One accepted word of the data and the number stored for it.
struct WordValue {
    const char* word;
    uint8_t value;
};

// Turns the next token into its number by an exact, case-sensitive search. The end mark is tested
// only after the search fails, so that a file that stops here is reported as such and not as an
// unknown word. Both failures raise, so no value stands for "not found". N comes from the array,
// which lets callers add words without keeping a count.
template <size_t N>
uint8_t ReadWord(const WordValue (&words)[N], const char* message) {
    const std::string w = Token();
    for (const WordValue& wv : words)
        if (w == wv.word) return wv.value;
    if (IsEndMark(w)) Unexpected(w, CurrentSection());
    RaiseDefinitionError(message + w, Line());
}

// The range check comes before the cast, so 256 raises instead of wrapping to 0.
uint8_t Byte() { return static_cast<uint8_t>(IntIn(0, 255)); }

// The entry that value keywords fill: none before the first entry keyword.
template <typename T, size_t N>
T& Current(T (&table)[N], int32_t current) {
    // The array has one slot more than the highest entry number, hence N - 1. A block starts with
    // current at 0, so a value keyword ahead of the first entry keyword raises a range error
    // instead of writing to slot 0.
    CheckRange(current, 1, static_cast<int64_t>(N) - 1);
    return table[current];
}

} // namespace

// Values start at 1; a chassis without a MOVEMENT_TYPE keyword keeps the 0 set by CHASSIS_TYPE.
uint8_t ReadMovementType() {
    static const WordValue words[] = {{"Wheeled", 1},       {"Tracked", 2},        {"Halftracked", 3},
                                      {"Foot", 4},          {"Behemoth", 3},       {"Special_Wheel", 5},
                                      {"Special_tracks", 6}, {"Hover", 7}};
    return ReadWord(words, "unknow movement type! ");
}

// The value 1 is also what CHASSIS_TYPE presets, so a chassis that names no vehicle type counts as
// "Combined".
uint8_t ReadVehicleType() {
    static const WordValue words[] = {{"Combined", 1}, {"Behemoth", 2}, {"Mastodont", 3}};
    return ReadWord(words, "unknow vehicle type! ");
}

// The sizes are matched as text and stored as a code, not as the number written: "7" gives 3 and
// "10" gives 4, while "3" raises. "CUSTOM" gives 0, the same value a chassis has when UNIT_SIZE is
// absent.
uint8_t ReadUnitSize() {
    static const WordValue words[] = {{"1", 1}, {"2", 2}, {"7", 3}, {"10", 4}, {"19", 5}, {"CUSTOM", 0}};
    return ReadWord(words, "unknow unit size! ");
}

uint8_t ReadTrampleType() {
    static const WordValue words[] = {{"Trike", 1}, {"Small", 2}, {"Big", 3},
                                      {"Behemoth", 4}, {"Hover", 5}, {"Mastodont", 6}};
    return ReadWord(words, "unknow trample type! ");
}

// No word maps to 0, the value WEAPON_TYPE presets, so 0 shows that the weapon had no ROTATE_TYPE.
uint8_t ReadRotateType() {
    static const WordValue words[] = {{"Firm", 1},      {"Limited", 2}, {"Free", 3}, {"Free_gyro", 4},
                                      {"Bulldozer", 5}, {"Head", 6},    {"Rotate", 7}};
    return ReadWord(words, "unknow rotate type! ");
}

uint8_t ReadDischargeType() {
    static const WordValue words[] = {{"R2", 1}, {"R3", 2}, {"K6", 3}};
    return ReadWord(words, "unknow discharge type! ");
}

// The new list replaces the old one completely. The flags are cleared only after the end mark
// test, so a file that ends here leaves them as they were.
void ReadChassisList(tchassisflags& flags) {
    const std::string t = Token();
    if (IsEndMark(t)) Unexpected(t, CurrentSection());
    flags.fill(false);
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] != '+') continue;
        // Characters count from 0 but chassis from 1: "+-+" allows chassis 1 and 3. Only a '+' is
        // range checked, so other characters beyond position 100 are ignored, while a '+' at
        // position 101 raises.
        const size_t p = i + 1;
        CheckRange(static_cast<int64_t>(p), 1, MaxChassis);
        flags[p] = true;
    }
}

// The blocks may come in any order, and each is optional. A block parser is called with its
// opening word already consumed and returns having consumed its end word, so the next token here
// is again a keyword of this level. The end of the file also lands in the last branch, where
// Unexpected gives it its own message.
void ParseVehiclesSection() {
    Section section("VEHICLES");
    for (;;) {
        const std::string t = Token();
        if (t == "VEHICLES_LABEL") tdefvehicles.vehicles_label = Token();
        else if (t == "SPEED_LABEL") tdefvehicles.speed_label = Token();
        else if (t == "CHASSIS") ParseChassisBlock();
        else if (t == "WHEELS_AND_TRACKS") ParseWheelsAndTracks();
        else if (t == "CONTROLS") ParseControlsBlock();
        else if (t == "ENGINES") ParseEnginesBlock();
        else if (t == "WEAPONS") ParseWeaponsBlock();
        else if (t == "END_OF_VEHICLES") return;
        else Unexpected(t, "VEHICLES");
    }
}

// Unlike the other blocks, each entry here is a fixed row of kind word, number, value and symbol,
// so there is no current entry. A number used twice keeps the later row.
void ParseWheelsAndTracks() {
    Section section("VEHICLES WHEELS AND TRACKS");
    max_wheel = 0;
    for (;;) {
        const std::string t = Token();
        // Left without a value because the branches that set none either return or raise.
        int32_t kind;
        if (t == "WHEEL") kind = 1;
        else if (t == "TRACK") kind = 2;
        else if (t == "SPEC") kind = 3;
        else if (t == "HOVER") kind = 4;
        else if (t == "END_OF_WHEELS_AND_TRACKS") return;
        else Unexpected(t, "VEHICLES WHEELS AND TRACKS");
        // All four tokens are read before the slot is touched, so a faulty row leaves the earlier
        // entry whole.
        const int32_t n = IntIn(1, MaxWheels);
        const int32_t v = Int();
        const std::string symbol = Token();
        if (IsEndMark(symbol)) Unexpected(symbol, "VEHICLES WHEELS AND TRACKS");
        tdefwheel& w = tdefvehicles.wheels[n];
        w.wheel_kind = kind;
        w.value = v;
        w.symbol = symbol;
        if (n > max_wheel) max_wheel = n;
    }
}

namespace {

// An entry keyword of engines, controls and weapons starts the entry afresh.
template <typename Part>
void StartPart(Part& p) {
    p.name.clear();
    p.symbol.clear();
    p.produced_in = -1;
    p.technology = 0;
    // Controls have no sound fields; the test on the member lets one template serve all three part
    // types, dropping these lines where the fields don't exist.
    if constexpr (requires { p.sound_name; }) {
        p.sound_name = "none";
        p.sound_type = false;
    }
    p.cans = p.oil = p.siberium = 0;
}

// The production keywords of every vehicle part: costs, time, the producing
// building class and the technology; false for other keywords.
template <typename Part, typename Cur>
bool ReadCostValue(const std::string& t, Cur cur) {
    if (t == "OIL") {
        cur().oil = CostValue();
    } else if (t == "SIBERIUM") {
        cur().siberium = CostValue();
    } else if (t == "CANS") {
        cur().cans = CostValue();
    } else if (t == "TIME") {
        cur().time = Int();
    } else if (t == "PRODUCED_IN") {
        cur().produced_in = Int();
    } else if (t == "TECHNOLOGY") {
        // Taking the entry first means a misplaced keyword is reported before its value is read.
        // In the one-line assignments above, the right side runs first, so there the value is read
        // before the entry is checked.
        Part& p = cur();
        p.technology = Byte();
    } else {
        return false;
    }
    return true;
}

// The value keywords that engines, controls and weapons share (sounds where
// the part has them, the chassis list where it has one); false for others.
template <typename Part, typename Cur>
bool ReadPartValue(const std::string& t, Cur cur) {
    if (t == "NAME") {
        cur().name = Token();
    } else if (t == "SYMBOL") {
        cur().symbol = Token();
    } else if (ReadCostValue<Part>(t, cur)) {
    } else if (t == "WEIGHT") {
        Part& p = cur();
        // The lower limit comes first in the data; CheckVehicleDesign treats both limits as
        // inclusive.
        p.weight_min = Int();
        p.weight_max = Int();
    } else {
        if constexpr (requires(Part& p) { p.sound_name; }) {
            if (t == "SOUND_NAME") {
                cur().sound_name = Token();
                return true;
            }
            if (t == "SOUND_TYPE") {
                // Only 1 switches the flag on; any other number reads as false without an error.
                cur().sound_type = Int() == 1;
                return true;
            }
        }
        // Engines and controls have the chassis list and weapons do not, so CHASSIS inside a
        // weapon entry falls through to the caller and is rejected as unexpected.
        if constexpr (requires(Part& p) { p.chassis_ok; }) {
            if (t == "CHASSIS") {
                ReadChassisList(cur().chassis_ok);
                return true;
            }
        }
        return false;
    }
    return true;
}

} // namespace

// Handles its keywords itself, apart from the cost group, because a chassis has one weight where
// the other parts have a minimum and a maximum. The lambda refers to current by reference, so it
// follows each CHASSIS_TYPE.
void ParseChassisBlock() {
    Section section("VEHICLES CHASSIS");
    max_chassis = 0;
    int32_t current = 0;
    auto cur = [&]() -> tdefchassis& { return Current(tdefvehicles.chassis, current); };
    for (;;) {
        const std::string t = Token();
        if (t == "CHASSIS_LABEL") {
            tdefvehicles.chassis_label = Token();
        } else if (t == "CHASSIS_TYPE") {
            const int32_t n = Int();
            // Numbers above the limit get this message; the range check that follows is then left
            // to catch those below 1.
            if (n > MaxChassis) RaiseDefinitionError("cislo>maxchassis!", Line());
            current = CheckRange(n, 1, MaxChassis);
            if (current > max_chassis) max_chassis = current;
            tdefchassis& c = tdefvehicles.chassis[current];
            c.name.clear();
            c.symbol.clear();
            // Matches no nation from 0 to 3, so a chassis without NATION is refused by the nation
            // test in CheckVehicleDesign for weapons of those nations.
            c.nation = 255;
            c.movement_type = 0;
            c.vehicle_type = 1;
            c.unit_size = 0;
            c.weight = 0;
            c.wheel_count = 0;
            c.produced_in = -1;
            c.trample_type = 0;
            c.rider_symbol.clear();
            c.technology = 0;
            c.sound_name = "none";
            c.sound_type = false;
            c.cans = c.oil = c.siberium = 0;
        } else if (t == "NAME") {
            cur().name = Token();
        } else if (t == "SYMBOL") {
            cur().symbol = Token();
        } else if (t == "RIDER_SYMBOL") {
            cur().rider_symbol = Token();
        } else if (t == "SOUND_NAME") {
            cur().sound_name = Token();
        } else if (t == "NATION") {
            tdefchassis& c = cur();
            c.nation = ReadNationToken();
        } else if (t == "MOVEMENT_TYPE") {
            tdefchassis& c = cur();
            c.movement_type = ReadMovementType();
        } else if (t == "WHEELS") {
            tdefchassis& c = cur();
            const int32_t count = Int();
            // Stored before the list is read and checked, so after an error it may hold a count
            // that does not match the wheels.
            c.wheel_count = count;
            for (int32_t i = 0; i < count; ++i) {
                const uint8_t w = Byte();
                // The check runs per wheel and before the write, which keeps the index inside the
                // array. A count of 9 stores eight wheels, reads the ninth number, then raises
                // with "9 is outside 1..8".
                if (i >= MaxChassisWheels) RangeError(i + 1, 1, MaxChassisWheels);
                c.wheels[i] = w;
            }
            // A negative count skips the loop above, so it needs its own check; 0 is accepted and
            // reads no wheels.
            if (count < 0) RangeError(count, 0, MaxChassisWheels);
        } else if (t == "VEHICLE_TYPE") {
            tdefchassis& c = cur();
            c.vehicle_type = ReadVehicleType();
        } else if (t == "UNIT_SIZE") {
            tdefchassis& c = cur();
            c.unit_size = ReadUnitSize();
        } else if (t == "TRAMPLE") {
            tdefchassis& c = cur();
            c.trample_type = ReadTrampleType();
            // The data gives a, b, c, d, whereas the struct declares them a, c, b, d. Going by the
            // field comments, that is density then growth for light tread, then the same pair for
            // heavy tread.
            c.trample_a = Int();
            c.trample_b = Int();
            c.trample_c = Int();
            c.trample_d = Int();
        } else if (t == "WEIGHT") {
            tdefchassis& c = cur();
            c.weight = Byte();
        } else if (t == "SPEED") {
            cur().speed = Int();
        } else if (t == "DEFEND") {
            cur().defend = Int();
        } else if (ReadCostValue<tdefchassis>(t, cur)) {
        } else if (t == "PROTECTION") {
            cur().protection = Int();
        } else if (t == "SOUND_TYPE") {
            cur().sound_type = Int() == 1;
        } else if (t == "SEL_XY") {
            tdefchassis& c = cur();
            c.sel_x = Int();
            c.sel_y = Int();
        } else if (t == "ANIM_ENGINE") {
            tdefchassis& c = cur();
            // The three x values come first and then the three y values, not pairs: 1 2 3 4 5 6
            // gives x 1 2 3 and y 4 5 6. ANIM_CONTROL follows the same pattern with five of each.
            for (int32_t& v : c.anim_engine_x) v = Int();
            for (int32_t& v : c.anim_engine_y) v = Int();
        } else if (t == "ANIM_CONTROL") {
            tdefchassis& c = cur();
            for (int32_t& v : c.anim_control_x) v = Int();
            for (int32_t& v : c.anim_control_y) v = Int();
        } else if (t == "END_OF_CHASSIS") {
            return;
        } else {
            Unexpected(t, "VEHICLES CHASSIS");
        }
    }
}

// Engines need no keywords beyond the shared ones, so ReadPartValue does all the work between
// ENGINE_TYPE and the end word.
void ParseEnginesBlock() {
    Section section("VEHICLES ENGINES");
    max_engine = 0;
    int32_t current = 0;
    auto cur = [&]() -> tdefengine& { return Current(tdefvehicles.engines, current); };
    for (;;) {
        const std::string t = Token();
        if (t == "ENGINES_LABEL") {
            tdefvehicles.engines_label = Token();
        } else if (t == "ENGINE_TYPE") {
            current = IntIn(1, MaxEngines);
            if (current > max_engine) max_engine = current;
            StartPart(tdefvehicles.engines[current]);
        } else if (ReadPartValue<tdefengine>(t, cur)) {
        } else if (t == "END_OF_ENGINES") {
            return;
        } else {
            Unexpected(t, "VEHICLES ENGINES");
        }
    }
}

void ParseControlsBlock() {
    Section section("VEHICLES CONTROLS");
    max_control = 0;
    int32_t current = 0;
    auto cur = [&]() -> tdefcontrol& { return Current(tdefvehicles.controls, current); };
    for (;;) {
        const std::string t = Token();
        if (t == "CONTROLS_LABEL") {
            tdefvehicles.controls_label = Token();
        } else if (t == "CONTROL_TYPE") {
            current = IntIn(1, MaxControls);
            if (current > max_control) max_control = current;
            StartPart(tdefvehicles.controls[current]);
        } else if (ReadPartValue<tdefcontrol>(t, cur)) {
        } else if (t == "END_OF_CONTROLS") {
            return;
        } else {
            Unexpected(t, "VEHICLES CONTROLS");
        }
    }
}

void ParseWeaponsBlock() {
    Section section("VEHICLES WEAPONS");
    max_weapon = 0;
    int32_t current = 0;
    // Shared and weapon-only keywords both reach the entry through this lambda, which raises while
    // current is still 0.
    auto cur = [&]() -> tdefweapon& { return Current(tdefvehicles.weapons, current); };
    for (;;) {
        const std::string t = Token();
        if (t == "WEAPON_LABEL") {
            tdefvehicles.weapon_label = Token();
        } else if (t == "FIRE_SYMBOL") {
            // Fire symbols form their own numbered list, so this keyword needs no weapon entry
            // before it and does not change the current one.
            const int32_t n = IntIn(1, MaxFireSymbols);
            tdefvehicles.fire_symbols[n] = Token();
        } else if (t == "WEAPON_TYPE") {
            current = IntIn(1, MaxWeapons);
            if (current > max_weapon) max_weapon = current;
            tdefweapon& w = tdefvehicles.weapons[current];
            StartPart(w);
            w.weight_min = w.weight_max = 0;
            w.rotate_type = 0;
            w.has_attack = false;
            w.modify_chassis = false;
        } else if (ReadPartValue<tdefweapon>(t, cur)) {
        } else if (t == "NATION") {
            tdefweapon& w = cur();
            w.nation = ReadNationToken();
        } else if (t == "ROTATE_TYPE") {
            tdefweapon& w = cur();
            w.rotate_type = ReadRotateType();
        } else if (t == "SIGHT") {
            cur().sight = Int();
        } else if (t == "DISCHARGE") {
            tdefweapon& w = cur();
            w.discharge = ReadDischargeType();
        } else if (t == "MODIFY_CHASSIS") {
            cur().modify_chassis = Int() == 1;
        } else if (t == "ATTACK") {
            tdefweapon& w = cur();
            // Tells a weapon whose data has an ATTACK block from one without. ParseAttackBlock
            // then takes all tokens up to END_OF_ATTACK, so attack keywords never reach this loop.
            w.has_attack = true;
            ParseAttackBlock(w.attack, "VEHICLES WEAPONS");
        } else if (t == "SEL_XY") {
            tdefweapon& w = cur();
            w.sel_x = Int();
            w.sel_y = Int();
        } else if (t == "END_OF_WEAPONS") {
            return;
        } else {
            Unexpected(t, "VEHICLES WEAPONS");
        }
    }
}

namespace {

// The limit passed in is the size of the table, not the highest entry loaded, so this guards the
// array index and does not show that the part was defined.
void CheckPart(int32_t number, int32_t highest, const char* part) {
    if (number < 1 || number > highest)
        throw Error(std::string("Range check error: ") + part + " " + std::to_string(number) +
                    " outside 1.." + std::to_string(highest));
}

} // namespace

// Tests run in a fixed order and the first failure decides the text, so a design with several
// faults reports just one. Reordering them changes what the player is told.
bool CheckVehicleDesign(int32_t chassis, int32_t engine, int32_t control, int32_t weapon,
                        int32_t& text_id) {
    // A part that is still unchosen is not an error: the result is false with text 0. This comes
    // first, so a 0 anywhere wins over a negative engine.
    if (chassis == 0 || engine == 0 || control == 0 || weapon == 0) {
        text_id = 0;
        return false;
    }
    text_id = 471;
    // Must stay ahead of CheckPart, which would throw for a negative engine instead of returning
    // text 472.
    if (engine < 0) {
        text_id = 472;
        return false;
    }
    CheckPart(chassis, MaxChassis, "chassis");
    CheckPart(engine, MaxEngines, "engine");
    CheckPart(control, MaxControls, "control");
    CheckPart(weapon, MaxWeapons, "weapon");
    const tdefchassis& c = tdefvehicles.chassis[chassis];
    const tdefengine& e = tdefvehicles.engines[engine];
    const tdefcontrol& k = tdefvehicles.controls[control];
    const tdefweapon& w = tdefvehicles.weapons[weapon];
    const int32_t weight = c.weight;
    auto fail = [&](int32_t id) {
        text_id = id;
        return false;
    };
    // The chassis weight has to lie within the limits of all three parts, ends included. With
    // weight 5 and an engine of 1 to 4, the minimum passes, then 4 < 5 gives text 474.
    if (e.weight_min > weight) return fail(473);
    if (e.weight_max < weight) return fail(474);
    if (k.weight_min > weight) return fail(475);
    if (k.weight_max < weight) return fail(476);
    if (w.weight_min > weight) return fail(477);
    if (w.weight_max < weight) return fail(478);
    // These rules name entries by number, so renumbering controls, engines or weapons in the data
    // changes which designs they hit. Here a nation 2 chassis may carry weapon 31 only with
    // control 1.
    if (c.nation == 2 && control != 1 && weapon == 31) return fail(479);
    if (c.nation == 3) {
        // With control 2 and engine 2 together, the control is reported, as text 480.
        if (control == 2) return fail(480);
        if (engine == 2) return fail(481);
    }
    // Only the weapon is compared with the chassis nation; engines and controls have no nation
    // field.
    if (w.nation != c.nation) return fail(482);
    return true;
}

} // namespace korv
