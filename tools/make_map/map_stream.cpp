/*
 * Turns a parsed map into the text form of the game-state stream. WriteMapStream opens the file,
 * runs one writer per section in a fixed order and closes it. The save stream keeps the open file,
 * the indent and the pack buffer as shared state, so the writers pass no handle and the order of
 * their calls is the order of the text. Objects and areas have no stored number: each is numbered
 * by its place in its vector, from 1, and the bases refer to their depots by that number.
 */
#include "tools/make_map/map_stream.h"

#include <cstring>
#include <initializer_list>

#include "core/random.h"
#include "core/savestream.h"
#include "platform/error.h"

namespace korv::mapsrc {

namespace {

// The keyword's number in the save stream's table.
uint8_t Kw(const char* word) {
    // Index 0 and the end marker are both refused: a reader takes the marker for the end of the
    // stream, so as a keyword it would cut the map short.
    const uint8_t n = KeywordIndex(word);
    if (n == 0 || n == kSaveEndMarker) throw Error(std::string("no stream keyword ") + word);
    return n;
}

// One record on a line of its own: the keyword and its integers.
void Record(const char* word, std::initializer_list<int32_t> values = {}) {
    // Kw runs before anything is written, so an unknown word raises its error without leaving half
    // a record.
    SaveWriteKeyword(Kw(word));
    for (int32_t v : values) SaveWriteInt(v);
    SaveNewLine();
}

// For keywords with a single text value, since Record takes integers only.
void StringRecord(const char* word, const std::string& text) {
    SaveWriteKeyword(Kw(word));
    SaveWriteString(text);
    SaveNewLine();
}

// Writes the section's keyword at the present level and indents what follows. Each call needs a
// Close with the same word, or the later records stay one level too deep.
void Open(const char* section) {
    Record(section);
    SaveIndent();
}

// Ends a block with its END_OF_ keyword.
void Close(const char* section) {
    // The indent goes back first, so that the END_OF_ word stands at the level of the word that
    // opened the block.
    SaveUnindent();
    Record((std::string("END_OF_") + section).c_str());
}

// Ends a top-level section: its END_OF_ keyword and an empty line.
void CloseSection(const char* section) {
    // Close has already ended its own line, so the extra line break leaves an empty one.
    Close(section);
    SaveNewLine();
}

void WriteMain(const TMapSource& m) {
    Open("MAIN_DEFINITIONS");
    Record("SIZE", {m.width, m.height});
    Record("TICK", {0});
    Record("PLAYER_NUMBER", {m.player});
    Record("FOG_TYPE", {0});
    Record("FOGSIDES", {1, 2, 3, 4, 5, 6, 7, 8});
    if (!m.ground_anims.empty()) {
        // The count comes first because the slot lines have no keyword of their own; a reader has
        // to know how many to take before END_OF_ANIMGROUND.
        Record("ANIMGROUND", {static_cast<int32_t>(m.ground_anims.size())});
        // Open writes a bare keyword and this one carries a count, so the indent is made by hand.
        // Close takes it back.
        SaveIndent();
        for (const TMapGroundAnim& a : m.ground_anims) {
            SaveWriteInt(a.slot);
            SaveWriteString(a.name);
            SaveWriteInt(a.x);
            SaveWriteInt(a.y);
            SaveNewLine();
        }
        Close("ANIMGROUND");
    }
    // Without a tile file the record is missing altogether, not written with an empty name.
    if (!m.tile_file.empty()) StringRecord("MAP_GBI", m.tile_file);
    Record("MUCHY_RECT", {0, 0, 0, 0});
    Record("EAGLES", {0, 0});
    Record("WAVES", {m.waves});
    CloseSection("MAIN_DEFINITIONS");
}

// Every row: LINE row first last, then one packed string per hex of the row
// with the values that differ from a new hex's.
void WriteHexes(const TMapSource& m) {
    Open("HEXES");
    for (int32_t r = 0; r < m.height; ++r) {
        // Rows are sheared: with a width of 6, row 3 starts at column (3 + 1) / 2 = 2 and LINE
        // reads 3 2 7, the last column included.
        const int32_t first = TMapSource::FirstColumn(r);
        Record("LINE", {r, first, first + m.width - 1});
        for (int32_t c = first; c < first + m.width; ++c) {
            const THexKind& k = m.HexAt(c, r);
            // The pack buffer is shared, so it is emptied for each hex. A hex with only start
            // values still flushes an empty string, which keeps one string per column in the row.
            PackClear();
            // The values compared with here must stay those of a new THexKind, as a value left out
            // is read as the start value. TERRAIN 4 GROUND 4 packs to t4r4. The casts keep one
            // byte, so a value has to lie in 0..255.
            if (k.terrain != 1) PackAppendCharByte('t', static_cast<uint8_t>(k.terrain));
            if (k.ground != 1) PackAppendCharByte('r', static_cast<uint8_t>(k.ground));
            if (k.height != 0) PackAppendCharByte('v', static_cast<uint8_t>(k.height));
            if (k.sight != 0) PackAppendCharByte('h', static_cast<uint8_t>(k.sight));
            PackFlush();
        }
        SaveNewLine();
    }
    CloseSection("HEXES");
}

void WriteEnvironment(const TMapSource& m) {
    // The legend decides, not the rows: a character with an element that no row uses still gives
    // the section, then without ON_HEX records.
    bool any = false;
    for (const auto& [c, k] : m.legend) any = any || k.env_kind != 0;
    if (!any) return;
    Open("ENVIROMENT");
    for (int32_t r = 0; r < m.height; ++r)
        for (int32_t c = TMapSource::FirstColumn(r); c < TMapSource::FirstColumn(r) + m.width; ++c) {
            const THexKind& k = m.HexAt(c, r);
            if (k.env_kind == 0) continue;
            // Written piece by piece because a packed string follows the integers. The column
            // comes before the row, the other way round than in LINE: kind 2 variant 1 at column 4
            // of row 1 gives ON_HEX 4 1 s2i1.
            SaveWriteKeyword(Kw("ON_HEX"));
            SaveWriteInt(c);
            SaveWriteInt(r);
            PackClear();
            PackAppendCharByte('s', static_cast<uint8_t>(k.env_kind));
            PackAppendCharByte('i', static_cast<uint8_t>(k.env_variant));
            PackFlush();
            SaveNewLine();
        }
    CloseSection("ENVIROMENT");
}

void WriteAttitudes(const TMapSource& m) {
    constexpr int32_t kLastSide = 8;
    Open("ATTITUDES");
    // The number is the last side, not the count: 8 announces nine rows of nine values, sides
    // 0..8. FLAG below counts the same way.
    Record("PARAMS", {kLastSide});
    for (int32_t a = 0; a <= kLastSide; ++a) {
        for (int32_t b = 0; b <= kLastSide; ++b) SaveWriteInt(m.attitude[a][b]);
        SaveNewLine();
    }
    // Every side shares the victory of its allies.
    SaveWriteKeyword(Kw("FLAG"));
    SaveWriteInt(kLastSide);
    for (int32_t s = 0; s <= kLastSide; ++s) SaveWriteBool(true);
    SaveNewLine();
    CloseSection("ATTITUDES");
}

// No map marks and no battle flags; the flag counter starts at 0.
void WriteSpecs() {
    Open("SPECS");
    Record("PARAMS", {0, 8});
    Record("FLAG", {0, 0});
    CloseSection("SPECS");
}

// Gives the number WriteUnits will write for the object, its place plus 1, or 0 when no ident
// matches. An empty ident would match the first nameless object, so the caller checks for that
// first.
int32_t ObjectNumber(const TMapSource& m, const std::string& ident) {
    for (size_t i = 0; i < m.objects.size(); ++i)
        if (m.objects[i].ident == ident) return static_cast<int32_t>(i + 1);
    return 0;
}

// One store pool per base, numbered as the bases.
void WriteBases(const TMapSource& m) {
    Open("BASES");
    SaveWriteKeyword(Kw("PARAMS"));
    SaveWriteBool(false);
    SaveWriteBool(false);
    SaveNewLine();
    static const char* const kStored[3] = {"CANS", "OIL", "SIBERIUM"};
    for (const TMapBase& b : m.bases) {
        Record("POOL", {b.number});
        // Amounts of zero are left out. The order of kStored must follow that of TMapBase::stored.
        for (int i = 0; i < 3; ++i)
            if (b.stored[i] != 0) Record(kStored[i], {b.stored[i]});
    }
    // All pools stand before the first base, and each base names its pool by its own number. UNIT
    // may point ahead to NEW_UNITS, since the numbers follow from the vector alone.
    for (const TMapBase& b : m.bases) {
        Record("BASE", {b.number});
        Record("POOL_NUM", {b.number});
        Record("SIDE", {b.side});
        if (!b.depot.empty()) Record("UNIT", {ObjectNumber(m, b.depot)});
    }
    CloseSection("BASES");
}

void WriteRandoms(const TMapSource& m) {
    Open("RANDOMS");
    for (int32_t s = 1; s <= kRandomStreamCount; ++s)
        Record("RANDOM_SEED", {s, static_cast<int32_t>(StreamSeed(m.seed, s))});
    CloseSection("RANDOMS");
}

// Writes the records common to all kinds, then the kind's keyword and its own values. A person's
// seed mixes the unit number into the map seed and uses stream 23, one past the map's own 22
// streams.
void WriteDefinition(const TMapObject& o, int32_t number, uint32_t seed) {
    Open("DEFINITION");
    if (!o.ident.empty()) StringRecord("IDENT", o.ident);
    Record("POS", {o.x, o.y, o.dir});
    Record("SIDE", {o.side});
    Record("NATION", {o.kind == TObjectKind::Crate ? 0 : o.nation});
    Record("HP", {o.hp});
    switch (o.kind) {
    case TObjectKind::Human:
        Record("HUMAN");
        StringRecord("NAME", o.name);
        Record("SEX", {o.sex});
        Record("ATTR", {o.attr[0], o.attr[1]});
        Record("CLASS", {o.class_});
        if (o.importance > 0) Record("IMPORTANCE", {o.importance});
        if (!o.speaker.empty()) StringRecord("SPEAKER", o.speaker);
        Record("BSKILLS", {o.skills[0], o.skills[1], o.skills[2], o.skills[3]});
        Record("EXPERIENCES", {o.experiences[0], o.experiences[1], o.experiences[2], o.experiences[3]});
        // Each person's own seed (the face and the voice are drawn from it).
        Record("RANDOM_SEED", {static_cast<int32_t>(StreamSeed(seed ^ static_cast<uint32_t>(number), 23))});
        break;
    case TObjectKind::Vehicle:
        Record("VEHICLE");
        Record("CHASSIS", {o.chassis});
        Record("COMBINATION", {o.engine, o.control, o.weapon});
        break;
    case TObjectKind::Building:
        Record("BUILDING");
        Record("TYPE", {o.type});
        Record("LEVEL", {o.level});
        Record("BASE", {o.base});
        break;
    case TObjectKind::Crate:
        Record("CRATE");
        Record("SIZE", {o.amount, -1}); // there from the start
        Record("CRATE_TYPE", {o.crate_type});
        break;
    }
    Close("DEFINITION");
}

// A new object's state: no head of a link record; a vehicle's fuel.
void WriteGameState(const TMapObject& o) {
    Open("GAME_STATE");
    if (o.kind != TObjectKind::Crate) Record("SERVE_FOR", {0});
    if (o.kind == TObjectKind::Vehicle) {
        SaveWriteKeyword(Kw("NEW_FUEL"));
        SaveWriteInt(o.fuel);
        SaveWriteBool(false);
        SaveNewLine();
    }
    Close("GAME_STATE");
}

void WriteUnits(const TMapSource& m) {
    // Indexed by the value of TObjectKind, which starts at 1; entry 0 only fills the gap.
    static const char* const kKindWord[5] = {"", "HUMAN", "VEHICLE", "BUILDING", "CRATE"};
    Open("NEW_UNITS");
    for (size_t i = 0; i < m.objects.size(); ++i) {
        const TMapObject& o = m.objects[i];
        const int32_t number = static_cast<int32_t>(i + 1);
        Record("UNIT", {number});
        Record(kKindWord[static_cast<int>(o.kind)]);
        WriteDefinition(o, number, m.seed);
        WriteGameState(o);
    }
    CloseSection("NEW_UNITS");
}

// Each area: its bounding rectangle of hexes, a row of "+" and "-" per map
// row of it ("-" alone for a row without a hex of the area).
void WriteAreas(const TMapSource& m) {
    Open("AREAS");
    Record("ACTIVE", {0});
    Record("LAST", {static_cast<int32_t>(m.areas.size())});
    for (size_t k = 0; k < m.areas.size(); ++k) {
        const TMapArea& a = m.areas[k];
        Record("AREA", {static_cast<int32_t>(k + 1)});
        StringRecord("NAME", a.name);
        SaveWriteKeyword(Kw("COLOR"));
        // Six digits keep the leading zeros, as in 00FF80.
        SaveWriteHex(a.color, 6);
        SaveNewLine();
        if (a.minimap >= 0) Record("COLOR_MINIMAP", {a.minimap});
        if (a.visible) Record("VISIBLE");
        if (a.shortcut != ' ') StringRecord("SHORTCUT", std::string(1, a.shortcut));
        // Both corners belong to the area, so columns 0..3 make a width of 4.
        const int32_t w = a.x2 - a.x1 + 1, h = a.y2 - a.y1 + 1;
        Record("LINES", {a.x1, a.y1, w, h});
        for (int32_t y = a.y1; y <= a.y2; ++y) {
            std::string row;
            bool any = false;
            for (int32_t x = a.x1; x <= a.x2; ++x) {
                const bool in = m.OnMap(x, y);
                row += in ? '+' : '-';
                any = any || in;
            }
            // The reader takes one string per row, so a row wholly off the map still needs its "-"
            // to keep the count at h.
            SaveWriteString(any ? row : "-");
            SaveNewLine();
        }
    }
    CloseSection("AREAS");
}

} // namespace

// Mixes seed and stream number by unsigned arithmetic that wraps, so the same pair gives the same
// result on every run.
uint32_t StreamSeed(uint32_t seed, int32_t stream) {
    uint32_t z = seed * 0x9E3779B9u + static_cast<uint32_t>(stream) * 0x85EBCA6Bu + 0x6A09E667u;
    z = (z ^ (z >> 16)) * 0x7FEB352Du;
    z = (z ^ (z >> 15)) * 0x846CA68Bu;
    z ^= z >> 16;
    // Clearing the top bit keeps the seed non-negative when it is written as an int32_t.
    return z & 0x7FFFFFFFu;
}

void WriteMapStream(const TMapSource& map, const std::string& path) {
    // The mode is a global of the save stream; the caller's setting is put back on success and on
    // failure.
    const bool binary = SaveBinaryMode;
    SaveBinaryMode = false;
    try {
        SaveOpen(path);
        WriteMain(map);
        WriteHexes(map);
        WriteEnvironment(map);
        WriteAttitudes(map);
        WriteSpecs();
        WriteBases(map);
        WriteRandoms(map);
        WriteUnits(map);
        WriteAreas(map);
        SaveClose();
    } catch (...) {
        SaveBinaryMode = binary;
        try {
            // A second error while closing is dropped, so that the rethrow below passes on the one
            // that stopped the writing.
            SaveClose();
        } catch (...) {
        }
        throw;
    }
    SaveBinaryMode = binary;
}

} // namespace korv::mapsrc
