// make_map's output read back through the save stream's keyword reader, as
// the game's stream reader meets it: section by section, every value with
// its type.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "core/savestream.h"
#include "platform/error.h"
#include "tools/make_map/map_source.h"
#include "tools/make_map/map_stream.h"

namespace korv::mapsrc {
namespace {

// Opened in binary mode so that the \r\n line ends arrive unchanged; TextLayout compares them. A
// file that cannot be opened gives an empty string, not an error.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// What the stream holds, in the source's terms.
struct TReadUnit {
    std::string kind;                                  // the kind keyword before DEFINITION
    std::map<std::string, std::vector<int32_t>> ints;  // DEFINITION and GAME_STATE values
    std::map<std::string, std::string> strings;
    // Kept apart from the maps above, which sort by keyword and so lose the order of the stream.
    std::vector<std::string> order;                    // the keywords as they came
    // Starts as true, so that a false seen by a test must have been read from NEW_FUEL.
    bool fuel_flag = true;
};
// One AREA with the records that followed it. A field left at its start value (-1, false, empty)
// shows that its optional record was not written.
struct TReadArea {
    std::string name;
    int32_t color = 0, minimap = -1;
    bool visible = false;
    std::string shortcut;
    // The first column, first row, width and height, in the order of the LINES record.
    int32_t lines[4] = {};
    std::vector<std::string> rows;
};
// The defaulted comparison lets a test check the whole list of slots in one EXPECT_EQ, order
// included.
struct TReadGroundAnim {
    int32_t slot = 0;
    std::string name;
    int32_t x = 0, y = 0;
    bool operator==(const TReadGroundAnim&) const = default;
};
// Everything ReadBack collects in one pass. Sections, units and areas keep the order of the
// stream; hexes, elements and seeds are keyed, so that a test can ask for one by its place or
// number.
struct TReadMap {
    std::vector<std::string> sections;
    std::map<std::string, std::vector<int32_t>> main;
    std::string tile_file;
    std::vector<TReadGroundAnim> ground_anims;
    // The key is column first, although LINE gives the row first.
    std::map<std::pair<int32_t, int32_t>, std::string> cells; // packed string of (col, row)
    std::map<std::pair<int32_t, int32_t>, std::string> env;
    std::vector<std::vector<int32_t>> attitudes;
    std::vector<bool> flags;
    // Pools and bases lie in one flat list, which shows both their order and that a zero amount
    // has no record.
    std::vector<std::pair<std::string, int32_t>> bases; // keyword and value in order
    std::map<int32_t, int32_t> seeds;
    std::vector<std::pair<int32_t, TReadUnit>> units;
    // Both start at -1 because 0 is a value the writer does produce.
    int32_t active = -1, last = -1;
    std::vector<TReadArea> areas;
};

// A number outside the table becomes "?", which equals none of the words the reader looks for, so
// it ends in a keyword error and not in a read past the table.
std::string Word(uint8_t k) { return k >= 1 && k <= kSaveKeywordCount ? SaveKeywordTable[k] : "?"; }

// Takes the next keyword from the stream and raises an error unless it is the given one, which
// stops the reading at the first record out of place.
uint8_t Expect(const char* word) {
    const uint8_t k = LoadReadKeyword();
    if (Word(k) != word) RaiseKeywordExpected(word);
    return k;
}

// The values of a DEFINITION or GAME_STATE keyword, by its signature.
void ReadUnitBlock(TReadUnit& u, const char* end) {
    // One letter per value: i an integer, b a bool, s a string; an empty text means a bare
    // keyword. Both unit blocks share the table, so a record added to WriteDefinition or
    // WriteGameState needs an entry here, or the reading stops with an unexpected keyword.
    static const std::map<std::string, std::string> signature = {
        {"IDENT", "s"}, {"POS", "iii"}, {"SIDE", "i"}, {"NATION", "i"}, {"HP", "i"}, {"HUMAN", ""},
        {"NAME", "s"}, {"SEX", "i"}, {"ATTR", "ii"}, {"CLASS", "i"}, {"IMPORTANCE", "i"}, {"SPEAKER", "s"},
        {"BSKILLS", "iiii"}, {"EXPERIENCES", "iiii"}, {"RANDOM_SEED", "i"}, {"VEHICLE", ""},
        {"CHASSIS", "i"}, {"COMBINATION", "iii"}, {"BUILDING", ""}, {"TYPE", "i"}, {"LEVEL", "i"},
        {"BASE", "i"}, {"CRATE", ""}, {"SIZE", "ii"}, {"CRATE_TYPE", "i"}, {"SERVE_FOR", "i"},
        {"NEW_FUEL", "ib"}};
    for (;;) {
        const uint8_t k = LoadReadKeyword();
        const std::string w = Word(k);
        // Checked before the lookup, as the END_OF_ words are not in the table.
        if (w == end) return;
        const auto it = signature.find(w);
        if (it == signature.end()) RaiseUnexpectedKeyword(k);
        u.order.push_back(w);
        // Makes an entry for each keyword met, even for one without integers, so a count of 0 in
        // ints proves that the keyword never came. Values are appended: a record written twice
        // would show up as a list that is too long.
        std::vector<int32_t>& values = u.ints[w];
        // The values are read in the order of the letters. For NEW_FUEL, "ib" first stores the
        // fuel and then sets the flag.
        for (char t : it->second) {
            if (t == 'i') values.push_back(LoadReadInt());
            else if (t == 'b') u.fuel_flag = LoadReadBool();
            else u.strings[w] = LoadReadString();
        }
    }
}

// Reads a whole stream from memory into a TReadMap. Sections are accepted in whatever order they
// come and their names noted, so the order is for the test to check; an unknown section or record
// raises an error.
TReadMap ReadBack(const std::string& bytes) {
    TReadMap r;
    // The mode is global and shared by reader and writer, so it is set to text before the bytes
    // are opened.
    SaveBinaryMode = false;
    LoadOpenBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()), "map.txt");
    for (;;) {
        const uint8_t s = LoadReadKeyword();
        if (s == kSaveEndMarker) break;
        const std::string section = Word(s);
        r.sections.push_back(section);
        if (section == "MAIN_DEFINITIONS") {
            // How many integers follow each plain record. MAP_GBI and ANIMGROUND hold strings and
            // are dealt with before this table is asked.
            static const std::map<std::string, int> counts = {{"SIZE", 2}, {"TICK", 1}, {"PLAYER_NUMBER", 1},
                                                              {"FOG_TYPE", 1}, {"FOGSIDES", 8}, {"MUCHY_RECT", 4},
                                                              {"EAGLES", 2}, {"WAVES", 1}};
            // The condition itself reads the next keyword into k, so the body always starts behind
            // the keyword, and the END_OF_ word is used up when the loop ends. The other sections
            // are read in the same way.
            for (uint8_t k; Word(k = LoadReadKeyword()) != "END_OF_MAIN_DEFINITIONS";) {
                if (Word(k) == "MAP_GBI") {
                    r.tile_file = LoadReadString();
                    continue;
                }
                if (Word(k) == "ANIMGROUND") {
                    const int32_t n = LoadReadInt();
                    // The slot lines carry no keyword, so only the count tells where they end; the
                    // END_OF_ANIMGROUND expected afterwards proves the count right.
                    for (int32_t i = 0; i < n; ++i) {
                        TReadGroundAnim a;
                        a.slot = LoadReadInt();
                        a.name = LoadReadString();
                        a.x = LoadReadInt();
                        a.y = LoadReadInt();
                        r.ground_anims.push_back(a);
                    }
                    Expect("END_OF_ANIMGROUND");
                    continue;
                }
                const auto it = counts.find(Word(k));
                if (it == counts.end()) RaiseUnexpectedKeyword(k);
                // Appends, so a record given twice would make its list longer than the test
                // expects.
                for (int i = 0; i < it->second; ++i) r.main[it->first].push_back(LoadReadInt());
            }
        } else if (section == "HEXES") {
            for (uint8_t k; Word(k = LoadReadKeyword()) != "END_OF_HEXES";) {
                if (Word(k) != "LINE") RaiseUnexpectedKeyword(k);
                // The three reads run from left to right, since each declarator is finished before
                // the next begins. That matches the order row, first, last in the stream.
                const int32_t row = LoadReadInt(), first = LoadReadInt(), last = LoadReadInt();
                // The last column is included and each hex has a string, even an empty one. One
                // string too few or too many would shift everything read after it.
                for (int32_t c = first; c <= last; ++c) r.cells[{c, row}] = LoadReadString();
            }
        } else if (section == "ENVIROMENT") {
            for (uint8_t k; Word(k = LoadReadKeyword()) != "END_OF_ENVIROMENT";) {
                if (Word(k) != "ON_HEX") RaiseUnexpectedKeyword(k);
                const int32_t c = LoadReadInt(), row = LoadReadInt();
                r.env[{c, row}] = LoadReadString();
            }
        } else if (section == "ATTITUDES") {
            Expect("PARAMS");
            // The last side, not a count: 8 makes a table of 9 by 9. The flags further down are
            // read up to and including their number for the same reason.
            const int32_t m = LoadReadInt();
            r.attitudes.assign(static_cast<size_t>(m + 1), std::vector<int32_t>(static_cast<size_t>(m + 1)));
            for (auto& row : r.attitudes)
                for (int32_t& v : row) v = LoadReadInt();
            Expect("FLAG");
            const int32_t n = LoadReadInt();
            for (int32_t i = 0; i <= n; ++i) r.flags.push_back(LoadReadBool());
            Expect("END_OF_ATTITUDES");
        } else if (section == "SPECS") {
            Expect("PARAMS");
            // A wrong value here is noted as a failure and the reading goes on, whereas a wrong
            // keyword stops it.
            EXPECT_EQ(LoadReadInt(), 0);
            EXPECT_EQ(LoadReadInt(), 8);
            Expect("FLAG");
            EXPECT_EQ(LoadReadInt(), 0);
            EXPECT_EQ(LoadReadInt(), 0);
            Expect("END_OF_SPECS");
        } else if (section == "BASES") {
            Expect("PARAMS");
            EXPECT_FALSE(LoadReadBool());
            EXPECT_FALSE(LoadReadBool());
            // After PARAMS each record of this section takes one integer, so a keyword and a
            // number describe them all. The keyword is in k already, so the order in which the two
            // arguments are worked out does not matter.
            for (uint8_t k; Word(k = LoadReadKeyword()) != "END_OF_BASES";) r.bases.emplace_back(Word(k), LoadReadInt());
        } else if (section == "RANDOMS") {
            for (uint8_t k; Word(k = LoadReadKeyword()) != "END_OF_RANDOMS";) {
                if (Word(k) != "RANDOM_SEED") RaiseUnexpectedKeyword(k);
                const int32_t stream = LoadReadInt();
                // A stream given twice would overwrite its first seed and leave the map one entry
                // short of the expected 22.
                r.seeds[stream] = LoadReadInt();
            }
        } else if (section == "NEW_UNITS") {
            for (uint8_t k; Word(k = LoadReadKeyword()) != "END_OF_NEW_UNITS";) {
                if (Word(k) != "UNIT") RaiseUnexpectedKeyword(k);
                TReadUnit u;
                const int32_t number = LoadReadInt();
                // The kind stands once before DEFINITION and once more inside it; this is the
                // outer one.
                u.kind = Word(LoadReadKeyword());
                Expect("DEFINITION");
                // Both blocks fill the same TReadUnit, so tests look up SERVE_FOR and NEW_FUEL
                // beside the values of the definition.
                ReadUnitBlock(u, "END_OF_DEFINITION");
                Expect("GAME_STATE");
                ReadUnitBlock(u, "END_OF_GAME_STATE");
                r.units.emplace_back(number, u);
            }
        } else if (section == "AREAS") {
            for (uint8_t k; Word(k = LoadReadKeyword()) != "END_OF_AREAS";) {
                const std::string w = Word(k);
                if (w == "ACTIVE") r.active = LoadReadInt();
                else if (w == "LAST") r.last = LoadReadInt();
                else if (w == "AREA") {
                    // Areas must be numbered 1, 2, 3 and so on: the expected number is the count
                    // read so far plus 1.
                    EXPECT_EQ(LoadReadInt(), static_cast<int32_t>(r.areas.size()) + 1);
                    // The new area is the one that back() gives to the records below, so AREA has
                    // to come before all of them.
                    r.areas.emplace_back();
                } else if (w == "NAME") r.areas.back().name = LoadReadString();
                else if (w == "COLOR") r.areas.back().color = LoadReadHex();
                else if (w == "COLOR_MINIMAP") r.areas.back().minimap = LoadReadInt();
                else if (w == "VISIBLE") r.areas.back().visible = true;
                else if (w == "SHORTCUT") r.areas.back().shortcut = LoadReadString();
                else if (w == "LINES") {
                    TReadArea& a = r.areas.back();
                    for (int32_t& v : a.lines) v = LoadReadInt();
                    // The fourth value of LINES is the height, with one string per row. A row off
                    // the map is a single "-" and still counts as one.
                    for (int32_t y = 0; y < a.lines[3]; ++y) a.rows.push_back(LoadReadString());
                } else RaiseUnexpectedKeyword(k);
            }
        } else {
            RaiseUnknownKeyword();
        }
    }
    LoadClose();
    return r;
}

