// What each section fills, on the cases the rules single out.
#include <gtest/gtest.h>

#include "world/objects/view_state.h"
#include "world/rules/def_bio.h"
#include "world/rules/def_buildings.h"
#include "world/rules/def_constants.h"
#include "world/rules/def_people.h"
#include "world/rules/def_sides.h"
#include "world/rules/def_sounds.h"
#include "world/rules/def_tech.h"
#include "world/rules/def_terrain.h"
#include "world/rules/def_vehicles.h"
#include "world/rules/name_tables.h"
#include "world/tests/definition_fixture.h"

namespace korv::test {
namespace {

using Sections = DefinitionTest;

TEST_F(Sections, LoaderSkipsWhatItDoesNotKnowAndFilesWithoutGameinit) {
    // NOTES is no known section, so its words are passed over up to END_OF_NOTES and the OBJECTS
    // section behind it still loads.
    Load("NOTES a b c END_OF_NOTES OBJECTS FRAME_LABEL F END_OF_OBJECTS");
    EXPECT_EQ(tdefobjects.frame_label, "F");
    // This text lacks the GAMEINIT word, so its section is ignored. The absent file is passed over
    // without an error, and the label stays "F" through both calls.
    data.Put("data\\gameinit\\plain.txt", "OBJECTS FRAME_LABEL G END_OF_OBJECTS");
    LoadGameInitFile("plain");
    LoadGameInitFile("absent");
    EXPECT_EQ(tdefobjects.frame_label, "F");
    // The loader goes on with the next file after an error in one.
    EXPECT_NE(LoadError("SIDES side END_OF_SIDES"), "");
    Load("OBJECTS FRAME_LABEL H END_OF_OBJECTS");
    EXPECT_EQ(tdefobjects.frame_label, "H");
}

TEST_F(Sections, SidesComputeTheLightMinimapColour) {
    // The second SIDE 5 resets the name and the default nation of the first, but leaves both
    // colours as they were. COLOR and MINIMAP_COLOR are read as hexadecimal.
    Load("SIDES SIDE 5 NAME Five COLOR 123456 DEFAULT_NATION 2 MINIMAP_COLOR 00FF0A00 "
         "SIDE 5 END_OF_SIDES");
    const tdefside& s = tdefsides.sides[5];
    EXPECT_EQ(s.name, "");
    EXPECT_EQ(s.default_nation, -1);
    EXPECT_EQ(s.color, 0x123456);
    // The three colour bytes are lightened separately. The values fit 178.5 + 0.3 * byte with
    // halves rounded to the even number: 10 gives 181.5 and so 182, 0 gives 178.
    EXPECT_EQ(s.minimap_light, 0x00FFB6B2); // 0 -> 178, 10 -> 182, 255 -> 255
    EXPECT_EQ(max_side, 5);
    // max_side belongs to the section read last: naming side 0 alone brings it down from 5 to 0.
    Load("SIDES SIDE 0 END_OF_SIDES");
    EXPECT_EQ(max_side, 0);
    Load("NATIONS NATION 0 NAME E(Wilds) SYMBOL W END_OF_NATIONS");
    EXPECT_EQ(max_nation, 0);
    EXPECT_EQ(tdefnations.nations[0].symbol, "W");
}

TEST_F(Sections, TerrainDefaultsAndCarriedElement) {
    Load("GROUNDS GROUND 2 NAME Mud ACTIONS x y END_OF_ACTIONS END_OF_GROUNDS");
    // The text gives ground 2 no colour, so this is the default. The ACTIONS words are passed over
    // up to END_OF_ACTIONS.
    EXPECT_EQ(tdefgrounds.grounds[2].dummy_color, 0x507090);
    // Naming type 3 again in the same section clears it, so the trampled picture of the first
    // entry is gone and the two untrampled ones of the second remain.
    Load("GRASS GRASS_TYPE 3 TRAMPLED 1 t UNTRAMPLED 2 a abcdefghijklmnopqrst GRASS_TYPE 3 UNTRAMPLED 2 a b "
         "END_OF_GRASS");
    EXPECT_EQ(tdefgrass.types[3].trampled_count, 0);
    EXPECT_EQ(tdefgrass.types[3].untrampled_count, 2);
    Load("GRASS GRASS_TYPE 4 UNTRAMPLED 1 abcdefghijklmnopqrst END_OF_GRASS");
    // Picture names are cut to 16 characters: of the 20 letters given, "a" to "p" stay.
    EXPECT_EQ(tdefgrass.types[4].untrampled[0], "abcdefghijklmnop");

    Load("ENVIROMENTS ENVIROMENT_TYPE 8 OBSTACLE CAMERA PIC 3 SHAPE 1 0 0 ENVIROMENT_TYPE 9 TYPE Boulder "
         "SHAPE 2 1 1 2 2 XY_OFF 5 -6 PIC 401 ENVIROMENT_SET 7 rocks END_OF_ENVIROMENTS");
    // PIC selects the element that SHAPE and XY_OFF fill, and the selection carries over to the
    // next type. Type 9 gives both keys before its own PIC, so they land in element 3, chosen by
    // type 8.
    EXPECT_EQ(tdefenviroments.sets[9].shapes[3].count, 2);
    EXPECT_EQ(tdefenviroments.sets[9].xy_off[3].y, -6);
    EXPECT_EQ(tdefenviroments.sets[9].type, 3);
    EXPECT_EQ(tdefenviroments.set_names[7], "rocks");
    EXPECT_EQ(max_enviroment, 9);
    // A later section leaves earlier sets undefined but their flags as they were.
    Load("ENVIROMENTS ENVIROMENT_TYPE 8 NOCAMERA END_OF_ENVIROMENTS");
    // Type 8 is named again and so is defined. NOCAMERA turns off its camera flag, while the
    // obstacle flag from the section before stays.
    EXPECT_TRUE(tdefenviroments.sets[8].defined);
    EXPECT_TRUE(tdefenviroments.sets[8].obstacle);
    EXPECT_FALSE(tdefenviroments.sets[8].camera);
    EXPECT_FALSE(tdefenviroments.sets[9].defined);
    // Set names, unlike the flags, are cleared when a new section starts.
    EXPECT_EQ(tdefenviroments.set_names[7], "");

    Load("SHAPES SHAPE_TYPE 10 HEXES 2 0 1 1 0 END_OF_SHAPES");
    EXPECT_EQ(shape_table[10].count, 2);
}

TEST_F(Sections, PeopleClassRowsFollowTheNation) {
    // The nation table must be loaded first: "Red" below is looked up in it and matches the label
    // E(Reds), nation 2.
    Load("NATIONS NATION 0 NAME E(Wilds) NATION 1 NAME E(Blues) NATION 2 NAME E(Reds) NATION 3 NAME E(Greys) "
         "END_OF_NATIONS");
    // A symbol counts as present when its picture file exists. With p_a stored and p_b not, the
    // two flags checked below must differ.
    data.Put("people\\p_a.gmz", "x");
    // The order of keys decides how much SYMBOLS reads. Class 4 gives its nation first, so two
    // names go into that nation's row. Class 5 has no nation yet when SYMBOLS comes, so eight
    // names fill the rows of nations 0 to 3, two to a row.
    Load("PEOPLE CLASSES CLASS 4 NATION Red SYMBOLS p_a p_b FALL_DIRECTIONS 3 4 SOUND_CYCLE 2 "
         "CLASS 5 SYMBOLS a b c d e f g h NATION 2 ANIM_COUNT 6 SEL_XY 2 -20 SOUND_CYCLE 1 "
         "ATTACK 3 RANGE 4 END_OF_ATTACK SPEED_BONUS 2 9 END_OF_CLASSES "
         "GENDERS GENDER 2 NAME F SYMBOL f END_OF_GENDERS SKILLS SKILL 4 NAME S END_OF_SKILLS END_OF_PEOPLE");
    const tdefclass& c4 = tdefhuman.classes[4];
    EXPECT_EQ(c4.nation, 2);
    EXPECT_EQ(c4.symbols[2][0], "p_a");
    EXPECT_EQ(c4.symbols[1][0], "");
    EXPECT_TRUE(c4.symbol_present[2][0]);
    EXPECT_FALSE(c4.symbol_present[2][1]);
    // FALL_DIRECTIONS follows the same rule as SYMBOLS: with nation 2 known, the values 3 and 4 go
    // to row 2.
    EXPECT_EQ(c4.fall_directions[2][1], 4);
    // A SOUND_CYCLE of 2 does not switch the flag on; class 5 below gives 1 and gets it.
    EXPECT_FALSE(c4.sound_cycle);
    // Class 4 has neither SEL_XY nor SOUND_NAME, so these two checks show the defaults.
    EXPECT_EQ(c4.sel_y, -30);
    EXPECT_EQ(c4.sound_name, "none");
    const tdefclass& c5 = tdefhuman.classes[5];
    EXPECT_EQ(c5.symbols[0][0], "a");
    EXPECT_EQ(c5.symbols[3][1], "h");
    EXPECT_EQ(c5.nation, 2);
    EXPECT_TRUE(c5.sound_cycle);
    EXPECT_EQ(c5.attack[3].range, 4);
    EXPECT_EQ(c5.speed_bonus_kind, 2);
    EXPECT_EQ(c5.speed_bonus, 9);
    EXPECT_EQ(max_class, 5);
    EXPECT_EQ(max_gender, 2);
    EXPECT_EQ(max_skill, 4);
    EXPECT_EQ(tdefhuman.genders[2].symbol, "f");
    // A class of a nation outside 0-3 cannot take symbols.
    EXPECT_EQ(LoadError("PEOPLE CLASSES CLASS 6 NATION 5 SYMBOLS a b"),
              "Range check error: 5 is outside 0..3 in PEOPLE CLASSES (at line 2)");
    // A class defined again has no symbols until SYMBOLS gives them.
    Load("PEOPLE CLASSES CLASS 4 END_OF_CLASSES END_OF_PEOPLE");
    EXPECT_FALSE(tdefhuman.classes[4].symbol_present[2][0]);
    // Clears the nation count left by this test, so that later tests read nation words by the
    // built-in list again.
    max_nation = 0;
}

// Every class slot holds its own full record: 21 classes, each with eight
// symbols, three attacks and a sound, read back unchanged.
TEST_F(Sections, TwentyOneFullClassesKeepTheirOwnValues) {
    std::string text = "PEOPLE SIGHT 8 CLASSES ";
    // The numbers in the text come from the class number, so a value that strayed into another
    // slot would show. Class 21, for example, has "s21_7" as its last symbol and a range of 24 for
    // its third attack.
    for (int32_t c = 1; c <= MaxClasses; ++c) {
        const std::string n = std::to_string(c);
        text += "CLASS " + n + " NAME c" + n + " CLASS_TYPE 6 ANIM_COUNT " + n + " SYMBOLS";
        // No NATION is given, so SYMBOLS takes eight names and FALL_DIRECTIONS eight numbers,
        // filling four rows of two.
        for (int32_t k = 0; k < 8; ++k) text += " s" + n + "_" + std::to_string(k);
        text += " FALL_DIRECTIONS 1 2 3 4 5 6 0 1 ATTACKS 3";
        for (int32_t a = 1; a <= MaxClassAttacks; ++a)
            text += " ATTACK " + std::to_string(a) + " RANGE " + std::to_string(c + a) + " END_OF_ATTACK";
        text += " SEL_XY " + n + " -" + n + " SOUND_NAME snd" + n + " ";
    }
    Load(text + "END_OF_CLASSES END_OF_PEOPLE");
    EXPECT_EQ(max_class, MaxClasses);
    EXPECT_EQ(tdefhuman.sight, 8);
    for (int32_t c = 1; c <= MaxClasses; ++c) {
        const tdefclass& k = tdefhuman.classes[c];
        const std::string n = std::to_string(c);
        EXPECT_EQ(k.name, "c" + n);
        EXPECT_EQ(k.anim_count, c);
        EXPECT_EQ(k.symbols[0][0], "s" + n + "_0");
        EXPECT_EQ(k.symbols[3][1], "s" + n + "_7");
        // Row 3, column 0 is the seventh number of the list "1 2 3 4 5 6 0 1", which is 0.
        EXPECT_EQ(k.fall_directions[3][0], 0);
        for (int32_t a = 1; a <= MaxClassAttacks; ++a) EXPECT_EQ(k.attack[a].range, c + a) << c << " " << a;
        EXPECT_EQ(k.sel_y, -c);
        EXPECT_EQ(k.sound_name, "snd" + n);
    }
}

TEST_F(Sections, BuildingsWithoutTheirOwnHexFirstHaveABadShape) {
    // A shape is good when its first hex is 0 0. Kinds 1 and 3 hold the same two hexes, but kind 3
    // lists the anchor second; kind 4 has a SHAPE with no hexes.
    Load("BUILDINGS BUILDING 1 SHAPE 2 0 0 1 0 BUILDING 2 BUILDING 3 SHAPE 2 1 0 0 0 "
         "BUILDING 4 SHAPE 0 END_OF_BUILDINGS");
    EXPECT_FALSE(tdefbuildings.buildings[1].bad_shape);
    EXPECT_TRUE(tdefbuildings.buildings[2].bad_shape); // no SHAPE at all
    EXPECT_TRUE(tdefbuildings.buildings[3].bad_shape); // the anchor is not first
    EXPECT_TRUE(tdefbuildings.buildings[4].bad_shape);
    // A later section that mends the kind clears the flag.
    Load("BUILDINGS BUILDING 1 BUILDING 2 SHAPE 1 0 0 END_OF_BUILDINGS");
    EXPECT_FALSE(tdefbuildings.buildings[2].bad_shape);
}

TEST_F(Sections, BuildingsCompleteTheirUpgradeLinks) {
    // Upgrade links hold KIND numbers, not BUILDING numbers, and are matched within a nation.
    // Building 10 is kind 3 and names kind 5, so building 11 of the same nation gets 3 as its
    // origin. Building 12 is also kind 5 but of nation 2, and keeps -1.
    Load("BUILDINGS BUILDING 10 NATION 1 KIND 3 UPGRADED_TO 5 BUILDING 11 NATION 1 KIND 5 "
         "BUILDING 12 NATION 2 KIND 5 BUILDING 13 KIND 7 CANS 10 MATERIAL 20 OBSTACLE 0 ATTACK 4 "
         "BUILDING 14 KIND 20 OBSTACLE 2 ATTACK_TAVIK RANGE 6 END_OF_ATTACK "
         "SHAPE 2 0 0 1 0 ENTRANCES 1 2 0 PHASE 1 2 3 END_OF_BUILDINGS");
    EXPECT_EQ(tdefbuildings.buildings[11].upgraded_from, 3);
    EXPECT_EQ(tdefbuildings.buildings[12].upgraded_from, -1);
    const tdefbuilding& b13 = tdefbuildings.buildings[13];
    // Building 13 has no UPGRADED_TO; kind 7 gets its link to kind 8 without one.
    EXPECT_EQ(b13.upgraded_to, 8);
    // CANS and MATERIAL write the same field, so the later 20 replaces the 10.
    EXPECT_EQ(b13.cans, 20);
    // OBSTACLE 0 gives a sight wall, while OBSTACLE 2 of building 14 gives none.
    EXPECT_TRUE(b13.sight_wall);
    // A plain ATTACK number does not make the building armed; the ATTACK_TAVIK block of building
    // 14 does.
    EXPECT_FALSE(b13.has_attack);
    EXPECT_EQ(b13.defense, 1);
    const tdefbuilding& b14 = tdefbuildings.buildings[14];
    EXPECT_TRUE(b14.class_16_25);
    EXPECT_FALSE(b14.sight_wall);
    EXPECT_TRUE(b14.has_attack);
    EXPECT_EQ(b14.attack.range, 6);
    EXPECT_EQ(b14.shape.count, 2);
    // The first number of ENTRANCES is the count, so "1 2 0" is one hex at 2, 0.
    EXPECT_EQ(b14.entrances.hexes[0].x, 2);
    EXPECT_EQ(max_building, 14);

    // Effects are stored from index 0 in file order, so "P b" is entry 1 and "K c" entry 2.
    Load("BUILDINGS_EFECTS N a P b K c END_OF_BUILDINGS_EFECTS");
    EXPECT_EQ(tdefbuildings.effects[1].effect_kind, 1);
    EXPECT_EQ(tdefbuildings.effects[2].picture_set, "c");
    std::string many = "BUILDINGS_EFECTS";
    // Indices 0 to 300 hold 301 entries, so the 302nd is the first to fail, with index 301.
    for (int i = 0; i < 302; ++i) many += " N e";
    EXPECT_EQ(LoadError(many), "Range check error: 301 is outside 0..300 in BUILDINGS_EFECTS (at line 2)");
}

// A buildings_anim.bin with one building of two parts.
TDataBlock AnimFile(int32_t version, bool frames_flag) {
    TDataBlock b;
    // Writes the low byte first. Negative values come out in two's complement: -3 becomes FD FF.
    auto i16 = [&](int v) {
        b.push_back(static_cast<uint8_t>(v & 0xFF));
        b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    };
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(version >> (8 * i)));
    i16(1);         // one building
    i16(0);
    i16(-3);        // anim value
    // The file stores the highest part index, not the count, so 1 stands for two parts.
    i16(1);         // parts 0..1
    for (int p = 0; p < 2; ++p) {
        i16(0);
        // The letter B marks a stage part and raises anim_b_parts. The second part has another
        // letter, so the count stays at 1.
        b.push_back(p == 0 ? 'B' : 'x');
        i16(7);
        i16(-8);
        // Three flag letters in fixed places for is_m, is_w and is_o; the dash in the middle
        // leaves is_w false.
        b.push_back('M');
        b.push_back('-');
        b.push_back('O');
        i16(0);
        // This byte says whether frame lists follow. When it is 0 the part has no list data at
        // all, and its six facings are read as empty.
        b.push_back(frames_flag && p == 0 ? 1 : 0);
        if (frames_flag && p == 0)
            for (int f = 0; f < 6; ++f) {
                // Six lists, one per facing, each led by its frame count. Facing 4 alone has
                // frames, two of 30 bytes, whose byte 18 is read back as the duration: 100 and
                // 101.
                i16(f == 4 ? 2 : 0);
                for (int k = 0; k < (f == 4 ? 2 : 0); ++k)
                    for (int byte = 0; byte < 30; ++byte) b.push_back(static_cast<uint8_t>(byte == 18 ? 100 + k : 0));
            }
        i16(0);
    }
    i16(0);
    return b;
}

TEST_F(Sections, BuildingsAnimReadsPartsAndFramesAndRefusesDamage) {
    data.PutBytes("data\\gameinit\\buildings_anim.bin", AnimFile(4, true));
    // The words inside the section are ignored; the parts come from the binary file stored above.
    Load("BUILDINGS_ANIM anything here END_BUILDINGS_ANIM");
    const tdefbuilding& b = tdefbuildings.buildings[1];
    EXPECT_EQ(b.anim_value, -3);
    EXPECT_EQ(b.anim_part_count, 2);
    EXPECT_EQ(b.anim_b_parts, 1);
    ASSERT_TRUE(b.anim_parts[0] && b.anim_parts[1]);
    EXPECT_TRUE(b.anim_parts[0]->is_m);
    EXPECT_TRUE(b.anim_parts[0]->is_o);
    EXPECT_FALSE(b.anim_parts[0]->is_w);
    EXPECT_EQ(b.anim_parts[0]->value2, -8);
    EXPECT_EQ(b.anim_parts[0]->facings[4].count, 2);
    EXPECT_EQ(b.anim_parts[0]->facings[4].frames[1].duration(), 101);
    for (const tanimframelist& list : b.anim_parts[1]->facings) EXPECT_EQ(list.count, 0);

    // A file of version 3 is refused with the same message as a file that is not there.
    data.PutBytes("data\\gameinit\\buildings_anim.bin", AnimFile(3, true));
    EXPECT_EQ(LoadError("BUILDINGS_ANIM END_BUILDINGS_ANIM"), "error: missing buildings_anim.bin");
    // Every cut of the file short of its end is refused, never read past.
    const TDataBlock whole = AnimFile(4, true);
    // The cuts start at 6, just behind the version and the building number, where the building's
    // data begins. The message must name the cut itself as the place where data ran out.
    for (size_t size = 6; size < whole.size(); ++size) {
        data.PutBytes("data\\gameinit\\buildings_anim.bin", TDataBlock(whole.begin(), whole.begin() + size));
        EXPECT_EQ(LoadError("BUILDINGS_ANIM END_BUILDINGS_ANIM"),
                  "buildings_anim.bin ends early at byte " + std::to_string(size) + " (at line 2)");
    }
    TDataBlock many = AnimFile(4, false);
    // Byte 4 is the low byte of the building number. The file holds data for one building, so the
    // range error shows that the number is checked before that data is read.
    many[4] = 101;
    data.PutBytes("data\\gameinit\\buildings_anim.bin", many);
    EXPECT_EQ(LoadError("BUILDINGS_ANIM END_BUILDINGS_ANIM"),
              "Range check error: 101 is outside 0..100 in BUILDINGS_ANIM (at line 2)");
}

TEST_F(Sections, VehiclesReadWordsListsAndDefaults) {
    Load("VEHICLES CHASSIS CHASSIS_TYPE 7 TRAMPLE Big 1 2 3 4 UNIT_SIZE 7 SOUND_TYPE 2 WHEELS 2 5 6 "
         "ANIM_ENGINE 1 2 3 4 5 6 MOVEMENT_TYPE Behemoth END_OF_CHASSIS "
         "ENGINES ENGINE_TYPE 2 CHASSIS +-+ WEIGHT 1 2 END_OF_ENGINES "
         "WEAPONS FIRE_SYMBOL 10 f10 WEAPON_TYPE 9 MODIFY_CHASSIS 1 ROTATE_TYPE Free_gyro DISCHARGE K6 "
         "END_OF_WEAPONS END_OF_VEHICLES");
    const tdefchassis& c = tdefvehicles.chassis[7];
    // A chassis without NATION holds 255, which CheckVehicleDesign later compares like a nation
    // number.
    EXPECT_EQ(c.nation, 255);
    EXPECT_EQ(c.trample_type, 3);
    EXPECT_EQ(c.trample_a, 1);
    EXPECT_EQ(c.trample_b, 2);
    EXPECT_EQ(c.trample_c, 3);
    EXPECT_EQ(c.trample_d, 4);
    // UNIT_SIZE 7 is stored as 3, and SOUND_TYPE 2, like SOUND_CYCLE 2 for classes, does not set
    // its flag.
    EXPECT_EQ(c.unit_size, 3);
    EXPECT_FALSE(c.sound_type);
    EXPECT_EQ(c.wheels[1], 6);
    // ANIM_ENGINE does not alternate x and y: the first y is the fourth number.
    EXPECT_EQ(c.anim_engine_y[0], 4);
    EXPECT_EQ(c.movement_type, 3);
    EXPECT_EQ(c.vehicle_type, 1);
    EXPECT_EQ(c.produced_in, -1);
    const tdefengine& e = tdefvehicles.engines[2];
    // The signs of "+-+" stand for chassis 1, 2 and 3 in turn, with plus for allowed. Chassis
    // beyond the end of the text, such as 4, are not allowed.
    EXPECT_TRUE(e.chassis_ok[1]);
    EXPECT_FALSE(e.chassis_ok[2]);
    EXPECT_TRUE(e.chassis_ok[3]);
    EXPECT_FALSE(e.chassis_ok[4]);
    EXPECT_EQ(tdefvehicles.fire_symbols[10], "f10");
    const tdefweapon& w = tdefvehicles.weapons[9];
    EXPECT_TRUE(w.modify_chassis);
    EXPECT_EQ(w.rotate_type, 4);
    EXPECT_EQ(w.discharge, 3);
    EXPECT_EQ(w.sound_name, "none");
    // The list has room for 100 chassis, so a sign for number 101 stops the load.
    EXPECT_EQ(LoadError("VEHICLES ENGINES ENGINE_TYPE 1 CHASSIS " + std::string(101, '+')),
              "Range check error: 101 is outside 1..100 in VEHICLES ENGINES (at line 2)");
}

// A choice of four part numbers with the answer and the text number CheckVehicleDesign must give
// for it.
struct DesignCase {
    int chassis, engine, control, weapon;
    bool ok;
    int text_id;
};

// Parts: chassis 1 weight 3 nation 1, chassis 2 weight 3 nation 2, chassis 3
// weight 3 nation 3, chassis 4 weight 3 without nation; engines 1 (1-4),
// 2 (1-4), 3 (1-2), 4 (4-5); controls 1 (1-4), 2 (1-4), 3 (1-2), 4 (4-4);
// weapons 1 (nation 1, 1-4), 2 (1-2), 3 (4-4), 31 (nation 2), 32 (nation 3),
// 33 (nation 2), 34 (nation 255).
const DesignCase design_cases[] = {
    {0, 1, 1, 1, false, 0},    {1, 0, 1, 1, false, 0},   {1, 1, 0, 1, false, 0},   {1, 1, 1, 0, false, 0},
    {1, -1, 1, 1, false, 472}, {1, 4, 1, 1, false, 473}, {1, 3, 1, 1, false, 474}, {1, 1, 4, 1, false, 475},
    {1, 1, 3, 1, false, 476},  {1, 1, 1, 3, false, 477}, {1, 1, 1, 2, false, 478}, {2, 1, 2, 31, false, 479},
    {2, 1, 1, 31, true, 471},  {2, 1, 2, 33, true, 471}, {3, 2, 2, 32, false, 480}, {3, 2, 1, 32, false, 481},
    {3, 1, 1, 32, true, 471},  {1, 1, 1, 32, false, 482}, {4, 1, 1, 1, false, 482}, {4, 1, 1, 34, true, 471},
    {1, 1, 1, 1, true, 471},
};

TEST_F(Sections, CheckVehicleDesignGivesItsReasons) {
    // With no nation table, American, Arabian and Russian are read as nations 1, 2 and 3.
    max_nation = 0; // the built-in nation words
    Load("VEHICLES CHASSIS CHASSIS_TYPE 1 WEIGHT 3 NATION American CHASSIS_TYPE 2 WEIGHT 3 NATION Arabian "
         "CHASSIS_TYPE 3 WEIGHT 3 NATION Russian CHASSIS_TYPE 4 WEIGHT 3 END_OF_CHASSIS "
         "ENGINES ENGINE_TYPE 1 WEIGHT 1 4 ENGINE_TYPE 2 WEIGHT 1 4 ENGINE_TYPE 3 WEIGHT 1 2 ENGINE_TYPE 4 WEIGHT 4 5 "
         "END_OF_ENGINES CONTROLS CONTROL_TYPE 1 WEIGHT 1 4 CONTROL_TYPE 2 WEIGHT 1 4 CONTROL_TYPE 3 WEIGHT 1 2 "
         "CONTROL_TYPE 4 WEIGHT 4 4 END_OF_CONTROLS WEAPONS "
         "WEAPON_TYPE 1 NATION American WEIGHT 1 4 WEAPON_TYPE 2 NATION American WEIGHT 1 2 "
         "WEAPON_TYPE 3 NATION American WEIGHT 4 4 WEAPON_TYPE 31 NATION Arabian WEIGHT 1 4 "
         "WEAPON_TYPE 32 NATION Russian WEIGHT 1 4 WEAPON_TYPE 33 NATION Arabian WEIGHT 1 4 "
         "WEAPON_TYPE 34 WEIGHT 1 4 END_OF_WEAPONS END_OF_VEHICLES");
    // Gives weapon 34 the same 255 that chassis 4 has for want of a NATION. The two then count as
    // one nation and fit, while weapon 1 on chassis 4 gives 482.
    tdefvehicles.weapons[34].nation = 255;
    // A part fits when the chassis weight lies in its range: at weight 3, engine 4 (4-5) gives 473
    // and engine 3 (1-2) gives 474. The first reason found is the one reported: chassis 3 with
    // engine 2 and control 2 gives 480 for the control, though the engine alone would give 481.
    for (const DesignCase& c : design_cases) {
        // The odd start value shows that the function sets the number on refusal too, even to 0
        // when a part is missing.
        int32_t text_id = -7;
        EXPECT_EQ(CheckVehicleDesign(c.chassis, c.engine, c.control, c.weapon, text_id), c.ok)
            << c.chassis << " " << c.engine << " " << c.control << " " << c.weapon;
        EXPECT_EQ(text_id, c.text_id) << c.chassis << " " << c.engine << " " << c.control << " " << c.weapon;
    }
    int32_t text_id = 0;
    // Numbers beyond a part table raise an error, while 0 and -1 in the cases above are refused
    // with a plain false.
    EXPECT_THROW(CheckVehicleDesign(101, 1, 1, 1, text_id), Error);
    EXPECT_THROW(CheckVehicleDesign(1, 6, 1, 1, text_id), Error);
    EXPECT_THROW(CheckVehicleDesign(1, 1, 1, 201, text_id), Error);
}

TEST_F(Sections, TechnologiesAndUpgrades) {
    // REQUIRES starts with its count, so "2 3 4" means technologies 3 and 4. The second entry for
    // 5 drops both and leaves 5 as its one requirement.
    Load("TECHNOLOGIES TECHNOLOGY 5 REQUIRES 2 3 4 TECHNOLOGY 9 NATIONS 0 2 -1 LAB 3 TIME -5 "
         "TECHNOLOGY 5 REQUIRES 1 5 TECHNOLOGY 2 END_OF_TECHNOLOGIES");
    // The order counts entries in the section, repeats included: technology 5 is named first and
    // again third, and the last one holds.
    EXPECT_EQ(tech_table[5].order, 3);
    EXPECT_EQ(tech_table[5].required[0], 5);
    EXPECT_EQ(tech_table[5].required[1], 0);
    // A nation is allowed when its number is above 0: of 0, 2 and -1 the middle one passes.
    EXPECT_FALSE(tech_table[9].nations[0]);
    EXPECT_TRUE(tech_table[9].nations[1]);
    EXPECT_FALSE(tech_table[9].nations[2]);
    EXPECT_EQ(tech_table[9].time, -5);
    // The counter keeps the highest number, 9, although the section ends with technology 2.
    EXPECT_EQ(max_tech, 9);

    Load("UPGRADES UPGRADE 7 LEVEL 0 100 LEVEL 2 150 TECH 4 5 6 UHP LOS LEVEL 5 10 END_OF_UPGRADES");
    // Levels are stored one place up: LEVEL 0 fills levels[1] and LEVEL 2 fills levels[3]. The
    // techs also start at index 1, so the third one, 6, is in techs[3].
    EXPECT_EQ(upgrade_table[7].levels[1], 100);
    EXPECT_EQ(upgrade_table[7].levels[3], 150);
    EXPECT_EQ(upgrade_table[7].techs[3], 6);
    EXPECT_TRUE(upgrade_table[7].uhp && upgrade_table[7].los);
    EXPECT_FALSE(upgrade_table[7].uvp || upgrade_table[7].ubp);
    // 7 after 9 keeps its contents; 9 after 7 starts clear.
    Load("UPGRADES UPGRADE 9 LEVEL 0 1 UPGRADE 7 UVP END_OF_UPGRADES");
    EXPECT_EQ(upgrade_table[7].levels[3], 150);
    EXPECT_TRUE(upgrade_table[7].uvp);
    Load("UPGRADES UPGRADE 7 UPGRADE 9 END_OF_UPGRADES");
    EXPECT_EQ(upgrade_table[9].levels[0], 0);
}

TEST_F(Sections, MicrologicAndGameConstants) {
    // The constants are global and a GAME section changes just those it names, so the test starts
    // from the defaults and restores them at the end.
    ResetGameConstants();
    EXPECT_EQ(contamination_explosiondamage[0], 1500);
    EXPECT_EQ(contamination_explosiondamage[2], 900);
    // The keys and the end word of the GAME section are found in either letter case.
    Load("MICROLOGIC WAITING FOLLOW 9 END_OF_WAITING SEARCHING MIN_PLAN 4 END_OF_SEARCHING END_OF_MICROLOGIC "
         "GAME TimeLapser_Intensity 650 SIBERIUMEXPLOSION_DAMAGE 1 2 3 End_Of_Game");
    EXPECT_EQ(micrologic.wait_follow, 9);
    EXPECT_EQ(micrologic.min_plan, 4);
    EXPECT_EQ(timelapser_intensity, 650);
    EXPECT_EQ(siberiumexplosion_damage[2], 3);
    // Not named in the section, so it still has its default.
    EXPECT_EQ(hackdelay, 175);
    ResetGameConstants();
    EXPECT_EQ(timelapser_intensity, 700);
}

TEST_F(Sections, SoundTables) {
    Load("EXPLOSIONS NAME a SPEED 5 TYPE 2 1 4 NAME b SOUND s TYPE 1 13 END_OF_EXPLOSIONS");
    EXPECT_EQ(explosion_count, 2);
    EXPECT_EQ(explosion_table[1].speed, 5);
    EXPECT_EQ(explosion_table[2].sound, "s");
    Load("EXPLOSIONS NAME a TYPE 3 2 3 7 END_OF_EXPLOSIONS");
    // The first number after TYPE is a count. Types 1 and 4 come from the section before and must
    // be gone, while 7 is the last of the three new ones.
    EXPECT_FALSE(explosion_table[1].types[1]);
    EXPECT_FALSE(explosion_table[1].types[4]);
    EXPECT_TRUE(explosion_table[1].types[7]);

    // Cleared by hand so that the 2 checked below comes from the two PROB entries of this text.
    exclamation_sets[1].variant_count = 0;
    Load("EXCLAMATIONS EXCL 1 NAME ABCD LOG 1 PROB 1 ITEM 5 0 ITEM 6 3 PROB 2 ITEM 5 0 EXCL 12 "
         "END_OF_EXCLAMATIONS");
    // The count is one less than the highest EXCL number, 12.
    EXPECT_EQ(exclamation_count, 11);
    // The code keeps the first two letters of NAME.
    EXPECT_EQ(exclamation_sets[1].code, "AB");
    EXPECT_EQ(exclamation_sets[1].variant_count, 2);
    // Items are indexed by variant and then by place, both from 1: "ITEM 6 3" is the second item
    // of the first PROB.
    EXPECT_EQ(exclamation_sets[1].items[1][2].event, 6);
    EXPECT_EQ(exclamation_sets[1].items[1][2].redirect, 3);
    EXPECT_EQ(exclamation_sets[1].items[2][1].event, 5);

    Load("VOICES ITEM 7 v7 ITEM 9 v9 END_OF_VOICES");
    EXPECT_EQ(voice_count, 2);
    // Voices take slots in file order from 1; the ITEM number is stored as the value and does not
    // choose the slot.
    EXPECT_EQ(voice_table[2].value, 9);
    std::string voices = "VOICES";
    for (int i = 0; i < 36; ++i) voices += " ITEM 1 v";
    EXPECT_EQ(LoadError(voices), "Range check error: 36 is outside 1..35 in VOICES (at line 2)");

    Load("MUSIC WAV 1 2 a WAV 0 2 b END_OF_MUSIC");
    // The tracks are counted by their two leading numbers, so "1 2" and "0 2" are separate groups
    // of one.
    EXPECT_EQ(music_counts[1][2], 1);
    EXPECT_EQ(music_counts[0][2], 1);
    EXPECT_EQ(music_table[2].name, "b");
    EXPECT_NE(LoadError("MUSIC WAV 6 0 c"), "");
    // The entry is counted before its numbers are checked, so the refused track leaves the count
    // at 1 instead of the 2 from before.
    EXPECT_EQ(music_count, 1);
}

TEST_F(Sections, BiographiesPlaceNamesInTheirBuckets) {
    Load("BIOGRAPHIES NATIONALITY US 5 0 0 0 RU 0 0 0 7 END_OF_NATIONALITY "
         "NAMES MALE_SURNAME Adams US1RU0 Baker US1 MALE_FIRST Carl US0x Dave RU0 END_OF_NAMES "
         "NAMES_PROB Freq_band 1 100 junk Freq_band 2 100 Freq_band 3 100 Freq_band 4 100 END_OF_NAMES_PROB "
         "END_OF_BIOGRAPHIES");
    EXPECT_EQ(bio_nationalities[2].code, "RU");
    // Weights are running sums over the nationalities: RU adds 0 to the 5 of US in the first
    // column and 7 to 0 in the last. The unused slots up to 28 repeat the final sums.
    EXPECT_EQ(bio_nationalities[2].weights[0], 5);
    EXPECT_EQ(bio_nationalities[2].weights[3], 7);
    EXPECT_EQ(bio_nationalities[28].code, "");
    EXPECT_EQ(bio_nationalities[28].weights[3], 7);
    EXPECT_EQ(FindNationality("RU"), 2);
    // Names are numbered from 1 across the lists, so Carl, the third in the text, is 3. The
    // trailing "x" in its "US0x" places nothing.
    EXPECT_EQ(bio_names[3], "Carl");
    // Runs: (US, surnames, 1) holds Adams and Baker in file order; (US, first
    // names, 0) Carl, inserted before them in the index; (RU, surnames, 0)
    // Adams; (RU, first names, 0) Dave.
    auto run = [](int n, int l, int b) {
        const int bucket = BioBucket(n, l, b);
        const int start = bucket == 0 ? 0 : bio_run_ends[bucket - 1];
        std::vector<int> names;
        for (int p = start; p < bio_run_ends[bucket]; ++p) names.push_back(bio_name_index[p]);
        return names;
    };
    EXPECT_EQ(run(1, 1, 1), (std::vector<int>{1, 2}));
    EXPECT_EQ(run(1, 2, 0), (std::vector<int>{3}));
    EXPECT_EQ(run(2, 1, 0), (std::vector<int>{1}));
    EXPECT_EQ(run(2, 2, 0), (std::vector<int>{4}));
    // One more than the number of placements: Adams has two, Baker, Carl and Dave one each, which
    // makes five.
    EXPECT_EQ(bio_placement_count, 6);
    EXPECT_EQ(bio_band_weights[2], 200);
    // Band weights are running sums kept in a byte: 100, 200, then 300 - 256 = 44, then 144. The
    // stray word between the bands is passed over.
    EXPECT_EQ(bio_band_weights[3], 44);
    EXPECT_EQ(bio_band_weights[4], 144);
    // A second names block replaces the index.
    Load("BIOGRAPHIES NAMES FEMALE_FIRST Eve RU2 END_OF_NAMES END_OF_BIOGRAPHIES");
    // Name numbers start from 1 again with the new block, while the nationalities of the earlier
    // section stay, so RU is still 2.
    EXPECT_EQ(run(2, 3, 2), (std::vector<int>{1}));
    EXPECT_TRUE(run(1, 1, 1).empty());
    EXPECT_EQ(bio_placement_count, 2);
}

TEST_F(Sections, NameTables) {
    // Text in braces is skipped, and quotes hold a name of several words together.
    data.PutWri("data\\gameinit\\TechNames.wri", "{ techs } 3 \"Deep mining\" 72 Last");
    // A heading chooses the table for the names after it. "Again" and "Other" are no headings and
    // are skipped, so 7 still goes to the engines and 3 to the weapons. Number 0 stores no name.
    data.PutWri("data\\gameinit\\VehicleNames.wri", "Chassis 4 Quad Engine 0 Ignored Again 7 Seven Weapon 2 Gun Other 3 Cannon");
    data.PutWri("data\\gameinit\\Exclamations.wri", "ZZ01 zed AA01 \"first one\" MM01 mid");
    data.PutWri("data\\gameinit\\BuildNames.wri", "51 Beyond");
    LoadNameTable("TechNames");
    LoadNameTable("VehicleNames");
    LoadNameTable("Exclamations");
    EXPECT_EQ(TechNames[3], u"Deep mining");
    EXPECT_EQ(TechNames[72], u"Last");
    EXPECT_EQ(VehicleNames[0][4], u"Quad");
    EXPECT_EQ(VehicleNames[1][7], u"Seven");
    EXPECT_EQ(VehicleNames[3][3], u"Cannon");
    EXPECT_NE(VehicleNames[1][0], u"Ignored");
    ASSERT_EQ(ExclamationTexts.size(), 3u);
    // The texts are sorted by key after loading, whatever their order in the file.
    EXPECT_EQ(ExclamationTexts[0].key, "AA01");
    EXPECT_EQ(*FindExclamationText("MM01"), u"mid");
    EXPECT_EQ(FindExclamationText("QQ01"), nullptr);
    // A number past the end of the table raises an error, here building 51.
    EXPECT_THROW(LoadNameTable("BuildNames"), Error);
    LoadNameTable("PeopleNames"); // missing: nothing changes
}

TEST(ViewState, HoldsItsStartValues) {
    // A value other than the start value, so that the check for 30 shows InitViewState really
    // writes it.
    placement_x = 1;
    effect_options[6] = true;
    InitViewState();
    for (tanimground* slot : ground_anim_slots) EXPECT_EQ(slot, nullptr);
    // The first eight options start switched on, the rest off.
    for (int i = 0; i < EffectOptionCount; ++i) EXPECT_EQ(effect_options[i], i < 8) << i;
    EXPECT_NE(shade_table, nullptr);
    EXPECT_NE(grey_table, nullptr);
    EXPECT_NE(shade_table, grey_table);
    EXPECT_FALSE(blank_ground);
    EXPECT_EQ(placement_mode, 0);
    EXPECT_EQ(placement_x, 30);
    EXPECT_EQ(placement_y, 40);
    EXPECT_EQ(placement_dir, 0);
    EXPECT_FALSE(placement_flag);
    EXPECT_EQ(placement_value, 0);
}

} // namespace
} // namespace korv::test

