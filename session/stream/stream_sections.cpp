// SEE_AREA, ATTACKS, RANDOMS, COLDMEAT and AREAS, and the added records the
// simulation keeps beside them.
#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "behaviour/search/job_state.h"
#include "behaviour/search/search_work.h"
#include "behaviour/unit_pass.h"
#include "core/random.h"
#include "script/areas.h"
#include "script/game_state.h"
#include "session/stream/stream_hooks.h"
#include "session/stream/stream_internal.h"
#include "world/combat/attack_memory.h"
#include "world/combat/impacts.h"
#include "world/combat/remains.h"
#include "world/economy/bases.h"
#include "world/faces/face_portrait.h"
#include "world/faces/face_type.h"
#include "world/rules/def_constants.h"
#include "world/sides/side_options.h"
#include "world/sides/sides.h"
#include "world/units/visibility.h"

namespace korv::session::stream {

using namespace kw;

namespace {
// A list kept newest first is written oldest first, so that pushing every
// record read at the head rebuilds it in its order.
template <typename T> std::vector<T*> OldestFirst(T* head) {
    // The vector holds pointers into the list itself, not copies, and each node goes in front of
    // the ones before it. A list running C, B, A from its head comes out as A, B, C; a null head
    // gives an empty vector.
    std::vector<T*> out;
    for (T* p = head; p != nullptr; p = p->next) out.insert(out.begin(), p);
    return out;
}
} // namespace

// ---- SEE_AREA ----

void WriteSeeArea() {
    // An empty list writes no section at all, not even the opening and closing keywords.
    if (SightSources == nullptr) return;
    WriteKw(SEE_AREA);
    SaveIndent();
    for (const tsightsource* s : OldestFirst(SightSources)) {
        // ReadSeeArea takes these five values by position, so any change of order or number has to
        // be made in both.
        const int32_t v[5] = {s->side, s->x, s->y, s->ticks, s->radius};
        WriteKwInts(AREA, v, 5);
    }
    SaveUnindent();
    WriteKw(END_OF_SEE_AREA);
}

// Expects SEE_AREA itself to be consumed already, since only AREA and the closing keyword are
// accepted here. It adds to SightSources without clearing it first.
void ReadSeeArea() {
    int32_t count = 0;
    for (;;) {
        const uint8_t k = NextKeyword();
        if (k == END_OF_SEE_AREA) return;
        if (k != AREA) RaiseUnexpectedKeyword(k);
        // The check runs before the record is read or added, so 100000 sources are accepted and
        // the next one raises.
        if (++count > 100000) RaiseSaveError("Too many sight sources");
        // Negative sides are allowed here, down to -128, whereas ReadRemains takes only 0 and up.
        const int32_t side = ReadIntIn(-128, kSides - 1, "Side");
        const int32_t x = LoadReadInt();
        const int32_t y = LoadReadInt();
        const int32_t ticks = LoadReadInt();
        // A radius below -1 sees over the terrain (the heaviest blast's rings).
        const int32_t radius = ReadIntIn(-1000, 1000, "Sight radius");
        // The radii kept per side are not in this record. They come from the SIGHT_RADII added
        // record, which finds each source by its place in the list, so order and count must
        // survive the reading.
        AddSightSource(side, x, y, ticks, radius);
    }
}

// ---- ATTACKS ----

void WriteAttacks() {
    if (PendingImpacts == nullptr) return;
    WriteKw(ATTACKS);
    SaveIndent();
    for (const tpendingimpact* p : OldestFirst(PendingImpacts)) {
        // The source is a pointer and goes out as an object number. The done value is left out
        // here and travels in the IMPACTS_DONE added record. ReadAttacks takes the eleven values
        // in this same order.
        const int32_t v[11] = {p->due,         p->type,        RefNumber(p->source), p->x,
                               p->y,           p->param,       p->damage.v[0],       p->damage.v[1],
                               p->damage.v[2], p->source_number, p->source_side};
        WriteKwInts(ATTACK, v, 11);
    }
    SaveUnindent();
    WriteKw(END_OF_ATTACKS);
}

void ReadAttacks() {
    int32_t count = 0;
    for (;;) {
        const uint8_t k = NextKeyword();
        if (k == END_OF_ATTACKS) return;
        if (k != ATTACK) RaiseUnexpectedKeyword(k);
        // Each impact registers one fixup, so the limit on fixups also bounds the number of
        // impacts.
        if (++count > kMaxFixups) RaiseSaveError("Too many pending impacts");
        const int32_t due = LoadReadInt();
        const int32_t type = ReadIntIn(1, kImpactCrater, "Impact type");
        const int32_t source = LoadReadInt();
        const int32_t x = LoadReadInt();
        const int32_t y = LoadReadInt();
        const int32_t param = ReadByteValue("Impact value");
        tdamagetriple d;
        for (int32_t& v : d.v) v = LoadReadInt();
        const int32_t number = LoadReadInt();
        const int32_t side = LoadReadInt();
        // The impact is created with a null source, and the number read is registered as a fixup
        // on the address of its source field. The record must therefore stay where it is in memory
        // until the fixups are resolved.
        tpendingimpact* p = AddPendingImpact(due, type, nullptr, d, x, y, param, number, side);
        AddFixup(source, &p->source);
    }
}

// ---- RANDOMS ----

void WriteRandoms() {
    WriteKw(RANDOMS);
    SaveIndent();
    SaveWriteKeyword(MICROLOGIC);
    // The 2 is the count of values that follow. ReadRandoms uses it to know how many to consume,
    // so it must grow with any value added here.
    SaveWriteInt(2);
    SaveWriteInt(micrologic.nervousness_base);
    SaveWriteInt(micrologic.nervousness_incr);
    SaveNewLine();
    // Streams are numbered from 1, and the number is written beside each seed, so the reader does
    // not depend on their order.
    for (TRandomStream s = 1; s <= kRandomStreamCount; ++s) {
        const int32_t v[2] = {s, StreamSeed(s)};
        WriteKwInts(RANDOM_SEED, v, 2);
    }
    const TStreamWind wind = StreamHooks().GetWind();
    WriteKwInts(WIND_TIME, wind.time, 3);
    SaveWriteKeyword(WIND_STRENGTH);
    for (double v : wind.strength) SaveWriteReal(v);
    SaveNewLine();
    SaveWriteKeyword(WIND_SCATTER);
    SaveWriteReal(wind.scatter);
    SaveNewLine();
    SaveUnindent();
    WriteKw(END_OF_RANDOMS);
}

// Records may come in any order. Seeds and micrologic values take effect as they are read, while
// the wind is gathered locally and handed over only at the closing keyword. Without a WIND_TIME
// record the times of a default TStreamWind are set.
void ReadRandoms() {
    TStreamWind wind; // strengths and scatter keep their fixed values
    for (;;) {
        const uint8_t k = NextKeyword();
        switch (k) {
        case END_OF_RANDOMS:
            StreamHooks().SetWind(wind);
            RestoreRandSeed();
            return;
        case MICROLOGIC: {
            const int32_t n = ReadCount(31, "Value count");
            // Only the first two values have a meaning; up to 29 more are read and dropped, so a
            // longer record still loads. A count of 1 changes the base alone, and a count of 0
            // changes nothing.
            for (int32_t i = 0; i < n; ++i) {
                const int32_t v = LoadReadInt();
                if (i == 0) micrologic.nervousness_base = v;
                if (i == 1) micrologic.nervousness_incr = v;
            }
            break;
        }
        case RANDOM_SEED: {
            const int32_t s = ReadIntIn(1, kRandomStreamCount, "Random stream");
            const int32_t seed = LoadReadInt();
            SetStreamSeed(s, seed);
            // The seed goes into the live stream at once and is also kept in the load context,
            // where seeds_read tells a stream that carried at least one seed from one that carried
            // none.
            Ctx().seeds[s] = seed;
            Ctx().seeds_read = true;
            break;
        }
        case WIND_TIME:
            for (int32_t& t : wind.time) t = LoadReadInt();
            break;
        case WIND_STRENGTH:
            // The values are not used but must still be consumed, or the next NextKeyword would
            // start in the middle of the numbers.
            for (int32_t i = 0; i < 3; ++i) LoadReadReal();
            break;
        case WIND_SCATTER: LoadReadReal(); break;
        default: RaiseUnexpectedKeyword(k);
        }
    }
}

// ---- COLDMEAT ----

void WriteRemains() {
    WriteKw(COLDMEAT);
    SaveIndent();
    for (const tremains* r : OldestFirst(RemainsList)) {
        WriteKw(MEAT_DEF);
        SaveIndent();
        WriteKwInt(SIDE, r->side);
        WriteKwInt(NATION, r->nation);
        WriteKwInt(SEX, r->sex);
        WriteKwInt(CLASS, r->class_);
        WriteKwInt(CHASSIS, r->chassis);
        const int32_t c[2] = {r->colour1, r->colour2};
        WriteKwInts(COLORS, c, 2);
        SaveWriteKeyword(COLOR_CODE);
        SaveWriteString(r->colour_code);
        SaveNewLine();
        const int32_t pos[4] = {r->x, r->y, r->dir, r->move_dir};
        WriteKwInts(POS, pos, 4);
        const int32_t st[2] = {r->counter, r->variant};
        WriteKwInts(STATE, st, 2);
        SaveUnindent();
        WriteKw(END_OF_MEAT_DEF);
    }
    SaveUnindent();
    WriteKw(END_OF_COLDMEAT);
}

// Fields of a record may come in any order, and a repeated one overrides the earlier. A field left
// out keeps the default of a fresh tremains, because p is made anew for every MEAT_DEF. Nothing is
// added to the world until END_OF_MEAT_DEF has been read.
void ReadRemains() {
    for (;;) {
        uint8_t k = NextKeyword();
        if (k == END_OF_COLDMEAT) return;
        if (k != MEAT_DEF) RaiseUnexpectedKeyword(k);
        tremains p;
        int32_t counter = 0, variant = 1;
        // Remembers whether STATE was present, since the starting counter of 0 and variant of 1
        // could also be values that were read.
        bool state = false;
        while ((k = NextKeyword()) != END_OF_MEAT_DEF) {
            switch (k) {
            case SIDE: p.side = static_cast<uint8_t>(ReadIntIn(0, kSides - 1, "Side")); break;
            case NATION: p.nation = ReadByteValue("Nation"); break;
            case SEX: p.sex = ReadByteValue("Sex"); break;
            case CLASS: p.class_ = ReadByteValue("Class"); break;
            case CHASSIS: p.chassis = ReadByteValue("Chassis"); break;
            case COLORS:
                p.colour1 = LoadReadInt();
                p.colour2 = LoadReadInt();
                break;
            // At most the first eight characters are kept; a longer string is cut without an
            // error.
            case COLOR_CODE: p.colour_code = LoadReadString().substr(0, 8); break;
            case POS:
                p.x = LoadReadInt();
                p.y = LoadReadInt();
                p.dir = static_cast<uint8_t>(ReadIntIn(0, 6, "Direction"));
                p.move_dir = static_cast<uint8_t>(ReadIntIn(0, 6, "Direction"));
                break;
            case STATE:
                counter = LoadReadInt();
                variant = ReadIntIn(1, 4, "Remains variant");
                state = true;
                break;
            default: RaiseUnexpectedKeyword(k);
            }
        }
        // The digit is not stored on its own but taken from the first character of the code: '3'
        // gives 3. An empty code has no first character, so the default digit stays.
        if (!p.colour_code.empty()) p.colour_digit = static_cast<uint8_t>(p.colour_code[0] - '0');
        // The stream keeps no sprite set: a person's follows from its class.
        if (p.chassis == 0) p.sprite_set = RemainsSpriteSet(p.class_);
        // This waits until the whole record is in, as does the sprite set above, which needs both
        // class and chassis. With STATE the saved counter and variant are passed on; without it
        // the remains are created as new ones.
        if (state) RestoreRemains(p, counter, variant);
        else CreateRemains(p);
    }
}

// ---- AREAS ----

void WriteAreas() {
    WriteKw(AREAS);
    SaveIndent();
    WriteKwInt(ACTIVE, 0);
    // ReadAreas only checks the range of this value and drops it. The areas themselves come from
    // the AREA records below.
    WriteKwInt(LAST, AreaCount);
    for (int32_t n = 1; n <= AreaCount; ++n) {
        const tarea* a = GetArea(n);
        // Numbers may have gaps. Each area is written with its own number, so skipping one does
        // not renumber those after it.
        if (a == nullptr) continue;
        WriteKwInt(AREA, n);
        SaveIndent();
        SaveWriteKeyword(NAME);
        SaveWriteString(a->name);
        SaveNewLine();
        SaveWriteKeyword(COLOR);
        SaveWriteHex(a->colour, 6);
        SaveNewLine();
        if (a->mark_colour != 0) WriteKwInt(COLOR_MINIMAP, a->mark_colour);
        if (a->visible != 0) WriteKw(VISIBLE);
        // A space and a zero both mean no shortcut, and then no record is written.
        if (a->shortcut != ' ' && a->shortcut != 0) {
            SaveWriteKeyword(SHORTCUT);
            SaveWriteString(std::string(1, a->shortcut));
            SaveNewLine();
        }
        const tareabitmap* b = a->bitmap.get();
        // An area without a bitmap writes a box of four zeros and no rows. When read back it holds
        // a bitmap of zero size instead of a null pointer, and that writes the same zeros again.
        const int32_t box[4] = {b ? b->x0 : 0, b ? b->y0 : 0, b ? b->width : 0, b ? b->height : 0};
        WriteKwInts(LINES, box, 4);
        if (b != nullptr) {
            SaveIndent();
            for (int32_t y = 0; y < b->height; ++y) {
                std::string row;
                bool any = false;
                for (int32_t x = 0; x < b->width; ++x) {
                    any = any || b->At(x, y) != 0;
                    row.push_back(b->At(x, y) != 0 ? '+' : '-');
                }
                // A row with no cell set is shortened to a single '-'. With a width of 5, cells 0
                // 1 1 0 0 give "-++--", and five empty cells give "-".
                SaveWriteString(any ? row : std::string(1, '-'));
                SaveNewLine();
            }
            SaveUnindent();
        }
        SaveUnindent();
    }
    SaveUnindent();
    WriteKw(END_OF_AREAS);
}

namespace {
// Reads the four box values that LINES and DATA share. The limits keep the bitmap to at most 261 *
// 200 = 52200 bytes.
std::unique_ptr<tareabitmap> ReadAreaBox() {
    auto b = std::make_unique<tareabitmap>();
    b->x0 = ReadIntIn(-1000, 1000, "Area column");
    b->y0 = ReadIntIn(-1000, 1000, "Area row");
    b->width = ReadIntIn(0, 261, "Area width");
    b->height = ReadIntIn(0, 200, "Area height");
    // The bytes must start at zero, because FillAreaRow leaves a row given as "-" untouched.
    b->bytes.assign(static_cast<size_t>(b->width) * static_cast<size_t>(b->height), 0);
    return b;
}

void FillAreaRow(tareabitmap& b, int32_t y, const std::string& row) {
    if (row == "-") return;
    // A row in full must match the width exactly; this also keeps the indexing of row[x] below
    // within the string.
    if (static_cast<int32_t>(row.size()) != b.width) RaiseSaveError("Area row of " + std::to_string(row.size()) + " characters");
    // Cells are stored row by row: with a width of 5, column 3 of row 2 is byte 2 * 5 + 3 = 13.
    // Any character other than '+' counts as empty.
    for (int32_t x = 0; x < b.width; ++x) b.bytes[static_cast<size_t>(y) * b.width + x] = row[x] == '+' ? 1 : 0;
}
} // namespace

// Replaces all existing areas. The pointer a is the area opened by the latest AREA record, and the
// field records that follow fill it in. A field that comes before the first AREA raises an error,
// as there is nothing to fill.
void ReadAreas() {
    DeleteAllAreas();
    tarea* a = nullptr;
    for (;;) {
        const uint8_t k = NextKeyword();
        switch (k) {
        case END_OF_AREAS:
            RestoreRandSeed();
            // Bounds and shortcuts are derived from what the records supplied, so they are worked
            // out only after the last one. The loop covers every number up to AreaCount, including
            // any without an area.
            for (int32_t n = 1; n <= AreaCount; ++n) ComputeAreaBounds(n);
            RebuildAreaShortcuts();
            ShowAllAreas();
            return;
        case ACTIVE: LoadReadInt(); break;
        case LAST: ReadIntIn(0, kMaxAreas, "Area count"); break;
        case AREA: a = NewArea(ReadIntIn(1, kMaxAreas, "Area")); break;
        case NAME: if (a == nullptr) RaiseUnexpectedKeyword(k); a->name = LoadReadString(); break;
        case COLOR: if (a == nullptr) RaiseUnexpectedKeyword(k); a->colour = LoadReadHex(); break;
        case COLOR_MINIMAP: if (a == nullptr) RaiseUnexpectedKeyword(k); a->mark_colour = static_cast<uint8_t>(ReadIntIn(0, 10, "Area colour")); break;
        case VISIBLE: if (a == nullptr) RaiseUnexpectedKeyword(k); a->visible = 1; break;
        case SHORTCUT: {
            if (a == nullptr) RaiseUnexpectedKeyword(k);
            const std::string s = LoadReadString();
            // Only a digit is accepted, taken from the first character: "7" gives '7', while "k"
            // or an empty string gives a space, which WriteAreas treats as no shortcut.
            a->shortcut = !s.empty() && s[0] >= '0' && s[0] <= '9' ? s[0] : ' ';
            break;
        }
        case LINES: {
            if (a == nullptr) RaiseUnexpectedKeyword(k);
            a->bitmap = ReadAreaBox();
            // The number of strings consumed comes from the height just read, so a box with height
            // 0 must be followed by none.
            for (int32_t y = 0; y < a->bitmap->height; ++y) FillAreaRow(*a->bitmap, y, LoadReadString());
            break;
        }
        // Another form of the bitmap, which WriteAreas does not produce: all rows joined in one
        // string. The short "-" for an empty row does not apply here, so a 3 by 2 box needs
        // exactly 6 characters.
        case DATA: {
            if (a == nullptr) RaiseUnexpectedKeyword(k);
            a->bitmap = ReadAreaBox();
            const std::string all = LoadReadString();
            tareabitmap& b = *a->bitmap;
            if (all.size() != b.bytes.size()) RaiseSaveError("Area data of " + std::to_string(all.size()) + " characters");
            for (size_t i = 0; i < all.size(); ++i) b.bytes[i] = all[i] == '+' ? 1 : 0;
            break;
        }
        default: RaiseUnexpectedKeyword(k);
        }
    }
}

// ---- Added records ----
//
// LOADED tag count values: state the simulation keeps that the sections
// above leave out. A reader that does not know a tag skips its values; a
// stream without them loads as before.

namespace {
// The face slots the simulation keeps (the background, 1, and the animal
// head, 14, follow the viewer's interface).
constexpr int32_t kFirstKeptFaceSlot = 2, kLastKeptFaceSlot = 13;
// The longest record: HEX_SIGHT of every hex of the largest map.
constexpr int32_t kMaxAddedValues = kMapMaxRows * kMapRowCells * static_cast<int32_t>(kHexSightRow) + 1000;

// For example, a speed of 4 under BLAST_SPEED becomes LOADED, the tag, the count 1 and the value
// 4. ReadAddedRecord refuses counts above kMaxAddedValues.
void WriteAdded(const std::string& tag, const std::vector<int32_t>& values) {
    SaveWriteKeyword(LOADED);
    SaveWriteString(tag);
    SaveWriteInt(static_cast<int32_t>(values.size()));
    for (int32_t v : values) SaveWriteInt(v);
    SaveNewLine();
}

// Appends the table row by row. Several tables can share one record because Unflatten takes them
// back in the same order.
template <typename T, size_t N, size_t M> void Flatten(std::vector<int32_t>& out, const T (&a)[N][M]) {
    for (const auto& row : a)
        for (T v : row) out.push_back(v);
}
// Moves at forward past what it uses, so consecutive calls continue where the last one stopped.
// When the values run out the remaining cells are set to zero: three values for a 2 by 2 table
// leave its last cell 0.
template <typename T, size_t N, size_t M> void Unflatten(const std::vector<int32_t>& in, size_t& at, T (&a)[N][M]) {
    for (auto& row : a)
        for (T& v : row) v = at < in.size() ? static_cast<T>(in[at++]) : T{};
}
} // namespace

// Each record is matched to its reader by tag, but the values inside it go by position. Lists are
// written oldest first, so that ReadAddedRecord, walking them in the same way, gives each value to
// the right entry.
void WriteAddedRecords() {
    std::vector<int32_t> memory;
    Flatten(memory, SideLastAttack);
    Flatten(memory, SideEscalation);
    Flatten(memory, SideEscalated);
    WriteAdded("ATTACK_MEMORY", memory);
    WriteAdded("OBJECT_COUNT", {ObjectCount});
    // The cast keeps the bits, and the reader casts back to unsigned: a seed of 4294967295 is
    // written as -1 and returns unchanged.
    WriteAdded("SHARED_SEED", {static_cast<int32_t>(SharedRandSeed)});
    std::vector<int32_t> pools;
    for (const auto& p : Pools) pools.push_back(p->side);
    WriteAdded("POOL_SIDES", pools);
    std::vector<int32_t> radii;
    // The radii of all sources run on without a separator or a source number. A source is
    // recognised only by its position, so this walk must match the one in ReadAddedRecord.
    for (const tsightsource* s : OldestFirst(SightSources))
        for (int32_t r : s->side_radius) radii.push_back(r);
    WriteAdded("SIGHT_RADII", radii);
    std::vector<int32_t> done;
    for (const tpendingimpact* p : OldestFirst(PendingImpacts)) done.push_back(p->done);
    WriteAdded("IMPACTS_DONE", done);
    std::vector<int32_t> options;
    Flatten(options, SideGameOptions);
    Flatten(options, SideUnitOptions);
    for (uint8_t o : GameOptions) options.push_back(o);
    WriteAdded("SIDE_OPTIONS", options);
    // The speed the heaviest blast gives back at the end of its wave.
    WriteAdded("BLAST_SPEED", {ScriptGameState.blast_saved_speed});
    // The scripts' "show everything" flag, which the unit pass reads.
    WriteAdded("SHOW_EVERYTHING", {LocalShowEverything});
    WriteAdded("HUMANS_KILLED", std::vector<int32_t>(std::begin(HumansKilled), std::end(HumansKilled)));
    WriteAdded("UNIT_PASS", {Searchcredits, FirstUnitSlot, NextFirstUnitSlot, DialogueMode ? 1 : 0, ActionStopped ? 1 : 0});
    const tsearchwork& w = SearchWork();
    WriteAdded("SEARCH_WORK", {w.clearing ? 1 : 0, w.wall_pass ? 1 : 0, w.goals_marked ? 1 : 0, w.plan_limit,
                               w.best_score, w.best_plan});
    const tjobresult& j = JobResult;
    // The letter goes through uint8_t so that it is written as 0 to 255 whether or not char is
    // signed. The two object pointers are written as numbers and become fixups on reading.
    WriteAdded("JOB_RESULT", {static_cast<uint8_t>(j.letter), RefNumber(j.object), j.best_weight, j.direct_value,
                              RefNumber(j.direct_object), j.reach, j.attack_reach});
    std::vector<int32_t> orphans;
    for (int32_t i = 0; i < ObjectCount; ++i) {
        const tjednotka* o = ObjectTable[i];
        // Only requests that have no requester are listed here; a unit without a request, or with
        // a requester set, is passed over.
        if (o == nullptr || o->serve_request == nullptr || o->serve_request->requester != nullptr) continue;
        const tmakeway& r = *o->serve_request;
        const int32_t n = r.length < kUnitLinkPath ? r.length + 1 : kUnitLinkPath;
        orphans.push_back(o->number);
        orphans.push_back(r.length);
        for (int32_t k = 0; k < n; ++k) orphans.push_back(r.path[k][0]), orphans.push_back(r.path[k][1]);
    }
    WriteAdded("ORPHAN_LINKS", orphans);
    // A face is built again from its seed when the stream is read, but the
    // outfit and the parts drawn for a gallery face depend on the draws before
    // it: the parts as they are.
    std::vector<int32_t> faces;
    for (int32_t i = 0; i < ObjectCount; ++i) {
        const tclovek* h = AsHuman(ObjectTable[i]);
        // Units that are not human, and humans without a complete portrait, get no row. FACE_PARTS
        // checks the same conditions before it writes into a portrait.
        if (h == nullptr || h->portrait == nullptr || h->portrait->type == nullptr) continue;
        faces.push_back(h->number);
        for (int32_t s = kFirstKeptFaceSlot; s <= kLastKeptFaceSlot; ++s)
            faces.push_back(h->portrait->comps[s] != nullptr ? h->portrait->comps[s]->number : 0);
    }
    WriteAdded("FACE_PARTS", faces);
    std::vector<int32_t> sight;
    if (const tmapgrid* m = CurrentMap) {
        int32_t index = 0;
        for (int32_t r = m->first_row; r <= m->last_row; ++r) {
            // The index counts every cell of the map, also those skipped below, so it advances in
            // the loop header where continue cannot bypass it. It identifies a cell only on a map
            // with the same row limits.
            for (int32_t x = m->row_first[r]; x <= m->row_last[r]; ++x, ++index) {
                const thexcell& c = m->rows[r][x];
                const thexcell fresh;
                // Cells whose sight values equal those of a newly made cell are left out, which
                // keeps the record short. A missing cell therefore stands for the default values.
                if (std::equal(std::begin(c.vis), std::end(c.vis), std::begin(fresh.vis)) &&
                    std::equal(std::begin(c.seen), std::end(c.seen), std::begin(fresh.seen)))
                    continue;
                // A row is the index, then all vis values, then all seen values. It must come to
                // kHexSightRow numbers, or the reader rejects the record.
                sight.push_back(index);
                for (int32_t v : c.vis) sight.push_back(v);
                for (uint8_t k : c.seen) sight.push_back(k);
            }
        }
    }
    WriteAdded("HEX_SIGHT", sight);
    std::vector<int32_t> seen;
    for (int32_t i = 0; i < ObjectCount; ++i) {
        const tjednotka* o = ObjectTable[i];
        // Units with all counts at zero are left out, so a missing unit means that every count is
        // zero.
        if (o == nullptr || std::all_of(std::begin(o->seen_by), std::end(o->seen_by), [](uint16_t n) { return n == 0; }))
            continue;
        seen.push_back(o->number);
        for (uint16_t n : o->seen_by) seen.push_back(n);
    }
    WriteAdded("SEEN_BY", seen);
}

namespace {
// Holds the values of a UNIT_PASS record between its reading and ApplyLoadedUnitPass. Being empty
// means that none is waiting.
std::optional<TLoadedUnitPass> loaded_unit_pass;
} // namespace

// Copies the waiting values into the unit pass globals and returns true. They are used once: a
// second call returns false and changes nothing until another UNIT_PASS record has been read.
bool ApplyLoadedUnitPass() {
    if (!loaded_unit_pass) return false;
    const TLoadedUnitPass& u = *loaded_unit_pass;
    Searchcredits = u.credits;
    FirstUnitSlot = u.first_slot;
    NextFirstUnitSlot = u.next_first_slot;
    DialogueMode = u.dialogue;
    ActionStopped = u.stopped;
    loaded_unit_pass.reset();
    return true;
}

// Drops a waiting record unapplied, so that it cannot reach the globals through a later
// ApplyLoadedUnitPass.
void ForgetLoadedUnitPass() { loaded_unit_pass.reset(); }

// Expects LOADED to be consumed already. Tags may need earlier sections: SIGHT_RADII and
// IMPACTS_DONE write into lists that must already be filled, POOL_SIDES into existing pools, and
// FACE_PARTS into portraits that are already built.
void ReadAddedRecord() {
    const std::string tag = LoadReadString();
    const int32_t n = ReadCount(kMaxAddedValues, "Value count");
    std::vector<int32_t> v(static_cast<size_t>(n));
    // All values are consumed before the tag is looked at. An unknown tag then matches no branch
    // and leaves the stream at the next keyword.
    for (int32_t& x : v) x = LoadReadInt();
    size_t at = 0;
    if (tag == "ATTACK_MEMORY") {
        Unflatten(v, at, SideLastAttack);
        Unflatten(v, at, SideEscalation);
        Unflatten(v, at, SideEscalated);
    } else if (tag == "BLAST_SPEED") {
        if (!v.empty()) ScriptGameState.blast_saved_speed = v[0];
    } else if (tag == "SHOW_EVERYTHING") {
        if (!v.empty()) LocalShowEverything = v[0] != 0 ? 1 : 0;
    } else if (tag == "HUMANS_KILLED") {
        for (size_t k = 0; k < v.size() && k < std::size(HumansKilled); ++k) HumansKilled[k] = v[k];
    } else if (tag == "OBJECT_COUNT") {
        // The count is left in the load context and ObjectCount itself is not changed here.
        if (!v.empty()) Ctx().object_count = v[0];
    } else if (tag == "SHARED_SEED") {
        if (!v.empty()) Ctx().shared_seed = static_cast<uint32_t>(v[0]), Ctx().shared_seed_read = true;
    } else if (tag == "POOL_SIDES") {
        // Pools are matched by index and surplus values are ignored. A side outside 0 to kSides -
        // 1 becomes 0.
        for (size_t i = 0; i < v.size() && i < Pools.size(); ++i)
            Pools[i]->side = static_cast<uint8_t>(v[i] >= 0 && v[i] < kSides ? v[i] : 0);
    } else if (tag == "SIGHT_RADII") {
        // If the record is short, the sources that get no value keep the radii they have, unlike
        // Unflatten, which fills with zeros.
        for (tsightsource* s : OldestFirst(SightSources))
            for (int32_t& r : s->side_radius)
                if (at < v.size()) r = v[at++];
    } else if (tag == "SIDE_OPTIONS") {
        Unflatten(v, at, SideGameOptions);
        Unflatten(v, at, SideUnitOptions);
        for (uint8_t& o : GameOptions) o = at < v.size() ? static_cast<uint8_t>(v[at++]) : 0;
    } else if (tag == "UNIT_PASS") {
        // A record with fewer than five values is ignored as a whole, so the unit pass is never
        // half restored. Extra values are dropped.
        if (v.size() >= 5) {
            // A slot outside 0 to kMaxObjects falls back to 0 instead of raising an error.
            const auto slot = [](int32_t n) { return n >= 0 && n <= kMaxObjects ? n : 0; };
            loaded_unit_pass = TLoadedUnitPass{v[0], slot(v[1]), slot(v[2]), v[3] != 0, v[4] != 0};
        }
    } else if (tag == "SEARCH_WORK") {
        if (v.size() >= 6) {
            tsearchwork& w = SearchWork();
            w.clearing = v[0] != 0;
            w.wall_pass = v[1] != 0;
            w.goals_marked = v[2] != 0;
            w.plan_limit = v[3];
            w.best_score = v[4];
            w.best_plan = v[5];
        }
    } else if (tag == "JOB_RESULT") {
        if (v.size() >= 7) {
            tjobresult& j = JobResult;
            j.letter = static_cast<char>(v[0] & 0xFF);
            // Both pointers are cleared first, so neither keeps an object from before the load
            // while its fixup is waiting.
            j.object = j.direct_object = nullptr;
            AddFixup(v[1], &j.object);
            j.best_weight = v[2];
            j.direct_value = v[3];
            AddFixup(v[4], &j.direct_object);
            j.reach = v[5];
            j.attack_reach = v[6];
        }
    } else if (tag == "ORPHAN_LINKS") {
        // number, length, then length + 1 points (at most the link's size).
        while (at + 2 <= v.size()) {
            const int32_t number = v[at], length = v[at + 1];
            if (length < 0 || length >= kUnitLinkPath) RaiseSaveError("Link length " + std::to_string(length));
            // Each point is a pair of numbers: a length of 3 means 4 points and 8 numbers, so the
            // whole entry takes 10 values.
            const size_t points = 2 * static_cast<size_t>(length + 1);
            if (at + 2 + points > v.size()) RaiseSaveError("ORPHAN_LINKS ends early");
            // The slice starts at the length, not at the first point, so a length of 3 stores 9
            // numbers: the length and its 8 coordinates. A second entry for the same unit replaces
            // the first.
            Ctx().orphan_links[number] = std::vector<int32_t>(v.begin() + static_cast<long>(at + 1),
                                                              v.begin() + static_cast<long>(at + 2 + points));
            at += 2 + points;
        }
    } else if (tag == "FACE_PARTS") {
        // One unit number and a part for each of the slots 2 to 13, 13 values in all. An
        // incomplete row at the end is ignored.
        constexpr size_t kRow = 1 + kLastKeptFaceSlot - kFirstKeptFaceSlot + 1;
        for (; at + kRow <= v.size(); at += kRow) {
            tclovek* h = AsHuman(GetObjectByNumber(v[at]));
            if (h == nullptr || h->portrait == nullptr || h->portrait->type == nullptr) continue;
            for (int32_t s = kFirstKeptFaceSlot; s <= kLastKeptFaceSlot; ++s) {
                const int32_t n = v[at + 1 + static_cast<size_t>(s - kFirstKeptFaceSlot)];
                // Part numbers are looked up in the portrait's own face type. Zero, which the
                // writer uses for an empty slot, clears the slot.
                h->portrait->comps[s] = n > 0 ? h->portrait->type->Container(s).Comp(n) : nullptr;
            }
        }
    } else if (tag == "HEX_SIGHT") {
        if (v.size() % kHexSightRow != 0) RaiseSaveError("HEX_SIGHT of " + std::to_string(v.size()) + " values");
        // Set even when the record holds no rows, so that a record without any changed cell can be
        // told from a stream without the record.
        Ctx().hex_sight_read = true;
        Ctx().hex_sight = std::move(v);
    } else if (tag == "SEEN_BY") {
        constexpr size_t kRow = 1 + kVisionSlots;
        if (v.size() % kRow != 0) RaiseSaveError("SEEN_BY of " + std::to_string(v.size()) + " values");
        for (; at < v.size(); at += kRow) {
            std::vector<int32_t>& row = Ctx().seen_by[v[at]];
            row.assign(v.begin() + static_cast<long>(at + 1), v.begin() + static_cast<long>(at + kRow));
            // The counts are 16 bits wide in the unit, so a value that would not fit is refused
            // here.
            for (int32_t n : row)
                if (n < 0 || n > 65535) RaiseSaveError("SEEN_BY count " + std::to_string(n));
        }
    } else if (tag == "IMPACTS_DONE") {
        // Values go to the impacts by position, oldest first. Impacts beyond the end of the record
        // keep the done value they have.
        for (tpendingimpact* p : OldestFirst(PendingImpacts))
            if (at < v.size()) p->done = static_cast<uint8_t>(v[at++]);
    }
}

} // namespace korv::session::stream