// The hex values of a packed cell string.
std::map<char, int32_t> Unpacked(const std::string& packed) {
    // A letter is followed by its packed byte until UnpackChar gives 0 at the end: "vGh3" becomes
    // v = 16 and h = 3, and an empty string an empty map.
    std::map<char, int32_t> v;
    UnpackSet(packed);
    for (char c; (c = UnpackChar()) != 0;) v[c] = UnpackByte();
    return v;
}

// Shared by two tests, whose expected numbers are worked out from it by hand, so a change here
// needs a change there. It holds the odd cases: animation slots out of order, objects without an
// ident, a base without oil and an area that reaches over the slanted left edge. As a raw string
// it keeps the backslashes of the paths as they stand.
const char* const kSmall = R"(// a small map
MAP_SOURCE
SIZE 6 4
PLAYER 2
SEED 99
TILES small.ter
WAVES 12
ANIMGROUND 4 terrain\anim\embers0000.bmp 30 -8
ANIMGROUND 1 terrain\anim\spring0000.bmp 100 60
HEX . GROUND 1
HEX ~ TERRAIN 4 GROUND 4
HEX ^ HEIGHT 16 SIGHT 3
HEX T ENV 2 1
ROWS
  ..~~..
  .^^T..
  ......
  T....^
END_OF_ROWS
ATTITUDE 1 2 FRIEND
ATTITUDE 2 3 NEUTRAL
BASE 1 SIDE 2 CANS 40 SIBERIUM 5 DEPOT depot
HUMAN ann 1 0 SIDE 2 NATION 3 CLASS 4 SEX 2 NAME "Ann Lee" SKILLS 3 2 1 0 DIR 5 IMPORTANCE 7 SPEAKER A
VEHICLE - 5 1 SIDE 2 CHASSIS 3 ENGINE 2 CONTROL 1 WEAPON 9 FUEL 70 HP 600
BUILDING depot 3 2 SIDE 2 TYPE 1 LEVEL 2 BASE 1
CRATE - 5 3 AMOUNT 20 KIND 2
AREA north 0 0 3 1 COLOR 00FF80 VISIBLE SHORTCUT n MINIMAP 12
AREA east 6 2 7 3 COLOR 0000FF
END_OF_MAP_SOURCE
)";

