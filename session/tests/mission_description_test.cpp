/*
 * Tests how a mission is found, read and handed to the script. Descriptions are put into an
 * in-memory data source, ReadMissionDescription parses them into CurrentMission(), and recording
 * hooks show which pak and map it asked for. The pak tests use real archives in a scratch folder
 * instead, and follow a pak from linking at load to unlinking at the mission's end. The last part
 * runs LoadMission as a whole and checks the order of its hooks. Data sources, hooks, GamePak and
 * MultiplayerGame are global, so the tests put them back when done.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/datafile.h"
#include "core/datasetup.h"
#include "core/pak.h"
#include "core/paklink.h"
#include "core/tests/pak_fixture.h"
#include "platform/error.h"
#include "platform/msgbox.h"
#include "script/session_info.h"
#include "session/mission_description.h"
#include "session/mission_end.h"
#include "world/objects/worldlinks.h"
#include "world/sides/sides.h"
#include "session/tests/file_helpers.h"

namespace korv::session {
namespace {

using testio::Bytes;

class TMapRecorder : public TMissionLoadHooks {
public:
    std::string map;
    std::string pak;
    bool described = false;
    bool LinkMissionPak(const std::string& name, bool inData) override {
        pak = name;
        described = inData;
        return true;
    }
    void ReadMap(const std::string& folder, const std::string& file, bool binary) override {
        map = folder + file + (binary ? " binary" : " text");
    }
};

class Description : public ::testing::Test {
protected:
    TMemoryDataSource files;
    TMapRecorder hooks;
    // The reader reaches files and hooks through global pointers to these members, so TearDown has
    // to withdraw both before the fixture is destroyed.
    void SetUp() override {
        SetDataSources({&files}, {});
        SetMissionLoadHooks(&hooks);
    }
    void TearDown() override {
        SetDataSources({}, {});
        SetMissionLoadHooks(nullptr);
    }
    void Put(const std::string& name, const std::string& text) { files.Put("Missions\\Test\\" + name, Bytes(text)); }
    // Replaces description.txt, reads it and gives back the error text; an empty result means the
    // read succeeded. Exceptions of other types pass through and fail the test.
    std::string ErrorOf(const std::string& text) {
        Put("description.txt", text);
        try {
            ReadMissionDescription("Test", true);
        } catch (const Error& e) {
            return e.what();
        }
        return "";
    }
};

// A mission the data describes already needs no pak of its own and never
// asks for one; another asks for its pak once, then fails to load; a pak
// that is there is linked and the mission's end unlinks it.
TEST(MissionPak, AskedForOnceOnlyWhenTheDataLacksTheMission) {
    test::ScratchFolder dir;
    dir.Write("Data1.KVP", test::AssembleArchive({test::ZlibMember("root.txt", "root")}));
    dir.Write("present.KVP", test::AssembleArchive({test::ZlibMember("Missions\\Present\\description.txt", "END_OF_MISSION")}));
    GamePak = std::make_unique<TPak>("GamePak", "", "Data1");
    const bool headless = platform::Headless();
    platform::SetHeadless(false);
    int32_t asks = 0;
    PakNotFoundHook = [&](const std::string&) { ++asks; };
    TMissionLoadHooks load;
    EXPECT_FALSE(load.LinkMissionPak("absent", true));
    EXPECT_EQ(asks, 0);
    // With the mission missing from the data too, the hook is called once and the load then
    // throws, naming the pak file with its extension.
    EXPECT_EQ(test::ErrorText([&] { load.LinkMissionPak("absent", false); }), "File not found: absent.KVP");
    EXPECT_EQ(asks, 1);
    EXPECT_TRUE(load.LinkMissionPak("present", false));
    EXPECT_EQ(asks, 1);
    EXPECT_EQ(GamePak->LinkNames().size(), 1u);
    TMissionEndHooks end;
    end.UnlinkMissionPak("present");
    EXPECT_TRUE(GamePak->LinkNames().empty());
    // The hook holds a reference to the local asks and must not outlive it.
    PakNotFoundHook = nullptr;
    platform::SetHeadless(headless);
    GamePak.reset();
}

// A map's ground-file pak is linked when it is there (never asked for, not in
// a multiplayer game) and unlinked at the game's end.
TEST(MissionPak, TheMapsDataPakIsLinkedWhenThereAndUnlinkedAtTheEnd) {
    test::ScratchFolder dir;
    dir.Write("Data1.KVP", test::AssembleArchive({test::ZlibMember("root.txt", "root")}));
    dir.Write("ford_data.KVP", test::AssembleArchive({test::ZlibMember("GroundBI\\ford.gbi", "ground")}));
    GamePak = std::make_unique<TPak>("GamePak", "", "Data1");
    int32_t asks = 0;
    PakNotFoundHook = [&](const std::string&) { ++asks; };
    LinkMapDataPak("hills.ter");
    EXPECT_TRUE(GamePak->LinkNames().empty()) << "a map without its pak loads as before";
    // Multiplayer is tried with ford.ter because its pak does exist here, so the empty link list
    // can come only from the multiplayer rule.
    MultiplayerGame = 1;
    LinkMapDataPak("ford.ter");
    EXPECT_TRUE(GamePak->LinkNames().empty()) << "a multiplayer map links no data pak";
    MultiplayerGame = 0;
    // The pak name is the map name without its extension plus _data, so ford.ter looks for
    // ford_data.KVP.
    LinkMapDataPak("ford.ter");
    ASSERT_EQ(GamePak->LinkNames().size(), 1u);
    EXPECT_EQ(CurrentMission().map_data_pak, "ford_data");
    // Takes no name: the pak to unlink is the one noted in map_data_pak, which is emptied
    // afterwards.
    TMissionEndHooks().UnlinkMapDataPak();
    EXPECT_TRUE(GamePak->LinkNames().empty());
    EXPECT_TRUE(CurrentMission().map_data_pak.empty());
    EXPECT_EQ(asks, 0);
    PakNotFoundHook = nullptr;
    GamePak.reset();
}

// The description reader tells the pak hook whether the data holds the
// mission's description.
TEST_F(Description, ThePakHookHearsWhetherTheDataDescribesTheMission) {
    Put("description.txt", "END_OF_MISSION");
    ReadMissionDescription("Test", true);
    EXPECT_EQ(hooks.pak, "test");
    EXPECT_TRUE(hooks.described);
}

// Leading underscores go, one _cont at the end goes, the first backslash goes and the rest is put
// in lower case. So __Am\Am05_cont becomes amam05. Only one ending is removed, which leaves a_cont
// from _A_cont_cont, and only one backslash, which leaves plaindeep\map.
TEST(MissionPak, NameRule) {
    const struct { const char* mission; const char* pak; } cases[] = {
        {"__Am\\Am05_cont", "amam05"}, {"Test", "test"}, {"__Ru\\Ru03", "ruru03"}, {"_A_cont_cont", "a_cont"},
        {"Plain\\Deep\\Map", "plaindeep\\map"},
    };
    for (const auto& c : cases) EXPECT_EQ(MissionPakName(c.mission), c.pak) << c.mission;
}

TEST_F(Description, ReadsEveryKeyword) {
    // Words after END_OF_MISSION are ignored and braces enclose comments. LIBARYSOURCES and AUTOR
    // are the spellings the reader recognises, so they must stay as they are.
    Put("description.txt",
        "MISSION { a heading }\n MAP map.txt\n TEXTS Texts.txt\n SOURCES src.txt\n LIBARYSOURCES lib.txt\n"
        "COMPILED code\n UNCOMPILED\n SOURCE_CODES ENABLED main DISABLED old END_OF_SOURCE_CODES\n"
        "CAMPAIGN 0 7\n AUTOR \"Our Team\"\n ENABLED_INPUT_OUTPUT in out\nEND_OF_MISSION trailing words");
    Put("src.txt", "SOURCE_CODES ENABLED first END_OF_SOURCE_CODES");
    Put("lib.txt", "SOURCE_CODES DISABLED lib1 ENABLED lib2 END_OF_SOURCE_CODES");
    // The presence of map.bin, even an empty one, makes the reader pass it on as a binary map in
    // place of the map.txt that MAP names.
    Put("map.bin", "");
    Put("Texts.txt", "| Key   \nA text  \n");
    ReadMissionDescription("Test", true);
    const TMissionContext& m = CurrentMission();
    EXPECT_EQ(m.folder, "Missions\\Test\\");
    EXPECT_EQ(m.pak_name, "test");
    EXPECT_EQ(hooks.map, "Missions\\Test\\map.bin binary");
    // Entries keep the order of the description: SOURCES stands before SOURCE_CODES, so first
    // precedes main. Sources carry + for enabled and - for disabled, whereas libraries are bare
    // names, and lib1 is listed although it is disabled.
    EXPECT_EQ(m.sources, (std::vector<std::string>{"+first", "+main", "-old"}));
    EXPECT_EQ(m.libraries, (std::vector<std::string>{"lib1", "lib2"}));
    // CAMPAIGN 0 7 gives mission number 7, and the campaign value 0 sets non_campaign.
    EXPECT_EQ(m.mission, 7);
    EXPECT_TRUE(m.non_campaign);
    EXPECT_EQ(m.author, "Our Team");
    EXPECT_EQ(m.input_name, "in");
    EXPECT_EQ(m.output_name, "out");
    EXPECT_TRUE(m.input_output);
    // The last line break adds no empty third line, and the blanks at the line ends are trimmed.
    ASSERT_EQ(m.texts.Count(), 2);
    EXPECT_EQ(m.texts.Get(0), u"| Key");
    EXPECT_EQ(m.texts.Get(1), u"A text");
}

TEST_F(Description, MapTextWithoutBinarySourcesWithoutHeadingAndDisabledOutput) {
    Put("description.txt", "MAP map.txt SOURCES src.txt DISABLED_INPUT_OUTPUT a b END_OF_MISSION");
    Put("src.txt", "ENABLED first END_OF_SOURCE_CODES");
    ReadMissionDescription("Test", true);
    EXPECT_EQ(hooks.map, "Missions\\Test\\map.txt text");
    // Without its SOURCE_CODES heading the file adds no sources, and it raises no error either.
    EXPECT_TRUE(CurrentMission().sources.empty());
    EXPECT_EQ(CurrentMission().input_name, "a");
    EXPECT_FALSE(CurrentMission().input_output);
    hooks.map.clear();
    ReadMissionDescription("Test", false); // a saved game: no map
    EXPECT_EQ(hooks.map, "");
}

TEST_F(Description, MultiplayerLinksNoPak) {
    Put("description.txt", "END_OF_MISSION");
    MultiplayerGame = 1;
    hooks.pak.clear();
    ReadMissionDescription("Test", true);
    MultiplayerGame = 0;
    EXPECT_EQ(hooks.pak, "");
    EXPECT_EQ(CurrentMission().pak_name, "");
}

TEST_F(Description, DamagedFilesFailWithTheirTexts) {
    const struct { const char* text; const char* error; } cases[] = {
        {"", "Missions\\Test\\description.txt is empty or doesn`t exist"},
        {"  { only a comment }\n", "Missions\\Test\\description.txt is empty or doesn`t exist"},
        {"MISSION\r\nMAP map.txt\r\nBOGUS", "DESCRIPTION: END_OF_MISSION expected but 'BOGUS' found at 3"},
        {"MISSION\r\nMAP map.txt\r\n", "DESCRIPTION: END_OF_MISSION expected but '' found at 3"},
        {"SOURCE_CODES ENABLED a\r\nMAYBE b END_OF_SOURCE_CODES",
         "DESCRIPTION: END_OF_SOURCE_CODES expected but 'MAYBE' found at 2"},
        {"SOURCE_CODES ENABLED", "DESCRIPTION: END_OF_SOURCE_CODES expected but '' found at 1"},
        {"MAP ..\\Other\\map.txt END_OF_MISSION", "DESCRIPTION: plain file name expected but '..\\Other\\map.txt' found at 1"},
        {"TEXTS /etc/passwd END_OF_MISSION", "DESCRIPTION: plain file name expected but '/etc/passwd' found at 1"},
        {"SOURCES C:x END_OF_MISSION", "DESCRIPTION: plain file name expected but 'C:x' found at 1"},
        {"ENABLED_INPUT_OUTPUT in ..", "DESCRIPTION: plain file name expected but '..' found at 1"},
        {"MAP", "DESCRIPTION: plain file name expected but '' found at 1"},
        {"CAMPAIGN 1", "DESCRIPTION: END_OF_MISSION expected but '' found at 1"},
        {"CAMPAIGN x 1", "'x' is not a valid integer value"},
        {"AUTOR", "DESCRIPTION: END_OF_MISSION expected but '' found at 1"},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.text), c.error) << c.text;
    files.Put("Missions\\Test\\description.txt", {});
    // ErrorOf still writes its text into files, but with the source list empty the reader cannot
    // see it.
    SetDataSources({}, {});
    // No file at all: the mission is named as one that does not exist.
    EXPECT_EQ(ErrorOf("x"), "The mission Test does not exist: the game data hold no Missions\\Test\\description.txt "
                            "and there is no archive test.KVP");
}

TEST_F(Description, CampaignMissionsTakeTheirCampaignTexts) {
    const struct { const char* campaign; const char* file; } cases[] = {
        {"CAMPAIGN 1 7", "Campaigns\\Am\\Txt07.wri"}, {"CAMPAIGN 1 12", "Campaigns\\Am\\Txt12.wri"},
        {"CAMPAIGN 3 2", "Campaigns\\Ru\\Txt02.wri"},
    };
    // Expected values for the case with the same index, stepped by n; a new case needs an entry in
    // both arrays.
    const int32_t nations[] = {1, 1, 3}, numbers[] = {7, 12, 2};
    int32_t n = 0;
    for (const auto& c : cases) {
        TMemoryDataSource data;
        data.Put("Missions\\Test\\description.txt", Bytes(std::string(c.campaign) + " END_OF_MISSION"));
        const std::u16string text = u"\uFEFF| Id\r\nCampaign text\r\n";
        std::vector<uint8_t> wri;
        // Writes UTF-16 with the low byte first: the leading mark U+FEFF becomes FF FE and '|'
        // becomes 7C 00.
        for (char16_t ch : text) {
            wri.push_back(static_cast<uint8_t>(ch & 0xFF));
            wri.push_back(static_cast<uint8_t>(ch >> 8));
        }
        data.Put(c.file, wri);
        SetDataSources({&data}, {});
        ReadMissionDescription("Test", true);
        EXPECT_FALSE(CurrentMission().non_campaign);
        // The mission's nation (its interface and debriefing) and the
        // world's campaign rules come from the same entry.
        EXPECT_EQ(CampaignNation, nations[n]) << c.campaign;
        EXPECT_EQ(MissionNumber, numbers[n]) << c.campaign;
        EXPECT_TRUE(MissionOfCampaign) << c.campaign;
        ++n;
        ASSERT_EQ(CurrentMission().texts.Count(), 2) << c.file;
        EXPECT_EQ(CurrentMission().texts.Get(1), u"Campaign text");
    }
}

} // namespace
} // namespace korv::session

namespace korv::session {
namespace {

class TLoadRecorder : public TMissionLoadHooks {
public:
    std::string log;
    bool cached = false;
    void LoadColorProfiles(const std::string& path) override { log += "colors:" + path + " "; }
    void ReapplyAllPalettes() override { log += "palettes "; }
    void RefreshTerrainPalettes() override { log += "terrain "; }
    void LoadingPhase(int32_t phase) override { log += std::to_string(phase) + " "; }
    // True stands for a usable compiled script, and LoadMission then skips CompileScript.
    bool LoadCompiledScript() override {
        log += "cache ";
        return cached;
    }
    void CompileScript() override { log += "compile"; }
};

TEST(LoadMission, HandsTheMissionToTheScriptAndCompilesWithoutACache) {
    TMemoryDataSource files;
    files.Put("Missions\\Test\\description.txt",
              Bytes("CAMPAIGN 0 3 SOURCE_CODES ENABLED main DISABLED old END_OF_SOURCE_CODES END_OF_MISSION"));
    SetDataSources({&files}, {});
    for (bool cached : {false, true}) {
        TLoadRecorder hooks;
        hooks.cached = cached;
        SetMissionLoadHooks(&hooks);
        // Set beforehand so the test can see LoadMission clear it; otherwise a defeat in the new
        // mission would offer the quick restart of an earlier one.
        QuickRestartSaveExists = true;
        LoadMission("Test", true);
        // Colours and palettes come before the terrain palettes, and the script comes last,
        // compiled only when the cache gives nothing.
        EXPECT_EQ(hooks.log, std::string("colors:Missions\\Test\\colors.txt palettes 421 terrain 422 cache ") +
                                 (cached ? "" : "compile"));
        EXPECT_FALSE(QuickRestartSaveExists);
        EXPECT_EQ(MissionSourceList1, (std::vector<std::string>{"+main", "-old"}));
        EXPECT_EQ(ScriptSession.mission_name, "Test");
        EXPECT_EQ(ScriptSession.mission_number, 3);
    }
    SetMissionLoadHooks(nullptr);
    SetDataSources({}, {});
    MissionSourceList1.clear();
}

} // namespace
} // namespace korv::session
