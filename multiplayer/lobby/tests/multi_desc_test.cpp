/*
 * Checks the way of a map description from a file to the settings a lobby sends. The parser tests
 * feed text straight to ParseMultiDescBytes, while the folder tests write loose files and go
 * through the global data sources, as the map lists and loaders do. Parsing raises an Error on
 * damaged text; LoadMultiDesc turns it into a text in the record. Later tests cover the layout of
 * the options and the settings sent for choices.
 */
#include "multiplayer/lobby/multi_desc.h"

#include "core/datafile.h"
#include "core/datasetup.h"
#include "multiplayer/lobby/map_choice.h"
#include "multiplayer/lobby/tests/desc_fixture.h"
#include "platform/error.h"
#include "platform/tests/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace korv::multiplayer {
namespace {

using testing::LoadLobbyMarkerTexts;
using testing::Utf16File;
using testing::Wide;

// Reads a sample file from the source tree. A file that cannot be opened gives an empty string, so
// the test then fails on its expectations.
std::string ReadSource(const std::string& relative) {
    std::ifstream in(std::string(KORV_SOURCE_DIR) + "/" + relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Turns the text into the bytes of a UTF-16 file and parses them. The name x.wri matters only for
// error texts, and errors pass through to the caller.
tmultidesc Parse(const std::string& text) {
    tmultidesc desc;
    ParseMultiDescBytes(Utf16File(text), "x.wri", desc);
    return desc;
}

class MultiDescTest : public ::testing::Test {
protected:
    // With the marker texts loaded, a text looked up by number reads as T and that number, such as
    // T483, so expectations do not depend on wording.
    void SetUp() override { LoadLobbyMarkerTexts(); }
};

TEST_F(MultiDescTest, SampleDuelHasTwoTeamsAndItsOptions) {
    const tmultidesc d = Parse(ReadSource("data/multiplayer/Skirmish/MultiDescDuel.txt"));
    EXPECT_TRUE(d.found);
    EXPECT_EQ(d.name, u"Marsh Duel");
    EXPECT_EQ(d.gameType, 1);
    EXPECT_EQ(d.description, u" Two plateaus face each other across the marsh. Each team holds one of them.");
    EXPECT_EQ(d.teamCount, 2);
    EXPECT_EQ(d.teams[0].name, u"?");
    EXPECT_EQ(d.teams[0].minimum, 2);
    EXPECT_EQ(d.teams[1].name, u"North-west");
    EXPECT_EQ(d.teams[2].positionCount, 1);
    // positions holds a flag for each position number, not a list of numbers: team 2 has position
    // 2 and not position 1.
    EXPECT_EQ(d.teams[2].positions[2], 1);
    EXPECT_EQ(d.teams[2].positions[1], 0);
    EXPECT_EQ(d.distinctPositions, 2);
    EXPECT_EQ(d.sumOfMaxima, 4);
    EXPECT_EQ(d.addComputer, 1);
    EXPECT_EQ(d.canSpectate, 1);
    EXPECT_EQ(d.sharedVisionDefault, 1);
    // The highest index in use, not a count: there are six entries, but the indexes have gaps.
    EXPECT_EQ(d.highestOption, 29);
    ASSERT_EQ(d.entries.size(), 6u);
    // The time limit list: four items, the first selected, one hint each.
    const TMultiDescOption& list = d.entries[2];
    EXPECT_EQ(list.kind, TMultiOptionKind::ListBox);
    EXPECT_EQ(list.items.size(), 4u);
    EXPECT_EQ(list.hints.size(), 4u);
    EXPECT_EQ(d.options[2].value, 0);
    // A check box with default FALSE selects its second item and sends 0.
    const TMultiDescOption& random = d.entries[3];
    // entries follows the order of the file, while options is addressed by the entry's own index:
    // the fourth entry has index 27, so its value is in options[27].
    EXPECT_EQ(random.index, 27);
    EXPECT_EQ(random.items, (std::vector<std::u16string>{u"T483", u"T484"}));
    EXPECT_EQ(random.selected, 1);
    EXPECT_EQ(d.options[27].value, 0);
    // Items and values run opposite ways in a check box: item 0 is the ticked state and sends 1,
    // item 1 sends 0.
    EXPECT_EQ(OptionValueOfItem(random, 0), 1);
    EXPECT_EQ(CheckBoxHintOfItem(random, 0), u"The plateaus are drawn by lot.");
    EXPECT_EQ(CheckBoxHintOfItem(random, 1), u"Teams choose their plateau.");
    EXPECT_EQ(d.options[29].value, 1);
}

TEST_F(MultiDescTest, SampleFreeForAllAndLadder) {
    const tmultidesc ffa = Parse(ReadSource("data/multiplayer/Crossroads/MultiDescFreeForAll.txt"));
    EXPECT_EQ(ffa.teamCount, 0);
    EXPECT_EQ(ffa.randomNations, 1);
    EXPECT_EQ(ffa.distinctPositions, 4);
    EXPECT_EQ(ffa.teams[0].positionCount, 4);
    EXPECT_EQ(ffa.teams[0].maximum, 4);
    // Nations are limited by position: position 2 is open to nation 2 but closed to nation 1.
    EXPECT_TRUE(NationAllowed(ffa.positions[2], 2));
    EXPECT_FALSE(NationAllowed(ffa.positions[2], 1));
    const tmultidesc ladder = Parse(ReadSource("data/multiplayer/Skirmish/CB_MultiDescLadder.txt"));
    EXPECT_EQ(ladder.gameType, 2);
    ASSERT_EQ(ladder.entries.size(), 2u);
    EXPECT_EQ(ladder.entries[0].kind, TMultiOptionKind::NumEdit);
    EXPECT_EQ(ladder.entries[0].maximum, 100);
    EXPECT_EQ(ladder.options[3].value, 0); // a number field makes no option
    EXPECT_EQ(ladder.highestOption, 3);
}

TEST_F(MultiDescTest, TeamsDefinitionEntries) {
    // FOO is no key and is skipped inside a teams definition, whereas outside one an unknown word
    // raises an error.
    const tmultidesc d = Parse(
        "TEAMS_DEFINITION PLAYERS 2 3 FOO POSITION 1 \"P1\" U POSITION 3 \"P3\" ua POSITION 2 \"P2\" x "
        "TEAM 4 \"Four\" POSITION 1 \"Again\" r players 1 5 END_TEAMS_DEFINITION");
    // PLAYERS before any TEAM sets team 0's limits, as TEAMS does.
    EXPECT_EQ(d.teams[0].minimum, 2);
    EXPECT_EQ(d.teams[0].maximum, 3);
    // Each nation letter sets one bit, in either letter case: the two letters of ua give bits 1
    // and 2, and the r further on gives bit 3.
    EXPECT_EQ(d.positions[3].nations, (1 << 1) | (1 << 2));
    EXPECT_EQ(d.teams[0].positions[3], 1);
    EXPECT_EQ(d.positions[2].open, 0); // no nation letter: closed
    // A position named again is not counted twice; it takes the new name and nations.
    EXPECT_EQ(d.distinctPositions, 3);
    // This counts every POSITION entry, so position 1 counts twice here and once in
    // distinctPositions.
    EXPECT_EQ(d.totalPositions, 4);
    EXPECT_EQ(d.positions[1].name, u"Again");
    EXPECT_EQ(d.positions[1].nations, 1 << 3);
    EXPECT_EQ(d.teams[4].positions[1], 1);
    EXPECT_EQ(d.teams[4].maximum, 5);
    // Team 0 adds its 3 and team 4 its 5.
    EXPECT_EQ(d.sumOfMaxima, 8);
}

// Keys are found in any letter case, as upper-casing spells them (a dotless
// i is an I); the closing words of texts too.
TEST_F(MultiDescTest, KeysInAnyLetterCase) {
    tmultidesc d;
    // Parse takes narrow text, so this test passes UTF-16 itself to get the dotless i into a key.
    ParseMultiDescBytes(Utf16File(u"name \"n\" GameType 3 randomnat\u0131ons Description a b End_Of_Description "
                                  u"rules c END_OF_rules teams_definition team 1 \"t\" end_teams_definition"),
                        "x.wri", d);
    EXPECT_EQ(d.name, u"n");
    EXPECT_EQ(d.gameType, 3);
    EXPECT_EQ(d.randomNations, 1);
    // The text begins straight after the key, so the leading space stays, while the space before
    // the closing word is dropped.
    EXPECT_EQ(d.description, u" a b");
    EXPECT_EQ(d.rules, u" c");
    EXPECT_EQ(d.teams[1].name, u"t");
}

struct Damaged {
    const char* text;
    const char* error;
};

// Derives from MultiDescTest so that its SetUp also runs for each damaged text.
class DamagedDescription : public MultiDescTest, public ::testing::WithParamInterface<Damaged> {};

TEST_P(DamagedDescription, RaisesItsText) {
    try {
        Parse(GetParam().text);
        // FAIL records the failure and returns from the test, so the handler below sees nothing
        // but errors of the parser.
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().error);
    }
}

// Each row pairs a damaged text with its exact message. The row with ten TEAM entries uses only
// the numbers 0 to 8, so it is the number of entries that fails, unlike TEAM 9, whose number is
// out of range. List defaults count from 0, so a list with one item allows no default 1.
INSTANTIATE_TEST_SUITE_P(
    Errors, DamagedDescription,
    ::testing::Values(
        Damaged{"NAME \"a\" MAPSIZE 3", "Unexpected identifier in MultiDesc: \"MAPSIZE\""},
        // The keys of a teams definition are none outside it, nor is a key with more letters.
        Damaged{"PLAYERS 1 2", "Unexpected identifier in MultiDesc: \"PLAYERS\""},
        Damaged{"NAMES \"a\"", "Unexpected identifier in MultiDesc: \"NAMES\""},
        Damaged{"NUMEDIT 1 \"n\" minimum 0", "Expected 'min', but found 'minimum in 'x.wri'"},
        Damaged{"LISTBOX 1 \"l\" count 2 item \"a\"", "Expected 'items', but found 'item in 'x.wri'"},
        Damaged{"CHECKBOX 1 \"c\" defaults TRUE", "Expected 'default', but found 'defaults in 'x.wri'"},
        Damaged{"DESCRIPTION a b c", "Missing END_OF_DESCRIPTION"},
        Damaged{"RULES a b END_OF_DESCRIPTION", "Missing END_OF_RULES"},
        Damaged{"TEAMS_DEFINITION TEAM 1 \"a\"", "Missing END_TEAMS_DEFINITION"},
        Damaged{"TEAMS_DEFINITION TEAM 0 a TEAM 1 a TEAM 2 a TEAM 3 a TEAM 4 a TEAM 5 a TEAM 6 a TEAM 7 a "
                "TEAM 8 a TEAM 8 b END_TEAMS_DEFINITION",
                "Prekrocen pocet tymu na mape !"},
        Damaged{"CANSPECTATE YES", "Expected 'TRUE' or 'FALSE', but 'YES' found."},
        Damaged{"GAMETYPE two", "'two' is not a valid integer value"},
        Damaged{"CHECKBOX 3 \"c\" default", "Unexpected end of MultiDesc in 'x.wri'"},
        Damaged{"CHECKBOX 30 \"c\" default TRUE a b", "Option index 30 out of range in 'x.wri'"},
        Damaged{"LISTBOX 1 \"l\" count 0 items default 0", "List count 0 out of range in 'x.wri'"},
        Damaged{"LISTBOX 1 \"l\" count 1 items a default 1 h", "List default 1 out of range in 'x.wri'"},
        Damaged{"TEAMS_DEFINITION POSITION 9 \"p\" U END_TEAMS_DEFINITION", "Position 9 out of range in 'x.wri'"},
        Damaged{"TEAMS_DEFINITION TEAM 9 \"t\" END_TEAMS_DEFINITION", "Team 9 out of range in 'x.wri'"}));

// A folder of loose data files as the data lookup's only source.
class MapFolderTest : public MultiDescTest {
protected:
    void SetUp() override {
        MultiDescTest::SetUp();
        // A folder of this test's own: the tests run in parallel processes.
        root_ = std::filesystem::path(tmp_.Path()) / "lobby_maps";
        source_ = std::make_unique<TFolderDataSource>(root_.string() + "/");
        // The data lookup gets a plain pointer and source_ stays the owner, so TearDown has to
        // clear the sources before the fixture is destroyed.
        SetDataSources({source_.get()}, {});
    }
    void TearDown() override {
        SetDataSources({}, {});
        // Both lists are global and are set by a test below; left in place they would filter the
        // maps of later tests.
        AllowList.reset();
        DisallowList.reset();
    }
    // Writes a file below the root, making its folders first. Binary mode keeps the UTF-16 bytes
    // as they are.
    void Put(const std::string& relative, const std::vector<uint8_t>& bytes) {
        const auto path = root_ / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                     static_cast<std::streamsize>(bytes.size()));
    }
    // Declared first and so destroyed last: the folder outlasts the source that reads from it.
    korv::testing::TempFolder tmp_;
    std::filesystem::path root_;
    std::unique_ptr<TFolderDataSource> source_;
};

TEST_F(MapFolderTest, MapListGameTypesAndPicture) {
    const auto duel = Utf16File(std::string("NAME \"Duel\""));
    Put("Missions/_Multiplayer/Alpha/MultiDescDuel.wri", duel);
    Put("Missions/_Multiplayer/Alpha/CB_MultiDescLadder.wri", duel);
    Put("Missions/_Multiplayer/Alpha/mappic.tga", {0});
    // A folder without a description is still listed as a map; the error comes only when its game
    // type is asked for.
    Put("Missions/_Multiplayer/Beta/readme.txt", {'x'});
    // The leading ^ keeps this folder out of the list although it has a description.
    Put("Missions/_Multiplayer/^Hidden/MultiDescA.wri", duel);
    std::vector<std::string> maps = FillMapList(false);
    // The order in which a folder is read is not fixed, so the names are sorted before the
    // comparison.
    std::sort(maps.begin(), maps.end());
    EXPECT_EQ(maps, (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_EQ(MapGameTypes("Alpha", false), std::vector<std::string>{"Duel"});
    // The flag picks the files with the CB_ prefix. Both files hold the same NAME, so Ladder can
    // only come from the file name.
    EXPECT_EQ(FirstGameType("Alpha", true), "Ladder");
    EXPECT_EQ(FillGameTypes("Alpha", false).names, std::vector<std::u16string>{u"Duel"});
    try {
        FirstGameType("Beta", false);
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Multiplayer: Missing map WRI ! - Beta");
    }
    // The name is built with backslashes and a small m, while the file was written under
    // _Multiplayer, so the lookup has to accept both spellings.
    EXPECT_EQ(MapPictureName("Alpha"), "Missions\\_multiplayer\\Alpha\\mappic.tga");
    EXPECT_EQ(MapPictureName("Beta"), "");
    // The mod's lists filter the folders.
    DisallowList = std::vector<std::string>{"alpha"};
    // The entry is written alpha and the folder Alpha: the filter ignores letter case.
    EXPECT_EQ(FillMapList(false), std::vector<std::string>{"Beta"});
    // No folder has this name, so nothing is left, and an empty result is raised as an error
    // instead of returned.
    AllowList = std::vector<std::string>{"gamma"};
    try {
        FillMapList(false);
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "No multiplayer maps. How do you want to play?");
    }
}

TEST_F(MapFolderTest, NetworkMapNamesAreCheckedBeforeUse) {
    Put("Missions/_Multiplayer/Alpha/MultiDescDuel.wri", Utf16File(std::string("NAME \"Duel\"")));
    // This file exists, so the refusal of Alpha\Sub\X below comes from the form of the name and
    // not from a missing file.
    Put("Missions/_Multiplayer/Alpha/Sub/MultiDescX.wri", Utf16File(std::string("NAME \"X\"")));
    const std::vector<std::string> list{"Alpha"};
    struct Case {
        const char* name;
        bool ok;
    };
    // A name passes as one listed folder and one game type with a description on disk, in any
    // letter case. Missing or extra parts, a trailing backslash, a step upwards and an unlisted
    // folder are refused.
    for (const Case& c : {Case{"Alpha\\Duel", true}, Case{"alpha\\duel", true}, Case{"Alpha\\Other", false},
                          Case{"Alpha", false}, Case{"Alpha\\Sub\\X", false}, Case{"..\\Alpha\\Duel", false},
                          Case{"Gamma\\Duel", false}, Case{"Alpha\\Duel\\", false}})
        EXPECT_EQ(MapNameAcceptable(c.name, list, false), c.ok) << c.name;
}

TEST_F(MapFolderTest, AnAnnouncedMapThatIsNotHereBlocksWithItsName) {
    Put("Missions/_Multiplayer/Alpha/MultiDescDuel.wri", Utf16File(std::string("GAMETYPE 7")));
    tmultidesc d;
    LoadLobbyMultiDesc("Alpha\\Duel", {"Alpha"}, false, d);
    EXPECT_EQ(d.gameType, 7);
    EXPECT_TRUE(d.error.empty());
    // The three names fail in different ways: no such description, a folder not in the list, and a
    // path that leaves the folder.
    for (const char* name : {"Alpha\\Ladder", "Gamma\\Duel", "..\\Alpha\\Duel"}) {
        LoadLobbyMultiDesc(name, {"Alpha"}, false, d);
        // The record still held game type 7 from the load above, so 0 shows that it was reset.
        EXPECT_EQ(d.gameType, 0) << name;
        EXPECT_FALSE(d.found) << name;
        // LoadMultiDesc leaves the error empty for a missing description; LoadLobbyMultiDesc gives
        // text 887 with the name, so the lobby can tell the player which map is missing.
        EXPECT_EQ(d.error, u"T887 " + Wide(name)) << name;
    }
}

TEST_F(MapFolderTest, LoadCatchesDescriptionErrors) {
    Put("Missions/_Multiplayer/Alpha/MultiDescDuel.wri", Utf16File(std::string("NAME \"a\" GAMETYPE 4")));
    // The error comes after GAMETYPE 4 has been read, so a game type of 0 later on shows that the
    // part already parsed was thrown away.
    Put("Missions/_Multiplayer/Alpha/MultiDescBad.wri", Utf16File(std::string("GAMETYPE 4 BOGUS")));
    tmultidesc d;
    LoadMultiDesc("Alpha\\Duel", false, d);
    EXPECT_TRUE(d.found);
    EXPECT_TRUE(d.error.empty());
    EXPECT_EQ(d.gameType, 4);
    EXPECT_EQ(d.mapName, "Alpha\\Duel");
    // A damaged description does not raise: its text is kept for the lobby
    // and the record is left as after a reset.
    LoadMultiDesc("Alpha\\Bad", false, d);
    // The file was there, so found stays true; it is the error text that tells a damaged
    // description from a good one.
    EXPECT_TRUE(d.found);
    EXPECT_EQ(d.error, u"Unexpected identifier in MultiDesc: \"BOGUS\"");
    EXPECT_EQ(d.gameType, 0);
    EXPECT_EQ(d.teams[0].name, u"T843");
    // A missing description and a name that leaves its folder: no options, no error.
    for (const char* name : {"Alpha\\None", "..\\..\\Alpha\\Duel", "Alpha/..\\Duel", "C:\\Duel"}) {
        LoadMultiDesc(name, false, d);
        EXPECT_FALSE(d.found) << name;
        EXPECT_TRUE(d.error.empty()) << name;
    }
}

TEST(MultiDescLayout, ColumnsBreakNearThePanelBottom) {
    std::vector<TMultiDescOption> entries(4);
    entries[1].kind = TMultiOptionKind::NumEdit;
    // Panel 300 x 130, start (10, 20), combo boxes 20 high: an entry takes 53.
    const auto places = LayoutMultiOptions(entries, 300, 130, 10, 20, 20);
    // The number field gets a place too, so places and entries share the same index.
    ASSERT_EQ(places.size(), 4u);
    EXPECT_EQ(places[0].labelY, 20);
    EXPECT_EQ(places[0].comboY, 43);
    EXPECT_EQ(places[2].labelY, 73); // the number field took no room
    // The next label would start at 73 + 53 = 126 in a panel 130 high, so the fourth entry opens a
    // new column at x = 10 + 100 - 20 = 90, back at the top.
    EXPECT_EQ(places[3].labelX, 10 + 300 / 3 - 20);
    EXPECT_EQ(places[3].labelY, 20);
}

TEST(MultiDescName, FileNameOfAMapName) {
    EXPECT_EQ(MultiDescFileName("Alpha\\Duel", false), "Missions\\_multiplayer\\Alpha\\MultiDescDuel.wri");
    EXPECT_EQ(MultiDescFileName("Alpha\\Duel", true), "Missions\\_multiplayer\\Alpha\\CB_MultiDescDuel.wri");
    // Without a backslash the whole name is the folder and the game type stays empty.
    EXPECT_EQ(MultiDescFileName("Alpha", false), "Missions\\_multiplayer\\Alpha\\MultiDesc.wri");
}

} // namespace
} // namespace korv::multiplayer