// Gives the tests a way from a map to the bytes of its stream, through a real file, as
// WriteMapStream takes a path.
class MakeMap : public ::testing::Test {
protected:
    std::string Write(const TMapSource& m) {
        // Each test runs in its own process, several at once: one file per test.
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        const std::string path = (std::filesystem::path(::testing::TempDir()) / ("make_map_" + name + ".txt")).string();
        // The stream is closed when this returns, so the whole text can be read back from the
        // file.
        WriteMapStream(m, path);
        return ReadFile(path);
    }
};

// Follows the small map through the writer and back, and checks each section against values worked
// out by hand from the source text.
TEST_F(MakeMap, EverySectionReadsBackWithItsRecords) {
    const TMapSource src = ParseMapSource(kSmall, "small.txt");
    const TReadMap r = ReadBack(Write(src));
    EXPECT_EQ(r.sections, (std::vector<std::string>{"MAIN_DEFINITIONS", "HEXES", "ENVIROMENT", "ATTITUDES", "SPECS",
                                                    "BASES", "RANDOMS", "NEW_UNITS", "AREAS"}));
    EXPECT_EQ(r.main.at("SIZE"), (std::vector<int32_t>{6, 4}));
    EXPECT_EQ(r.main.at("PLAYER_NUMBER"), (std::vector<int32_t>{2}));
    EXPECT_EQ(r.main.at("FOGSIDES"), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(r.tile_file, "small.ter");
    EXPECT_EQ(r.main.at("WAVES"), (std::vector<int32_t>{12}));
    // The slots in their order, whatever the order of the source.
    EXPECT_EQ(r.ground_anims, (std::vector<TReadGroundAnim>{{1, "terrain\\anim\\spring0000.bmp", 100, 60},
                                                            {4, "terrain\\anim\\embers0000.bmp", 30, -8}}));

    // Every hex of every sheared row, with only the values that differ from a new hex.
    ASSERT_EQ(r.cells.size(), 24u);
    // The columns are worked out here without FirstColumn: rows 0..3 start at columns 0, 1, 1 and
    // 2.
    for (int32_t row = 0; row < 4; ++row)
        for (int32_t c = (row + 1) / 2; c < (row + 1) / 2 + 6; ++c) {
            const THexKind& k = src.HexAt(c, row);
            std::map<char, int32_t> want;
            if (k.terrain != 1) want['t'] = k.terrain;
            if (k.ground != 1) want['r'] = k.ground;
            if (k.height != 0) want['v'] = k.height;
            if (k.sight != 0) want['h'] = k.sight;
            // Compares the unpacked values, so the order of the letters in the string does not
            // matter here; TextLayout looks at the text itself.
            EXPECT_EQ(Unpacked(r.cells.at({c, row})), want) << c << "," << row;
        }
    // The "." hexes have only start values, yet their string is there and empty.
    EXPECT_EQ(r.cells.at({0, 0}), "");
    // The T in row 1 is its fourth character, and the row starts at column 1, so it lies at column
    // 4. The one in row 3 is the first character and lies at that row's first column, 2.
    const std::map<std::pair<int32_t, int32_t>, std::string> env = {{{4, 1}, "s2i1"}, {{2, 3}, "s2i1"}};
    EXPECT_EQ(r.env, env);

    ASSERT_EQ(r.attitudes.size(), 9u);
    // The source makes 1 and 2 friends and 2 and 3 neutral, each both ways: the stream holds 1 for
    // a friend and 0 for neutral. The last three pairs have no ATTITUDE line and show the start
    // values the parser filled in.
    EXPECT_EQ(r.attitudes[1][2], 1);
    EXPECT_EQ(r.attitudes[2][1], 1);
    EXPECT_EQ(r.attitudes[3][2], 0);
    EXPECT_EQ(r.attitudes[1][3], 2);
    EXPECT_EQ(r.attitudes[0][5], 0);
    EXPECT_EQ(r.attitudes[4][4], 1);
    EXPECT_EQ(r.flags, std::vector<bool>(9, true));

    // OIL is missing because the base has none, and UNIT is 3 because the depot is the third
    // object of the source.
    const std::vector<std::pair<std::string, int32_t>> bases = {
        {"POOL", 1}, {"CANS", 40}, {"SIBERIUM", 5}, {"BASE", 1}, {"POOL_NUM", 1}, {"SIDE", 2}, {"UNIT", 3}};
    EXPECT_EQ(r.bases, bases);
    ASSERT_EQ(r.seeds.size(), 22u);
    EXPECT_EQ(r.seeds.begin()->first, 1);
    // 99 is the SEED of the source, so the seed read back can be worked out again from it.
    EXPECT_EQ(r.seeds.at(7), static_cast<int32_t>(StreamSeed(99, 7)));
    EXPECT_NE(r.seeds.at(1), r.seeds.at(2));

    ASSERT_EQ(r.units.size(), 4u);
    const TReadUnit& ann = r.units[0].second;
    EXPECT_EQ(r.units[0].first, 1);
    EXPECT_EQ(ann.kind, "HUMAN");
    EXPECT_EQ(ann.strings.at("IDENT"), "ann");
    EXPECT_EQ(ann.strings.at("NAME"), "Ann Lee");
    // The third value is DIR; column and row come first.
    EXPECT_EQ(ann.ints.at("POS"), (std::vector<int32_t>{1, 0, 5}));
    EXPECT_EQ(ann.ints.at("NATION"), (std::vector<int32_t>{3}));
    EXPECT_EQ(ann.ints.at("CLASS"), (std::vector<int32_t>{4}));
    EXPECT_EQ(ann.ints.at("SEX"), (std::vector<int32_t>{2}));
    EXPECT_EQ(ann.ints.at("IMPORTANCE"), (std::vector<int32_t>{7}));
    EXPECT_EQ(ann.strings.at("SPEAKER"), "A");
    EXPECT_EQ(ann.ints.at("BSKILLS"), (std::vector<int32_t>{3, 2, 1, 0}));
    EXPECT_EQ(ann.ints.at("SERVE_FOR"), (std::vector<int32_t>{0}));
    // The common keywords first, then the kind's own.
    EXPECT_EQ(std::vector<std::string>(ann.order.begin(), ann.order.begin() + 6),
              (std::vector<std::string>{"IDENT", "POS", "SIDE", "NATION", "HP", "HUMAN"}));
    const TReadUnit& car = r.units[1].second;
    EXPECT_EQ(car.kind, "VEHICLE");
    // The ident "-" means none, so no IDENT record may appear.
    EXPECT_EQ(car.strings.count("IDENT"), 0u);
    EXPECT_EQ(car.ints.at("HP"), (std::vector<int32_t>{600}));
    EXPECT_EQ(car.ints.at("CHASSIS"), (std::vector<int32_t>{3}));
    // Engine, control and weapon in this order, while the chassis has a record of its own.
    EXPECT_EQ(car.ints.at("COMBINATION"), (std::vector<int32_t>{2, 1, 9}));
    EXPECT_EQ(car.ints.at("NEW_FUEL"), (std::vector<int32_t>{70}));
    EXPECT_FALSE(car.fuel_flag);
    const TReadUnit& depot = r.units[2].second;
    EXPECT_EQ(depot.kind, "BUILDING");
    EXPECT_EQ(depot.ints.at("TYPE"), (std::vector<int32_t>{1}));
    EXPECT_EQ(depot.ints.at("LEVEL"), (std::vector<int32_t>{2}));
    EXPECT_EQ(depot.ints.at("BASE"), (std::vector<int32_t>{1}));
    const TReadUnit& crate = r.units[3].second;
    EXPECT_EQ(crate.kind, "CRATE");
    // The amount from the source, followed by the fixed -1.
    EXPECT_EQ(crate.ints.at("SIZE"), (std::vector<int32_t>{20, -1}));
    EXPECT_EQ(crate.ints.at("CRATE_TYPE"), (std::vector<int32_t>{2}));
    // Crates are the one kind without SERVE_FOR; their GAME_STATE block is empty.
    EXPECT_EQ(crate.ints.count("SERVE_FOR"), 0u);

    EXPECT_EQ(r.active, 0);
    // LAST is the number of the last area, which equals their count.
    EXPECT_EQ(r.last, 2);
    ASSERT_EQ(r.areas.size(), 2u);
    const TReadArea& north = r.areas[0];
    EXPECT_EQ(north.name, "north");
    EXPECT_EQ(north.color, 0x00FF80);
    EXPECT_EQ(north.minimap, 12);
    EXPECT_TRUE(north.visible);
    EXPECT_EQ(north.shortcut, "n");
    // Columns 0..3 and rows 0..1, both ends included, give a width of 4 and a height of 2.
    EXPECT_EQ(std::vector<int32_t>(north.lines, north.lines + 4), (std::vector<int32_t>{0, 0, 4, 2}));
    // Row 1 begins at column 1: its column 0 is off the map.
    EXPECT_EQ(north.rows, (std::vector<std::string>{"++++", "-+++"}));
    // Row 2 runs from column 1 to 6, row 3 from 2 to 7.
    EXPECT_EQ(r.areas[1].rows, (std::vector<std::string>{"+-", "++"}));
    EXPECT_FALSE(r.areas[1].visible);
    // Still the start value, so no COLOR_MINIMAP was written for an area without MINIMAP.
    EXPECT_EQ(r.areas[1].minimap, -1);
}

// The text layout: a record to a line, two blanks per level, an empty line
// after each section.
TEST_F(MakeMap, TextLayout) {
    const std::string text = Write(ParseMapSource(kSmall, "small.txt"));
    // A search backwards from position 0 can match only at the very start, so this checks that the
    // text begins with these lines.
    EXPECT_EQ(text.rfind("MAIN_DEFINITIONS\r\n  SIZE 6 4\r\n  TICK 0\r\n  PLAYER_NUMBER 2\r\n", 0), 0u);
    // An empty packed string is written as a pair of quotes, which keeps one word per hex on the
    // line.
    EXPECT_NE(text.find("END_OF_MAIN_DEFINITIONS\r\n\r\nHEXES\r\n  LINE 0 0 5\r\n  \"\" \"\" t4r4 t4r4 \"\" \"\"\r\n"),
              std::string::npos);
    // Height 16 is packed as G, and sight 3 as its digit. The fourth hex holds the T, which shows
    // nothing here because its element goes into ENVIROMENT.
    EXPECT_NE(text.find("  LINE 1 1 6\r\n  \"\" vGh3 vGh3 \"\" \"\" \"\"\r\n"), std::string::npos);
    // A name without blanks is written bare; the one with a blank, checked next, gets quotes.
    EXPECT_NE(text.find("  UNIT 1\r\n  HUMAN\r\n  DEFINITION\r\n    IDENT ann\r\n    POS 1 0 5\r\n"), std::string::npos);
    EXPECT_NE(text.find("    NAME \"Ann Lee\"\r\n"), std::string::npos);
    EXPECT_NE(text.find("  END_OF_DEFINITION\r\n  GAME_STATE\r\n    SERVE_FOR 0\r\n  END_OF_GAME_STATE\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("  AREA 1\r\n  NAME north\r\n  COLOR 00FF80\r\n  COLOR_MINIMAP 12\r\n  VISIBLE\r\n"), std::string::npos);
    // Slot 1 comes before slot 4 although the source gives them the other way round, and the block
    // stands between FOGSIDES and MAP_GBI.
    EXPECT_NE(text.find("  FOGSIDES 1 2 3 4 5 6 7 8\r\n  ANIMGROUND 2\r\n    1 terrain\\anim\\spring0000.bmp 100 60\r\n"
                        "    4 terrain\\anim\\embers0000.bmp 30 -8\r\n  END_OF_ANIMGROUND\r\n  MAP_GBI small.ter\r\n"),
              std::string::npos);
    // The last section is followed by its empty line too, with nothing after it.
    EXPECT_TRUE(text.ends_with("\r\nEND_OF_AREAS\r\n\r\n"));
}

// ENVIROMENT is the only section that may be missing. NEW_UNITS and AREAS are written even when
// they hold no unit and no area, and LAST is then 0.
TEST_F(MakeMap, MapWithoutElementsOrObjectsHasNoEnvironmentSection) {
    const TReadMap r = ReadBack(Write(ParseMapSource("MAP_SOURCE\nSIZE 2 1\nHEX . GROUND 2\nROWS\n..\nEND_OF_ROWS\n"
                                                     "END_OF_MAP_SOURCE\n",
                                                     "tiny.txt")));
    EXPECT_EQ(r.sections, (std::vector<std::string>{"MAIN_DEFINITIONS", "HEXES", "ATTITUDES", "SPECS", "BASES",
                                                    "RANDOMS", "NEW_UNITS", "AREAS"}));
    EXPECT_EQ(r.cells.at({0, 0}), "r2");
    EXPECT_TRUE(r.units.empty());
    EXPECT_EQ(r.last, 0);
}

TEST(MapSource, DamagedSourcesNameTheLineAndTheFault) {
    const std::string head = "MAP_SOURCE\nSIZE 3 2\nHEX . GROUND 1\n";
    const std::string rows = "ROWS\n...\n...\nEND_OF_ROWS\n";
    const std::string tail = "END_OF_MAP_SOURCE\n";
    // A source with one fault and the whole message it must raise, file name and line included.
    struct Case {
        std::string text, error;
    };
    const Case cases[] = {
        {"SIZE 3 2\n", "m.txt:1: MAP_SOURCE expected, 'SIZE' found"},
        {"MAP_SOURCE\nHEX . GROUND 1\n", "m.txt:2: SIZE must come first"},
        {"MAP_SOURCE\nSIZE 250 40\n", "m.txt:2: the map does not fit the grid (width + height / 2 above 261)"},
        {head + "ROWS\n...\n..\nEND_OF_ROWS\n" + tail, "m.txt:6: row 1 has 2 characters, 3 expected"},
        {head + "ROWS\n...\n.x.\nEND_OF_ROWS\n" + tail, "m.txt:6: terrain character 'x' has no HEX line"},
        {head + "ROWS\n...\nEND_OF_ROWS\n" + tail, "m.txt:6: 1 rows, 2 expected"},
        {head + "ROWS\n...\n...\n", "m.txt:4: ROWS has no END_OF_ROWS"},
        {head + "HEX . GROUND 2\n", "m.txt:4: terrain character '.' is defined twice"},
        {head + "HEX , GROUND 17\n", "m.txt:4: ground 17 is outside 1..16"},
        {head + rows + "HUMAN a 0 1 SIDE 1\n" + tail, "m.txt:8: hex 0,1 is not on the map"},
        {head + rows + "HUMAN a 0 0 SIDE 9\n" + tail, "m.txt:8: side 9 is outside 0..8"},
        {head + "HUMAN a 0 0\n" + rows + tail, "m.txt:4: objects come after the ROWS"},
        {head + "HEX T ENV 1 1\nROWS\n.T.\n...\nEND_OF_ROWS\nCRATE - 1 0\n" + tail,
         "m.txt:9: hex 1,0 holds an environment element"},
        {head + rows + "HUMAN a 0 0 HP 1001\n" + tail, "m.txt:8: life 1001 is outside 0..1000"},
        {head + rows + "HUMAN a 0 0 DIR 6\n" + tail, "m.txt:8: direction 6 is outside 0..5"},
        {head + rows + "HUMAN abcdefghijklm 0 0\n" + tail, "m.txt:8: ident 'abcdefghijklm' is longer than 12 characters"},
        {head + rows + "VEHICLE v 0 0 CLASS 2\n" + tail, "m.txt:8: 'CLASS' is not a value of this object"},
        {head + rows + "HUMAN a 0 0 NAME \"Ann\n" + tail, "m.txt:8: a quoted word has no closing quote"},
        {head + rows + "BUILDING b 0 0 BASE 1\n" + tail, "m.txt:8: base 1 has no BASE line"},
        {head + rows + "BASE 2 SIDE 1\n" + tail, "m.txt:8: base 2 out of order, 1 expected"},
        {head + rows + "BASE 1 SIDE 1 DEPOT d\n" + tail, "m.txt:8: base 1: no building 'd'"},
        {head + rows + "HUMAN a 0 0\nHUMAN a 1 0\n" + tail, "m.txt:9: ident 'a' is used twice"},
        {head + rows + "AREA a 0 0 1 1\n" + tail, "m.txt:8: area 'a' has no COLOR"},
        {head + rows + "AREA a 0 0 1 1 COLOR 12345G\n" + tail, "m.txt:8: colour '12345G' is not a colour of six hex digits"},
        {head + rows + "ATTITUDE 1 2 ALLY\n" + tail, "m.txt:8: FRIEND, NEUTRAL or ENEMY expected, 'ALLY' found"},
        {head + rows + "PLAYER 1 2\n" + tail, "m.txt:8: more words than the record takes"},
        {head + rows + "TREES 4\n" + tail, "m.txt:8: unknown record 'TREES'"},
        {head + "TILES a.ter\nTILES b.ter\n" + rows + tail, "m.txt:5: TILES given twice"},
        {head + "TILES groundbi\\a.ter\n" + rows + tail, "m.txt:4: tile file 'groundbi\\a.ter' is a path, not a name"},
        {head + "WAVES 51\n" + rows + tail, "m.txt:4: ripple count 51 is outside 0..50"},
        {head + "ANIMGROUND 9 a0000.bmp 0 0\n" + rows + tail, "m.txt:4: animated ground slot 9 is outside 0..8"},
        {head + "ANIMGROUND 2 a0000.bmp 0 0\nANIMGROUND 2 b0000.bmp 5 5\n" + rows + tail,
         "m.txt:5: animated ground slot 2 is given twice"},
        {head + "ANIMGROUND 2 a0000.bmp 0\n" + rows + tail, "m.txt:4: map pixel y expected at the end of the line"},
        {head + rows, "m.txt:8: END_OF_MAP_SOURCE expected at the end of the file"},
        {head + tail, "m.txt:5: the map has no ROWS"},
    };
    for (const Case& c : cases) {
        // Each case has its own try block, so one that fails does not keep the rest from running.
        try {
            ParseMapSource(c.text, "m.txt");
            // Reached only when the parser took the damaged source.
            ADD_FAILURE() << "no error for: " << c.error;
        } catch (const Error& e) {
            EXPECT_EQ(e.text(), c.error);
        }
    }
}

TEST(MapSource, AreaCountIsLimited) {
    std::string text = "MAP_SOURCE\nSIZE 1 1\nHEX . GROUND 1\nROWS\n.\nEND_OF_ROWS\n";
    for (int i = 0; i <= kMaxAreas; ++i) text += "AREA a" + std::to_string(i) + " 0 0 0 0 COLOR 000000\n";
    text += "END_OF_MAP_SOURCE\n";
    try {
        ParseMapSource(text, "m.txt");
        ADD_FAILURE() << "51 areas were taken";
    } catch (const Error& e) {
        EXPECT_EQ(e.text(), "m.txt:57: more than 50 areas");
    }
}

// The maps of the sample data: big enough, every object on the map, and
// what the stream holds is what the source says.
TEST_F(MakeMap, SampleMaps) {
    for (const char* name : {"sample.txt", "skirmish.txt"}) {
        const std::string path = std::string(KORV_SOURCE_DIR) + "/data/maps_src/" + name;
        // The path is also given as the source's name, so a parse error shows which of the two
        // maps is at fault.
        const TMapSource src = ParseMapSource(ReadFile(path), path);
        EXPECT_GE(src.width, 48) << name;
        EXPECT_GE(src.height, 48) << name;
        // Both maps go through the same file, named after this test; the first is read back before
        // the second is written.
        const TReadMap r = ReadBack(Write(src));
        EXPECT_EQ(r.units.size(), src.objects.size()) << name;
        EXPECT_EQ(r.areas.size(), src.areas.size()) << name;
        // The cells are keyed by column and row, so a hex that is missing or written twice under
        // one key would make the count fall short of width times height.
        EXPECT_EQ(r.cells.size(), static_cast<size_t>(src.width * src.height)) << name;
    }
}

} // namespace
} // namespace korv::mapsrc
