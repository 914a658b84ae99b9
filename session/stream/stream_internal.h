#pragma once
// Pieces the section writers and readers of the game-state stream share: the
// reading context, the fix-up list of object references, checked reads and
// the section entry points.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/savestream.h"
#include "session/stream/stream_keywords.h"
#include "world/map/mapgrid.h"
#include "world/objects/objects.h"

namespace korv::session::stream {

constexpr int32_t kMaxFixups = 10000;

// A place an object reference is read into: a plain pointer or a record's
// reference slot.
class TRefPlace {
public:
    TRefPlace() = default;
    TRefPlace(pjednotka* p) : at_(p), set_(&SetAt<pjednotka>), get_(&GetAt<pjednotka>) {}
    template <TRefField F>
    TRefPlace(TRefSlot<tjednotka, F>* p)
        : at_(p), set_(&SetAt<TRefSlot<tjednotka, F>>), get_(&GetAt<TRefSlot<tjednotka, F>>) {}
    TRefPlace(TContainerSlot* p) : at_(p), set_(&SetAt<TContainerSlot>), get_(&GetAt<TContainerSlot>) {}
    explicit operator bool() const { return at_ != nullptr; }
    void Set(pjednotka o) const { set_(at_, o); }
    pjednotka Get() const { return get_(at_); }

private:
    template <typename P> static void SetAt(void* at, pjednotka o) { *static_cast<P*>(at) = o; }
    template <typename P> static pjednotka GetAt(void* at) { return *static_cast<P*>(at); }
    void* at_ = nullptr;
    void (*set_)(void*, pjednotka) = nullptr;
    pjednotka (*get_)(void*) = nullptr;
};

// An object reference waiting for the whole stream to be read.
struct TFixup {
    int32_t number = 0;
    TRefPlace place;
    tbuilding** building = nullptr; // a place that takes buildings only
};

// An object that named the head of its link record (SERVE_FOR).
struct TServeFor {
    pjednotka obj = nullptr;
    int32_t head = 0;
};

struct TReadContext {
    bool savedGame = false;
    bool map_made = false; // SIZE has made this stream's map
    // While the state of an object that could not be created is read, its
    // references go nowhere.
    bool discard = false;
    std::vector<TFixup> fixups;
    std::vector<TServeFor> serving;
    // The stream seeds of RANDOMS, put back after the objects were made
    // (creation draws from the streams).
    bool seeds_read = false;
    int32_t seeds[23] = {};
    // Object count as written (numbers of destroyed objects are not given again).
    int32_t object_count = -1;
    std::vector<uint8_t> explored; // per hex in row order, as HEXES gave them
    bool shared_seed_read = false;
    uint32_t shared_seed = 0;
    // ORPHAN_LINKS: the path of a make-way link whose owner is gone, by the
    // number of the object that follows it (length, then the points).
    std::map<int32_t, std::vector<int32_t>> orphan_links;
    // HEX_SIGHT: the sight counters and last-seen kinds of the hexes as they
    // were (placing the objects again counts them along today's lines of
    // sight, not those they were counted along).
    bool hex_sight_read = false;
    std::vector<int32_t> hex_sight;
    // SEEN_BY: how many hexes of each object each vision slot sees, by object
    // number, for the same reason.
    std::map<int32_t, std::vector<int32_t>> seen_by;
};
// Values of one HEX_SIGHT row: the hex's number in row order, then the
// counters and the kinds of every vision slot.
constexpr size_t kHexSightRow = 1 + 2 * kVisionSlots;
TReadContext& Ctx();

// Registers a place for object number n (0 = none); no place is kept for 0.
void AddFixup(int32_t n, TRefPlace place);
void AddBuildingFixup(int32_t n, tbuilding** place);
void ResolveFixups();

// Reads that fail the load with the save stream's error when out of range.
int32_t ReadIntIn(int32_t lo, int32_t hi, const char* what);
uint8_t ReadByteValue(const char* what); // 0..255
int32_t ReadCount(int32_t max, const char* what);
void ReadRef(TRefPlace place);
void ExpectKeyword(uint8_t k);
// Reads the next keyword, raising "Unknown keyword found" for a word outside the table.
uint8_t NextKeyword();
[[noreturn]] void CountError(const std::string& text); // a plain load error

// Writing helpers.
int32_t RefNumber(const tjednotka* o);
void WriteKwInt(uint8_t k, int32_t v);
void WriteKwInts(uint8_t k, const int32_t* v, int32_t n);
void WriteKw(uint8_t k); // the keyword alone on its line

// Sections.
void WriteMainDefinitions();
void ReadMainDefinitions();
void WriteHexes();
void ReadHexes();
void ReadInlineNodes();
void WriteEnvironment();
void ReadEnvironment();
void WriteAttitudes();
void ReadAttitudes();
void WriteTechs();
void ReadTechs();
void WriteRestricts();
void ReadRestricts();
void WriteObjectives();
void ReadObjectives(bool full);
void WriteSpecs();
void ReadSpecs();
void WriteBases();
void ReadBases();
void WriteSeeArea();
void ReadSeeArea();
void WriteAttacks();
void ReadAttacks();
void WriteRandoms();
void ReadRandoms();
void WriteObjects();
void ReadObjects();
void WriteRemains();
void ReadRemains();
void WriteFogObjects();
void ReadFogObjects();
void WriteEffects();
void ReadMissiles();
void ReadEffectList(uint8_t section);
void ReadOldCraters();
void WriteUserInterface();
void ReadUserInterface();
void WriteDebriefing();
void ReadDebriefing();
void WriteAreas();
void ReadAreas();
// Records the stream leaves out but the simulation keeps (LOADED tag ...).
void WriteAddedRecords();
void ReadAddedRecord();

// The unit pass's budget, rotation and switches as UNIT_PASS gave them.
struct TLoadedUnitPass {
    int32_t credits = 0, first_slot = 1, next_first_slot = 0;
    bool dialogue = false, stopped = false;
};
void ForgetLoadedUnitPass();
bool ApplyLoadedUnitPass();

} // namespace korv::session::stream
