/*
 * Runs saves and loads against a temporary game folder and looks at what ends up on disk and what
 * reaches the game. The SavedGames fixture points the game folder there and installs TFakeParts,
 * which writes short known contents when a save asks for them and records what a load hands over.
 * The tests cover the members of a pak, failures at chosen steps and at a real file-size limit,
 * the message log, the quick-restart copy, and the refusal of damaged saves. Much of the state
 * involved is global, so the fixture or the test itself has to reset it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

#include "core/pak.h"
#include "platform/codepage.h"
#include "platform/error.h"
#include "platform/memory_file_system.h"
#include "session/campaign/campaign_file.h"
#include "session/campaign/campaign_store.h"
#include "session/campaign/campaign_tree.h"
#include "session/game_start.h"
#include "session/game_tick.h"
#include "session/mission_end.h"
#include "script/world_names.h"
#include "session/mission_description.h"
#include "session/persistence_hooks.h"
#include "session/saves/load_game.h"
#include "session/saves/save_game.h"
#include "session/tests/file_helpers.h"

namespace korv::session {
namespace {

namespace fs = std::filesystem;
using testio::ReadAll;
using testio::WriteAll;

// The contents are short and distinct, so a test can tell which member reached which call.
// Assigning a fresh TFakeParts clears the records between two loads.
struct TFakeParts : TSaveGameParts {
    bool fail = false;
    std::string map = "MAP";
    void WriteGameState(const std::string& folder) override {
        // Lower-case "disk full" does not match the "Disk full" that FailureText looks for, so no
        // system reason is added to this error.
        if (fail) throw Error("disk full");
        WriteAll(folder + "/map.bin", map);
        WriteAll(folder + "/nodes.bin", "NODES");
    }
    void WriteScriptState(const std::string& path) override { WriteAll(path, "SAIL"); }
    bool WriteUnitIdents(const std::string& path) override {
        WriteUnitIdentsFile(path, {{"TANK1", 7}, {"DEPOT", 2}});
        return true;
    }
    // One entry belongs to unit 7 (value1 is -1), and the other has an empty text, which covers a
    // length of zero.
    std::vector<TDialogLogEntry> MessageLog() override { return {{u"Hello", 1, 2, -1, 7}, {u"", 0, 0, 3, 4}}; }
    bool GamePaused() override { return true; }
    // What a load handed over.
    std::string mission, stream, nodes, script;
    bool binary = false, paused = false;
    size_t log_entries = 0;
    // Replaces the default lookup on disk, as the temporary game folder holds no missions. "Gone"
    // is the one name treated as not installed.
    bool MissionExists(const std::string& name) override { return name != "Gone"; }
    void LoadMission(const std::string& name) override { mission = name; }
    void ReadGameState(const std::vector<uint8_t>& s, bool b, const std::vector<uint8_t>& n) override {
        stream.assign(s.begin(), s.end());
        nodes.assign(n.begin(), n.end());
        binary = b;
    }
    void ReadScriptState(const std::string& text) override { script = text; }
    void RestoreMessageLog(const std::vector<TDialogLogEntry>& log) override { log_entries = log.size(); }
    void SetGamePaused(bool p) override { paused = p; }
};

class SavedGames : public ::testing::Test {
protected:
    // The game folder, the campaign globals and the installed parts outlive a test, so each test
    // starts by setting them to known values. The old folder is remembered for TearDown.
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("korv_saves_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        old_folder_ = GameFolder();
        SetGameFolder(dir_.string() + "/");
        saves_ = fs::path(dir_ / "UserProfiles/normal/GameSaves");
        temps_ = fs::path(dir_ / "UserProfiles/normal/TempSaves");
        QuickRestartSaveExists = false;
        CampaignInputFile.clear();
        CampaignOutputFile.clear();
        CurrentCampaignSave = -1;
        SetSaveGameParts(&parts_);
        // This name goes into description.txt and is what a load must later pass to LoadMission.
        CurrentMission().name = "Sample";
    }
    void TearDown() override {
        // The parts are a member of the fixture and end with it, so the global pointer has to let
        // go of them first.
        SetSaveGameParts(nullptr);
        QuickRestartSaveExists = false;
        SetGameFolder(old_folder_);
        fs::remove_all(dir_);
    }
    // Reads one member straight from a pak, without LinkSavePak; the result is empty when the pak
    // has no such member.
    static std::optional<std::vector<uint8_t>> Member(const fs::path& kvp, const std::string& name) {
        const std::string p = kvp.string();
        TPak pak("test", "", "|" + p.substr(0, p.size() - 4));
        return pak.LoadFileData(name);
    }
    TFakeParts parts_;
    fs::path dir_, saves_, temps_;
    std::string old_folder_;
};

TEST_F(SavedGames, OnePakPerSaveWithItsFiles) {
    ASSERT_TRUE(SaveGame("Test"));
    const fs::path kvp = saves_ / "Test.kvp";
    ASSERT_TRUE(fs::exists(kvp));
    EXPECT_FALSE(fs::exists(saves_ / "temp"));
    for (const char* m : {"description.txt", "map.bin", "nodes.bin", "sail.txt", "unit_idents.txt", "dialogs.bin"})
        EXPECT_TRUE(Member(kvp, m).has_value()) << m;
    // These two are missing because SetUp leaves CampaignInputFile empty and
    // QuickRestartSaveExists false.
    EXPECT_FALSE(Member(kvp, "input.txt").has_value());
    EXPECT_FALSE(Member(kvp, "QuickSave\\map.bin").has_value());
    const auto d = Member(kvp, "description.txt");
    const std::string text(d->begin(), d->end());
    EXPECT_NE(text.find("UNIT_IDENTIFIERS unit_idents.txt"), std::string::npos) << text;
    // No campaign line, since CurrentCampaignSave is -1.
    EXPECT_EQ(text.find("CAMPAIGN"), std::string::npos) << text;
}

TEST_F(SavedGames, ACampaignInputTravelsInTheSaveAsInputTxt) {
    tlocalvar v;
    set_var_int(v, 7);
    StoreCampaignVariable("Kept", v, 0);
    // The test creates no such file: a save only asks whether this name is empty, and then writes
    // the store itself to input.txt.
    CampaignInputFile = "Campaigns\\Am\\Start.txt";
    ASSERT_TRUE(SaveGame("Camp"));
    // Emptied so that the 7 found at the end can only have come out of the save.
    ClearCampaignStore(0);
    const auto input = Member(saves_ / "Camp.kvp", "input.txt");
    ASSERT_TRUE(input.has_value());
    EXPECT_NE(std::string(input->begin(), input->end()).find("Kept"), std::string::npos);
    const auto d = Member(saves_ / "Camp.kvp", "description.txt");
    EXPECT_NE(std::string(d->begin(), d->end()).find("INPUT_FILE input.txt"), std::string::npos);
    // Loaded back, the member is the input the next mission start reads.
    CampaignInputFile.clear();
    ASSERT_TRUE(LinkSavePak("Camp"));
    LoadSavedGameFiles("Camp", true);
    UnlinkSavePak();
    ASSERT_FALSE(CampaignInputFile.empty());
    // Read after UnlinkSavePak, so the input must stay readable once the save's pak is no longer
    // linked.
    ReadCampaignFile(CampaignInputFile, 0);
    tlocalvar back;
    ASSERT_TRUE(LoadCampaignVariable("Kept", back, 0));
    EXPECT_EQ(back.small, 7);
    // The fixture does not clear the store, so the test does it for those that follow.
    ClearCampaignStore(0);
}

TEST_F(SavedGames, TemporarySavesAndTheQuickRestartCopy) {
    ASSERT_TRUE(SaveGame("@Test"));
    EXPECT_TRUE(fs::exists(temps_ / "Test.kvp"));
    EXPECT_FALSE(fs::exists(saves_ / "Test.kvp"));
    EXPECT_FALSE(Member(temps_ / "Test.kvp", "QuickSave\\map.bin").has_value());
    // Set by the "@" save itself, and it is what makes the later save named "Other" carry a copy.
    EXPECT_TRUE(QuickRestartSaveExists);
    // The flag is already set here but no "___tmp" save exists yet, so there is nothing to copy
    // and the save must still succeed.
    ASSERT_TRUE(SaveQuickRestart());
    EXPECT_TRUE(fs::exists(saves_ / "___tmp.kvp"));
    ASSERT_TRUE(SaveGame("Other"));
    const auto copy = Member(saves_ / "Other.kvp", "QuickSave\\map.bin");
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(std::string(copy->begin(), copy->end()), "MAP");
}

TEST_F(SavedGames, BadNamesTouchNothingAndAFailureKeepsTheOldSave) {
    // "@" and "@../x" show that the check applies to what follows the "@".
    for (const char* bad : {"", "@", "..\\x", "a/b", "C:x", "@../x"}) EXPECT_FALSE(SaveGame(bad)) << bad;
    // Every save creates its folders below UserProfiles, so its absence shows that the names were
    // refused before that point.
    EXPECT_FALSE(fs::exists(dir_ / "UserProfiles"));
    EXPECT_FALSE(DeleteGameSaveFolder(".."));
    ASSERT_TRUE(SaveGame("Test"));
    const std::string before = ReadAll(saves_ / "Test.kvp");
    // The fake now throws from WriteGameState, when the working folder already exists; the checks
    // below show that it is removed again.
    parts_.fail = true;
    EXPECT_FALSE(SaveGame("Test"));
    EXPECT_EQ(ReadAll(saves_ / "Test.kvp"), before);
    EXPECT_FALSE(fs::exists(saves_ / "temp"));
    // Without the game-state stream a save fails rather than writing half a save.
    SetSaveGameParts(nullptr);
    EXPECT_FALSE(SaveGame("Test"));
    EXPECT_EQ(ReadAll(saves_ / "Test.kvp"), before);
}

TEST_F(SavedGames, AFailureAtAnyStepKeepsTheOldSaveAndIsReported) {
    // SaveGame sets this flag only for "@" names. Without it and a "___tmp" pak, the copy step
    // would not run and could not fail.
    QuickRestartSaveExists = true;
    ASSERT_TRUE(SaveQuickRestart());
    ASSERT_TRUE(SaveGame("Test"));
    const std::string before = ReadAll(saves_ / "Test.kvp");
    // With different map contents, a pak replaced by mistake would no longer equal the bytes kept
    // in before.
    parts_.map = "MAP2";
    for (int32_t step : {kSaveFailDialogs, kSaveFailQuickSaveCopy, kSaveFailPack, kSaveFailCommit}) {
        SaveWriteFailStep = step;
        EXPECT_FALSE(SaveGame("Test")) << step;
        // Reset at once, so that a later save in this process does not fail as well.
        SaveWriteFailStep = 0;
        EXPECT_EQ(ReadAll(saves_ / "Test.kvp"), before) << step;
        EXPECT_FALSE(fs::exists(saves_ / "temp")) << step;
        // The last two steps fail with a finished pak lying beside the old one, which
        // PackSaveFolder must remove.
        EXPECT_FALSE(fs::exists(saves_ / "Test.new.KVP")) << step;
    }
    // The same save succeeds once no step is made to fail. It holds the new "MAP2", while its
    // quick-restart copy still holds "MAP" from before the change.
    ASSERT_TRUE(SaveGame("Test"));
    const auto map = Member(saves_ / "Test.kvp", "map.bin");
    ASSERT_TRUE(map.has_value());
    EXPECT_EQ(std::string(map->begin(), map->end()), "MAP2");
    const auto copy = Member(saves_ / "Test.kvp", "QuickSave\\map.bin");
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(std::string(copy->begin(), copy->end()), "MAP");
}

// A full disk met by the real writers: files past the limit cannot grow
// (RLIMIT_FSIZE, the system's "File too large"). The map fits, the pak that
// holds it does not: the save fails, names its file and the system's
// reason (that one only), and the old save stays.
TEST_F(SavedGames, AFullDiskNamesTheSaveAndTheSystemsReason) {
    ASSERT_TRUE(SaveGame("Test"));
    const std::string before = ReadAll(saves_ / "Test.kvp");
    // Noise does not compress: the pak is larger than the map.
    std::string noise(20000, ' ');
    // A fixed seed gives the same bytes on every run. The top byte is taken because the low bits
    // of such a generator repeat after short cycles.
    uint32_t seed = 7;
    for (char& c : noise) c = static_cast<char>((seed = seed * 1664525u + 1013904223u) >> 24);
    parts_.map = noise;
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process; once it is ignored, the write fails with EFBIG instead.
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = old;
    // The limit is 20100 bytes: the 20000-byte map can be written, but a pak holding it and the
    // other members goes past it.
    limit.rlim_cur = noise.size() + 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    std::string why;
    const bool saved = SaveGame("Test", "", &why);
    // Restored before any check, so that neither the checks nor later tests run under the limit.
    // Only the soft limit was lowered, which is why it can be raised again.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, handler);
    EXPECT_FALSE(saved);
    // rfind with position 0 tests for a prefix: the text must begin with the save's full path.
    EXPECT_EQ(why.rfind((saves_ / "Test.kvp").string() + ": ", 0), 0u) << why;
    EXPECT_NE(why.find(std::strerror(EFBIG)), std::string::npos) << why;
    // The clean-up after the failed write (a half pak that is no longer
    // there) gives no reason of its own.
    EXPECT_EQ(why.find(std::strerror(ENOENT)), std::string::npos) << why;
    // Compared inside EXPECT_TRUE, so a mismatch does not print two binary paks.
    EXPECT_TRUE(ReadAll(saves_ / "Test.kvp") == before);
    EXPECT_FALSE(fs::exists(saves_ / "temp"));
    EXPECT_FALSE(fs::exists(saves_ / "Test.new.KVP"));
}

// The quick-restart save a script asked for, made after the tick: one that
// fails is shown to the player with its file and reason, and the previous
// quick-restart save stays the one a restart loads.
TEST_F(SavedGames, AFailedQuickRestartSaveIsShown) {
    // Collects the texts meant for the player, converted to UTF-8 so they can be compared with
    // paths.
    struct TShown : TMissionEndHooks {
        std::vector<std::string> failures;
        void ShowFailure(const std::u16string& text) override { failures.push_back(platform::Utf16ToUtf8(text)); }
    } shown;
    SetMissionEndHooks(&shown);
    TGameTickSteps steps;
    steps.SaveQuickRestart();
    ASSERT_TRUE(QuickRestartSaveExists);
    const std::string before = ReadAll(saves_ / "___tmp.kvp");
    // The second save would hold "LATER", so the unchanged pak at the end proves that the first
    // one was kept.
    parts_.map = "LATER";
    SaveWriteFailStep = kSaveFailPack;
    steps.SaveQuickRestart();
    SaveWriteFailStep = 0;
    // The hooks object is local and must be uninstalled before it goes out of scope.
    SetMissionEndHooks(nullptr);
    ASSERT_EQ(shown.failures.size(), 1u);
    EXPECT_EQ(shown.failures[0].rfind("The game could not be saved.\r" + (saves_ / "___tmp.kvp").string() + ": ", 0), 0u)
        << shown.failures[0];
    // Still true after the failure, because the earlier quick-restart save can still be loaded.
    EXPECT_TRUE(QuickRestartSaveExists);
    EXPECT_TRUE(ReadAll(saves_ / "___tmp.kvp") == before);
}

TEST_F(SavedGames, TheMessageLogFile) {
    const std::string path = (dir_ / "dialogs.bin").string();
    WriteDialogsLog(path, parts_.MessageLog());
    const auto back = ReadDialogsLog(path);
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->size(), 2u);
    EXPECT_EQ((*back)[0].text, u"Hello");
    EXPECT_EQ((*back)[0].value1, -1);
    EXPECT_EQ((*back)[0].value2, 7);
    EXPECT_EQ((*back)[1].value1, 3);
    const std::string good = ReadAll(path);
    // 16 characters: the length byte 0f and the 15 characters of the header.
    EXPECT_EQ(good.substr(0, 16), std::string("\x0f") + "Dialogs Log 1.0");
    // The literal is split because D is a hexadecimal digit: written as one, the escape would take
    // it in as \x0fD.
    WriteAll(path, "\x0f" "Dialogs Log 2.0" + good.substr(16));
    EXPECT_FALSE(ReadDialogsLog(path).has_value());
    // Three bytes fewer cuts into the last entry's value2, the four-byte field at the end of the
    // file.
    WriteAll(path, good.substr(0, good.size() - 3));
    EXPECT_THROW(ReadDialogsLog(path), Error);
    EXPECT_FALSE(ReadDialogsLog((dir_ / "none.bin").string()).has_value());
}

TEST_F(SavedGames, APakAndAFolderLoadBackThroughTheParts) {
    ASSERT_TRUE(SaveGame("Test"));
    // The same files unpacked into a folder save.
    const fs::path folder = saves_ / "Folder";
    fs::create_directories(folder);
    // nodes.bin is copied too, so both forms of the save must hand over the same stream and nodes.
    for (const char* m : {"description.txt", "map.bin", "nodes.bin", "sail.txt", "unit_idents.txt", "dialogs.bin"}) {
        const auto bytes = Member(saves_ / "Test.kvp", m);
        WriteAll((folder / m).string(), std::string(bytes->begin(), bytes->end()));
    }
    for (const char* name : {"Test", "Folder"}) {
        SCOPED_TRACE(name);
        // Without a fresh fake and an empty identifier list, the second load could pass on what
        // the first one left behind.
        parts_ = TFakeParts();
        free_unit_ident_list();
        // True only for the pak; a folder save has nothing to link, and LoadSavedGameFiles is told
        // which form it gets.
        EXPECT_EQ(LinkSavePak(name), std::string(name) == "Test");
        LoadSavedGameFiles(name, std::string(name) == "Test");
        UnlinkSavePak();
        EXPECT_EQ(parts_.mission, "Sample");
        EXPECT_EQ(parts_.stream, "MAP");
        EXPECT_TRUE(parts_.binary);
        EXPECT_EQ(parts_.nodes, "NODES");
        EXPECT_EQ(parts_.script, "SAIL");
        EXPECT_EQ(parts_.log_entries, 2u);
        EXPECT_TRUE(parts_.paused);
        int32_t number = 0;
        // Saved as "TANK1" and found as "tank1": the lookup ignores case.
        EXPECT_TRUE(find_unit_ident("tank1", number));
        EXPECT_EQ(number, 7);
        EXPECT_EQ(RestoredCampaignSave(), -1);
        // This save was made without a quick-restart save and carries no copy, so loading it
        // leaves the flag false.
        EXPECT_FALSE(QuickRestartSaveExists);
    }
}

// A save in a file system of its own is found there, not on the disk.
TEST_F(SavedGames, ASaveIsCheckedInTheFileSystemGiven) {
    ASSERT_TRUE(SaveGame("Test"));
    platform::TMemoryFileSystem memory;
    const std::string folder = CampaignDiskPath(GameSavesFolder()) + "/Elsewhere";
    // dialogs.bin and nodes.bin are left out, and the check still accepts the save.
    for (const char* m : {"description.txt", "map.bin", "sail.txt", "unit_idents.txt"}) {
        const auto bytes = Member(saves_ / "Test.kvp", m);
        memory.SetFile(folder + "/" + m, bytes->data(), bytes->size());
    }
    // Creates the save's folder and then each parent by cutting at the last slash: "/a/b", then
    // "/a", then the empty string ends the loop.
    for (std::string f = folder; f.size() > 1; f = f.substr(0, f.rfind('/'))) memory.MakeFolder(f);
    std::string why;
    EXPECT_TRUE(CheckSavedGame("Elsewhere", &why, memory)) << why;
    // Each save is known to one file system only: "Elsewhere" is not on the disk, and "Test" is
    // not in memory.
    EXPECT_FALSE(CheckSavedGame("Elsewhere", &why));
    EXPECT_FALSE(CheckSavedGame("Test", &why, memory));
}

TEST_F(SavedGames, AQuickSaveCopyBecomesTheQuickRestartSaveAgain) {
    ASSERT_TRUE(SaveQuickRestart());
    QuickRestartSaveExists = true;
    ASSERT_TRUE(SaveGame("Other"));
    // With the original gone, a "___tmp" pak found after the load must have been made from the
    // copy inside "Other".
    fs::remove(saves_ / "___tmp.kvp");
    LoadSavedGameFiles("Other", false);
    EXPECT_TRUE(QuickRestartSaveExists);
    ASSERT_TRUE(fs::exists(saves_ / "___tmp.kvp"));
    // The copy comes back as a pak, and no folder of that name is left beside it.
    EXPECT_FALSE(fs::exists(saves_ / "___tmp"));
    // Three bytes is the length of "MAP".
    EXPECT_EQ(Member(saves_ / "___tmp.kvp", "map.bin").value_or(std::vector<uint8_t>{}).size(), 3u);
    // The quick-restart save itself exists once loaded, whatever it carries.
    QuickRestartSaveExists = false;
    LoadSavedGameFiles("___tmp", false);
    EXPECT_TRUE(QuickRestartSaveExists);
}

// Each case a folder save with one fault: the check and the load refuse it
// with "Save corrupted!" and the named fault, and nothing reaches the game.
TEST_F(SavedGames, ADamagedSaveIsRefusedBeforeTheGameIsTouched) {
    const std::string description = "SAVE\n  MISSION Sample\n  MAP map.txt\n  SAIL sail.txt\n  UNIT_IDENTIFIERS "
                                    "unit_idents.txt\n  DIALOGS dialogs.bin\nEND_OF_SAVE\n";
    const std::string idents = "UNIT_IDENTIFIERS\n  TANK1 7\nEND_OF_UNIT_IDENTIFIERS\n";
    // A log from the real writer, so that the cut case below differs from a good file only by its
    // missing end.
    std::string log;
    {
        WriteDialogsLog((dir_ / "log.bin").string(), parts_.MessageLog());
        log = ReadAll(dir_ / "log.bin");
    }
    // Each case names one file to replace or remove in an otherwise good folder, and a phrase the
    // reason must contain.
    struct TCase {
        const char* name;
        const char* file;    // the file changed (nullptr: none)
        std::string content; // its new content ("-": removed)
        const char* why;
    };
    const TCase cases[] = {
        {"no_description", "description.txt", "-", "has no description.txt"},
        {"mission_outside", "description.txt", "SAVE MISSION ..\\x MAP map.txt END_OF_SAVE", "outside"},
        {"output_outside", "description.txt", "SAVE MISSION Sample OUTPUT_FILE C:\\x MAP map.txt END_OF_SAVE",
         "outside"},
        {"map_outside", "description.txt", "SAVE MISSION Sample MAP ..\\..\\map.txt END_OF_SAVE", "outside"},
        {"no_mission", "description.txt", "SAVE MAP map.txt SAIL sail.txt END_OF_SAVE", "names no mission"},
        {"description_cut", "description.txt", "SAVE\n  MISSION Sample\n  MAP map.txt\n", "ends before END_OF_SAVE"},
        {"mission_gone", "description.txt", "SAVE MISSION Gone MAP map.txt END_OF_SAVE", "not installed"},
        {"campaign_side", "description.txt", "SAVE CAMPAIGN ..\\x c1 MISSION Sample MAP map.txt END_OF_SAVE",
         "campaign side"},
        {"no_stream", "map.bin", "-", "has no map.bin"},
        {"no_script", "sail.txt", "-", "has no sail.txt"},
        {"idents_cut", "unit_idents.txt", "UNIT_IDENTIFIERS\n  TANK1 7\n", "unit_idents.txt"},
        {"idents_number", "unit_idents.txt", "UNIT_IDENTIFIERS TANK1 seven END_OF_UNIT_IDENTIFIERS",
         "unit_idents.txt"},
        {"log_cut", "dialogs.bin", log.substr(0, log.size() - 3), "dialogs.bin"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = saves_ / c.name;
        fs::create_directories(folder);
        WriteAll((folder / "description.txt").string(), description);
        WriteAll((folder / "map.bin").string(), "MAP");
        WriteAll((folder / "sail.txt").string(), "SAIL");
        WriteAll((folder / "unit_idents.txt").string(), idents);
        WriteAll((folder / "dialogs.bin").string(), log);
        // The folder is first filled with good files, so the fault named by the case is the only
        // one in it.
        if (c.content == "-") fs::remove(folder / c.file);
        else WriteAll((folder / c.file).string(), c.content);
        std::string why;
        EXPECT_FALSE(CheckSavedGame(c.name, &why));
        EXPECT_EQ(why.rfind(kSaveCorrupted, 0), 0u) << why;
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
        // Cleared for each case, so the empty records below speak for this load alone.
        parts_ = TFakeParts();
        EXPECT_THROW(LoadSavedGameFiles(c.name, false), Error);
        // LoadMission and ReadGameState were not reached with any data, so the refusal came before
        // the running mission was replaced.
        EXPECT_TRUE(parts_.mission.empty() && parts_.stream.empty()) << parts_.mission;
    }
    // The undamaged folder loads.
    fs::create_directories(saves_ / "good");
    WriteAll((saves_ / "good/description.txt").string(), description);
    WriteAll((saves_ / "good/map.bin").string(), "MAP");
    WriteAll((saves_ / "good/sail.txt").string(), "SAIL");
    WriteAll((saves_ / "good/unit_idents.txt").string(), idents);
    // Has no nodes.bin and is accepted, so its absence is not a fault in the cases above either.
    EXPECT_TRUE(CheckSavedGame("good"));
    // Names, links and files that are no saves.
    WriteAll((saves_ / "foreign.kvp").string(), "not a pak");
    // The target is the good save, so it can only be refused for being a link.
    fs::create_symlink(saves_ / "good", saves_ / "linked");
    const std::pair<const char*, const char*> refused[] = {
        {"..\\good", "not a save name"}, {"missing", "no save named"}, {"foreign", "foreign.kvp"}, {"linked", "link"}};
    for (const auto& [name, why_part] : refused) {
        std::string why;
        EXPECT_FALSE(CheckSavedGame(name, &why)) << name;
        EXPECT_NE(why.find(why_part), std::string::npos) << why;
    }
}

TEST_F(SavedGames, TheStreamIsTakenInTheFormFound) {
    // With map.txt and no map.bin, the stream is handed over as text and without nodes. The folder
    // has no sail.txt, and the description does not name one.
    fs::create_directories(saves_ / "text");
    WriteAll((saves_ / "text/description.txt").string(), "SAVE MISSION Sample MAP map.txt END_OF_SAVE");
    WriteAll((saves_ / "text/map.txt").string(), "TEXT MAP");
    LoadSavedGameFiles("text", false);
    EXPECT_EQ(parts_.stream, "TEXT MAP");
    EXPECT_FALSE(parts_.binary);
    EXPECT_TRUE(parts_.nodes.empty());
}

TEST_F(SavedGames, TheCampaignSaveAnswerAndStoreFilesComeBack) {
    struct TTree : TPersistenceHooks {
        std::string loaded;
        // Appends instead of assigning, so a second call for the same side would show up as
        // "RuRu".
        void LoadCampaignDefinition(const std::string& side) override { loaded += side; }
        // The description stores the campaign save without an extension, and the lookup asks for
        // it with ".txt" added.
        int32_t FindCampaignSave(const std::string& file) override { return file == "Am05-0$1.txt" ? 4 : -1; }
    } tree;
    SetPersistenceHooks(&tree);
    const fs::path folder = saves_ / "camp";
    fs::create_directories(folder);
    WriteAll((folder / "description.txt").string(),
             "SAVE\n  ANSWER 2 CAMPAIGN Ru Am05-0$1\n  MISSION Sample\n  INPUT_FILE input.txt OUTPUT_FILE "
             "UserProfiles\\normal\\out.txt MAP map.txt\n  SAIL sail.txt\n  SAVED_AND_LOADED DIALOGS dialogs.bin\n"
             "END_OF_SAVE\n");
    WriteAll((folder / "map.bin").string(), "MAP");
    WriteAll((folder / "sail.txt").string(), "SAIL");
    WriteAll((folder / "input.txt").string(), "STORE");
    // These start out different from what the description holds, so each value checked below must
    // have been set by the load.
    CampaignSide = "Am";
    CampaignLoaded = true;
    BranchAnswer = 1;
    SavedAndLoaded = false;
    LoadSavedGameFiles("camp", false);
    EXPECT_EQ(tree.loaded, "Ru");
    EXPECT_EQ(CampaignSide, "Ru");
    EXPECT_EQ(RestoredCampaignSave(), 4);
    EXPECT_EQ(BranchAnswer, 2);
    EXPECT_TRUE(SavedAndLoaded);
    // The bare input.txt of the description becomes a path inside the save's own folder.
    EXPECT_EQ(CampaignInputFile, GameSavesFolder() + "camp\\input.txt");
    EXPECT_EQ(CampaignOutputFile, "UserProfiles\\normal\\out.txt");
    EXPECT_EQ(parts_.log_entries, 0u); // no dialogs.bin: the log is not touched
    // The same side again loads no definition.
    LoadSavedGameFiles("camp", false);
    EXPECT_EQ(tree.loaded, "Ru");
    // The hooks object is local, and SetUp does not reset the four globals below, so both are put
    // back here for the tests that follow.
    SetPersistenceHooks(nullptr);
    CampaignSide = "Am";
    CampaignLoaded = false;
    BranchAnswer = 1;
    SavedAndLoaded = false;
}

} // namespace
} // namespace korv::session
