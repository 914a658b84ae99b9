// Every error of the definition loader, from one damaged one-section file each.
#include <gtest/gtest.h>

#include "world/tests/definition_fixture.h"

namespace korv::test {
namespace {

// One case: the damaged file and the error it must cause. Both members point at string literals,
// which live as long as the program, so copying a row copies two pointers and leaves nothing to
// free. They have the same type, so a row with text and message swapped would still compile.
struct DamagedFile {
    // A row cannot hold a bar as file content, because there is no escape for one. A bar at the
    // end closes the last line, so "GAMEINIT|FOO|a b|" is three complete lines.
    const char* text;    // "|" stands for a line end
    // Includes the place in the file where the error carries one; some errors, such as "unknown
    // nation Martian", carry none and are given without it.
    const char* message; // the whole error text
};

// GoogleTest finds this function by argument-dependent lookup when it prints a parameter, so it
// has to stay in the namespace of DamagedFile. Without it the library would dump the bytes of the
// struct, two pointers that say nothing about the failing row.
void PrintTo(const DamagedFile& row, std::ostream* os) { *os << row.text; }

std::string Lines(const char* text) {
    std::string s;
    for (const char* p = text; *p; ++p) s += *p == '|' ? std::string("\r\n") : std::string(1, *p);
    return s;
}

const DamagedFile damaged_files[] = {
    // The loader itself.
    {"GAMEINIT|SIDES|  side 1|END_OF_SIDES|END_OF_GAMEINIT", "Unexpected identifier side in SIDES (at line 3)"},
    {"GAMEINIT|FOO|a b|", "Unknown identifier FOO (at line 2)"},
    {"GAMEINIT|OBJECTS|END_OF_OBJECTS|", "Unexpected end of file in GAMEINIT (at line 4)"},
    {"GAMEINIT|SIDES|SIDE 1|NAME Red|", "Unexpected end of file in SIDES (at line 5)"},
    {"GAMEINIT|SIDES|SIDE x|", "'x' is not a valid integer value in SIDES (at line 3)"},
    {"GAMEINIT|SIDES|SIDE 9|", "Range check error: 9 is outside 0..8 in SIDES (at line 3)"},
    {"GAMEINIT|NATIONS|NATION 4|", "Range check error: 4 is outside 0..3 in NATIONS (at line 3)"},
    {"GAMEINIT|OBJECTS|FRAME 1|", "Unexpected identifier FRAME in OBJECTS (at line 3)"},
    // Terrain.
    {"GAMEINIT|GROUNDS|GROUND 21|", "Range check error: 21 is outside 1..20 in GROUNDS (at line 3)"},
    {"GAMEINIT|GROUNDS|GROUND 1|ACTIONS|walk run|", "ACTIONS without END_OF_ACTIONS in GROUNDS (at line 4)"},
    {"GAMEINIT|GRASS|GRASS_TYPE 1|UNTRAMPLED 17 a b c d e f g h i j k l m n o p q|",
     "Range check error: 17 is outside 1..16 in GRASS (at line 4)"},
    {"GAMEINIT|ENVIROMENTS|ENVIROMENT_SET 0 pines|", "EnvSet out of range 0 in ENVIROMENTS (at line 3)"},
    {"GAMEINIT|ENVIROMENTS|ENVIROMENT_SET 101 pines|", "EnvSet out of range 101 in ENVIROMENTS (at line 3)"},
    {"GAMEINIT|ENVIROMENTS|TYPE Shrub|", "unknow enviroment type Shrub"},
    {"GAMEINIT|ENVIROMENTS|PIC 401|XY_OFF 1 2|", "Range check error: 401 is outside 1..400 in ENVIROMENTS (at line 4)"},
    {"GAMEINIT|ENVIROMENTS|PIC 1|SHAPE -1|", "Hex list count -1 is outside 0..1000 in ENVIROMENTS (at line 4)"},
    {"GAMEINIT|ENVIROMENTS|PIC 1|SHAPE 1001|", "Hex list count 1001 is outside 0..1000 in ENVIROMENTS (at line 4)"},
    {"GAMEINIT|ENVIROMENTS|PIC 1|SHAPE 2 0 0 1|", "Unexpected end of file in ENVIROMENTS (at line 5)"},
    {"GAMEINIT|ENVIROMENTS|PIC 1|SHAPE 1 0 40000|", "Range check error: 40000 is outside -32768..32767 in ENVIROMENTS (at line 4)"},
    {"GAMEINIT|SHAPES|SHAPE_TYPE 11|", "in SHAPES_TYPE (at line 3)"},
    {"GAMEINIT|SHAPES|HEXES 1 0 0|", "Range check error: 0 is outside 1..10 in SHAPES (at line 3)"},
    // People.
    {"GAMEINIT|PEOPLE|CLASSES|CLASS 22|", "Range check error: 22 is outside 1..21 in PEOPLE CLASSES (at line 4)"},
    {"GAMEINIT|PEOPLE|CLASSES|CLASS 1|ATTACK 4|", "Range check error: 4 is outside 1..3 in PEOPLE CLASSES (at line 5)"},
    {"GAMEINIT|PEOPLE|CLASSES|CLASS 1|ATTACK 1|RANGE 5|SPLASH 2|",
     "Unexpected identifier SPLASH in PEOPLE CLASSES ATTACK (at line 7)"},
    {"GAMEINIT|PEOPLE|CLASSES|CLASS 1|NATION Martian|", "unknown nation Martian"},
    {"GAMEINIT|PEOPLE|CLASSES|CLASS 1|SPEED_BONUS 256 4|", "Range check error: 256 is outside 0..255 in PEOPLE CLASSES (at line 5)"},
    {"GAMEINIT|PEOPLE|COLORS|COLOR 3|", "Range check error: 3 is outside 1..2 in PEOPLE COLORS (at line 4)"},
    {"GAMEINIT|PEOPLE|GENDERS|SEX 1|", "Unexpected identifier SEX in PEOPLE GENDERS (at line 4)"},
    {"GAMEINIT|PEOPLE|ATTRIBUTES|ATTRIBUTE 3|", "Range check error: 3 is outside 1..2 in PEOPLE ATTRIBUTES (at line 4)"},
    {"GAMEINIT|PEOPLE|SKILLS|SKILL 5|", "Range check error: 5 is outside 1..4 in PEOPLE SKILLS (at line 4)"},
    {"GAMEINIT|PEOPLE|LABEL x|", "Unexpected identifier LABEL in PEOPLE (at line 3)"},
    // Buildings.
    {"GAMEINIT|BUILDINGS|NAME Depot|", "Range check error: 0 is outside 1..100 in BUILDINGS (at line 3)"},
    {"GAMEINIT|BUILDINGS|BUILDING 101|", "Range check error: 101 is outside 1..100 in BUILDINGS (at line 3)"},
    {"GAMEINIT|BUILDINGS|BUILDING 1|HUMANS 300|", "Range check error: 300 is outside 0..255 in BUILDINGS (at line 4)"},
    {"GAMEINIT|BUILDINGS|BUILDING 1|ROOF 2|", "Unexpected identifier ROOF in BUILDINGS (at line 4)"},
    {"GAMEINIT|BUILDINGS_EFECTS|N smoke|X fire|", "Unexpected identifier X in EFECTS (at line 4)"},
    // Costs and power whose sums over a base could leave the 32-bit range.
    {"GAMEINIT|BUILDINGS|BUILDING 1|CANS 2000000000|",
     "Range check error: 2000000000 is outside -100000000..100000000 in BUILDINGS (at line 4)"},
    {"GAMEINIT|BUILDINGS|BUILDING 1|POWER -1500000|",
     "Range check error: -1500000 is outside -100000..100000 in BUILDINGS (at line 4)"},
    {"GAMEINIT|VEHICLES|WEAPONS|WEAPON_TYPE 1|SIBERIUM 900000000|",
     "Range check error: 900000000 is outside -100000000..100000000 in VEHICLES WEAPONS (at line 5)"},
    {"GAMEINIT|UPGRADES|UPGRADE 50|LEVEL 1 300000|",
     "Range check error: 300000 is outside -100000..100000 in UPGRADES (at line 4)"},
    {"GAMEINIT|BUILDINGS_ANIM|", "error: missing buildings_anim.bin"},
    // Vehicles.
    {"GAMEINIT|VEHICLES|CHASSIS|CHASSIS_TYPE 101|", "cislo>maxchassis! (at line 4)"},
    {"GAMEINIT|VEHICLES|CHASSIS|CHASSIS_TYPE 0|", "Range check error: 0 is outside 1..100 in VEHICLES CHASSIS (at line 4)"},
    {"GAMEINIT|VEHICLES|CHASSIS|SPEED 5|", "Range check error: 0 is outside 1..100 in VEHICLES CHASSIS (at line 4)"},
    {"GAMEINIT|VEHICLES|CHASSIS|CHASSIS_TYPE 1|MOVEMENT_TYPE Sliding|", "unknow movement type! Sliding (at line 5)"},
    {"GAMEINIT|VEHICLES|CHASSIS|CHASSIS_TYPE 1|VEHICLE_TYPE Tank|", "unknow vehicle type! Tank (at line 5)"},
    {"GAMEINIT|VEHICLES|CHASSIS|CHASSIS_TYPE 1|UNIT_SIZE 3|", "unknow unit size! 3 (at line 5)"},
    {"GAMEINIT|VEHICLES|CHASSIS|CHASSIS_TYPE 1|TRAMPLE Huge 1 2 3 4|", "unknow trample type! Huge (at line 5)"},
    {"GAMEINIT|VEHICLES|CHASSIS|CHASSIS_TYPE 1|WHEELS 9 1 1 1 1 1 1 1 1 1|",
     "Range check error: 9 is outside 1..8 in VEHICLES CHASSIS (at line 5)"},
    {"GAMEINIT|VEHICLES|CHASSIS|CHASSIS_TYPE 1|WHEELS -1|", "Range check error: -1 is outside 0..8 in VEHICLES CHASSIS (at line 5)"},
    {"GAMEINIT|VEHICLES|WHEELS_AND_TRACKS|WHEEL 51 1 w|",
     "Range check error: 51 is outside 1..50 in VEHICLES WHEELS AND TRACKS (at line 4)"},
    {"GAMEINIT|VEHICLES|WHEELS_AND_TRACKS|SKI 1 1 w|", "Unexpected identifier SKI in VEHICLES WHEELS AND TRACKS (at line 4)"},
    {"GAMEINIT|VEHICLES|ENGINES|ENGINE_TYPE 6|", "Range check error: 6 is outside 1..5 in VEHICLES ENGINES (at line 4)"},
    {"GAMEINIT|VEHICLES|CONTROLS|CONTROL_TYPE 1|BRAIN 1|", "Unexpected identifier BRAIN in VEHICLES CONTROLS (at line 5)"},
    {"GAMEINIT|VEHICLES|WEAPONS|WEAPON_TYPE 201|", "Range check error: 201 is outside 1..200 in VEHICLES WEAPONS (at line 4)"},
    {"GAMEINIT|VEHICLES|WEAPONS|FIRE_SYMBOL 11 f|", "Range check error: 11 is outside 1..10 in VEHICLES WEAPONS (at line 4)"},
    {"GAMEINIT|VEHICLES|WEAPONS|WEAPON_TYPE 1|ROTATE_TYPE Spin|", "unknow rotate type! Spin (at line 5)"},
    {"GAMEINIT|VEHICLES|WEAPONS|WEAPON_TYPE 1|DISCHARGE R9|", "unknow discharge type! R9 (at line 5)"},
    {"GAMEINIT|VEHICLES|WEAPONS|WEAPON_TYPE 1|ATTACK|ANIM 1 256 0|",
     "Range check error: 256 is outside 0..255 in VEHICLES WEAPONS (at line 6)"},
    {"GAMEINIT|VEHICLES|TRAILERS|", "Unexpected identifier TRAILERS in VEHICLES (at line 3)"},
    // Technologies, upgrades, constants.
    {"GAMEINIT|TECHNOLOGIES|TECHNOLOGY 73|", "Range check error: 73 is outside 1..72 in TECHNOLOGIES (at line 3)"},
    {"GAMEINIT|TECHNOLOGIES|LAB 1|", "Range check error: 0 is outside 1..72 in TECHNOLOGIES (at line 3)"},
    {"GAMEINIT|TECHNOLOGIES|TECHNOLOGY 4|REQUIRES 3 1 2 3|", "TECHNOLOGY 4 requires too much (at line 4)"},
    {"GAMEINIT|TECHNOLOGIES|TECHNOLOGY 4|TIME 40000|", "Range check error: 40000 is outside -32768..32767 in TECHNOLOGIES (at line 4)"},
    {"GAMEINIT|UPGRADES|UPGRADE 51|", "Range check error: 51 is outside 1..50 in UPGRADES (at line 3)"},
    {"GAMEINIT|UPGRADES|UPGRADE 1|LEVEL -1 5|", "Range check error: -1 is outside 0..3 in UPGRADES (at line 4)"},
    {"GAMEINIT|UPGRADES|UPGRADE 1|BOOST|", "Unexpected identifier BOOST in UPGRADES (at line 4)"},
    {"GAMEINIT|MICROLOGIC|NERVOUSNESS|CALM 1|", "Unexpected identifier CALM in MICROLOGIC NERVOUSNESS (at line 4)"},
    {"GAMEINIT|MICROLOGIC|HOMESICKNESS|RANGE 1|", "Unexpected identifier RANGE in MICROLOGIC HOMESICKNESS (at line 4)"},
    {"GAMEINIT|MICROLOGIC|SEARCHING|MAX_PLAN 1|", "Unexpected identifier MAX_PLAN in MICROLOGIC SEARCHING (at line 4)"},
    {"GAMEINIT|MICROLOGIC|WAITING|BORED 1|", "Unexpected identifier BORED in MICROLOGIC WAITING (at line 4)"},
    {"GAMEINIT|MICROLOGIC|JOBS_REGISTRING|HEALER 1|", "Unexpected identifier HEALER in MICROLOGIC JOBS_REGISTRING (at line 4)"},
    {"GAMEINIT|MICROLOGIC|PATIENCE|", "Unexpected identifier PATIENCE in MICROLOGIC (at line 3)"},
    {"GAMEINIT|GAME|HackDelay 5|Freeze_Delay 3|", "Unexpected identifier freeze_delay in GAME (at line 4)"},
    // Sounds and effects.
    {"GAMEINIT|EXPLOSIONS|SPEED 5|", "Range check error: 0 is outside 1..50 in EXPLOSIONS (at line 3)"},
    {"GAMEINIT|EXPLOSIONS|NAME a|TYPE 1 14|", "Range check error: 14 is outside 1..13 in EXPLOSIONS (at line 4)"},
    {"GAMEINIT|EXPLOSIONS|NAME a|TYPE -2|", "Range check error: -2 is outside 0..13 in EXPLOSIONS (at line 4)"},
    {"GAMEINIT|EXCLAMATIONS|EXCL 61|", "Range check error: 61 is outside 1..60 in EXCLAMATIONS (at line 3)"},
    {"GAMEINIT|EXCLAMATIONS|PROB 4|", "Range check error: 4 is outside 1..3 in EXCLAMATIONS (at line 3)"},
    {"GAMEINIT|EXCLAMATIONS|ITEM 5 200|", "Range check error: 200 is outside -128..127 in EXCLAMATIONS (at line 3)"},
    {"GAMEINIT|VOICES|VOICE 1 a|", "Unexpected identifier VOICE in VOICES (at line 3)"},
    {"GAMEINIT|MUSIC|WAV 6 0 c|", "Range check error: 6 is outside 0..5 in MUSIC (at line 3)"},
    // Biographies.
    {"GAMEINIT|BIOGRAPHIES|PEOPLE|", "Unexpected identifier PEOPLE in BIO (at line 3)"},
    {"GAMEINIT|BIOGRAPHIES|NATIONALITY|AA 70000 0 0 0|", "Range check error: 70000 is outside 0..65535 in BIO NATIONALITY (at line 4)"},
    {"GAMEINIT|BIOGRAPHIES|NATIONALITY|AA 1 1 1 1|", "Unexpected end of file in BIO NATIONALITY (at line 5)"},
    {"GAMEINIT|BIOGRAPHIES|NAMES|Smith ZQ1|", "Range check error: 0 is outside 1..28 in BIO NAMES (at line 4)"},
    {"GAMEINIT|BIOGRAPHIES|NAMES|MALE_SURNAME|Smith AAx|", "'x' is not a valid integer value in BIO NAMES (at line 5)"},
    {"GAMEINIT|BIOGRAPHIES|NAMES|MALE_SURNAME|Smith|", "Unexpected end of file in BIO NAMES (at line 6)"},
    {"GAMEINIT|BIOGRAPHIES|NAMES_PROB|Freq_band 5 1|", "Range check error: 5 is outside 1..4 in BIO NAMES_PROB (at line 4)"},
    {"GAMEINIT|BIOGRAPHIES|NAMES_PROB|Freq_band 1 1|", "NAMES_PROB without END_OF_NAMES_PROB in BIO (at line 3)"},
};

// DefinitionTest already brings in GoogleTest's Test class, so the parameter comes by
// WithParamInterface; TestWithParam would add a second Test base. Each row gets a new fixture
// object.
class LoaderErrors : public DefinitionTest, public ::testing::WithParamInterface<DamagedFile> {};

// Runs once per row, and one outcome passes: an Error with exactly the expected text. A load that
// returns reaches FAIL, an Error with other words fails the comparison, and an exception of
// another type leaves the body and is reported by GoogleTest as a failure.
TEST_P(LoaderErrors, StopTheLoadWithTheirMessageAndLine) {
    const DamagedFile& row = GetParam();
    // This path and the bare name passed to the load below belong together; if one is changed
    // alone, the load no longer reads the row's text.
    data.Put("data\\gameinit\\damaged.txt", Lines(row.text));
    try {
        LoadGameInitFile("damaged");
        // FAIL also returns from the test body. The row is shown with its bars, which keeps it on
        // one line and easy to find in the table.
        FAIL() << "no error for " << row.text;
    } catch (const Error& e) {
        // The whole text is compared, so spelling, letter case, spaces and line number all count:
        // the GAME row expects "freeze_delay" in lower case although its file says Freeze_Delay.
        EXPECT_EQ(e.text(), row.message) << row.text;
    }
}

// Registration runs before main. The table holds nothing but addresses of literals, so it is
// filled at constant initialization and is ready when ValuesIn copies it.
INSTANTIATE_TEST_SUITE_P(DamagedFiles, LoaderErrors, ::testing::ValuesIn(damaged_files),
                         [](const ::testing::TestParamInfo<DamagedFile>& info) {
                             // Test names must be unique and free of spaces and punctuation, which
                             // rules out the row texts. The index starts at 0, so the FOO row is
                             // Row1, and a row inserted in the middle renames those after it.
                             return "Row" + std::to_string(info.index);
                         });

} // namespace
} // namespace korv::test
