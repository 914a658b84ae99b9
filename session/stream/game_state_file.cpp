// Writing and reading the game-state stream as a whole: the sections in
// their order, the top-level dispatch and the pass after reading that
// resolves references and brings the loaded objects to life.
#include "session/stream/game_state_file.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <utility>
#include <vector>

#include "ai/mc_commands.h"
#include "ai/mc_tasks.h"
#include "core/random.h"
#include "session/stream/stream_hooks.h"
#include "session/stream/stream_internal.h"
#include "world/economy/params.h"
#include "world/sides/sides.h"
#include "world/units/placement.h"
#include "world/units/position_index.h"

namespace korv::session {

using namespace stream;
using namespace kw;

void WriteGameStateFile(const std::string& folder, const std::string& fileName) {
    SaveOpen(folder + fileName);
    try {
        WriteMainDefinitions();
        SaveNewLine();
        WriteHexes();
        SaveNewLine();
        // The graphic hexes go to their own file while the main stream is open; the stream itself
        // carries just the bare name, which the reader joins to its own folder.
        WriteNodesFile(folder);
        SaveWriteKeyword(EXTERNAL_NODES);
        SaveWriteString("nodes.bin");
        SaveNewLine();
        SaveNewLine();
        WriteEnvironment();
        SaveNewLine();
        SaveWriteKeyword(EXTERNAL_SECTORS);
        SaveWriteString("sectors.bin");
        SaveNewLine();
        SaveNewLine();
        using TWriter = void (*)();
        // The reader picks sections by keyword, so the order here is the layout of the file and
        // not something ReadTopLevel checks.
        static constexpr TWriter kSections[] = {
            WriteAttitudes, WriteTechs,   WriteRestricts,    WriteObjectives, WriteSpecs,   WriteBases,
            WriteSeeArea,   WriteAttacks, WriteRandoms,      WriteObjects,    WriteRemains, WriteFogObjects,
            WriteEffects,   WriteUserInterface, SaveMcCommands, WriteDebriefing, WriteAreas, WriteAddedRecords};
        for (TWriter w : kSections) {
            w();
            SaveNewLine();
        }
    } catch (...) {
        // A throw from a section still closes the stream before it reaches the caller. SaveOpen
        // stands outside the try, so a failed open is not followed by a close.
        SaveClose();
        throw;
    }
    SaveClose();
}

namespace {

// What a top-level keyword reads; false for the end of the stream.
bool ReadTopLevel(uint8_t k, const std::string& folder, std::set<uint8_t>& seen) {
    if (k == kSaveEndMarker) return false;
    if (k == 0 || k == UNITS) RaiseUnknownKeyword();
    // A section read twice would leave references into what its second
    // reading frees.
    if (k != LOADED && !seen.insert(k).second) RaiseUnexpectedKeyword(k);
    switch (k) {
    case MAIN_DEFINITIONS: ReadMainDefinitions(); break;
    case HEXES: ReadHexes(); break;
    case NODES: ReadInlineNodes(); break;
    case EXTERNAL_NODES: {
        // The name must be a bare one, because it is appended to folder: "nodes.bin" passes, while
        // "a/b.bin", "c:x" and ".." raise an error.
        const std::string name = LoadReadString();
        if (name.empty() || name.find_first_of("\\/:") != std::string::npos || name == "." || name == "..")
            RaiseSaveError("Invalid file name: " + name);
        ReadNodesFile(folder + name);
        break;
    }
    // The name is read only to move the stream past it; no sectors file is opened here.
    case EXTERNAL_SECTORS: LoadReadString(); break;
    case ENVIROMENT: ReadEnvironment(); break;
    case ATTITUDES: ReadAttitudes(); break;
    case TECHS: ReadTechs(); break;
    case RESTRICTS: ReadRestricts(); break;
    case MISSION_OBJECTIVES_FULL: ReadObjectives(true); break;
    case MISSION_OBJECTIVES: ReadObjectives(false); break;
    case SPECS: ReadSpecs(); break;
    case BASES: ReadBases(); break;
    case SEE_AREA: ReadSeeArea(); break;
    case ATTACKS: ReadAttacks(); break;
    case RANDOMS: ReadRandoms(); break;
    case NEW_UNITS: ReadObjects(); break;
    case COLDMEAT: ReadRemains(); break;
    case FOGOBJ: ReadFogObjects(); break;
    case MISSILES: ReadMissiles(); break;
    // The four effect lists share one reader, which is told by the keyword which of them it is
    // reading.
    case EXPLOSIONS:
    case CRATERS_NEW:
    case LAPSER_EFECTS:
    case LASER_EFECTS: ReadEffectList(k); break;
    case CRATERS: ReadOldCraters(); break;
    case USER_INTERFACE: ReadUserInterface(); break;
    case MC_COMMANDS:
        // The tasks are reset before the commands are loaded; the other way round, the reset would
        // come after the load it prepares for.
        ResetMcTasks();
        LoadMcCommands();
        break;
    case DEBRIEFING: ReadDebriefing(); break;
    case AREAS: ReadAreas(); break;
    // This keyword is exempt from the check for repeats above, since each occurrence brings one
    // more record.
    case LOADED: ReadAddedRecord(); break;
    default: RaiseUnexpectedKeyword(k);
    }
    return true;
}

// Visits the filled table slots below ObjectCount, then the NegativeObjects list. The next node is
// read after f returns, so f must not free the node it is called for.
template <typename F> void ForEachObject(F&& f) {
    for (int32_t i = 0; i < ObjectCount; ++i)
        if (ObjectTable[i] != nullptr) f(ObjectTable[i]);
    for (tnegnode* n = NegativeObjects; n != nullptr; n = n->next) f(n->obj);
}

// Make-way links: the objects that followed a head join its record again.
void RebuildLinks() {
    // Three cases: an object without a head gets a record of its own, one whose head has a request
    // shares that record, and one whose head is gone or has no request ends with no link.
    for (const TServeFor& s : Ctx().serving) {
        pjednotka o = s.obj;
        pjednotka head = s.head != 0 ? GetObjectByNumber(s.head) : nullptr;
        if (s.head == 0) {
            auto* r = new tmakeway;
            r->obeying = 1;
            r->path[0][0] = o->x;
            r->path[0][1] = o->y;
            // The path as written, when the stream carries it.
            if (auto it = Ctx().orphan_links.find(o->number); it != Ctx().orphan_links.end()) {
                // The first value is the length and the rest are x, y pairs: {2, 5, 6, 7, 8} gives
                // length 2, path[0] = (5, 6) and path[1] = (7, 8). A leftover single value is
                // ignored.
                const std::vector<int32_t>& v = it->second;
                r->length = static_cast<uint8_t>(v[0]);
                for (size_t i = 1; i + 1 < v.size(); i += 2) {
                    r->path[(i - 1) / 2][0] = v[i];
                    r->path[(i - 1) / 2][1] = v[i + 1];
                }
            }
            o->serve_request = r;
        } else if (head != nullptr && head->request != nullptr) {
            o->serve_request = head->request;
            // obeying counts the objects sharing the record, so each one that joins must raise it.
            ++head->request->obeying;
        } else {
            o->serve_request = nullptr;
        }
    }
    Ctx().serving.clear();
}

// The sight counters as written, over those that placing the objects made.
void RestoreHexSight(const std::vector<int32_t>& rows) {
    tmapgrid* m = CurrentMap;
    if (m == nullptr) return;
    // A hex is named in the rows by its position in this list, row by row and left to right, so
    // the walk must keep the order used when writing.
    std::vector<thexcell*> cells;
    for (int32_t r = m->first_row; r <= m->last_row; ++r)
        for (int32_t x = m->row_first[r]; x <= m->row_last[r]; ++x) cells.push_back(&m->rows[r][x]);
    // Every hex first goes back to its default counters, so those the rows don't mention lose what
    // placing the objects gave them.
    const thexcell fresh;
    for (thexcell* c : cells) {
        std::copy(std::begin(fresh.vis), std::end(fresh.vis), std::begin(c->vis));
        std::copy(std::begin(fresh.seen), std::end(fresh.seen), std::begin(c->seen));
    }
    // A row holds the hex index, then kVisionSlots counters, then kVisionSlots kinds. For the
    // first row, slot 0 takes its counter from rows[1] and its kind from rows[1 + kVisionSlots].
    // An incomplete row at the end is skipped.
    for (size_t at = 0; at + kHexSightRow <= rows.size(); at += kHexSightRow) {
        const int32_t index = rows[at];
        if (index < 0 || static_cast<size_t>(index) >= cells.size())
            throw SaveLoadError("HEX_SIGHT names hex " + std::to_string(index) + " of " + std::to_string(cells.size()));
        thexcell& c = *cells[static_cast<size_t>(index)];
        for (int32_t s = 0; s < kVisionSlots; ++s) {
            c.vis[s] = rows[at + 1 + static_cast<size_t>(s)];
            const int32_t kind = rows[at + 1 + kVisionSlots + static_cast<size_t>(s)];
            // The check comes before the narrowing to one byte, which would turn 256 into 0.
            if (kind < 0 || kind > 255) throw SaveLoadError("HEX_SIGHT kind " + std::to_string(kind));
            c.seen[s] = static_cast<uint8_t>(kind);
        }
    }
}

// The number after the highest object number in use (0 when none is).
[[gnu::noinline]] int32_t HighestUsedNumber() {
    // Searches the whole table from the top, independently of ObjectCount: if the last filled slot
    // is 6, the result is 7.
    for (int32_t i = kMaxObjects; i > 0; --i)
        if (ObjectTable[i - 1] != nullptr) return i;
    return 0;
}

// Runs once the whole stream is read and closed. References are resolved first, then objects are
// placed and their values recalculated; what the stream recorded and those steps disturb is put
// back afterwards, so restoring must stay behind them.
void PostReadPass() {
    TReadContext& c = Ctx();
    ResolveFixups();
    RebuildLinks();
    LoadingGameState = false;
    // The placement counters as written: placing the loaded objects again
    // below counts nothing new.
    std::vector<std::pair<pjednotka, int32_t>> counters;
    ForEachObject([&counters](pjednotka o) { counters.emplace_back(o, o->map_count); });
    TStreamHooks& hooks = StreamHooks();
    hooks.MuteExclamations(true);
    ForEachObject([](pjednotka o) {
        tclovek* h = AsHuman(o);
        // Only humans standing on the map themselves are placed: those inside something, not
        // marked as placed, or without a hex at their position are passed over.
        if (h != nullptr && h->inside == nullptr && h->placed != 0 && HexAt(h->x, h->y) != nullptr)
            PlaceUnitOnMap(h, true);
    });
    // A separate walk, so that all humans are on the map before any object's values are
    // recalculated.
    ForEachObject([&hooks](pjednotka o) {
        if (tclovek* h = AsHuman(o)) {
            RecalcHumanParams(h);
        } else if (tvehicle* v = AsVehicle(o)) {
            RecalcVehicleParams(v);
            hooks.RecolorVehiclePalettes(v);
        } else if (tbuilding* b = AsBuilding(o)) {
            RecalcBuildingParams(b);
        }
    });
    RecalcWorldState();
    for (const auto& [o, n] : counters) o->map_count = n;
    // The explored bits as HEXES gave them: placing and the visibility pass
    // start them anew, and they only ever grow.
    if (CurrentMap != nullptr && !c.explored.empty()) {
        const tmapgrid* m = CurrentMap;
        // i runs over the hexes in row order, one entry each; when the list is shorter than the
        // map, the remaining hexes keep their bits.
        size_t i = 0;
        for (int32_t r = m->first_row; r <= m->last_row; ++r)
            for (int32_t x = m->row_first[r]; x <= m->row_last[r]; ++x) if (i < c.explored.size()) m->rows[r][x].explored |= c.explored[i++];
    }
    // Without sight data in the stream, the counters made by placing the objects stand.
    if (c.hex_sight_read) {
        RestoreHexSight(c.hex_sight);
        ForEachObject([&c](pjednotka o) {
            const auto it = c.seen_by.find(o->number);
            for (int32_t s = 0; s < kVisionSlots; ++s)
                o->seen_by[s] = it != c.seen_by.end() ? static_cast<uint16_t>(it->second[static_cast<size_t>(s)]) : 0;
        });
    }
    // Numbers of destroyed objects are never given again.
    const int32_t highest = HighestUsedNumber();
    // The stored count is accepted only from the highest number in use up to kMaxObjects. With 40
    // in use, a stored 45 is taken and keeps 41 to 45 from being reused, while a stored 30 is
    // ignored.
    if (c.object_count >= highest && c.object_count <= kMaxObjects) ObjectCount = c.object_count;
    // Making the objects drew from the streams: they go back to the seeds written.
    if (c.seeds_read) {
        // Streams are numbered from 1, so seeds[0] is not used here.
        for (TRandomStream s = 1; s <= kRandomStreamCount; ++s) SetStreamSeed(s, c.seeds[s]);
        RestoreRandSeed();
    }
    if (c.shared_seed_read) SharedRandSeed = c.shared_seed;
    // The records were read as the game wrote them, past the notes of the
    // place index: it reads every slot again.
    InvalidatePositionIndex();
    hooks.MuteExclamations(false);
}

// Expects the stream to be open already and closes it on both paths. The context is emptied before
// and after, so nothing from one read reaches the next.
void ReadOpenStream(const std::string& folder, bool savedGame) {
    TReadContext& c = Ctx();
    c = TReadContext{};
    c.savedGame = savedGame;
    ForgetLoadedUnitPass();
    LoadingGameState = true;
    try {
        std::set<uint8_t> seen;
        // Each turn reads one keyword and then its whole section inside the condition, until the
        // end marker gives false.
        while (ReadTopLevel(LoadReadKeyword(), folder, seen)) {
        }
        LoadClose();
        PostReadPass();
    } catch (...) {
        // The failure may come from the middle of PostReadPass, so the loading flag and the muting
        // are both undone here before the error goes on.
        LoadingGameState = false;
        c = TReadContext{};
        ForgetLoadedUnitPass();
        LoadClose();
        StreamHooks().MuteExclamations(false);
        throw;
    }
    c = TReadContext{};
}

} // namespace

// The unit pass data outlives a successful read: ReadOpenStream forgets it only at the start of a
// read and on failure.
bool RestoreLoadedUnitPass() { return ApplyLoadedUnitPass(); }

void ReadGameStateFile(const std::string& folder, const std::string& fileName, bool savedGame) {
    LoadOpen(folder + fileName);
    ReadOpenStream(folder, savedGame);
}

// Differs from reading a file only in the source of the main stream; folder is still needed for
// the file EXTERNAL_NODES names.
void ReadGameStateBytes(std::vector<uint8_t> bytes, const std::string& folder, bool savedGame) {
    LoadOpenBytes(std::move(bytes), folder);
    ReadOpenStream(folder, savedGame);
}

} // namespace korv::session