namespace korv::test {
namespace {

// Records the data names the loader asks for, first asks only.
class RecordingSource : public MemoryDataSource {
public:
    std::vector<std::string> asked;
    // Has and Load both come through here, so a file that is first looked for and then read
    // appears once, at the place of its first request. Names are kept in the form Key gives them,
    // which the expected names must match.
    void Note(const std::string& name) {
        const std::string k = Key(name);
        for (const std::string& a : asked)
            if (a == k) return;
        asked.push_back(k);
    }
    bool Has(const std::string& name) override {
        Note(name);
        return MemoryDataSource::Has(name);
    }
    std::optional<TDataBlock> Load(const std::string& name, int32_t& size) override {
        Note(name);
        return MemoryDataSource::Load(name, size);
    }
};

TEST(LoadGameDefinitions, ReadsEveryFileInItsOrder) {
    RecordingSource source;
    // The source holds just this text and its binary file. The section is there to make the loader
    // ask for the binary, which must come right after its text; the other files are absent and
    // must not stop the loading.
    source.Put("data\\gameinit\\buildings_anim.txt", "GAMEINIT BUILDINGS_ANIM END_BUILDINGS_ANIM END_OF_GAMEINIT");
    // The shortest whole file: version 4 in four bytes, then a building number of 0 that ends the
    // list.
    TDataBlock anim{4, 0, 0, 0, 0, 0};
    source.PutBytes("data\\gameinit\\buildings_anim.bin", anim);
    SetDataSources({&source}, {&source});
    LoadGameDefinitions();
    // The loader's list points at the local source, so it is emptied before that object goes out
    // of scope.
    SetDataSources({}, {});
    std::vector<std::string> expected;
    for (const char* n : {"objects", "sides", "grounds", "grass", "nations", "buildings", "people", "vehicles",
                          "env_shapes", "environments", "micrologic", "technologies", "buildings_anim"})
        expected.push_back(std::string("data\\gameinit\\") + n + ".txt");
    expected.push_back("data\\gameinit\\buildings_anim.bin");
    for (const char* n : {"buildings_efects", "shapes", "bio", "upgrades", "explosions", "exclamations", "voices",
                          "music", "game"})
        expected.push_back(std::string("data\\gameinit\\") + n + ".txt");
    for (const char* n : {"exclamations", "technames", "buildnames", "peoplenames", "bonusnames", "vehiclenames"})
        expected.push_back(std::string("data\\gameinit\\") + n + ".wri");
    std::vector<std::string> asked;
    // Requests outside the gameinit folder are left out, since the order checked here is that of
    // the definition files.
    for (const std::string& a : source.asked)
        if (a.rfind("data\\gameinit\\", 0) == 0) asked.push_back(a);
    EXPECT_EQ(asked, expected);
}

} // namespace
} // namespace korv::test