namespace korv::multiplayer {
namespace {

// One recorded setting. The sender's target argument is not kept, so the comparison says nothing
// about it.
struct Sent {
    uint8_t kind;
    int32_t a;
    std::string text;
    int32_t b;
    bool operator==(const Sent&) const = default;
};

TEST_F(MapFolderTest, ChoicesSendTheMapNameAndOptionValues) {
    // The entries have indexes 0, 3 and 5. The sent records carry these indexes, not the places 0,
    // 1 and 2 in the list.
    Put("Missions/_Multiplayer/Alpha/MultiDescDuel.wri",
        Utf16File(std::string("NUMEDIT 0 \"n\" min 0 max 9 default 4 h CHECKBOX 3 \"c\" default TRUE off on "
                              "LISTBOX 5 \"l\" count 3 items a b c default 2 ha hb hc")));
    std::vector<Sent> sent;
    const TSettingSender send = [&](uint8_t kind, int32_t a, const std::string& text, int32_t, int32_t b) {
        sent.push_back({kind, a, text, b});
    };
    // Takes the first game type of the folder, sends the joined name and returns it.
    EXPECT_EQ(ChooseMap(send, "Alpha", false), "Alpha\\Duel");
    // There is no description called Other, yet the name is sent: ChooseGameType joins the two
    // parts without looking for the file.
    EXPECT_EQ(ChooseGameType(send, "Alpha", "Other"), "Alpha\\Other");
    tmultidesc d;
    LoadMultiDesc("Alpha\\Duel", false, d);
    // Sends 1 for the ticked box at index 3 and item 2 for the list at index 5; the number field
    // is passed over.
    SendOptionDefaults(send, d);
    SendOptionChange(send, d.entries[1], 1); // the check box's "off"
    SendOptionChange(send, d.entries[2], 0);
    SendOptionChange(send, d.entries[0], 3); // a number field sends nothing
    // Kind 10 carries a map name and kind 11 an option's index and value. The last two records are
    // the changes to the check box and the list.
    EXPECT_EQ(sent, (std::vector<Sent>{{10, 0, "Alpha\\Duel", 0}, {10, 0, "Alpha\\Other", 0}, {11, 3, "", 1},
                                       {11, 5, "", 2}, {11, 3, "", 0}, {11, 5, "", 0}}));
}

} // namespace
} // namespace korv::multiplayer
