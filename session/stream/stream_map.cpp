// MAIN_DEFINITIONS, HEXES (and the inline NODES of older maps) and ENVIROMENT.
#include <algorithm>
#include <climits>

#include "session/mission_description.h"
#include "session/stream/game_state_file.h"
#include "session/stream/stream_hooks.h"
#include "session/stream/stream_internal.h"
#include "world/map/envelement.h"
#include "world/map/mapgrid.h"
#include "world/sides/sides.h"
#include "world/units/environment.h"

namespace korv::session {

// Zero or less sets no limit. With 100, a map of 120 x 80 is refused because one side alone is
// enough to exceed it.
int32_t StreamMapSideLimit = 0;

// One instance for the whole program. ReadMainDefinitions resets it by assignment, so references
// taken earlier stay valid but see the new values.
TStreamExtras& StreamExtras() {
    static TStreamExtras extras;
    return extras;
}

namespace stream {

namespace {
constexpr uint8_t kEnvAnchorBit = 8; // occupancy bit 3: the anchor hex of an element

// Guards the rows and elements that index into CurrentMap: a stream that brings them with no map
// present fails with a load error instead of a null access.
void RequireMap() {
    if (CurrentMap == nullptr) RaiseSaveError("SIZE expected before the map");
}
} // namespace

// ---- MAIN_DEFINITIONS ----

void WriteMainDefinitions() {
    using namespace kw;
    const TStreamExtras& x = StreamExtras();
    // Fetched once as a copy, so the whole section is written from a single snapshot of the view.
    const TStreamViewSettings view = StreamHooks().GetViewSettings();
    WriteKw(MAIN_DEFINITIONS);
    SaveIndent();
    SaveWriteKeyword(SIZE);
    SaveWriteInt(CurrentMap != nullptr ? CurrentMap->width : 0);
    SaveWriteInt(CurrentMap != nullptr ? CurrentMap->height : 0);
    SaveNewLine();
    WriteKwInt(TICK, GameTick);
    WriteKwInt(PLAYER_NUMBER, LocalSide);
    WriteKwInt(FOG_TYPE, x.fog_type);
    // Starts at slot 1 and writes eight values; slot 0 is not part of the stream, and the reader
    // fills 1 to 8 in the same way.
    WriteKwInts(FOGSIDES, &VisionSlot[1], 8);
    // Left out when there are none. The reader starts from an empty list, so a missing record and
    // an empty list load alike.
    if (!view.ground_anims.empty()) {
        WriteKwInt(ANIMGROUND, static_cast<int32_t>(view.ground_anims.size()));
        SaveIndent();
        for (const TStreamGroundAnim& a : view.ground_anims) {
            SaveWriteInt(a.slot);
            SaveWriteString(a.name);
            SaveWriteInt(a.a);
            SaveWriteInt(a.b);
            SaveNewLine();
        }
        SaveUnindent();
        WriteKw(END_OF_ANIMGROUND);
    }
    // The keyword's presence is the whole value. Leaving it out means false, because the reader
    // resets the extras before it starts.
    if (x.mouse_texts) WriteKw(MOUSE_TEXTS);
    if (!view.tile_file.empty()) {
        SaveWriteKeyword(MAP_GBI);
        SaveWriteString(view.tile_file);
        SaveNewLine();
    }
    WriteKwInts(MUCHY_RECT, x.rect, 4);
    SaveWriteKeyword(EAGLES);
    SaveWriteInt(view.birds);
    SaveWriteInt(view.bird_percent);
    SaveNewLine();
    WriteKwInt(WAVES, view.waves);
    SaveWriteKeyword(WATER_COLORS);
    SaveWriteHex(view.water[0], 4);
    SaveWriteInt(view.water[1]);
    SaveWriteHex(view.water[2], 4);
    SaveWriteInt(view.water[3]);
    SaveWriteHex(view.water[4], 4);
    SaveNewLine();
    SaveUnindent();
    WriteKw(END_OF_MAIN_DEFINITIONS);
}

void ReadMainDefinitions() {
    using namespace kw;
    TStreamExtras& x = StreamExtras();
    // Optional records may be missing from the stream, so without this reset a setting from an
    // earlier load would survive into this one.
    x = TStreamExtras{};
    LocalSide = 0;
    TStreamViewSettings view;
    for (;;) {
        const uint8_t k = NextKeyword();
        switch (k) {
        // The view's settings are collected in a local and handed over in one call at the end, so
        // their order within the section does not matter, and a load that fails halfway does not
        // apply them.
        case END_OF_MAIN_DEFINITIONS: StreamHooks().ApplyViewSettings(view); return;
        case SIZE: {
            const int32_t w = LoadReadInt();
            const int32_t h = LoadReadInt();
            const bool limited = StreamMapSideLimit > 0 && (w > StreamMapSideLimit || h > StreamMapSideLimit);
            if (!IsValidMapSize(w, h) || limited)
                RaiseSaveError("Map size " + std::to_string(w) + " x " + std::to_string(h) + " does not fit");
            // The old map is given up only after the new size has passed, so a refused size leaves
            // it in place.
            FreeMapGrid(CurrentMap);
            AllocMapGrid(w, h);
            Ctx().map_made = true;
            break;
        }
        case TICK: GameTick = ReadIntIn(0, INT32_MAX, "Tick"); break;
        case PLAYER_NUMBER: LocalSide = static_cast<uint8_t>(ReadIntIn(0, kSides - 1, "Side")); break;
        case FOG_TYPE: x.fog_type = LoadReadInt(); break;
        case FOGSIDES:
            // The bounds hold each slot to a side number from 0 to kSides - 1; anything else fails
            // the load.
            for (int32_t s = 1; s <= 8; ++s) VisionSlot[s] = ReadIntIn(0, kSides - 1, "Side");
            break;
        case ANIMGROUND: {
            // Nine is the number of slots, 0 to 8. Two entries naming the same slot are not
            // rejected here; both go to the hook in stream order.
            const int32_t n = ReadCount(9, "Animated ground count");
            view.ground_anims.clear();
            for (int32_t i = 0; i < n; ++i) {
                TStreamGroundAnim a;
                a.slot = ReadIntIn(0, 8, "Animated ground slot");
                a.name = LoadReadString();
                a.a = LoadReadInt();
                a.b = LoadReadInt();
                view.ground_anims.push_back(a);
            }
            ExpectKeyword(END_OF_ANIMGROUND);
            break;
        }
        case MOUSE_TEXTS: x.mouse_texts = true; break;
        case MAP_GBI:
            view.tile_file = LoadReadString();
            // Linked as soon as the name is read, ahead of the hook's call at the end of the
            // section, which receives the same name.
            LinkMapDataPak(view.tile_file);
            break;
        case MUCHY_RECT:
            for (int32_t& v : x.rect) v = LoadReadInt();
            break;
        case EAGLES:
            view.birds = LoadReadInt();
            view.bird_percent = LoadReadInt();
            break;
        // Out-of-range values are pulled to the nearest bound instead of failing the load: 70
        // becomes 50 and -3 becomes 0.
        case WAVES: view.waves = std::clamp(LoadReadInt(), 0, 50); break;
        case WATER_COLORS:
            view.water[0] = LoadReadHex();
            view.water[1] = LoadReadInt();
            view.water[2] = LoadReadHex();
            view.water[3] = LoadReadInt();
            view.water[4] = LoadReadHex();
            break;
        case IS_LAKE: break;
        // This keyword and the next three are accepted but have no effect. Their operands still
        // have to be read, or the next keyword read would start on a leftover value.
        case GRASS_COLOR: LoadReadHex(); break;
        case GROUND_BMP:
        case WATER_BINIMAGE: LoadReadString(); break;
        case WATERFALL:
            LoadReadInt();
            LoadReadInt();
            break;
        // Remembered for ReadNodesBytes, which then recomputes the corner heights.
        // WriteMainDefinitions does not write this keyword.
        case SMALL_VERSION: x.old_scale = true; break;
        default: RaiseUnexpectedKeyword(k);
        }
    }
}

// ---- HEXES ----

void WriteHexes() {
    using namespace kw;
    WriteKw(HEXES);
    SaveIndent();
    const tmapgrid* m = CurrentMap;
    if (m != nullptr) {
        for (int32_t r = m->first_row; r <= m->last_row; ++r) {
            SaveWriteKeyword(LINE);
            SaveWriteInt(r);
            SaveWriteInt(m->row_first[r]);
            SaveWriteInt(m->row_last[r]);
            SaveNewLine();
            for (int32_t c = m->row_first[r]; c <= m->row_last[r]; ++c) {
                const thexcell& h = m->rows[r][c];
                PackClear();
                // Only values that differ from the defaults are packed: 1 for zone and ground, 0
                // for the rest. ReadHexes leaves a field alone when its letter is missing, so the
                // map being filled must already hold these same defaults; changing one here alters
                // what existing streams mean.
                if (h.zone != 1) PackAppendCharByte('t', h.zone);
                if (h.ground != 1) PackAppendCharByte('r', h.ground);
                if (h.height != 0) PackAppendCharByte('v', h.height);
                if (h.slope != 0) PackAppendCharByte('s', h.slope);
                if (h.sight_height != 0) PackAppendCharByte('h', h.sight_height);
                if (h.explored != 0) PackAppendCharByte('f', h.explored);
                if (h.closed != 0) PackAppendCharByte('u', h.closed);
                // A bare letter with no byte after it; the reader sets the flag to 1 on seeing it.
                if (h.map_flag != 0) PackAppendChar('S');
                // Flushed for a hex with nothing to say as well. The packs carry no column number,
                // so the reader takes one per column from first to last, and a skipped pack would
                // shift the rest of the row.
                PackFlush();
            }
            SaveNewLine();
        }
    }
    SaveUnindent();
    WriteKw(END_OF_HEXES);
}

namespace {
// LINE row first last, checked against the allocated map.
bool ReadRowHeader(int32_t& row, int32_t& first, int32_t& last, bool nodes, uint8_t end) {
    // Returns false on the section's closing keyword, which ends the caller's loop. That test
    // comes before the map is required, so a section without rows passes even when there is no
    // map.
    const uint8_t k = NextKeyword();
    if (k == end) return false;
    if (k != kw::LINE) RaiseUnexpectedKeyword(k);
    RequireMap();
    const tmapgrid* m = CurrentMap;
    row = LoadReadInt();
    first = LoadReadInt();
    last = LoadReadInt();
    const int32_t lo = nodes ? m->first_node_row : m->first_row;
    const int32_t hi = nodes ? m->last_node_row : m->last_row;
    // Has to come before the column limits are fetched, since they are indexed by row.
    if (row < lo || row > hi) RaiseSaveError("Row " + std::to_string(row) + " outside the map");
    const int32_t rf = nodes ? m->node_row_first[row] : m->row_first[row];
    const int32_t rl = nodes ? m->node_row_last[row] : m->row_last[row];
    // The width in 64 bits: any two 32-bit columns of a damaged stream.
    if (first < rf || last > rl || int64_t{last} - first > kNodeCols) RaiseSaveError("Row " + std::to_string(row) + " columns outside the map");
    // A line may cover part of a row: with limits 2 to 10, columns 4 to 6 are accepted and the
    // others stay untouched. A first column beyond the last, such as 6 to 3, passes too and simply
    // gives the caller's loop nothing to do.
    return true;
}
} // namespace

void ReadHexes() {
    NoteSightTerrainChange();
    int32_t row = 0, first = 0, last = 0;
    Ctx().explored.clear();
    while (ReadRowHeader(row, first, last, false, kw::END_OF_HEXES)) {
        for (int32_t c = first; c <= last; ++c) {
            UnpackLoad();
            thexcell& h = Hex(c, row);
            // The letters may come in any order, and a repeated one overwrites the earlier value.
            while (!UnpackAtEnd()) {
                switch (UnpackChar()) {
                case 't': h.zone = UnpackByte(); break;
                case 'r': h.ground = UnpackByte(); break;
                case 'v': h.height = UnpackByte(); break;
                case 's': h.slope = UnpackByte(); break;
                case 'h': h.sight_height = UnpackByte(); break;
                case 'f': h.explored = UnpackByte(); break;
                case 'u': h.closed = UnpackByte(); break;
                case 'S': h.map_flag = 1; break;
                // The value is dropped, but its byte must be consumed so that the next letter is
                // read from the right position.
                case 'p': UnpackByte(); break;
                default: break;
                }
            }
        }
    }
    const tmapgrid* m = CurrentMap;
    // Reached with no map when the section held no rows.
    if (m == nullptr) return;
    // Taken from the whole map after reading, not line by line, so hexes the stream skipped have
    // their entry too and an entry's index is the hex's number in row order.
    for (int32_t r = m->first_row; r <= m->last_row; ++r)
        for (int32_t c = m->row_first[r]; c <= m->row_last[r]; ++c) Ctx().explored.push_back(m->rows[r][c].explored);
}

// Walks rows as ReadHexes does but against the node limits, which differ from the hex limits. Some
// letters mean something else here: h is the tint and t the grass, where HEXES uses them for sight
// height and zone.
void ReadInlineNodes() {
    int32_t row = 0, first = 0, last = 0;
    while (ReadRowHeader(row, first, last, true, kw::END_OF_NODES)) {
        for (int32_t c = first; c <= last; ++c) {
            UnpackLoad();
            tgraphichex& n = Node(c, row);
            while (!UnpackAtEnd()) {
                switch (UnpackChar()) {
                case 'v': n.height = UnpackByte(); break;
                case 'c': n.shade = static_cast<int8_t>(UnpackByte()); break;
                case 'h': n.tint = static_cast<int8_t>(UnpackByte()); break;
                case 't': n.grass = n.drawn_grass = UnpackByte(); break;
                // The two top bits are forced on, so a stored 0x05 becomes 0xC5. SetNode takes the
                // growth byte as it stands, so the two formats are not interchangeable here.
                case '~': n.growth = n.drawn_growth = static_cast<uint8_t>(UnpackByte() | 0xC0); break;
                // Bit 0 is cleared as in SetNode, so 0x07 becomes 0x06.
                case 'o': n.ground_flags = n.drawn_flags = static_cast<uint8_t>(UnpackByte() & 0xFE); break;
                case 'x': {
                    // Two separate statements fix the order, low byte first; inside one expression
                    // the compiler could make the two calls in either order. Bytes 34 FF give
                    // 0xFF34, which is -204 as a signed value.
                    const uint8_t lo = UnpackByte();
                    const uint8_t hi = UnpackByte();
                    n.map_value = static_cast<int16_t>(lo | (hi << 8));
                    break;
                }
                default: break;
                }
            }
        }
    }
}

// ---- ENVIROMENT ----

void WriteEnvironment() {
    using namespace kw;
    WriteKw(ENVIROMENT);
    SaveIndent();
    const tmapgrid* m = CurrentMap;
    if (m != nullptr) {
        for (int32_t r = m->first_row; r <= m->last_row; ++r) {
            for (int32_t c = m->row_first[r]; c <= m->row_last[r]; ++c) {
                const thexcell& h = m->rows[r][c];
                const tenvelement* e = h.env;
                // An element is written only from the hex that has the anchor bit and matches the
                // element's own coordinates, so one that several hexes point to comes out once.
                if (e == nullptr || (h.occupancy & kEnvAnchorBit) == 0 || e->x != c || e->y != r) continue;
                SaveWriteKeyword(ON_HEX);
                SaveWriteInt(c);
                SaveWriteInt(r);
                PackClear();
                PackAppendCharByte('s', e->set);
                PackAppendCharByte('i', e->element);
                PackFlush();
                SaveNewLine();
            }
        }
    }
    SaveUnindent();
    WriteKw(END_OF_ENVIROMENT);
}

void ReadEnvironment() {
    using namespace kw;
    for (;;) {
        const uint8_t k = NextKeyword();
        switch (k) {
        case END_OF_ENVIROMENT: return;
        case SET:
            // The number and the name are read past and dropped; elements carry their set number
            // in their own pack.
            LoadReadInt();
            LoadReadString();
            break;
        case ON_HEX: {
            RequireMap();
            tenvcreate p;
            p.x = LoadReadInt();
            p.y = LoadReadInt();
            UnpackLoad();
            // Defaults for a pack that lacks one of the letters, so they must be set before the
            // loop.
            p.set = 1;
            p.element = 1;
            while (!UnpackAtEnd()) {
                switch (UnpackChar()) {
                case 's': p.set = UnpackByte(); break;
                case 'i': p.element = UnpackByte(); break;
                case 'c': UnpackByte(); break; // the second variant byte: elements keep none
                case 'o': UnpackByte(); break;
                default: break;
                }
            }
            // A hex outside the map drops the element without an error. The pack has been consumed
            // by now, so the stream already stands at the next keyword.
            if (HexAt(p.x, p.y) == nullptr) break;
            if (!CanPlaceEnvironment(p)) {
                // An element that cannot be placed is replaced with element 1 of set 1 on the same
                // hex. If set 4, element 7 is refused, 1 and 1 is tried, and if that is refused
                // too the hex gets nothing and loading goes on.
                p.set = 1;
                p.element = 1;
                if (!CanPlaceEnvironment(p)) break;
            }
            CreateEnvironmentElement(p);
            break;
        }
        case TREE: LoadReadString(); break;
        default: RaiseUnexpectedKeyword(k);
        }
    }
}

} // namespace stream
} // namespace korv::session
