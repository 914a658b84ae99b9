// The sections whose records live above the session: objectives, fog
// objects, the effect tables, the interface state and the debriefing lists.
// Their owners hand them over through the stream hooks.
#include <string>
#include <vector>

#include "core/lang.h"
#include "platform/codepage.h"
#include "session/stream/game_state_file.h"
#include "session/stream/stream_hooks.h"
#include "session/stream/stream_internal.h"
#include "world/sides/sides.h"

namespace korv::session::stream {

using namespace kw;

// ---- MISSION_OBJECTIVES_FULL ----

void WriteObjectives() {
    const std::vector<TStreamObjective> list = StreamHooks().GetObjectives();
    // This section has no end keyword. The reader depends on the count alone, so it must equal the
    // number of records that follow.
    SaveWriteKeyword(MISSION_OBJECTIVES_FULL);
    SaveWriteInt(static_cast<int32_t>(list.size()));
    SaveNewLine();
    SaveIndent();
    for (const TStreamObjective& o : list) {
        SaveWriteString(o.text);
        SaveWriteInt(o.kind);
        SaveWriteString(o.ident);
        SaveWriteString(o.state);
        SaveNewLine();
    }
    SaveUnindent();
}

// Reads both forms of the section. With full false a record is only a text, and kind, ident and
// state keep their initial values. The finished list and the display lines built from it go to the
// owner in one call.
void ReadObjectives(bool full) {
    const int32_t n = ReadCount(1000, "Objective count");
    std::vector<TStreamObjective> list(static_cast<size_t>(n));
    for (TStreamObjective& o : list) {
        o.text = LoadReadString();
        if (!full) continue;
        o.kind = ReadIntIn(1, 3, "Objective kind");
        o.ident = LoadReadString();
        o.state = LoadReadString();
    }
    // The display list: a heading whenever the kind changes, then the state
    // letter and the text; a new objective ("N") shows as open from now on.
    std::vector<std::string> display;
    // Kinds run from 1 to 3, so starting at 0 makes the first objective open with a heading. Kinds
    // 1, 1, 3 give heading 625, two objectives, heading 626 and one objective. Without full there
    // are no kinds and so no headings.
    int32_t kind = 0;
    for (TStreamObjective& o : list) {
        if (full && o.kind != kind) {
            kind = o.kind;
            static constexpr int32_t kHeading[4] = {0, 625, 627, 626};
            // The letter T takes the place that the state letter has in an objective's line, so a
            // heading can be told apart by its first character.
            std::string heading(1, 'T');
            heading += platform::Utf16ToCp1252(TextById(kHeading[kind]));
            display.push_back(std::move(heading));
        }
        display.push_back(o.state + o.text);
    }
    // Must follow the building of the display list: the lines shown now still carry N, while the
    // list handed over, and so the next save, has O.
    for (TStreamObjective& o : list)
        if (o.state == "N") o.state = "O";
    StreamHooks().SetObjectives(list, display);
}

// ---- FOGOBJ ----

void WriteFogObjects() {
    WriteKw(FOGOBJ);
    SaveIndent();
    for (const TStreamFogObject& f : StreamHooks().GetFogObjects()) {
        // Buildings and crates share one record type, and this flag decides which of its fields
        // are written. A building has two nested blocks, DEFINITION and GAME_STATE, which the
        // reader expects in this order.
        if (f.building) {
            WriteKw(FOG_BUILDING);
            SaveIndent();
            WriteKw(DEFINITION);
            SaveIndent();
            WriteKwInt(TYPE, f.type);
            WriteKwInt(LEVEL, f.level);
            WriteKwInt(BASE, f.base);
            WriteKwInts(PARAMS, f.params, 2);
            const int32_t pos[3] = {f.x, f.y, f.dir};
            WriteKwInts(POS, pos, 3);
            WriteKwInt(SIDE, f.side);
            WriteKwInt(NATION, f.nation);
            WriteKwInt(HP, f.hp);
            SaveUnindent();
            WriteKw(END_OF_DEFINITION);
            WriteKw(GAME_STATE);
            SaveIndent();
            WriteKwInts(ACTION, f.action, 4);
            WriteKwInts(MOVE, f.move, 5);
            WriteKwInts(STATE, f.state, 2);
            WriteKwInts(WEAPON_LOADING, f.loading, 2);
            WriteKwInts(ATTACK, f.attack, 4);
            WriteKwInts(PLAN, f.plan, 2);
            WriteKwInts(ANIM_STATES, f.anim, 4);
            WriteKwInt(DYING, f.dying);
            WriteKwInts(DRAW, f.draw, 3);
            WriteKwInt(TURRET_WEAPON, f.turret);
            SaveWriteKeyword(FOG_SHAPE);
            // The shape is the one part of a building with a variable length, so its count comes
            // first and the pairs follow on the same line.
            SaveWriteInt(static_cast<int32_t>(f.shape.size()));
            for (const auto& h : f.shape) SaveWriteInt(h[0]), SaveWriteInt(h[1]);
            SaveNewLine();
            SaveUnindent();
            WriteKw(END_OF_GAME_STATE);
            SaveUnindent();
            WriteKw(END_OF_FOG_BUILDING);
        } else {
            WriteKw(FOG_CRATE);
            SaveIndent();
            const int32_t pos[3] = {f.x, f.y, f.dir};
            WriteKwInts(POS, pos, 3);
            WriteKwInt(SIZE, f.amount);
            WriteKwInt(CRATE_TYPE, f.crate_type);
            SaveUnindent();
            WriteKw(END_OF_FOG_CRATE);
        }
    }
    SaveUnindent();
    WriteKw(END_OF_FOGOBJ);
}

namespace {
// Fills n values and checks neither their range nor the size of v, so the caller must pass an
// array of at least n. The stream does not state n for these fields: the number here has to match
// the one the writer used.
void ReadInts(int32_t* v, int32_t n) {
    for (int32_t i = 0; i < n; ++i) v[i] = LoadReadInt();
}

// Within each of the two blocks the keywords may come in any order, and a missing one leaves its
// field at the initial value. The blocks themselves are fixed in order, and END_OF_FOG_BUILDING
// must follow directly on the second.
void ReadFogBuilding(TStreamFogObject& f) {
    ExpectKeyword(DEFINITION);
    for (uint8_t k; (k = NextKeyword()) != END_OF_DEFINITION;) {
        switch (k) {
        case TYPE: f.type = LoadReadInt(); break;
        case LEVEL: f.level = LoadReadInt(); break;
        case BASE: f.base = LoadReadInt(); break;
        case PARAMS: ReadInts(f.params, 2); break;
        // The comma operator evaluates from left to right, so x, y and dir are read in the order
        // they were written.
        case POS: f.x = LoadReadInt(), f.y = LoadReadInt(), f.dir = LoadReadInt(); break;
        case SIDE: f.side = ReadIntIn(0, kSides - 1, "Side"); break;
        case NATION: f.nation = LoadReadInt(); break;
        case HP: f.hp = LoadReadInt(); break;
        default: RaiseUnexpectedKeyword(k);
        }
    }
    ExpectKeyword(GAME_STATE);
    for (uint8_t k; (k = NextKeyword()) != END_OF_GAME_STATE;) {
        switch (k) {
        case ACTION: ReadInts(f.action, 4); break;
        case MOVE: ReadInts(f.move, 5); break;
        case STATE: ReadInts(f.state, 2); break;
        case WEAPON_LOADING: ReadInts(f.loading, 2); break;
        case ATTACK: ReadInts(f.attack, 4); break;
        case PLAN: ReadInts(f.plan, 2); break;
        case ANIM_STATES: ReadInts(f.anim, 4); break;
        case DYING: f.dying = LoadReadInt(); break;
        case DRAW: ReadInts(f.draw, 3); break;
        case TURRET_WEAPON: f.turret = LoadReadInt(); break;
        case FOG_SHAPE: {
            const int32_t n = ReadCount(1000, "Shape count");
            // The resize drops the former shape, so a repeated FOG_SHAPE replaces the first one
            // and does not add to it.
            f.shape.resize(static_cast<size_t>(n));
            for (auto& h : f.shape) h[0] = LoadReadInt(), h[1] = LoadReadInt();
            break;
        }
        default: RaiseUnexpectedKeyword(k);
        }
    }
    ExpectKeyword(END_OF_FOG_BUILDING);
}

void ReadFogCrate(TStreamFogObject& f) {
    f.building = false;
    for (uint8_t k; (k = NextKeyword()) != END_OF_FOG_CRATE;) {
        switch (k) {
        case POS: f.x = LoadReadInt(), f.y = LoadReadInt(), f.dir = LoadReadInt(); break;
        case SIZE: f.amount = LoadReadInt(); break;
        case CRATE_TYPE: f.crate_type = LoadReadInt(); break;
        default: RaiseUnexpectedKeyword(k);
        }
    }
}
} // namespace

// The owner's objects are cleared before the first record is read, and each new one is handed over
// as soon as it is complete. This differs from the effect readers, which collect a whole list
// first.
void ReadFogObjects() {
    TStreamHooks& hooks = StreamHooks();
    hooks.ClearFogObjects();
    for (uint8_t k; (k = NextKeyword()) != END_OF_FOGOBJ;) {
        // A new record for every object, so that fields left out by one do not carry over values
        // from the one before.
        TStreamFogObject f;
        if (k == FOG_BUILDING) ReadFogBuilding(f);
        else if (k == FOG_CRATE) ReadFogCrate(f);
        else RaiseUnexpectedKeyword(k);
        hooks.RestoreFogObject(f);
    }
}

// ---- MISSILES, EXPLOSIONS, CRATERS_NEW, LAPSER_EFECTS, LASER_EFECTS ----

namespace {
// Writes one section in which each entry is a PARAMS line of N numbers. N comes from the type of
// the list, and ReadParamList has to be called with the same N, since the lines do not state their
// length.
template <size_t N> void WriteParamList(uint8_t open, uint8_t close, const std::vector<std::array<int32_t, N>>& list) {
    WriteKw(open);
    SaveIndent();
    for (const auto& e : list) WriteKwInts(PARAMS, e.data(), static_cast<int32_t>(N));
    SaveUnindent();
    WriteKw(close);
}

// Limit for each list on its own. It is tested before an entry is read: the 10000th is still
// accepted, the next one raises the error.
constexpr int32_t kMaxEffects = 10000;

// Reads up to the close keyword and returns the entries in stream order; the caller has already
// taken the opening keyword. An empty section gives an empty list, which still replaces the
// owner's former one when it is set.
template <size_t N> std::vector<std::array<int32_t, N>> ReadParamList(uint8_t close) {
    std::vector<std::array<int32_t, N>> list;
    for (uint8_t k; (k = NextKeyword()) != close;) {
        if (k != PARAMS) RaiseUnexpectedKeyword(k);
        if (static_cast<int32_t>(list.size()) >= kMaxEffects) RaiseSaveError("Too many effects");
        std::array<int32_t, N> e{};
        ReadInts(e.data(), static_cast<int32_t>(N));
        list.push_back(e);
    }
    return list;
}
} // namespace

// Writes five sections in a row, each with its own opening and closing keyword and present even
// when its list is empty. Missiles are written by hand because an entry has several parts; the
// other four share WriteParamList.
void WriteEffects() {
    TStreamHooks& hooks = StreamHooks();
    WriteKw(MISSILES);
    SaveIndent();
    for (const TStreamMissile& m : hooks.GetMissiles()) {
        WriteKw(ONE_MISSILE);
        SaveIndent();
        WriteKwInts(PARAMS, m.params, 14);
        WriteKwInts(DRAW, m.draw, 9);
        SaveWriteKeyword(SMOKE_ELEMENTS);
        // Number of smoke elements, each of which the reader takes as three values. It must agree
        // with the length of m.smoke, or the reader would look for a keyword among the numbers.
        SaveWriteInt(10);
        for (const auto& t : m.smoke)
            for (int32_t v : t) SaveWriteInt(v);
        SaveNewLine();
        SaveUnindent();
        WriteKw(END_OF_ONE_MISSILE);
    }
    SaveUnindent();
    WriteKw(END_OF_MISSILES);
    WriteParamList(EXPLOSIONS, END_OF_EXPLOSIONS, hooks.GetExplosions());
    WriteParamList(CRATERS_NEW, END_OF_CRATERS_NEW, hooks.GetGroundSpots());
    WriteParamList(LAPSER_EFECTS, END_OF_LAPSER_EFECTS, hooks.GetLapserAnims());
    WriteParamList(LASER_EFECTS, END_OF_LASER_EFECTS, hooks.GetLasers());
}

// Two nested loops: the outer one accepts only ONE_MISSILE, the inner one fills its fields until
// END_OF_ONE_MISSILE. The list reaches the owner only after the whole section has been read.
void ReadMissiles() {
    std::vector<TStreamMissile> list;
    for (uint8_t k; (k = NextKeyword()) != END_OF_MISSILES;) {
        if (k != ONE_MISSILE) RaiseUnexpectedKeyword(k);
        if (static_cast<int32_t>(list.size()) >= kMaxEffects) RaiseSaveError("Too many effects");
        TStreamMissile m;
        for (uint8_t j; (j = NextKeyword()) != END_OF_ONE_MISSILE;) {
            switch (j) {
            case PARAMS: ReadInts(m.params, 14); break;
            case DRAW: ReadInts(m.draw, 9); break;
            case SMOKE_ELEMENTS: {
                // At most 10, the room the writer assumes. A lower count fills the front elements
                // and leaves the rest as the new record had them.
                const int32_t n = ReadCount(10, "Smoke count");
                for (int32_t i = 0; i < n; ++i) ReadInts(m.smoke[i], 3);
                break;
            }
            default: RaiseUnexpectedKeyword(j);
            }
        }
        list.push_back(m);
    }
    StreamHooks().SetMissiles(list);
}

// Takes the opening keyword already read by the caller to choose the entry length, the end keyword
// and the hook. Everything other than the three named sections is treated as LASER_EFECTS, so only
// these four keywords may be passed.
void ReadEffectList(uint8_t section) {
    TStreamHooks& hooks = StreamHooks();
    switch (section) {
    case EXPLOSIONS: hooks.SetExplosions(ReadParamList<6>(END_OF_EXPLOSIONS)); break;
    case CRATERS_NEW: hooks.SetGroundSpots(ReadParamList<7>(END_OF_CRATERS_NEW)); break;
    case LAPSER_EFECTS: hooks.SetLapserAnims(ReadParamList<4>(END_OF_LAPSER_EFECTS)); break;
    default: hooks.SetLasers(ReadParamList<10>(END_OF_LASER_EFECTS)); break;
    }
}

// Reads a CRATERS section with four numbers per entry and drops the result. The call is still
// needed to move the stream past the section and to check its form.
void ReadOldCraters() { ReadParamList<4>(END_OF_CRATERS); }

// ---- USER_INTERFACE ----

void WriteUserInterface() {
    TStreamHooks& hooks = StreamHooks();
    WriteKw(USER_INTERFACE);
    SaveIndent();
    if (ActiveObject != nullptr) WriteKwInt(ACTIVE_UNIT, ActiveObject->number);
    for (const TStreamNumberedGroup& g : hooks.GetNumberedGroups()) {
        // An empty group is not written, so after loading it is missing from the list and not
        // present with zero members.
        if (g.members.empty()) continue;
        SaveWriteKeyword(NUMBERED_GROUP);
        SaveWriteInt(g.group);
        SaveWriteInt(static_cast<int32_t>(g.members.size()));
        SaveWriteBool(g.flag);
        for (int32_t m : g.members) SaveWriteInt(m);
        SaveNewLine();
    }
    // Five values, of which the reader uses only the first two, left and top. The other three are
    // read and dropped, so the view keeps its current size on loading.
    const int32_t view[5] = {ViewLeft, ViewTop, ViewWidth, ViewHeight, 0};
    WriteKwInts(VIEW, view, 5);
    const std::array<bool, 2> story = hooks.GetStoryFlags();
    SaveWriteKeyword(WENNA_FLAG);
    SaveWriteInt(2);
    SaveWriteBool(story[0]);
    SaveWriteBool(story[1]);
    SaveNewLine();
    SaveUnindent();
    WriteKw(END_OF_USER_INTERFACE);
}

void ReadUserInterface() {
    TStreamHooks& hooks = StreamHooks();
    std::vector<TStreamNumberedGroup> groups;
    for (;;) {
        const uint8_t k = NextKeyword();
        switch (k) {
        // Groups are collected and set in one call at the end, even when none were found, so the
        // owner also learns that there are none.
        case END_OF_USER_INTERFACE: hooks.SetNumberedGroups(groups); return;
        case ACTIVE_UNIT: ReadRef(&ActiveObject); break;
        case NUMBERED_GROUP: {
            TStreamNumberedGroup g;
            g.group = ReadIntIn(0, 9, "Group");
            const int32_t n = ReadCount(kMaxObjects, "Group size");
            g.flag = LoadReadBool();
            // Members may be negative, so the lower bound is -kMaxObjects and not zero. The flag
            // stands between the count and the members, as in the writer.
            for (int32_t i = 0; i < n; ++i) g.members.push_back(ReadIntIn(-kMaxObjects, kMaxObjects, "Object number"));
            groups.push_back(std::move(g));
            break;
        }
        case VIEW: {
            int32_t x = LoadReadInt();
            int32_t y = LoadReadInt();
            for (int32_t i = 0; i < 3; ++i) LoadReadInt();
            if (StreamExtras().old_scale) {
                // Converts a position saved in the old scale. Multiplying before dividing keeps
                // the fraction in integer arithmetic: x = 90 becomes 1260 / 9 = 140 and y = 80
                // becomes 960 / 8 = 120, while 14 / 9 on its own would be 1.
                x = x * 14 / 9;
                y = y * 12 / 8;
            }
            ViewLeft = x;
            ViewTop = y;
            break;
        }
        case WENNA_FLAG: {
            if (LoadReadInt() != 2) CountError("Load error. (Excl.)");
            std::array<bool, 2> story{};
            story[0] = LoadReadBool();
            story[1] = LoadReadBool();
            hooks.SetStoryFlags(story);
            break;
        }
        default: RaiseUnexpectedKeyword(k);
        }
    }
}

// ---- DEBRIEFING ----

namespace {
// Longest run one COPY record may state. Writer and reader share it: FlushRun splits longer runs
// and ReadDebriefing accepts no higher number.
constexpr int32_t kCopyRun = 32767;
// Limit for all sides together. It is needed because a short COPY record can stand for thousands
// of records in memory.
constexpr size_t kMaxDebriefRecords = 1000000;

// True when there are no pairs and all values are zero. Such a record is written as the bare
// keyword LINES, for which the reader adds a newly made record.
bool EmptyRecord(const TStreamDebriefRecord& r) {
    if (!r.pairs.empty()) return false;
    for (uint16_t v : r.values)
        if (v != 0) return false;
    return true;
}

// Writes the pending repeats and leaves run at zero, which is why it is taken by reference. A run
// of 70000 becomes COPY 32767, COPY 32767 and COPY 4466; a run of zero writes nothing.
void FlushRun(int32_t& run) {
    while (run > 0) {
        const int32_t n = run > kCopyRun ? kCopyRun : run;
        WriteKwInt(COPY, n);
        run -= n;
    }
}
} // namespace

void WriteDebriefing() {
    const auto lists = StreamHooks().GetDebriefing();
    WriteKw(DEBRIEFING);
    SaveIndent();
    for (size_t s = 0; s < lists.size() && s < static_cast<size_t>(kSides); ++s) {
        // Side number and record length. With length 10 the reader keeps the records; with another
        // length it only skips over them.
        const int32_t head[2] = {static_cast<int32_t>(s), 10};
        WriteKwInts(SIDE, head, 2);
        SaveIndent();
        int32_t run = 0;
        const TStreamDebriefRecord* prev = nullptr;
        for (const TStreamDebriefRecord& r : lists[s]) {
            // prev is the last record actually written. Records equal to it are only counted, so
            // A, A, A, B becomes A, COPY 2, B. A record with pairs is always written out, because
            // the reader builds copies without pairs.
            if (prev != nullptr && r.pairs.empty() && r == *prev) {
                ++run;
                continue;
            }
            // The repeats belong to the record before this one and must be written first, as COPY
            // refers to the latest record in the stream.
            FlushRun(run);
            if (EmptyRecord(r)) {
                WriteKw(LINES);
            } else {
                SaveWriteKeyword(LINE);
                for (uint16_t v : r.values) SaveWriteInt(v);
                SaveWriteInt(static_cast<int32_t>(r.pairs.size()));
                for (const auto& p : r.pairs) SaveWriteInt(p[0]), SaveWriteInt(p[1]);
                SaveNewLine();
            }
            prev = &r;
        }
        // A run that lasts to the end of the list has no later record to flush it. It has to go
        // out before the next SIDE, where the reader changes to another list.
        FlushRun(run);
        SaveUnindent();
    }
    SaveUnindent();
    WriteKw(END_OF_DEBRIEFING);
}

// Rebuilds one list per side by undoing the run coding of WriteDebriefing. Records go to the list
// chosen by the latest SIDE, and LINE, LINES or COPY before the first SIDE is rejected.
void ReadDebriefing() {
    std::vector<std::vector<TStreamDebriefRecord>> lists;
    std::vector<TStreamDebriefRecord>* list = nullptr;
    int32_t length = 10;
    size_t total = 0;
    // Called before records are added, so the limit holds before the memory is taken. The total
    // runs across all sides and is not lowered when a repeated SIDE clears its list.
    const auto room = [&total](size_t n) {
        total += n;
        if (total > kMaxDebriefRecords) RaiseSaveError("Too many debriefing records");
    };
    for (;;) {
        const uint8_t k = NextKeyword();
        switch (k) {
        case END_OF_DEBRIEFING: StreamHooks().SetDebriefing(lists); return;
        case SIDE: {
            const int32_t s = ReadIntIn(0, kSides - 1, "Side");
            length = LoadReadInt();
            if (length != 10 && length != 14 && length != 17) CountError("Load debriefing error.");
            // Grows the outer list up to this side; sides passed over get empty lists. Growing may
            // move the inner lists, so the pointer is taken again afterwards. A side named twice
            // keeps only its last records.
            if (lists.size() <= static_cast<size_t>(s)) lists.resize(static_cast<size_t>(s) + 1);
            list = &lists[static_cast<size_t>(s)];
            list->clear();
            break;
        }
        case LINE: {
            if (list == nullptr) RaiseUnexpectedKeyword(k);
            if (length != 10) {
                // A record of another length is read number by number and dropped, so the stream
                // stays in step while this side's list remains empty.
                for (int32_t i = 0; i < length; ++i) LoadReadInt();
                break;
            }
            TStreamDebriefRecord r;
            for (uint16_t& v : r.values) v = static_cast<uint16_t>(ReadIntIn(0, 65535, "Debriefing value"));
            const int32_t n = ReadCount(255, "Pair count");
            for (int32_t i = 0; i < n; ++i) {
                std::array<uint8_t, 2> p{};
                p[0] = ReadByteValue("Debriefing value");
                p[1] = ReadByteValue("Debriefing value");
                r.pairs.push_back(p);
            }
            room(1);
            list->push_back(std::move(r));
            break;
        }
        case LINES:
            if (list == nullptr) RaiseUnexpectedKeyword(k);
            if (length != 10) break;
            room(1);
            list->emplace_back();
            break;
        case COPY: {
            if (list == nullptr) RaiseUnexpectedKeyword(k);
            // Read before the length is tested, since the number is in the stream even when the
            // records of this side are being skipped.
            const int32_t n = ReadIntIn(0, kCopyRun, "Run length");
            if (length != 10) break;
            if (list->empty()) RaiseSaveError("COPY without a record");
            room(static_cast<size_t>(n));
            // Works on a copy, so that clearing the pairs does not touch the record already in the
            // list. A record with pairs followed by COPY 2 gives two more with the same values and
            // no pairs; COPY 0 adds nothing.
            TStreamDebriefRecord r = list->back();
            r.pairs.clear();
            list->insert(list->end(), static_cast<size_t>(n), r);
            break;
        }
        default: RaiseUnexpectedKeyword(k);
        }
    }
}

} // namespace korv::session::stream
