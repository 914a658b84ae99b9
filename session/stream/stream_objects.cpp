// NEW_UNITS: every object with its DEFINITION (what creation needs) and its
// GAME_STATE (what it is doing), references by object number.
#include <cstring>
#include <memory>
#include <vector>

#include "session/stream/stream_hooks.h"
#include "session/stream/stream_internal.h"
#include "world/economy/bases.h"
#include "world/map/mapgrid.h"
#include "world/objects/objmap_hooks.h"
#include "world/rules/def_buildings.h"
#include "world/rules/rulelinks.h"
#include "world/sides/sides.h"
#include "world/units/creation.h"
#include "world/units/placement.h"

namespace korv::session::stream {

namespace {

using namespace kw;

// ---- The added record: what the simulation keeps beside the stream's fields ----

// Visits the fields of the added record in their fixed order. The writer
// collects them, the reader fills as many as the record holds.
struct TExtraVisitor {
    virtual ~TExtraVisitor() = default;
    // The field is passed by reference so that one walk over the fields serves both directions:
    // the writer copies the value out, the reader overwrites it in place.
    virtual void Int(int32_t& v) = 0;
    // A reference is passed as a place and not as a pointer value, because on reading the object
    // it names may come later in the stream. The reader hands the place on to be filled
    // afterwards.
    virtual void Ref(TRefPlace o) = 0;
    // The narrow fields go through a local int32_t, so the record has one value type. Writing puts
    // the same value back into the field; reading past the end of the record leaves the local
    // untouched, so the field keeps what it had.
    void Int16(int16_t& v) {
        int32_t x = v;
        Int(x);
        v = static_cast<int16_t>(x);
    }
    void Byte(uint8_t& v) {
        int32_t x = v;
        Int(x);
        v = static_cast<uint8_t>(x);
    }
    // The signed variant keeps the sign through the widening: -1 travels as -1, where the same
    // bits in a Byte field travel as 255.
    void SByte(int8_t& v) {
        int32_t x = v;
        Int(x);
        v = static_cast<int8_t>(x);
    }
    // The bit pattern travels, not a rounded number, so the value comes back exactly: 1.0f goes
    // out as 1065353216. The copies through memcpy avoid reading a float through an int pointer.
    void Float(float& v) {
        int32_t x;
        std::memcpy(&x, &v, 4);
        Int(x);
        std::memcpy(&v, &x, 4);
    }
};

// The order of the calls here is the record's format, since the values carry no names. A field put
// in the middle, or a changed array length, moves the values behind it, and records already
// written would then fill the wrong fields. The common part comes first, then the part chosen by
// the object's kind, so the length differs from kind to kind.
void VisitExtras(tjednotka& o, TExtraVisitor& v) {
    v.Int(o.heal_balance);
    v.Int(o.aim_prev_target), v.Int(o.aim_x), v.Int(o.aim_y), v.Byte(o.aim_mode);
    v.Ref(&o.attack_target);
    // These three go here whatever the action is, because the ACTION_PARAMS line is written for a
    // few action codes only.
    v.Int(o.act_p1), v.Int(o.act_p2), v.Int(o.act_p3);
    v.Int16(o.order_step0), v.Int(o.order_step1), v.Int(o.path_work1), v.Int(o.path_work2);
    v.Int(o.order_step4), v.Int(o.order_step5), v.Byte(o.order_step_byte);
    v.Int(o.idle_ticks), v.Int(o.map_count), v.Int(o.lapse_x), v.Int(o.lapse_y);
    v.Float(o.time_acc), v.Byte(o.frozen), v.Byte(o.spare_byte);
    v.Ref(&o.healer);
    v.Int(o.script_x), v.Int(o.script_y), v.Byte(o.script_mark), v.Byte(o.free_mode), v.Byte(o.charge_fired);
    v.Int(o.remember_x), v.Int(o.remember_y), v.Int(o.remember_container);
    for (uint8_t& b : o.unit_options) v.Byte(b);
    v.Byte(o.use_side_options);
    // A link's partner is already an integer in the record, so it is restored directly and takes
    // no part in the fixups that Ref sets up.
    for (tlinkslot& l : o.links) v.Int(l.partner);
    // These three also have a HIT line, which is left out when they hold their idle values.
    // WriteGameState puts this record last, so for a stream it wrote these values are the ones
    // that stand.
    v.Int(o.last_attacker), v.Int(o.last_hit_tick), v.SByte(o.last_attacker_side);
    v.Int(o.expire_value);
    for (tjednotka::tsightmark& m : o.sight_marks) v.Int16(m.x), v.Int16(m.y), v.Int16(m.radius), v.Byte(m.slot), v.Byte(m.count);
    // A crate's amount and due time travel in SIZE; its two other animation
    // values and its action (it has no ACTION line) here.
    if (o.kind == kKindCrate) {
        v.Int(o.anim1), v.Int(o.anim4);
        v.Int(o.activity), v.Byte(o.act_flag), v.Int(o.act_duration), v.Int(o.act_progress);
    }
    // A person, a vehicle and a building exclude each other, so just one of the three branches
    // adds its values. A crate takes none of them and ends with the part above.
    if (tclovek* h = AsHuman(&o)) {
        for (uint8_t& s : h->skill) v.Byte(s);
        for (int32_t& e : h->experience) v.Int(e);
        for (int32_t& l : h->limits) v.Int(l);
        v.Int(h->spare_int), v.Int(h->hit_cooldown), v.Int(h->order_number);
        v.Byte(h->last_mission), v.Int(h->aggressivity), v.Byte(h->voice), v.Int(h->cargo_kind);
        v.Int(h->cargo_amount);
    } else if (tvehicle* w = AsVehicle(&o)) {
        // Both of the first values correct what the named lines can only approximate: IS_DRIVER
        // carries the entry lock as yes or no, and the CARGO lines build the total by adding up.
        // Read after them, the exact values replace both.
        v.Int(w->entry_lock), v.Int(w->cargo_total), v.Int16(w->spare16), v.Int(w->spare32);
        for (int32_t& s : w->spare_ints) v.Int(s);
        // The first three entries of smoke_state are filled from the SMOKE_INTENSITY line on
        // reading, so the fourth one travels here.
        v.Int(w->fuel), v.Int(w->fuel_max), v.Byte(w->out_of_fuel), v.Int(w->smoke_state[3]);
        // The CARGO lines skip kinds with nothing loaded, whereas here the zero amounts are
        // carried as well.
        for (int32_t& c : w->cargo) v.Int(c);
    } else if (tbuilding* b = AsBuilding(&o)) {
        for (int32_t& p : b->production) v.Int(p);
        v.Byte(b->has_extensions), v.Byte(b->addon1), v.Byte(b->addon1_dir), v.Int(b->addon1_x), v.Int(b->addon1_y);
        v.Int(b->spare1), v.Byte(b->addon2), v.Byte(b->addon2_dir), v.Int(b->addon2_x), v.Int(b->addon2_y);
        v.Int(b->spare2), v.Byte(b->weapon_busy), v.Byte(b->fuel_kind), v.Int(b->saved_activity);
        v.Byte(b->low_power), v.Byte(b->status_flag), v.Int(b->dismantle_life), v.Byte(b->dismantle);
        for (TObjSlot& e : b->ext) v.Ref(&e);
    }
}

// The values are collected before anything is written, because their count has to stand in front
// of them and depends on the object's kind.
struct TExtraWriter : TExtraVisitor {
    std::vector<int32_t> values;
    void Int(int32_t& x) override { values.push_back(x); }
    void Ref(TRefPlace o) override { values.push_back(RefNumber(o.Get())); }
};

// Expects its values to be loaded before the visit starts. The position in them is the only link
// between a value and its field.
struct TExtraReader : TExtraVisitor {
    std::vector<int32_t> values;
    size_t at = 0;
    // A record shorter than the visit is accepted: with 10 values, the eleventh field and those
    // after it keep what creation or the earlier lines gave them. The position moves on past the
    // end too, so later fields also see that nothing is left.
    void Int(int32_t& x) override {
        if (at < values.size()) x = values[at];
        ++at;
    }
    // The number cannot be turned into a pointer yet, as its object may not have been read. The
    // number and the place are queued, and a missing value queues nothing.
    void Ref(TRefPlace o) override {
        if (at < values.size()) AddFixup(values[at], o);
        ++at;
    }
};

// Upper limit given for the count when a record is read, so that a damaged count cannot ask for a
// huge buffer. WriteExtras does not test it: whoever adds fields or lengthens an array must keep
// the longest kind's record within it.
constexpr int32_t kMaxExtras = 400;

// The object is not const because the visitor takes its fields by reference, which is also why
// WriteGameState and WriteObject take it so. With the writer as visitor the fields end up with the
// values they had.
void WriteExtras(tjednotka& o) {
    TExtraWriter w;
    VisitExtras(o, w);
    SaveWriteKeyword(LOADED);
    SaveWriteInt(static_cast<int32_t>(w.values.size()));
    for (int32_t v : w.values) SaveWriteInt(v);
    SaveNewLine();
}

// Runs after ReadGameState has taken the LOADED keyword. The whole record is read before the
// fields are visited, so the stream stands behind it even when it holds more values than the visit
// uses; the surplus is ignored.
void ReadExtras(tjednotka& o) {
    TExtraReader r;
    const int32_t n = ReadCount(kMaxExtras, "Value count");
    r.values.resize(static_cast<size_t>(n));
    for (int32_t& v : r.values) v = LoadReadInt();
    VisitExtras(o, r);
}

// ---- Writing ----

void WriteStr(uint8_t k, const std::string& s) {
    SaveWriteKeyword(k);
    SaveWriteString(s);
    SaveNewLine();
}

void WriteInts(uint8_t k, std::initializer_list<int32_t> values) {
    SaveWriteKeyword(k);
    for (int32_t v : values) SaveWriteInt(v);
    SaveNewLine();
}

// A kind outside the first three counts as a crate, the same fallback that Head and
// CreateFromDefinition use. ReadDefinition compares against this result, so the mapping has to
// stay the reverse of ReadKind.
uint8_t KindKeyword(int32_t kind) {
    switch (kind) {
    case kKindHuman: return HUMAN;
    case kKindVehicle: return VEHICLE;
    case kKindBuilding: return BUILDING;
    default: return CRATE;
    }
}

// A crate's anim3 holds the tick it is due, and the stream holds the ticks still to go: due at
// 1500 with GameTick 1200 gives 300. An overdue crate gives 0 and not a negative number, since -1
// stands for a crate with no due time.
int32_t CrateRemaining(const tjednotka& c) {
    if (c.anim3 < 0) return -1;
    const int32_t left = c.anim3 - GameTick;
    return left > 0 ? left : 0;
}

// Writes what CreateFromDefinition needs before the object exists. Optional lines are left out at
// their idle value, so the defaults in the creation records and in TDefinition have to mean the
// same as a missing line.
void WriteDefinition(const tjednotka& o) {
    WriteKw(DEFINITION);
    SaveIndent();
    if (!o.ident.empty()) WriteStr(IDENT, o.ident);
    // An object in action 59 goes out as unplaced even when its flag is set, so that creation does
    // not put it on the map. ReadGameState raises the flag again when it meets that action.
    if (o.placed == 0 || o.activity == 59) WriteKw(UNPLACED);
    // Written here because CreateHuman is told about it, and once more in the game state, where
    // reading it sets the object's own flag.
    if (o.dead_unit != 0) WriteKw(DEADUNIT);
    WriteInts(POS, {o.x, o.y, o.dir});
    WriteKwInt(SIDE, o.side);
    WriteKwInt(NATION, o.nation);
    WriteKwInt(HP, o.life);
    if (const tclovek* h = AsHuman(&o)) {
        WriteKw(HUMAN);
        WriteStr(NAME, h->name);
        WriteKwInt(SEX, h->sex);
        WriteInts(ATTR, {h->attr[0], h->attr[1]});
        WriteKwInt(CLASS, h->class_);
        if (h->importance > 0) WriteKwInt(IMPORTANCE, h->importance);
        // This line is where the reader takes the face number from. The FACE line below carries it
        // as well, but its value is dropped on reading.
        if (h->gallery == 1) {
            SaveWriteKeyword(GALERY);
            SaveWriteString(h->gallery_name);
            SaveWriteInt(h->face);
            SaveNewLine();
        }
        // Without this line the reader falls back to the current mission. A zero still survives,
        // because the added record carries the field too and is applied after creation.
        if (h->last_mission != 0) WriteKwInt(LAST_MISSION, h->last_mission);
        WriteInts(BSKILLS, {h->base_skill[0], h->base_skill[1], h->base_skill[2], h->base_skill[3]});
        WriteKwInts(EXPERIENCES, h->experience, 4);
        WriteInts(COLORS, {h->colour1, h->colour2});
        WriteStr(COLOR_CODE, h->colour_code);
        WriteKwInt(FACE, h->face);
        if (h->aggressivity != 0) WriteKwInt(AGGRESSIVITY, h->aggressivity);
        // The single character travels as a string of length one, from which the reader takes the
        // first character back.
        if (h->speaker != 0) WriteStr(SPEAKER, std::string(1, h->speaker));
        if (h->voice != 0) WriteKwInt(VOICE, h->voice);
        if (h->crawl != 0) WriteKw(CRAWL);
        WriteKwInt(RANDOM_SEED, h->face_seed);
    } else if (const tvehicle* v = AsVehicle(&o)) {
        WriteKw(VEHICLE);
        WriteKwInt(CHASSIS, v->chassis);
        WriteInts(COMBINATION, {v->engine, v->control, v->weapon});
    } else if (const tbuilding* b = AsBuilding(&o)) {
        WriteKw(BUILDING);
        WriteKwInt(TYPE, b->btype);
        WriteKwInt(LEVEL, b->level);
        WriteKwInt(BASE, b->base);
        // A laboratory's wings go as their classes, which creation turns
        // back into the nation's kinds.
        if (b->has_extensions != 0) WriteInts(PARAMS, {RuleBuildingClass(b->addon1), RuleBuildingClass(b->addon2)});
    } else {
        WriteKw(CRATE);
        // A crate keeps its amount in anim2. Its due time goes as the remaining ticks, so that it
        // can be counted again from the clock of the game that reads it.
        WriteInts(SIZE, {o.anim2, CrateRemaining(o)});
        WriteKwInt(CRATE_TYPE, o.crate_type);
    }
    SaveUnindent();
    WriteKw(END_OF_DEFINITION);
}

// The orders go out from head to tail. PARAMS and PATROL lines carry no index: they belong to the
// TASK line before them, so they must directly follow it.
void WriteOrders(const tjednotka& o) {
    WriteKw(TASKS);
    SaveIndent();
    for (const torder* t = o.orders; t != nullptr; t = t->next) {
        SaveWriteKeyword(TASK);
        // A zero code is written as a blank, which avoids a string holding a null character. It
        // comes back as a blank, not as zero.
        SaveWriteString(std::string(1, t->code != 0 ? t->code : ' '));
        SaveWriteInt(t->p1);
        SaveWriteInt(t->p2);
        SaveWriteInt(t->p3);
        SaveNewLine();
        if (t->p4 != 0 || t->p5 != 0) WriteInts(PARAMS, {t->p4, t->p5});
        if (t->repeat != 0) {
            SaveWriteKeyword(PATROL);
            SaveWriteBool(true);
            SaveNewLine();
        }
    }
    SaveUnindent();
    WriteKw(END_OF_TASKS);
}

// Picks the action codes whose three parameters get a line of their own. For the others the
// parameters travel in the added record alone.
bool ActionHasParams(int32_t a) { return a == 18 || a == 45 || a == 46 || a == 54 || a == 55; }

// The part of the state shared by people, vehicles and buildings; crates skip it. Pointers go out
// as object numbers, and a null pointer is mostly expressed by leaving its line out, so the slot
// then keeps what creation put there.
void WriteCommonState(const tjednotka& o) {
    SaveWriteKeyword(ACTION);
    SaveWriteInt(o.activity);
    SaveWriteBool(o.act_flag != 0);
    SaveWriteInt(o.act_duration);
    SaveWriteInt(o.act_progress);
    SaveNewLine();
    if (ActionHasParams(o.activity)) WriteInts(ACTION_PARAMS, {o.act_p1, o.act_p2, o.act_p3});
    if (o.action_target != nullptr) WriteKwInt(ACTION_PARAMS2, o.action_target->number);
    SaveWriteKeyword(MOVE);
    SaveWriteInt(o.move_x);
    SaveWriteInt(o.move_y);
    SaveWriteInt(o.move_dir);
    SaveWriteInt(o.move_b);
    SaveWriteBool(o.move_flag != 0);
    SaveNewLine();
    SaveWriteKeyword(UNITMODE);
    SaveWriteBool(o.unitmode != 0);
    SaveWriteInt(o.goal_x);
    SaveWriteInt(o.goal_y);
    SaveNewLine();
    WriteInts(STATE, {o.state, o.nervousness});
    WriteInts(WEAPON_LOADING, {o.load1, o.load2});
    SaveWriteKeyword(ATTACK);
    SaveWriteInt(o.attack1);
    SaveWriteInt(o.aim_dir);
    SaveWriteBool(o.attack_flag != 0);
    SaveWriteInt(o.attack_value);
    SaveNewLine();
    if (o.nostop != 0) WriteKwInt(NOSTOP, o.nostop);
    WriteOrders(o);
    SaveWriteKeyword(PLAN);
    SaveWriteInt(o.plan);
    SaveWriteBool(o.plan_flag != 0);
    SaveNewLine();
    if (o.remember1 != 0 || o.remember2 != 0) WriteInts(REMEMBER, {o.remember1, o.remember2});
    if (o.request != nullptr) {
        const tmakeway& r = *o.request;
        SaveWriteKeyword(REQUEST);
        SaveWriteInt(r.length);
        // A link of some length has one point more than that: length 3 writes four pairs, indexes
        // 0 to 3. The cap keeps the loop inside the path when the length reaches kUnitLinkPath.
        const int32_t n = r.length < kUnitLinkPath ? r.length + 1 : kUnitLinkPath;
        for (int32_t i = 0; i < n; ++i) {
            SaveWriteInt(r.path[i][0]);
            SaveWriteInt(r.path[i][1]);
        }
        SaveNewLine();
    }
    // A request has no number of its own, so it is named by the object that made it. The reader
    // notes the pair and leaves the link for later, because the requester may not have been read
    // yet.
    if (o.serve_request != nullptr) WriteKwInt(SERVE_FOR, RefNumber(o.serve_request->requester));
    if (o.transport != nullptr) WriteKwInt(TRANSPORT, o.transport->number);
    WriteInts(ANIM_STATES, {o.anim1, o.anim2, o.anim3, o.anim4});
    WriteKwInt(WENNA_FLAG, o.wenna_flag);
    WriteKwInt(DYING, o.dying);
    WriteInts(SELECTION, {o.sel_value, o.selected, o.sel_a, o.sel_b});
    WriteInts(DRAW, {o.draw_a, o.draw_b, o.draw_c});
    WriteInts(FROM_TO_POS, {o.from_x, o.from_y, o.from_b, o.to_x, o.to_y, o.to_b});
    WriteKwInts(FROM_TO_XY, o.screen_path, 4);
    WriteKwInt(LAST_ACTION, o.last_action);
    if (o.mc_task != 0) WriteKwInt(MC_COMMANDS, o.mc_task);
    if (o.expire_value != 0) WriteKwInt(EXPIRE_STOPS_TO_ATTACK, o.expire_value);
    // The leading 3 says how many values follow, which lets the reader also accept a line with
    // two. The line is left out when the three fields hold -1, 0 and -1.
    if (o.last_attacker != -1 || o.last_hit_tick != 0 || o.last_attacker_side != -1)
        WriteInts(HIT, {3, o.last_attacker, o.last_hit_tick, o.last_attacker_side});
    if (o.sortnum != 0) WriteKwInt(SORTNUM, o.sortnum);
    if (o.dead_unit != 0) WriteKw(DEADUNIT);
    // An entry of -1 counts as empty. One used entry makes the whole array go out, empty ones
    // included, because the values are matched to their slots by position.
    bool unsuitable = false;
    for (int16_t u : o.unsuitable) unsuitable = unsuitable || u != -1;
    if (unsuitable) {
        SaveWriteKeyword(UNSUITABLE);
        for (int16_t u : o.unsuitable) SaveWriteInt(u);
        SaveNewLine();
    }
}

void WriteHumanState(const tclovek& h) {
    // A negative first limit suppresses the line. The four values are still kept, as the added
    // record carries them whatever they are.
    if (h.limits[0] >= 0) WriteKwInts(LIMITS, h.limits, 4);
    if (h.inside != nullptr) WriteKwInt(INSIDE, h.inside->number);
    SaveWriteKeyword(ANIM_LEGS);
    SaveWriteBool(h.legs != 0);
    SaveNewLine();
    if (h.task_delay != 0) WriteKwInt(TASKDELAY, h.task_delay);
    if (h.remote_count != 0) WriteKwInt(REMOTECOUNT, h.remote_count);
    if (h.tamer != nullptr) WriteKwInt(TAMER, h.tamer->number);
    if (h.active_attack != 0) WriteKwInt(ACTIVE_ATTACK, h.active_attack);
    // The order 3, 4, 2, 1 is the order of the stream, and ReadGameState fills the fields in the
    // same one. Changing it on one side would swap values without any error.
    if (RuleClassType(h.class_) == 6) WriteInts(APEMAN_PARAMS, {h.ape3, h.ape4, h.ape2, h.ape1});
    if (h.charge != 0) WriteKwInt(CHARGE, h.charge);
    // A person's line holds the amount and then the kind, while a vehicle's holds the kind and
    // then the amount. The reader tells them apart by the object it is filling.
    if (h.cargo_amount > 0) WriteInts(CARGO, {h.cargo_amount, h.cargo_kind});
    // The leading 4 is the number of values behind it. One nonzero field is enough to write all
    // four, since they are told apart by position.
    if (h.new_class != 0 || h.target_lying != 0 || h.gait != 0 || h.stun_time != 0)
        WriteInts(OTHER, {4, h.new_class, h.target_lying, h.gait, h.stun_time});
}

void WriteVehicleState(const tvehicle& v) {
    if (v.engine != 3) {
        SaveWriteKeyword(NEW_FUEL);
        SaveWriteInt(v.fuel);
        SaveWriteBool(v.out_of_fuel != 0);
        SaveNewLine();
    }
    // A lock more than 100 ticks ahead is reduced to a yes: at GameTick 1000 a lock of 1101 counts
    // and one of 1100 does not. The exact tick goes in the added record.
    const bool timer = v.entry_lock > GameTick + 100;
    // The line is also written for a vehicle without a driver while the lock runs, because the
    // lock's flag has no other line.
    if (v.driver != nullptr || timer) {
        SaveWriteKeyword(IS_DRIVER);
        SaveWriteInt(RefNumber(v.driver));
        SaveWriteBool(timer);
        SaveNewLine();
    }
    if (v.controller != nullptr) WriteKwInt(IS_REMOTE_DRIVER, v.controller->number);
    WriteKwInt(WEAPON_DEST_DIR, v.aim_goal);
    const std::array<int32_t, 3> smoke = StreamHooks().GetSmokeIntensity(&v);
    WriteKwInts(SMOKE_INTENSITY, smoke.data(), 3);
    const std::vector<TStreamSmokeElement> ring = StreamHooks().GetSmokeRing(&v);
    SaveWriteKeyword(SMOKE_ELEMENTS);
    SaveWriteInt(static_cast<int32_t>(ring.size()));
    for (const TStreamSmokeElement& e : ring) {
        SaveWriteInt(e.life);
        // An element whose life is zero or less consists of that number alone. ReadSmokeRing makes
        // the same test, and the two must agree or the values behind would be read as something
        // else.
        if (e.life > 0)
            for (int32_t x : e.values) SaveWriteInt(x);
    }
    SaveNewLine();
    SaveWriteKeyword(ANIM);
    SaveWriteInt(v.anim_value);
    SaveWriteBool(v.anim_flag != 0);
    SaveNewLine();
    WriteInts(LEAN, {v.lean[0], v.lean[1], v.lean[2]});
    // Cargo kinds count from 1 in the stream and from 0 in the array, so k = 1 is cargo[0]. A kind
    // with nothing loaded gets no line.
    for (int32_t k = 1; k <= 4; ++k)
        if (v.cargo[k - 1] > 0) WriteInts(CARGO, {k, v.cargo[k - 1]});
    if (v.vtype == 2) {
        SaveWriteKeyword(COPY);
        SaveWriteInt(9);
        // Empty slots are written too, since the position in the line is what tells the reader
        // which part a number belongs to.
        for (const tjednotka* p : v.parts) SaveWriteInt(RefNumber(p));
        SaveNewLine();
    }
    // The count of 4 covers three plain values and one object number. That number goes back into
    // parts[0], the slot that the COPY line also starts with.
    if (v.chassis == 26) WriteInts(SPECS, {4, v.specs[0], v.specs[1], v.specs[2], RefNumber(v.parts[0])});
    if (v.close_search != 0) WriteKw(TREE);
}

void WriteBuildingState(const tbuilding& b) {
    const int32_t cls = KindClass(&b);
    if (b.mason != nullptr) WriteKwInt(IS_MASON, b.mason->number);
    if (b.occupant_count > 0) {
        SaveWriteKeyword(IS_INSIDE);
        SaveWriteInt(b.occupant_count);
        for (int32_t i = 0; i < b.occupant_count; ++i) SaveWriteInt(RefNumber(b.occupants[i]));
        SaveNewLine();
    }
    if (b.turret_weapon != 0) WriteKwInt(TURRET_WEAPON, b.turret_weapon);
    if (!b.advantage.empty()) WriteStr(ADVANTAGE, b.advantage);
    const int32_t a = b.activity;
    // The four construct values go out just for classes 2 and 3, and there only during one of
    // these four activities. Otherwise the line is missing and the reader leaves the array as
    // creation made it.
    if ((cls == 2 || cls == 3) && (a == 23 || a == 24 || a == 29 || a == 30)) WriteKwInts(CONSTRUCT, b.construct, 4);
    if (cls >= 6 && cls <= 8) WriteKwInt(RESEARCH, b.research);
    if (cls == 34) WriteInts(TELEPORT_EXIT, {b.teleport_x, b.teleport_y});
    if (a == 29) WriteKwInt(SUSPEND, b.suspend);
    if (cls == 2 || cls == 3 || cls == 32 || cls == 33) WriteKwInts(USER_INTERFACE, b.ui_values, 4);
    if (b.dismantle != 0) {
        // The flag is true whenever the line exists, and the reader treats a false one as an
        // error. It has to be written all the same, as the reader expects it before the two
        // numbers.
        SaveWriteKeyword(DISMANTLE);
        SaveWriteBool(true);
        SaveWriteInt(b.dismantle);
        SaveWriteInt(b.dismantle_life);
        SaveNewLine();
    }
}

// A crate's state is its crater values and the added record. For the other kinds the common lines
// come first and then those of the kind.
void WriteGameState(tjednotka& o) {
    WriteKw(GAME_STATE);
    if (o.crater1 != 0 || o.crater2 != 0) WriteInts(CRATERS, {2, o.crater1, o.crater2});
    SaveIndent();
    if (o.kind != kKindCrate) {
        WriteCommonState(o);
        if (const tclovek* h = AsHuman(&o)) WriteHumanState(*h);
        else if (const tvehicle* v = AsVehicle(&o)) WriteVehicleState(*v);
        else if (const tbuilding* b = AsBuilding(&o)) WriteBuildingState(*b);
    }
    // This has to stay the last entry of the state. The added record repeats several fields that
    // have lines of their own, and the values read last are the ones that remain.
    WriteExtras(o);
    SaveUnindent();
    WriteKw(END_OF_GAME_STATE);
}

// The kind goes out ahead of the definition because the reader needs it first: it decides which
// creation record is filled and which lines are allowed.
void WriteObject(tjednotka& o) {
    WriteKwInt(UNIT, o.number);
    SaveIndent();
    WriteKw(KindKeyword(o.kind));
    WriteDefinition(o);
    WriteGameState(o);
    SaveUnindent();
}

// ---- Reading ----

// Everything DEFINITION can hold, for any kind.
struct TDefinition {
    // Must be set before ReadDefinition is called. Head and RequireKind go by it, and of the four
    // creation records below just the one it selects is used.
    int32_t kind = 0;
    thumancreate human;
    tvehiclecreate vehicle;
    tbuildingcreate building;
    tcratecreate crate;
    bool unplaced = false, dead = false;
    std::string name, colour_code;
    // The two values of -1 mean not given, which zero could not express: a remaining time of 0 is
    // a crate due now, and mission 0 is a number the stream can hold.
    int32_t crate_amount = 0, crate_remaining = -1, voice = 0, last_mission = -1, aggressivity = 0;
    int32_t colours[2] = {}, experience[4] = {};
    bool skills_old = false;
};

// Gives access to the part the four creation records share, so number, owner, position and life
// can be read without asking for the kind at each line.
tcreateparams& Head(TDefinition& d) {
    switch (d.kind) {
    case kKindHuman: return d.human;
    case kKindVehicle: return d.vehicle;
    case kKindBuilding: return d.building;
    default: return d.crate;
    }
}

// Refuses a line that belongs to another kind. Without it, a value would go into a creation record
// that is not used and be lost silently.
void RequireKind(const TDefinition& d, int32_t kind, uint8_t k) {
    if (d.kind != kind) RaiseUnexpectedKeyword(k);
}

// The lines may come in any order, and a missing one leaves its default. The number has been
// checked against the object range by ReadOneObject, which the cast to 16 bits relies on.
void ReadDefinition(TDefinition& d, int32_t number) {
    tcreateparams& p = Head(d);
    p.number = static_cast<int16_t>(number);
    // On the map is the default, and the UNPLACED line is noted in the definition instead of here.
    // CreateFromDefinition combines the two, differently for each kind.
    p.placed = 1;
    for (;;) {
        const uint8_t k = NextKeyword();
        switch (k) {
        case END_OF_DEFINITION: return;
        // The kind is repeated inside the definition and has to match the one in front of it.
        case HUMAN: case VEHICLE: case BUILDING: case CRATE:
            if (k != KindKeyword(d.kind)) RaiseUnexpectedKeyword(k);
            break;
        case IDENT: {
            p.ident = LoadReadString();
            // Too long an identifier stops the load. It is not shortened, unlike the colour code
            // and a building's advantage text, which are cut to their length.
            if (p.ident.size() > 12) RaiseSaveError("Identifier longer than 12 characters");
            break;
        }
        case UNPLACED: d.unplaced = true; break;
        case DEADUNIT: d.dead = true; break;
        case POS: {
            p.x = LoadReadInt();
            p.y = LoadReadInt();
            const int32_t dir = LoadReadInt();
            // A direction outside the six sides of a hex becomes 0 and is no error, so 7 is read
            // as 0.
            p.dir = dir >= 0 && dir <= 5 ? dir : 0;
            break;
        }
        case SIDE: p.side = ReadIntIn(0, kSides - 1, "Side"); break;
        case NATION: p.nation = ReadByteValue("Nation"); break;
        case HP: p.life = ReadIntIn(0, 1000, "Life"); break;
        // Humans.
        case NAME: RequireKind(d, kKindHuman, k); d.name = LoadReadString(); break;
        case SEX: RequireKind(d, kKindHuman, k); d.human.sex = ReadByteValue("Sex"); break;
        case ATTR:
            RequireKind(d, kKindHuman, k);
            for (int32_t& a : d.human.attr) a = ReadIntIn(-32768, 32767, "Attribute");
            break;
        case CLASS: RequireKind(d, kKindHuman, k); d.human.class_ = ReadByteValue("Class"); break;
        case IMPORTANCE: RequireKind(d, kKindHuman, k); d.human.importance = ReadByteValue("Importance"); break;
        case GALERY:
            RequireKind(d, kKindHuman, k);
            d.human.gallery = 1;
            d.human.gallery_name = LoadReadString();
            d.human.face = LoadReadInt();
            break;
        case LAST_MISSION: RequireKind(d, kKindHuman, k); d.last_mission = ReadByteValue("Mission"); break;
        case BSKILLS:
            RequireKind(d, kKindHuman, k);
            for (int32_t& s : d.human.base_skill) s = ReadIntIn(0, 255, "Skill");
            break;
        case EXPERIENCES:
            RequireKind(d, kKindHuman, k);
            for (int32_t& e : d.experience) e = LoadReadInt();
            break;
        // The other form of a person's skills: it fills the same values as EXPERIENCES and also
        // clears the base skills, so a BSKILLS line read before it has no effect.
        case SKILLS:
            RequireKind(d, kKindHuman, k);
            for (int32_t& e : d.experience) e = LoadReadInt();
            for (int32_t& s : d.human.base_skill) s = 0;
            d.skills_old = true;
            break;
        case COLORS:
            RequireKind(d, kKindHuman, k);
            d.colours[0] = LoadReadInt();
            d.colours[1] = LoadReadInt();
            break;
        case COLOR_CODE: RequireKind(d, kKindHuman, k); d.colour_code = LoadReadString().substr(0, 8); break;
        // The number is read to get past it and then dropped. A face given by a GALERY line
        // therefore stays, whichever of the two lines comes first.
        case FACE: RequireKind(d, kKindHuman, k); LoadReadInt(); break;
        case AGGRESSIVITY: RequireKind(d, kKindHuman, k); d.aggressivity = ReadIntIn(-50, 50, "Aggressivity"); break;
        case SPEAKER: {
            RequireKind(d, kKindHuman, k);
            const std::string s = LoadReadString();
            d.human.speaker = s.empty() ? '@' : s[0];
            break;
        }
        case VOICE: RequireKind(d, kKindHuman, k); d.voice = ReadByteValue("Voice"); break;
        case CRAWL: RequireKind(d, kKindHuman, k); d.human.crawl = 1; break;
        case RANDOM_SEED: RequireKind(d, kKindHuman, k); d.human.face_seed = LoadReadInt(); break;
        // Vehicles.
        case CHASSIS: RequireKind(d, kKindVehicle, k); d.vehicle.chassis = ReadByteValue("Chassis"); break;
        case COMBINATION:
            RequireKind(d, kKindVehicle, k);
            d.vehicle.engine = ReadByteValue("Engine");
            d.vehicle.control = ReadByteValue("Control");
            d.vehicle.weapon = ReadByteValue("Weapon");
            break;
        // Buildings.
        case TYPE: RequireKind(d, kKindBuilding, k); d.building.kind = ReadIntIn(1, MaxBuildings, "Building kind"); break;
        case LEVEL: RequireKind(d, kKindBuilding, k); d.building.level = ReadByteValue("Level"); break;
        case BASE: RequireKind(d, kKindBuilding, k); d.building.base = static_cast<int16_t>(ReadIntIn(0, kMaxBases, "Base")); break;
        case PARAMS:
            RequireKind(d, kKindBuilding, k);
            d.building.addon1 = ReadByteValue("Building value");
            d.building.addon2 = ReadByteValue("Building value");
            break;
        // Crates.
        case SIZE:
            RequireKind(d, kKindCrate, k);
            d.crate_amount = LoadReadInt();
            d.crate_remaining = LoadReadInt();
            break;
        case CRATE_TYPE: RequireKind(d, kKindCrate, k); d.crate.crate_type = ReadByteValue("Crate kind"); break;
        // An unknown keyword ends the load. It cannot be skipped, because nothing in the stream
        // tells how many values belong to it.
        default: RaiseUnexpectedKeyword(k);
        }
    }
}

// Creates the object the definition describes; nil when it cannot stand there.
pjednotka CreateFromDefinition(TDefinition& d) {
    // What stands on the map stands on a hex of it.
    if (!d.unplaced && HexAt(Head(d).x, Head(d).y) == nullptr) return nullptr;
    // In the cases below a null result means that the object is left out and the load goes on.
    // ReadObjectState then still reads the state that follows, so that the next object is found.
    switch (d.kind) {
    case kKindHuman: {
        thumancreate& p = d.human;
        // Humans go on the map after every object is read (the post-read pass).
        p.placed = 0;
        p.name = d.name;
        p.experience_given = 1;
        for (int32_t i = 0; i < 4; ++i) p.skill_values[i] = d.experience[i];
        p.aggressivity = d.aggressivity;
        // A person without a LAST_MISSION line counts as coming from the current mission.
        p.last_mission = static_cast<uint8_t>(d.last_mission >= 0 ? d.last_mission : ObjMapHooks().CurrentMission());
        if (!CanPlaceHuman(p)) return nullptr;
        // Who is inside what is known by object number only, and comes with the INSIDE line of the
        // game state.
        p.inside = nullptr;
        tclovek* h = CreateHuman(p, d.dead);
        if (h == nullptr) return nullptr;
        // The flag is raised although the person was created off the map. It tells the later pass
        // who belongs there, while an unplaced one stays at 0.
        h->placed = d.unplaced ? 0 : 1;
        h->name = d.name;
        h->colour1 = d.colours[0];
        h->colour2 = d.colours[1];
        h->colour_code = d.colour_code;
        // The creation dressed the person in its face's colours: the palettes
        // follow the stream's, as the game that wrote it drew them.
        ObjMapHooks().LoadObjectSprites(h);
        h->last_mission = p.last_mission;
        // Zero stands for a missing line here, and the voice that creation chose is kept.
        if (d.voice != 0) h->voice = static_cast<uint8_t>(d.voice);
        for (int32_t i = 0; i < 4; ++i) h->experience[i] = d.experience[i];
        return h;
    }
    case kKindVehicle: {
        tvehiclecreate& p = d.vehicle;
        p.placed = d.unplaced ? 0 : 1;
        if (CanPlaceVehicle(p)) {
            p.driver = nullptr;
            return CreateVehicle(p);
        }
        // A vehicle of a saved game stood where the game had put it: the
        // placement of scripts and jumps asks only that it fits its own
        // hexes, so one beside a tree or a boulder fails the creation check
        // above and would be lost at every load. It stands again where it
        // fits by that placement's test.
        if (!Ctx().savedGame || d.unplaced) return nullptr;
        // The second attempt builds the vehicle off the map, because the looser test needs a
        // finished object to work on. It is then put on the map by hand.
        p.placed = 0;
        if (!CanPlaceVehicle(p)) return nullptr;
        p.driver = nullptr;
        pjednotka v = CreateVehicle(p);
        if (v == nullptr) return nullptr;
        // The vehicle already exists at this point, so a failed test has to remove it again before
        // null is returned.
        if (!CanPlaceUnit(v)) {
            RemoveAndFreeObject(v);
            return nullptr;
        }
        v->placed = 1;
        PlaceUnitOnMap(v, true);
        return v;
    }
    // The correction for older maps turns kind 13 into 11 and kind 46 into 44. It asks for class
    // 22 as well, so a table that uses these numbers for another class is left as it is, and it
    // must come before the placement test, which looks at the kind.
    case kKindBuilding: {
        tbuildingcreate& p = d.building;
        p.placed = d.unplaced ? 0 : 1;
        // Older maps number two kinds of class 22 two higher.
        if ((p.kind == 13 || p.kind == 46) && tdefbuildings.buildings[p.kind].building_class == 22) p.kind -= 2;
        int32_t code = 0;
        if (!CanPlaceBuilding(p, false, code, false)) return nullptr;
        return CreateBuilding(p);
    }
    // The limit lies between 59 and 60 remaining ticks: with 60 the crate is made without a
    // placement test, with 59 or less it needs one. A crate without a due time has -1 and is
    // tested too.
    default: {
        tcratecreate& p = d.crate;
        p.amount = d.crate_amount;
        p.delayed = 0;
        // A crate still to fall is made wherever it was; one about to be
        // taken only where a crate may stand.
        if (d.crate_remaining <= 59 && !CanPlaceCrate(p)) return nullptr;
        tcrate* c = CreateCrate(p);
        if (c == nullptr) return nullptr;
        // Reverses CrateRemaining: in a saved game 300 remaining at GameTick 1200 gives 1500
        // again, which matches the old due tick only if the clock has been restored by then.
        // Outside a saved game the number is stored as it stands.
        if (d.crate_remaining < 0) c->anim3 = -1;
        else c->anim3 = Ctx().savedGame ? GameTick + d.crate_remaining : d.crate_remaining;
        // The crate was created as placed, so an unplaced one is taken off the map again
        // afterwards.
        if (d.unplaced && c->placed != 0) {
            RemoveUnitFromMap(c, false);
            c->placed = 0;
        }
        return c;
    }
    }
}

// The orders are appended behind those the object may already have from its creation. The tail
// points at the link to fill, so an empty list needs no special case.
void ReadOrders(tjednotka& o) {
    torder** tail = &o.orders;
    while (*tail != nullptr) tail = &(*tail)->next;
    // The order that a PARAMS or PATROL line refers to. It is null until the first TASK of this
    // block, and such a line is refused then, even if the object already had orders.
    torder* last = nullptr;
    int32_t count = 0;
    for (;;) {
        const uint8_t k = NextKeyword();
        switch (k) {
        case END_OF_TASKS: return;
        case TASK: {
            // Limits the orders of one object, so a damaged stream cannot fill the memory: the
            // thousandth is accepted, the next one stops the load.
            if (++count > 1000) RaiseSaveError("Too many orders");
            const std::string code = LoadReadString();
            // Held here until it is read whole: a damaged stream raises
            // before the order is linked.
            auto t = std::make_unique<torder>();
            t->code = code.empty() ? ' ' : code[0];
            t->p1 = LoadReadInt();
            t->p2 = LoadReadInt();
            t->p3 = LoadReadInt();
            // From here the object's list owns the order. The values that may still follow on
            // other lines are filled in while it is already linked.
            last = t.release();
            *tail = last;
            tail = &last->next;
            break;
        }
        case PARAMS:
            if (last == nullptr) RaiseUnexpectedKeyword(k);
            last->p4 = LoadReadInt();
            last->p5 = LoadReadInt();
            break;
        case PATROL:
            if (last == nullptr) RaiseUnexpectedKeyword(k);
            last->repeat = LoadReadBool() ? 1 : 0;
            break;
        default: RaiseUnexpectedKeyword(k);
        }
    }
}

// The highest length is one below the array size, because a link of that length has one point more
// and fills the path completely.
void ReadRequest(tjednotka& o) {
    const int32_t length = ReadIntIn(0, kUnitLinkPath - 1, "Link length");
    // Held here until its path is read whole, as an order is.
    auto r = std::make_unique<tmakeway>();
    // This pointer back to the object is what WriteCommonState follows when it names a request by
    // its requester.
    r->requester = &o;
    r->length = static_cast<uint8_t>(length);
    for (int32_t i = 0; i <= length; ++i) {
        r->path[i][0] = LoadReadInt();
        r->path[i][1] = LoadReadInt();
    }
    // A request the object already has is kept and moves behind the new one.
    r->next = o.request;
    o.request = r.release();
}

void ReadSmokeRing(tvehicle* v) {
    const int32_t n = ReadCount(15, "Smoke ring count");
    std::vector<TStreamSmokeElement> ring(static_cast<size_t>(n));
    for (TStreamSmokeElement& e : ring) {
        e.life = LoadReadInt();
        if (e.life > 0)
            for (int32_t& x : e.values) x = LoadReadInt();
    }
    // The elements are read in both cases to keep the stream in step. For a scratch record they
    // are not passed on, as that record is freed right after its state is read.
    if (!Ctx().discard) StreamHooks().SetSmokeRing(v, ring);
}

// The lines may come in any order, and a missing one mostly leaves what creation set. Lines of
// another kind are refused, so the three pointers above the loop decide what is allowed. For a
// field that occurs on two lines, the later line wins.
void ReadGameState(tjednotka& o) {
    tclovek* h = AsHuman(&o);
    tvehicle* v = AsVehicle(&o);
    tbuilding* b = AsBuilding(&o);
    const auto need = [](bool ok, uint8_t k) {
        if (!ok) RaiseUnexpectedKeyword(k);
    };
    // The IS_DRIVER line sets the lock just when its flag is true, so the value from creation has
    // to be cleared beforehand.
    if (v != nullptr) v->entry_lock = 0;
    // CRATERS is written whenever either value is set.
    o.crater1 = o.crater2 = 0;
    for (;;) {
        const uint8_t k = NextKeyword();
        switch (k) {
        case END_OF_GAME_STATE: return;
        case CRATERS:
            if (LoadReadInt() != 2) CountError("Load crate(rs) error.");
            o.crater1 = static_cast<int8_t>(ReadIntIn(-128, 127, "Crater"));
            o.crater2 = static_cast<int8_t>(ReadIntIn(-128, 127, "Crater"));
            break;
        case ACTION:
            o.activity = LoadReadInt();
            o.act_flag = LoadReadBool() ? 1 : 0;
            o.act_duration = LoadReadInt();
            o.act_progress = LoadReadInt();
            // Such an object was written as unplaced to keep creation from putting it on the map.
            // Here it gets its flag back, without being put there.
            if (o.activity == 59) o.placed = 1;
            break;
        case ACTION_PARAMS:
            o.act_p1 = LoadReadInt();
            o.act_p2 = LoadReadInt();
            o.act_p3 = LoadReadInt();
            break;
        // The address of the slot is passed because the object behind the number may not exist
        // yet. The other references in this function work in the same way.
        case ACTION_PARAMS2: ReadRef(&o.action_target); break;
        case MOVE:
            o.move_x = LoadReadInt();
            o.move_y = LoadReadInt();
            o.move_dir = ReadByteValue("Direction");
            o.move_b = ReadByteValue("Step value");
            o.move_flag = LoadReadBool() ? 1 : 0;
            break;
        case UNITMODE:
            o.unitmode = LoadReadBool() ? 1 : 0;
            o.goal_x = LoadReadInt();
            o.goal_y = LoadReadInt();
            break;
        case STATE:
            o.state = ReadByteValue("State");
            o.nervousness = LoadReadInt();
            break;
        case WEAPON_LOADING:
            o.load1 = ReadByteValue("Loading");
            o.load2 = ReadByteValue("Loading");
            break;
        case ATTACK:
            o.attack1 = static_cast<int8_t>(ReadIntIn(-128, 127, "Attack"));
            o.aim_dir = static_cast<int8_t>(ReadIntIn(-128, 127, "Attack"));
            o.attack_flag = LoadReadBool() ? 1 : 0;
            o.attack_value = LoadReadInt();
            break;
        case NOSTOP: o.nostop = LoadReadInt(); break;
        case TASKS: ReadOrders(o); break;
        case PLAN:
            o.plan = LoadReadInt();
            o.plan_flag = LoadReadBool() ? 1 : 0;
            break;
        case REMEMBER:
            o.remember1 = LoadReadInt();
            o.remember2 = LoadReadInt();
            break;
        case REQUEST: ReadRequest(o); break;
        case SERVE_FOR: {
            const int32_t head = LoadReadInt();
            // The list keeps the object's address until the requests are linked, so a scratch
            // record must not get into it.
            if (!Ctx().discard) Ctx().serving.push_back({&o, head});
            break;
        }
        case TRANSPORT: ReadRef(&o.transport); break;
        case ANIM_STATES:
            o.anim1 = LoadReadInt();
            o.anim2 = LoadReadInt();
            o.anim3 = LoadReadInt();
            o.anim4 = LoadReadInt();
            break;
        case WENNA_FLAG: o.wenna_flag = ReadByteValue("Flag"); break;
        case DYING: o.dying = LoadReadInt(); break;
        case SELECTION:
            o.sel_value = LoadReadInt();
            o.selected = ReadByteValue("Selection");
            o.sel_a = static_cast<int16_t>(ReadIntIn(-32768, 32767, "Selection"));
            o.sel_b = static_cast<int16_t>(ReadIntIn(-32768, 32767, "Selection"));
            break;
        case DRAW:
            o.draw_a = LoadReadInt();
            o.draw_b = LoadReadInt();
            o.draw_c = ReadByteValue("Drawing value");
            break;
        case FROM_TO_POS:
            o.from_x = static_cast<int16_t>(ReadIntIn(-32768, 32767, "Position"));
            o.from_y = static_cast<int16_t>(ReadIntIn(-32768, 32767, "Position"));
            o.from_b = ReadByteValue("Step value");
            o.to_x = static_cast<int16_t>(ReadIntIn(-32768, 32767, "Position"));
            o.to_y = static_cast<int16_t>(ReadIntIn(-32768, 32767, "Position"));
            o.to_b = ReadByteValue("Step value");
            break;
        case FROM_TO_XY:
            for (int32_t& x : o.screen_path) x = LoadReadInt();
            break;
        case LAST_ACTION: o.last_action = ReadByteValue("Action"); break;
        case MC_COMMANDS: o.mc_task = LoadReadInt(); break;
        // The value is read and dropped, as there is no field for it. Leaving it unread would make
        // it the next thing taken for a keyword.
        case POOL: LoadReadInt(); break;
        case EXPIRE_STOPS_TO_ATTACK: o.expire_value = LoadReadInt(); break;
        case HIT: {
            const int32_t n = LoadReadInt();
            if (n != 2 && n != 3) CountError("Load hits error.");
            o.last_attacker = LoadReadInt();
            o.last_hit_tick = LoadReadInt();
            // The form with two values has no side, and the field then keeps what it had.
            if (n == 3) o.last_attacker_side = static_cast<int8_t>(ReadIntIn(-128, 127, "Side"));
            break;
        }
        case SORTNUM: o.sortnum = LoadReadInt(); break;
        case DEADUNIT: o.dead_unit = 1; break;
        case UNSUITABLE:
            for (int16_t& u : o.unsuitable) u = static_cast<int16_t>(ReadIntIn(-32768, 32767, "Value"));
            break;
        case ANIM_BODY:
            for (int32_t i = 0; i < 4; ++i) LoadReadInt();
            break;
        case BLOOD:
            LoadReadInt();
            LoadReadInt();
            break;
        case ACTIVE:
        case BUILDRETRIES: LoadReadInt(); break;
        // The record overwrites fields that have lines of their own, so those lines have to come
        // before it.
        case LOADED: ReadExtras(o); break;
        // Humans.
        case LIMITS:
            need(h != nullptr, k);
            for (int32_t& l : h->limits) l = LoadReadInt();
            break;
        case INSIDE: need(h != nullptr, k); ReadRef(&h->inside); break;
        case ANIM_LEGS: need(h != nullptr, k); h->legs = LoadReadBool() ? 1 : 0; break;
        case TASKDELAY: need(h != nullptr, k); h->task_delay = LoadReadInt(); break;
        case REMOTECOUNT: need(h != nullptr, k); h->remote_count = ReadByteValue("Remote count"); break;
        case TAMER: need(h != nullptr, k); ReadRef(&h->tamer); break;
        case ACTIVE_ATTACK: need(h != nullptr, k); h->active_attack = LoadReadInt(); break;
        case APEMAN_PARAMS:
            need(h != nullptr, k);
            h->ape3 = LoadReadInt();
            h->ape4 = LoadReadInt();
            h->ape2 = LoadReadInt();
            h->ape1 = ReadByteValue("Animal state");
            break;
        case CHARGE: need(h != nullptr, k); h->charge = LoadReadInt(); break;
        case OTHER: {
            if (h == nullptr) CountError("Load \"other\" type error.");
            const int32_t n = LoadReadInt();
            if (n < 1 || n > 4) CountError("Load \"other\" error.");
            // Starting from zero gives the values a short line lacks: with a count of 2, the gait
            // and the stun time are set to 0 and do not keep what they had.
            int32_t values[4] = {};
            for (int32_t i = 0; i < n; ++i) values[i] = LoadReadInt();
            h->new_class = values[0];
            h->target_lying = static_cast<uint8_t>(values[1] != 0);
            h->gait = values[2];
            h->stun_time = values[3];
            break;
        }
        case CARGO:
            // One keyword with two layouts: amount and kind for a person, kind and amount for a
            // vehicle.
            need(h != nullptr || v != nullptr, k);
            if (h != nullptr) {
                h->cargo_amount = LoadReadInt();
                h->cargo_kind = LoadReadInt();
            } else {
                const int32_t kind = ReadIntIn(1, 4, "Cargo kind");
                const int32_t amount = LoadReadInt();
                // The total of every CARGO line read; a damaged stream's
                // total past the int range is refused.
                const int64_t total = int64_t{v->cargo_total} + amount;
                if (total < INT32_MIN || total > INT32_MAX)
                    RaiseSaveError("Cargo total " + std::to_string(total) + " outside " +
                                   std::to_string(INT32_MIN) + ".." + std::to_string(INT32_MAX));
                v->cargo[kind - 1] = amount;
                v->cargo_total = static_cast<int32_t>(total);
            }
            break;
        // Vehicles.
        case NEW_FUEL: {
            need(v != nullptr, k);
            v->fuel = LoadReadInt();
            v->out_of_fuel = LoadReadBool() ? 1 : 0;
            // More fuel than the vehicle can hold is cut down to the maximum, and a full vehicle
            // cannot be out of fuel: with a maximum of 1000, a value of 1200 becomes 1000 and the
            // flag is cleared.
            if (v->fuel > v->fuel_max) {
                v->fuel = v->fuel_max;
                v->out_of_fuel = 0;
            }
            break;
        }
        case FUEL:
            // Old streams hold the fuel in tenths; a value whose full amount
            // does not fit is damaged.
            need(v != nullptr, k);
            // The limits are applied before the multiplication, so the result fits the int: 85
            // becomes 850.
            v->fuel = ReadIntIn(INT32_MIN / 10, INT32_MAX / 10, "Fuel") * 10;
            break;
        case IS_DRIVER:
            need(v != nullptr, k);
            ReadRef(&v->driver);
            // The stream says just that the lock was running, so it starts again with 100 ticks,
            // counted from the clock in a saved game and from zero otherwise. An added record that
            // follows puts the exact tick back.
            if (LoadReadBool()) v->entry_lock = Ctx().savedGame ? GameTick + 100 : 100;
            break;
        case IS_REMOTE_DRIVER: need(v != nullptr, k); ReadRef(&v->controller); break;
        case WEAPON_DEST_DIR: need(v != nullptr, k); v->aim_goal = static_cast<int16_t>(ReadIntIn(-32768, 32767, "Direction")); break;
        case SMOKE_INTENSITY:
            need(v != nullptr, k);
            for (int32_t i = 0; i < 3; ++i) v->smoke_state[i] = LoadReadInt();
            break;
        case SMOKE_ELEMENTS: need(v != nullptr, k); ReadSmokeRing(v); break;
        case ANIM:
            need(v != nullptr, k);
            v->anim_value = ReadByteValue("Animation");
            v->anim_flag = LoadReadBool() ? 1 : 0;
            break;
        case LEAN:
            need(v != nullptr, k);
            for (int8_t& l : v->lean) l = static_cast<int8_t>(ReadIntIn(-128, 127, "Lean"));
            break;
        case COPY: {
            need(v != nullptr, k);
            const int32_t n = ReadCount(9, "Part count");
            for (int32_t i = 0; i < n; ++i) ReadRef(&v->parts[i]);
            break;
        }
        case SPECS: {
            need(v != nullptr, k);
            const int32_t n = LoadReadInt();
            if (n < 3 || n > 4) CountError("Load behemoth weapon error.");
            for (int8_t& s : v->specs) s = static_cast<int8_t>(ReadIntIn(-128, 127, "Weapon value"));
            // The form with three values has no part number, and parts[0] is then left alone.
            if (n == 4) ReadRef(&v->parts[0]);
            break;
        }
        case TREE: need(v != nullptr, k); v->close_search = 1; break;
        // Buildings.
        case IS_MASON: need(b != nullptr, k); ReadRef(&b->mason); break;
        case IS_INSIDE: {
            need(b != nullptr, k);
            const int32_t n = ReadCount(16, "Occupant count");
            // The count is valid at once, while the occupants are given by number and may be
            // filled in later. Until then the slots should not be relied on.
            b->occupant_count = static_cast<uint8_t>(n);
            for (int32_t i = 0; i < n; ++i) ReadRef(&b->occupants[i]);
            break;
        }
        case TURRET_WEAPON:
            need(b != nullptr, k);
            b->turret_weapon = ReadByteValue("Weapon");
            // Has to follow the assignment above, since the hook is given nothing but the
            // building. A scratch record is left out because it never becomes part of the game.
            if (!Ctx().discard) StreamHooks().PrepareTurretWeapon(b);
            break;
        case ADVANTAGE: need(b != nullptr, k); b->advantage = LoadReadString().substr(0, 9); break;
        case CONSTRUCT:
            need(b != nullptr, k);
            for (int32_t& c : b->construct) c = LoadReadInt();
            break;
        case RESEARCH: need(b != nullptr, k); b->research = ReadByteValue("Research"); break;
        case TELEPORT_EXIT:
            need(b != nullptr, k);
            b->teleport_x = LoadReadInt();
            b->teleport_y = LoadReadInt();
            break;
        case SUSPEND: need(b != nullptr, k); b->suspend = ReadByteValue("Suspend"); break;
        // These keywords stand alone: no value is read after them, and nothing is stored.
        case CANS: case OIL: case SIBERIUM: need(b != nullptr, k); break;
        case USER_INTERFACE:
            need(b != nullptr, k);
            for (int32_t& u : b->ui_values) u = LoadReadInt();
            break;
        case DISMANTLE:
            need(b != nullptr, k);
            if (!LoadReadBool()) CountError("Load dismantle error.");
            b->dismantle = ReadByteValue("Dismantle state");
            b->dismantle_life = LoadReadInt();
            break;
        default: RaiseUnexpectedKeyword(k);
        }
    }
}

int32_t ReadKind() {
    switch (const uint8_t k = NextKeyword()) {
    case HUMAN: return kKindHuman;
    case VEHICLE: return kKindVehicle;
    case BUILDING: return kKindBuilding;
    case CRATE: return kKindCrate;
    default: RaiseUnexpectedKeyword(k);
    }
}

// The object's GAME_STATE goes into the created object, or into a scratch
// record that is dropped when it could not be made.
void ReadObjectState(pjednotka o, int32_t kind) {
    // The state follows the definition whether or not the object could be created.
    ExpectKeyword(GAME_STATE);
    if (o != nullptr) {
        ReadGameState(*o);
        return;
    }
    // The state has to be read even when nobody needs it, because that is the only way to reach
    // the next object. The record has the right kind, so the same lines are accepted as for a real
    // one.
    pjednotka scratch = NewObjectRecord(kind);
    // While this is set, the readers keep nothing that would outlive the record, such as its
    // address in the serving list or its smoke ring.
    Ctx().discard = true;
    try {
        ReadGameState(*scratch);
    } catch (...) {
        // The flag belongs to the shared context, so it has to be reset on this way out as well,
        // and the record is freed before the error goes on.
        Ctx().discard = false;
        FreeObjectRecord(scratch);
        throw;
    }
    Ctx().discard = false;
    FreeObjectRecord(scratch);
}

void ReadOneObject() {
    const int32_t number = LoadReadInt();
    // Negative numbers are valid, they belong to the objects of the separate list. Zero is
    // refused.
    if (number == 0 || number < -kMaxObjects || number > kMaxObjects)
        RaiseSaveError("Object number " + std::to_string(number) + " out of range");
    // Only positive numbers are checked for being used twice. The check relies on ReadObjects
    // having emptied the table first.
    if (number > 0 && GetObjectByNumber(number) != nullptr)
        RaiseSaveError("Object number " + std::to_string(number) + " given twice");
    TDefinition d;
    d.kind = ReadKind();
    ExpectKeyword(DEFINITION);
    ReadDefinition(d, number);
    // The object is created before its state is read, because the state is written straight into
    // it. The kind is passed separately, as a null object could not tell it.
    ReadObjectState(CreateFromDefinition(d), d.kind);
}

} // namespace

void WriteObjects() {
    WriteKw(NEW_UNITS);
    SaveIndent();
    // The table may have gaps, which are skipped. Since each object carries its own number, the
    // gaps need no entry in the stream.
    for (int32_t i = 0; i < ObjectCount; ++i)
        if (ObjectTable[i] != nullptr) WriteObject(*ObjectTable[i]);
    // The separate list is newest first: written oldest first, it reads back in its order.
    std::vector<pjednotka> negatives;
    for (tnegnode* n = NegativeObjects; n != nullptr; n = n->next) negatives.push_back(n->obj);
    for (auto it = negatives.rbegin(); it != negatives.rend(); ++it) WriteObject(**it);
    SaveUnindent();
    WriteKw(END_OF_NEW_UNITS);
}

void ReadObjects() {
    // The objects go on this stream's own map: a map from before may still
    // hold the objects that are freed here.
    if (!Ctx().map_made) RaiseSaveError("SIZE expected before NEW_UNITS");
    // Frees the old objects before the first new one is read, so that their numbers are free
    // again. It comes after the map check, so a stream that fails that check leaves the table as
    // it was.
    ClearObjectTable();
    for (;;) {
        const uint8_t k = NextKeyword();
        if (k == END_OF_NEW_UNITS) return;
        if (k != UNIT) RaiseUnexpectedKeyword(k);
        ReadOneObject();
    }
}

} // namespace korv::session::stream
