#pragma once
// The readable source of a mission map, from which make_map writes the
// map's game-state stream. One record to a line; "//" starts a comment line.
//
//   MAP_SOURCE
//   SIZE 48 48                  width (hexes per row) and height (rows)
//   PLAYER 1                    the local side
//   SEED 4711                   the random streams' seeds are made from it
//   TILES sample.ter            the terrain tile file (the game reads it from
//                                 groundbi\), drawn from this map by the tile
//                                 maker; its water paths carry the ripples
//   WAVES 20                    how many water ripples run at once (0..50)
//   ANIMGROUND 0 terrain\anim\spring0000.bmp 560 380
//                               animated ground in slot 0..8: the name of its
//                                 first frame and its top left map pixel
//   HEX . GROUND 1              what a terrain character stands for: any of
//   HEX ~ TERRAIN 4 GROUND 4      TERRAIN t, GROUND g, HEIGHT v, SIGHT h and
//   HEX T ENV 1 2                 ENV kind variant (an environment element)
//   ROWS                        then one line of `width` characters per row,
//   ....~~~~....                  from the row's first column (every second
//   END_OF_ROWS                   row starts one column further right)
//   ATTITUDE 1 2 ENEMY          FRIEND, NEUTRAL or ENEMY, both ways
//   BASE 1 SIDE 1 CANS 50 OIL 0 SIBERIUM 0 DEPOT depot1
//   HUMAN ident col row SIDE 1 NATION 1 CLASS 1 SEX 1 NAME "Ann" SKILLS 2 1 0 0
//   VEHICLE ident col row SIDE 1 CHASSIS 1 ENGINE 1 CONTROL 1 WEAPON 1 FUEL 80
//   BUILDING ident col row SIDE 1 TYPE 1 LEVEL 1 BASE 1
//   CRATE - col row AMOUNT 10 KIND 1
//   AREA name col1 row1 col2 row2 COLOR 00FF00 [VISIBLE] [SHORTCUT c] [MINIMAP n]
//   END_OF_MAP_SOURCE
//
// Every object also takes DIR d (0..5), HP h (0..1000) and NATION n; people
// ATTR a b, EXPERIENCES a b c d, IMPORTANCE i and SPEAKER c (the one-letter
// name dialogues call them by). An ident "-" is none. The
// words are matched in capitals.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace korv::mapsrc {

// What one terrain character stands for.
struct THexKind {
    int32_t terrain = 1, ground = 1, height = 0, sight = 0;
    int32_t env_kind = 0, env_variant = 0; // no element when env_kind is 0
};

enum class TObjectKind { Human = 1, Vehicle = 2, Building = 3, Crate = 4 };

struct TMapObject {
    TObjectKind kind = TObjectKind::Human;
    int32_t line = 0;         // in the source
    std::string ident;        // empty: none
    int32_t x = 0, y = 0, dir = 0;
    int32_t side = 0, nation = 1, hp = 1000;
    // People.
    std::string name;
    int32_t sex = 1, class_ = 1, importance = 0;
    int32_t attr[2] = {12, 12};
    int32_t skills[4] = {};
    int32_t experiences[4] = {};
    std::string speaker; // empty: none
    // Vehicles.
    int32_t chassis = 1, engine = 1, control = 1, weapon = 1, fuel = 0;
    // Buildings.
    int32_t type = 1, level = 1, base = 0;
    // Crates.
    int32_t amount = 10, crate_type = 1;
};

struct TMapBase {
    int32_t line = 0; // in the source
    int32_t number = 0, side = 0;
    int32_t stored[3] = {}; // cans, oil, siberium
    std::string depot;      // the ident of its main building; empty: none
};

struct TMapArea {
    std::string name;
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int32_t color = 0;
    int32_t minimap = -1; // -1: not set
    bool visible = false;
    char shortcut = ' ';
};

// An animated ground slot of the map.
struct TMapGroundAnim {
    int32_t slot = 0;
    std::string name; // the first frame's file
    int32_t x = 0, y = 0;
};

struct TMapSource {
    int32_t width = 0, height = 0;
    int32_t player = 1;
    uint32_t seed = 0;
    std::string tile_file;          // empty: none
    int32_t waves = 0;
    std::vector<TMapGroundAnim> ground_anims; // in slot order
    std::map<char, THexKind> legend;
    std::vector<std::string> rows;  // one per map row, `width` characters
    uint8_t attitude[9][9] = {};    // [a][b], filled with the game's start values
    std::vector<TMapBase> bases;    // numbered 1.. in order
    std::vector<TMapObject> objects;
    std::vector<TMapArea> areas;

    // The row's first column, as the map grid lays the rows out.
    static int32_t FirstColumn(int32_t row) { return (row + 1) / 2; }
    bool OnMap(int32_t x, int32_t y) const {
        return y >= 0 && y < height && x >= FirstColumn(y) && x < FirstColumn(y) + width;
    }
    const THexKind& HexAt(int32_t x, int32_t y) const;
};

// Limits of a map the game reads.
constexpr int32_t kMaxObjects = 2000;
constexpr int32_t kMaxAreas = 50;
constexpr int32_t kMaxIdent = 12;
constexpr int32_t kGroundAnimSlotCount = 9;
constexpr int32_t kMaxWaves = 50;

// Parses a source. A fault raises korv::Error with `name`, the line and the
// reason ("sample.txt:12: row 3 has 47 characters, 48 expected").
TMapSource ParseMapSource(const std::string& text, const std::string& name);

} // namespace korv::mapsrc
