// ATTITUDES, TECHS, RESTRICTS, SPECS (map marks and battle flags) and BASES.
#include <memory>

#include "session/stream/stream_internal.h"
#include "world/combat/battle_flags.h"
#include "world/economy/bases.h"
#include "world/economy/mapmarks.h"
#include "world/map/mapgrid.h"
#include "world/sides/sides.h"

namespace korv::session::stream {

namespace {
// Highest side index, not the number of sides. The writers store this value and the readers loop
// up to and including it, so a loop over sides here uses <= where one over a count would use <.
constexpr int32_t kHighSide = kSides - 1;

// Serves two uses with the same range: the highest side index at the head of a table, and a single
// side number inside a record. The bound keeps both within arrays of kSides entries.
int32_t ReadHighSide() { return ReadIntIn(0, kHighSide, "Side"); }

// Marks from the first up to the first status icon: those are kept, the
// icons are rebuilt from the buildings.
int32_t PersistentMarkCount() {
    // Stops at the first mark of kind 3 or more that is not a teleport exit, so kept marks behind
    // it are not counted. With kinds 1, teleport exit, 5, 2 the result is 2. Negative kinds count
    // as kept.
    int32_t n = 0;
    while (n < MapMarkCount && (MarkKind(MapMarks[n]) < 3 || MarkKind(MapMarks[n]) == kMarkTeleportExit)) ++n;
    return n;
}
} // namespace

// ---- ATTITUDES ----

void WriteAttitudes() {
    using namespace kw;
    WriteKw(ATTITUDES);
    SaveIndent();
    // The head gives the highest side index, then one row follows per side a, holding its attitude
    // towards each side b. The table is written in full, both [a][b] and [b][a], so the two
    // directions may differ.
    WriteKwInt(PARAMS, kHighSide);
    for (int32_t a = 0; a <= kHighSide; ++a) {
        for (int32_t b = 0; b <= kHighSide; ++b) SaveWriteInt(SideAttitude[a][b]);
        SaveNewLine();
    }
    // FLAG carries its own highest side index, so the reader can take it without having seen
    // PARAMS.
    SaveWriteKeyword(FLAG);
    SaveWriteInt(kHighSide);
    for (int32_t s = 0; s <= kHighSide; ++s) SaveWriteBool(AlliedVictory[s] != 0);
    SaveNewLine();
    SaveUnindent();
    WriteKw(END_OF_ATTITUDES);
}

// Starts after the ATTITUDES keyword and runs until the end keyword. PARAMS and FLAG may come in
// either order or be absent; what is absent leaves the arrays as they were.
void ReadAttitudes() {
    using namespace kw;
    for (;;) {
        const uint8_t k = NextKeyword();
        switch (k) {
        case END_OF_ATTITUDES: return;
        case PARAMS: {
            const int32_t m = ReadHighSide();
            // The loops follow the stream's own side index, not kHighSide. With m = 3 exactly 16
            // values are read and the rows and columns above 3 stay untouched. The order, a
            // outside and b inside, must match the writer.
            for (int32_t a = 0; a <= m; ++a)
                for (int32_t b = 0; b <= m; ++b) SideAttitude[a][b] = static_cast<uint8_t>(ReadIntIn(0, 2, "Attitude"));
            break;
        }
        case FLAG: {
            const int32_t m = ReadHighSide();
            for (int32_t s = 0; s <= m; ++s) AlliedVictory[s] = LoadReadBool() ? 1 : 0;
            break;
        }
        default: RaiseUnexpectedKeyword(k);
        }
    }
}

// ---- TECHS ----

void WriteTechs() {
    using namespace kw;
    WriteKw(TECHS);
    SaveIndent();
    SaveWriteKeyword(PARAMS);
    SaveWriteInt(kTechCount);
    SaveWriteInt(kHighSide);
    SaveNewLine();
    // Technologies count from 1, so entry 0 of TechState is neither written nor read. Each row
    // holds three flags per side, in the order allowed, flag2, researched; the reader relies on
    // that order as the values carry no names.
    for (int32_t t = 1; t <= kTechCount; ++t) {
        for (int32_t s = 0; s <= kHighSide; ++s) {
            const ttechstate& st = TechState[t][s];
            SaveWriteBool(st.allowed != 0);
            SaveWriteBool(st.flag2 != 0);
            SaveWriteBool(st.researched != 0);
        }
        SaveNewLine();
    }
    for (int32_t t = 1; t <= kTechCount; ++t) {
        for (int32_t s = 0; s <= kHighSide; ++s) {
            // Progress goes into separate RESEARCH records, and only where it is above zero, which
            // keeps the section short. Each record names its technology and side, so their order
            // does not matter to the reader.
            if (TechState[t][s].progress <= 0) continue;
            const int32_t v[3] = {t, s, TechState[t][s].progress};
            WriteKwInts(RESEARCH, v, 3);
        }
    }
    for (int32_t s = 0; s <= kHighSide; ++s) {
        if (ArtifactResearch[s] == 0) continue;
        SaveWriteKeyword(ARTIFACT);
        // The leading bool picks the form of the ARTIFACT record: false means that a single side
        // number follows. The reader also accepts true, with two numbers behind it, but this
        // writer does not produce that form.
        SaveWriteBool(false);
        SaveWriteInt(s);
        SaveNewLine();
    }
    SaveUnindent();
    WriteKw(END_OF_TECHS);
}

// Loads into the existing tables without clearing them first. Progress and artefact research not
// named in the section therefore keep the value they had before the call.
void ReadTechs() {
    using namespace kw;
    for (;;) {
        const uint8_t k = NextKeyword();
        switch (k) {
        case END_OF_TECHS: return;
        case PARAMS: {
            // The count may be lower than kTechCount, and so may the side index be lower than
            // kHighSide; the remaining entries are then left alone. With n = 2 and m = 1 the loops
            // read 2 * 2 * 3 = 12 flags.
            const int32_t n = ReadIntIn(0, kTechCount, "Technology count");
            const int32_t m = ReadHighSide();
            for (int32_t t = 1; t <= n; ++t) {
                for (int32_t s = 0; s <= m; ++s) {
                    ttechstate& st = TechState[t][s];
                    st.allowed = LoadReadBool() ? 1 : 0;
                    st.flag2 = LoadReadBool() ? 1 : 0;
                    st.researched = LoadReadBool() ? 1 : 0;
                }
            }
            break;
        }
        case RESEARCH: {
            const int32_t t = ReadIntIn(1, kTechCount, "Technology");
            const int32_t s = ReadHighSide();
            TechState[t][s].progress = LoadReadInt();
            break;
        }
        case ARTIFACT:
            if (LoadReadBool()) {
                // The two numbers of the true form have no place in the state, but they must be
                // read so that the next keyword is found where it is expected.
                LoadReadInt();
                LoadReadInt();
            } else {
                ArtifactResearch[ReadHighSide()] = 1;
            }
            break;
        default: RaiseUnexpectedKeyword(k);
        }
    }
}

// ---- RESTRICTS ----

void WriteRestricts() {
    using namespace kw;
    WriteKw(RESTRICTS);
    SaveIndent();
    // First and last restriction index and highest side index, all inclusive. The flags follow as
    // one row per restriction with one value per side.
    const int32_t p[3] = {0, kRestrictionItems - 1, kHighSide};
    WriteKwInts(PARAMS, p, 3);
    for (int32_t i = 0; i < kRestrictionItems; ++i) {
        for (int32_t s = 0; s <= kHighSide; ++s) SaveWriteBool(Restrictions[i][s] != 0);
        SaveNewLine();
    }
    for (int32_t s = 0; s <= kHighSide; ++s) {
        for (int32_t slot = 1; slot <= kArtifactSlots; ++slot) {
            const tartifactuse& a = ArtifactUse[s][slot];
            // Unused slots are left out. A slot is written as soon as either mode or value is set,
            // since each may be zero on its own. Slots count from 1, unlike sides and
            // restrictions.
            if (a.mode == 0 && a.value == 0) continue;
            const int32_t v[5] = {s, slot, 2, a.mode, a.value};
            WriteKwInts(ARTIFACT, v, 5);
        }
    }
    SaveUnindent();
    WriteKw(END_OF_RESTRICTS);
}

void ReadRestricts() {
    using namespace kw;
    for (;;) {
        const uint8_t k = NextKeyword();
        switch (k) {
        case END_OF_RESTRICTS: return;
        case PARAMS: {
            // The range 0 to 0 admits only zero as the first index, so the table starts at
            // restriction 0. The last index may be lower than the current table's and then fills
            // only its front part.
            const int32_t lo = ReadIntIn(0, 0, "First restriction");
            const int32_t hi = ReadIntIn(lo, kRestrictionItems - 1, "Last restriction");
            const int32_t m = ReadHighSide();
            for (int32_t i = lo; i <= hi; ++i)
                for (int32_t s = 0; s <= m; ++s) Restrictions[i][s] = LoadReadBool() ? 1 : 0;
            break;
        }
        case ARTIFACT: {
            const int32_t s = ReadHighSide();
            const int32_t slot = ReadIntIn(1, kArtifactSlots, "Artefact slot");
            // Takes the third number of the record, which the writer sets to 2, and drops it.
            // Without this read, mode would receive that 2 and value would receive the mode.
            LoadReadInt();
            ArtifactUse[s][slot].mode = static_cast<int16_t>(ReadIntIn(-32768, 32767, "Artefact value"));
            ArtifactUse[s][slot].value = static_cast<int16_t>(ReadIntIn(-32768, 32767, "Artefact value"));
            break;
        }
        default: RaiseUnexpectedKeyword(k);
        }
    }
}

// ---- SPECS ----

void WriteSpecs() {
    using namespace kw;
    WriteKw(SPECS);
    SaveIndent();
    const int32_t n = PersistentMarkCount();
    SaveWriteKeyword(PARAMS);
    SaveWriteInt(n);
    SaveWriteInt(8);
    SaveNewLine();
    // Becomes the index of the last mark of kind 0 or below, plus one. The UNITS list has no mark
    // numbers, so it must start at mark 0 and run through that last one. With kinds 1, 0, 2 it
    // becomes 2 and two owners are written; with no such mark UNITS is left out.
    int32_t owners = 0;
    for (int32_t i = 0; i < n; ++i) {
        const thexmark& m = MapMarks[i];
        SaveWriteInt(m.x);
        SaveWriteInt(m.y);
        SaveWriteInt(MarkKind(m));
        SaveNewLine();
        for (uint8_t known : m.known) SaveWriteBool(known != 0);
        SaveNewLine();
        if (MarkKind(m) <= 0) owners = i + 1;
    }
    if (owners > 0) {
        SaveWriteKeyword(UNITS);
        SaveWriteInt(owners);
        for (int32_t i = 0; i < owners; ++i) SaveWriteInt(MapMarks[i].owner);
        SaveNewLine();
    }
    // Battle flags count from 1. That leaves number 0 free for the closing FLAG record below,
    // which holds the last id given out and no flag.
    for (int32_t k = 1; k <= BattleFlagCount; ++k) {
        const tbattleflag& f = BattleFlags[k];
        SaveWriteKeyword(FLAG);
        SaveWriteInt(k);
        SaveWriteInt(f.x);
        SaveWriteInt(f.y);
        SaveWriteInt(f.side);
        SaveWriteInt(f.id);
        for (int16_t v : f.settings) SaveWriteInt(v);
        SaveNewLine();
    }
    SaveWriteKeyword(FLAG);
    SaveWriteInt(0);
    SaveWriteInt(BattleFlagLastId);
    SaveNewLine();
    SaveUnindent();
    WriteKw(END_OF_SPECS);
}

// PARAMS has to come before UNITS, because the number of owners is checked against MapMarkCount,
// which PARAMS sets. Battle flags are independent of the marks.
void ReadSpecs() {
    using namespace kw;
    for (;;) {
        const uint8_t k = NextKeyword();
        switch (k) {
        case END_OF_SPECS: return;
        case PARAMS: {
            const int32_t n = ReadIntIn(0, kMaxMapMarks, "Map mark count");
            // The highest index of the known flags, not their count: the loop below includes it,
            // so 8 stands for nine values per mark.
            const int32_t known = ReadIntIn(0, 8, "Map mark sides");
            ClearMapMarks();
            for (int32_t i = 0; i < n; ++i) {
                thexmark& m = MapMarks[i];
                m.x = LoadReadInt();
                m.y = LoadReadInt();
                // The kind is signed in the stream but kept in an unsigned byte, so -1 is stored
                // as 255.
                m.kind = static_cast<uint8_t>(ReadIntIn(-128, 127, "Map mark kind"));
                for (int32_t s = 0; s <= known; ++s) m.known[s] = LoadReadBool() ? 1 : 0;
                MapMarkCount = i + 1;
                // The cell stores the mark's number counted from 1 while MapMarks counts from 0,
                // hence the + 1. A mark whose position yields no cell stays in the list without a
                // link from the map.
                if (thexcell* h = HexAt(m.x, m.y)) h->mark = static_cast<int16_t>(i + 1);
            }
            break;
        }
        case UNITS: {
            const int32_t n = ReadIntIn(0, MapMarkCount, "Map mark count");
            for (int32_t i = 0; i < n; ++i) MapMarks[i].owner = static_cast<int16_t>(ReadIntIn(-32768, 32767, "Map mark value"));
            break;
        }
        case FLAG: {
            const int32_t n = ReadIntIn(0, kMaxBattleFlags, "Battle flag");
            if (n == 0) {
                BattleFlagLastId = LoadReadInt();
                break;
            }
            // Numbers may leave no gap. With three flags loaded, 4 adds the next one, 1 to 3
            // replace an existing one, and 5 is rejected.
            if (n > BattleFlagCount + 1) RaiseSaveError("Battle flag " + std::to_string(n) + " out of order");
            tbattleflag& f = BattleFlags[n];
            // Resets the record first, so a replaced flag keeps nothing of its former contents.
            // The count grows only for a new number, and InitBattleFlag runs last, once the record
            // is filled and counted.
            f = tbattleflag{};
            f.x = LoadReadInt();
            f.y = LoadReadInt();
            f.side = static_cast<int16_t>(ReadIntIn(0, kHighSide, "Side"));
            f.id = static_cast<int16_t>(ReadIntIn(-32768, 32767, "Battle flag id"));
            for (int16_t& v : f.settings) v = static_cast<int16_t>(ReadIntIn(-32768, 32767, "Battle flag value"));
            if (n > BattleFlagCount) BattleFlagCount = n;
            InitBattleFlag(n);
            break;
        }
        default: RaiseUnexpectedKeyword(k);
        }
    }
}

// ---- BASES ----

void WriteBases() {
    using namespace kw;
    WriteKw(BASES);
    SaveIndent();
    // Order matters in this section: pools come before bases, since a base names its pool by
    // number, and POOL_NUM comes before SIDE, since the reader passes a base's side on to the
    // store it already has.
    SaveWriteKeyword(PARAMS);
    SaveWriteBool(MultipleBases);
    SaveWriteBool(SeparateStores);
    SaveNewLine();
    for (size_t p = 0; p < Pools.size(); ++p) {
        WriteKwInt(POOL, static_cast<int32_t>(p + 1));
        static constexpr uint8_t kAmounts[3] = {CANS, OIL, SIBERIUM};
        SaveIndent();
        // Amounts of zero are not written. The index r ties kAmounts to the store: CANS is 0, OIL
        // 1 and SIBERIUM 2, the same mapping as in ReadBases.
        for (int32_t r = 0; r < 3; ++r)
            if (Pools[p]->amount[r] != 0) WriteKwInt(kAmounts[r], Pools[p]->amount[r]);
        SaveUnindent();
    }
    for (size_t b = 0; b < Bases.size(); ++b) {
        const tbase& base = Bases[b];
        WriteKwInt(BASE, static_cast<int32_t>(b + 1));
        SaveIndent();
        WriteKwInt(POOL_NUM, GetPoolIndex(base.store));
        WriteKwInt(SIDE, base.side);
        if (base.depot != nullptr) WriteKwInt(UNIT, base.depot->number);
        SaveUnindent();
    }
    SaveUnindent();
    WriteKw(END_OF_BASES);
}

void ReadBases() {
    using namespace kw;
    ClearBases();
    // The depot fix-ups point into the records: room for every base up
    // front, so that adding one never moves those read before.
    Bases.reserve(kMaxBases);
    // The records are flat: pool and base point to the latest POOL and BASE, and the keywords that
    // follow fill them. A detail keyword before its record finds a null pointer and is rejected.
    tstore* pool = nullptr;
    tbase* base = nullptr;
    bool pools_given = false;
    for (;;) {
        const uint8_t k = NextKeyword();
        switch (k) {
        case END_OF_BASES: return;
        case PARAMS:
            MultipleBases = LoadReadBool();
            SeparateStores = LoadReadBool();
            break;
        case POOL: {
            const int32_t n = ReadIntIn(1, kMaxBases, "Pool");
            if (n != static_cast<int32_t>(Pools.size()) + 1) RaiseSaveError("Pool " + std::to_string(n) + " out of order");
            Pools.push_back(std::make_unique<tstore>());
            // The raw pointer stays valid while Pools grows, because the vector moves only its
            // unique_ptr entries and not the stores themselves.
            pool = Pools.back().get();
            pools_given = true;
            break;
        }
        case CANS:
        case OIL:
        case SIBERIUM:
            if (pool == nullptr) RaiseUnexpectedKeyword(k);
            pool->amount[k == CANS ? 0 : (k == OIL ? 1 : 2)] = LoadReadInt();
            break;
        case BASE: {
            const int32_t n = ReadIntIn(1, kMaxBases, "Base");
            if (n != static_cast<int32_t>(Bases.size()) + 1) RaiseSaveError("Base " + std::to_string(n) + " out of order");
            Bases.emplace_back();
            base = &Bases.back();
            // Bases of older maps come without pools: each gets its own.
            if (!pools_given) {
                Pools.push_back(std::make_unique<tstore>());
                base->store = Pools.back().get();
            }
            break;
        }
        case POOL_NUM: {
            if (base == nullptr) RaiseUnexpectedKeyword(k);
            // The number is read even when no pools were given, to keep the place in the stream,
            // but then it is ignored and the base keeps the pool made for it. Otherwise it counts
            // from 1, so pool 1 is Pools[0].
            const int32_t p = LoadReadInt();
            if (pools_given) {
                if (p < 1 || p > static_cast<int32_t>(Pools.size())) RaiseSaveError("Pool " + std::to_string(p) + " not defined");
                base->store = Pools[static_cast<size_t>(p - 1)].get();
            }
            break;
        }
        case SIDE:
            if (base == nullptr) RaiseUnexpectedKeyword(k);
            base->side = static_cast<uint8_t>(ReadHighSide());
            // A store takes the side of the first base with a nonzero side that names it; bases
            // sharing the pool later do not change it.
            if (base->store != nullptr && base->store->side == 0) base->store->side = base->side;
            break;
        case UNIT:
            if (base == nullptr) RaiseUnexpectedKeyword(k);
            // The depot is stored as a building number. The number is registered together with the
            // address of the pointer, which is why base records must not move after this.
            AddBuildingFixup(LoadReadInt(), &base->depot);
            break;
        default: RaiseUnexpectedKeyword(k);
        }
    }
}

} // namespace korv::session::stream
