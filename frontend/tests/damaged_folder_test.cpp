// The program started on damaged copies of its game folder: each damage ends
// the program (or is reported) with a text that names what is damaged, and
// no file of the folder is changed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/pak.h"
#include "core/pakbuilder.h"
#include "core/tests/pak_fixture.h"
#include "frontend/startup.h"
#include "gameui/screen_ui_entries.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/tests/temp_folder.h"

namespace korv {
namespace {

namespace fs = std::filesystem;
using korv::testing::ReadBytes;
using korv::testing::TempFolder;
using korv::testing::WriteBytes;

// Maps the path of every regular file below the folder to its whole contents, so two snapshots can
// be compared byte for byte.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file()) files[e.path().string()] = ReadBytes(e.path().string());
    return files;
}

// Overwrites the middle of a member's stored bytes in an archive.
void DamageMember(const std::string& game, const std::string& archive, const std::string& member) {
    int32_t offset = 0, stored = 0;
    {
        // The archive is open only inside this block, and the entry is handed back before it
        // closes, because the file is rewritten below.
        TPak pak("T", "", "|" + game + archive);
        const TPakDirEntry* e = pak.FindFile(member);
        ASSERT_NE(e, nullptr) << member;
        offset = e->Offset;
        stored = e->StoredSize;
        pak.UnFindFile(e);
    }
    std::string bytes = ReadBytes(game + archive + ".KVP");
    // Overwrites up to 16 bytes from the middle on. The second bound keeps them inside the member:
    // with 10 stored bytes only the last 5 change. The file keeps its length, so the archive still
    // opens and the damage shows only when the member is unpacked.
    for (int32_t i = 0; i < 16 && i < stored / 2; ++i) bytes[static_cast<size_t>(offset + stored / 2 + i)] = '\xFF';
    WriteBytes(game + archive + ".KVP", bytes);
}

// A game archive that holds nothing but the given texts file: the texts are
// loaded before anything else of the archive is needed.
void GamePakWithTexts(const std::string& game, const std::string& texts) {
    // Building Data1 here replaces the copy of the real archive in the game folder. The source
    // folder is removed afterwards, so the texts exist only inside the archive.
    WriteBytes(game + "texts_src/Texts/texts.bin", texts);
    BuildPakArchive(game + "texts_src", game + "Data1");
    fs::remove_all(game + "texts_src");
}

// A folder mod named "broken" whose files stand over the game's.
void BrokenMod(const std::string& game, const std::string& file, const std::string& bytes) {
    // Each call writes a good broken.ini again. A case that wants a damaged one must write it
    // after this call.
    WriteBytes(game + "mods/broken.ini", "[Main]\r\nMod=Broken\r\n");
    fs::create_directories(fs::path(game + "mods/broken/" + file).parent_path());
    WriteBytes(game + "mods/broken/" + file, bytes);
}

// The sample's interface numbers file with only the entries the game
// screen cannot open a game without.
std::string GameScreenEntriesOnly() {
    // Reads the sample's ui.txt and keeps, in the file's order, the entries whose first line is
    // one of GameScreenUIEntries. The result is the smallest file with which a game is expected to
    // open.
    const std::string ui = ReadBytes(std::string(KORV_BINARY_DIR) + "/data/stage/Data1/Interface/ui.txt");
    std::string kept;
    size_t found = 0;
    // Entries end at an empty line.
    for (size_t at = 0; at < ui.size();) {
        // The last entry may lack the empty line after it and then runs to the end of the file.
        size_t end = ui.find("\n\n", at);
        end = end == std::string::npos ? ui.size() : end + 2;
        const std::string entry = ui.substr(at, end - at);
        std::string name = entry.substr(0, entry.find('\n'));
        if (!name.empty() && name.back() == '\r') name.pop_back();
        for (const std::string& needed : gameui::GameScreenUIEntries())
            if (name == needed) kept += entry, ++found;
        at = end;
    }
    // If the sample has no entry for a needed name, the count falls short and the failure is
    // reported here, before the program is run with the file.
    EXPECT_EQ(found, gameui::GameScreenUIEntries().size());
    return kept;
}

// A packed mod "packed" of one compressible text, with a byte inside the
// member's stored data damaged.
void DamagedPackedMod(const std::string& game) {
    WriteBytes(game + "mods/packed.ini", "[Main]\r\nMod=Packed\r\n");
    std::string text;
    // Two hundred nearly equal lines make the archive store the member compressed, so changed
    // bytes surface as an unpacking error.
    for (int i = 0; i < 200; ++i) text += "A line of the mod's own text, line " + std::to_string(i) + ".\r\n";
    WriteBytes(game + "packed_src/Texts/Notes.txt", text);
    fs::create_directories(game + "mods/packed");
    BuildPakArchive(game + "packed_src", game + "mods/packed/mod");
    fs::remove_all(game + "packed_src");
    // The file was written with forward slashes, but inside the archive its name has backslashes
    // and is looked up that way.
    DamageMember(game, "mods/packed/mod", "Texts\\Notes.txt");
}

// A packed mod "voiced" of one spoken line (a sound stored in ADPCM blocks)
// with bytes inside its codes damaged.
void DamagedSoundMod(const std::string& game) {
    WriteBytes(game + "mods/voiced.ini", "[Main]\r\nMod=Voiced\r\n");
    // A plain tone of 8192 samples is enough to give the archive sound data to encode, and the
    // middle of the stored bytes then lies within the codes.
    const test::Bytes wav = test::MakeWav({}, test::ToneSamples(8192));
    WriteBytes(game + "voiced_src/Dialogs/Am/01/01_Line.wav", std::string(wav.begin(), wav.end()));
    fs::create_directories(game + "mods/voiced");
    BuildPakArchive(game + "voiced_src", game + "mods/voiced/mod");
    fs::remove_all(game + "voiced_src");
    DamageMember(game, "mods/voiced/mod", "Dialogs\\Am\\01\\01_Line.wav");
}

// A saved game "Probe" of the profile whose end (its EIH block) lost a byte.
void SaveWithDamagedHeader(const std::string& game) {
    const std::string saves = game + "UserProfiles/normal/Player/GameSaves/";
    WriteBytes(game + "save_src/description.txt", "MISSION Sample\r\n");
    fs::create_directories(saves);
    // The save is built as a sound archive first and damaged afterwards, so the changed byte is
    // its only fault.
    BuildPakArchive(game + "save_src", saves + "Probe");
    fs::remove_all(game + "save_src");
    std::string bytes = ReadBytes(saves + "Probe.KVP");
    // XOR with a value other than zero changes the byte whatever it held, and the file keeps its
    // length.
    bytes[bytes.size() - 9] ^= 0x55; // "EIH2" no longer
    WriteBytes(saves + "Probe.KVP", bytes);
}

// Runs the whole program with the given words and ends the process with its result, which is what
// EXPECT_EXIT looks at. The words are taken by value because argv points into them, and they must
// not change once the pointers are collected.
[[noreturn]] void RunAndExit(std::vector<std::string> args) {
    args.insert(args.begin(), "KorvFull");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    // C programs expect a null pointer after the last argument. It is not counted: the number
    // passed on is that of args.
    argv.push_back(nullptr);
    // A folder that starts opens the window: close it after one frame.
    ::setenv("KORV_QUIT_AFTER_FRAMES", "1", 1);
    // This runs in the death test's child, so neither the exit nor the environment variable set
    // above reaches the test program itself.
    std::exit(RunKorvFull(static_cast<int>(args.size()), argv.data()));
}

TEST(DamagedGameFolderDeathTest, EachDamageIsNamedAndNothingIsChanged) {
    // The child must run in this folder, not in one set up again.
    GTEST_FLAG_SET(death_test_style, "fast");
    // Each row names a damage, does it to a fresh copy of the game folder, and gives the words to
    // start with, the exit code and the message expected.
    const struct {
        const char* what;
        std::function<void(const std::string& game)> damage;
        std::vector<std::string> args;
        // In the rows below 0 means the program ran on, at most with a remark. A damaged texts
        // file ends with 2, an unreadable archive or a mod that is not there with 3, and a mission
        // or interface file that cannot be used with 1.
        int exitCode;
        // A regular expression searched for in the child's error output. A plain dot often stands
        // for the backslash of a path, as in "Texts.texts\\.bin", while real dots are escaped. An
        // empty text matches any output, so such a row checks only the exit code.
        const char* text;
    } cases[] = {
        {"a mod that does not exist", [](const std::string&) {}, {"mod", "Nowhere"}, 3,
         "The mod Nowhere does not exist: there is no folder .*mods/Nowhere"},
        {"an empty texts file", [](const std::string& game) { GamePakWithTexts(game, ""); }, {}, 2,
         "File \"Texts.texts\\.bin\" is corrupted\\."},
        {"a texts file cut short", [](const std::string& game) { GamePakWithTexts(game, "\x05"); }, {}, 2,
         "File \"Texts.texts\\.bin\" is corrupted\\."},
        {"a damaged font member",
         [](const std::string& game) { DamageMember(game, "Data1", "fonts\\tahoma_bold_10"); }, {}, 3,
         "Error decompressing fonts.tahoma_bold_10 in .*/game/Data1\\.KVP"},
        {"an archive cut short",
         [](const std::string& game) {
             // An archive's header block is at its end, so losing the last 30 bytes makes the file
             // unreadable although all before them is intact.
             const std::string bytes = ReadBytes(game + "data5.KVP");
             WriteBytes(game + "data5.KVP", bytes.substr(0, bytes.size() - 30));
         },
         {}, 3, "File .*/game/data5\\.KVP has corrupted header\\."},
        {"a settings file over 4 MB",
         [](const std::string& game) { WriteBytes(game + "korv.ini", std::string((4 << 20) + 1, ';')); }, {}, 0,
         "/game/korv\\.ini is larger than 4 MB and is not a settings file; its settings are ignored"},
        {"a settings line that lost a byte",
         [](const std::string& game) { WriteBytes(game + "korv.ini", "[Main]\r\nEnableVSync=0\r\nEnabIeFPSCounter=1\r\n"); },
         {}, 0, "korv\\.ini, line 3 \"EnabIeFPSCounter=1\": no setting of \\[Main\\] is called"},
        {"a settings line with a NUL byte",
         [](const std::string& game) { WriteBytes(game + "korv.ini", std::string("[Main]\r\nLanguage=G\0ER\r\n", 23)); },
         {}, 0, "korv\\.ini, line 2 \"Language=G\\\\x00ER\" holds a byte that is no text \\(a damaged file\\); ignored"},
        {"a setting given twice",
         [](const std::string& game) { WriteBytes(game + "korv.ini", "[Main]\r\nEnableVSync=0\r\nEnableVSync=1\r\n"); },
         {}, 0, "korv\\.ini, line 3 \"EnableVSync=1\": EnableVSync was given at line 2 already, which counts; ignored"},
        {"a port out of range",
         [](const std::string& game) { WriteBytes(game + "korv.ini", "[Network]\r\nServerPort=99999\r\n"); }, {}, 0,
         "korv\\.ini, line 2 \"ServerPort=99999\": ServerPort wants a whole number from 1 to 65535"},
        {"a mod's ini line that lost bytes",
         [](const std::string& game) { BrokenMod(game, "allowlist.txt", "Skirmish\r\n");
                                       // Must come after BrokenMod, which writes a good broken.ini
                                       // that this line replaces.
                                       WriteBytes(game + "mods/broken.ini", "[Main]\r\nMod=Broken\r\nMod_Ver=1.O\r\n"); },
         {"mod", "broken"}, 0, "mods/broken\\.ini, line 3 \"Mod_Ver=1\\.O\": Mod_Ver wants a version number"},
        {"a damaged line of a mod's map list",
         [](const std::string& game) { BrokenMod(game, "disallowlist.txt", std::string("Skirmish\r\nCross\x01roads\r\n")); },
         {"mod", "broken"}, 0,
         "mods/broken/disallowlist\\.txt, line 2 \"Cross\\\\x01roads\" names no map folder \\(a damaged file\\); ignored"},
        {"a mod's ini file cut to nothing",
         [](const std::string& game) { BrokenMod(game, "allowlist.txt", "Skirmish\r\n");
                                       // Also after BrokenMod, so that the empty file is the one
                                       // left.
                                       WriteBytes(game + "mods/broken.ini", ""); },
         {"mod", "broken"}, 0, "mods/broken\\.ini, holds no key of \\[Main\\] \\(an empty or damaged file\\)"},
        {"a map list line of bytes that name no map",
         [](const std::string& game) { BrokenMod(game, "allowlist.txt", "Skirmish\r\n\xFF\xFE\xFD\r\n"); },
         {"mod", "broken"}, 0,
         "mods/broken/allowlist\\.txt: \"\xFF\xFE\xFD\" names no map of Missions._multiplayer"},
        {"a map list naming a map that does not exist",
         [](const std::string& game) { BrokenMod(game, "disallowlist.txt", "Watchpost\r\nWatchpots\r\n"); },
         {"mod", "broken"}, 0,
         "mods/broken/disallowlist\\.txt: \"Watchpots\" names no map of Missions._multiplayer"},
        {"a switch nothing takes", [](const std::string&) {}, {"FROBNICATE"}, 0,
         "unknown switch \"FROBNICATE\" ignored"},
        {"a sounds archive cut short",
         [](const std::string& game) {
             // The same cut as for data5.KVP: the sounds archive is needed at the start just as
             // much, and the program ends instead of going on without sound.
             const std::string bytes = ReadBytes(game + "Data2.KVP");
             WriteBytes(game + "Data2.KVP", bytes.substr(0, bytes.size() - 30));
         },
         {}, 3, "File .*/game/Data2\\.KVP has corrupted header\\."},
        {"a mod archive with a damaged member", DamagedPackedMod, {"mod", "packed"}, 3,
         "Error decompressing Texts.Notes\\.txt in .*/game/mods/packed/mod\\.KVP"},
        {"a mod archive with a damaged sound", DamagedSoundMod, {"mod", "voiced"}, 3,
         "Error decompressing Dialogs.Am.01.01_Line\\.wav in .*/game/mods/voiced/mod\\.KVP"},
        {"a mission of no map", [](const std::string& game) { BrokenMod(game, "Missions/Sample/map.txt", " \r\n"); },
         {"mod", "broken", "RUNMISSION", "Sample", "5"}, 1, "The mission's map Missions.Sample.map\\.txt is empty"},
        // A NUL byte ends a text file as its end does: what follows it (here
        // a word no map knows) is never read.
        {"a mission map with megabytes of lines after its end, then a NUL byte and a stray word",
         [](const std::string& game) {
             // Starts from the sample's good map, so anything that goes wrong comes from what is
             // added after it.
             std::string map = ReadBytes(std::string(KORV_BINARY_DIR) + "/data/stage/Data1/Missions/Sample/map.txt");
             // A million line ends of two bytes each, about 2 MB.
             for (int i = 0; i < 1000000; ++i) map += "\r\n";
             // The length is given because the text starts with NUL bytes, and a string made from
             // the bare literal would be empty. It is 4 for the two NULs and the line end, 15 for
             // the word and 2 for its line end, 21 in all.
             map += std::string("\0\0\r\nNO_SUCH_KEYWORD\r\n", 21);
             BrokenMod(game, "Missions/Sample/map.txt", map);
         },
         {"mod", "broken", "RUNMISSION", "Sample", "5"}, 0, ""},
        {"a mission whose map is missing",
         [](const std::string& game) { BrokenMod(game, "Missions/Nomap/description.txt", "MAP map.txt\r\nEND_OF_MISSION\r\n"); },
         {"mod", "broken", "RUNMISSION", "Nomap", "5"}, 1, "The mission's map Missions.Nomap.map\\.txt does not exist"},
        {"a mission that does not exist", [](const std::string&) {}, {"RUNMISSION", "NoSuch", "5"}, 1,
         "The mission NoSuch does not exist: the game data hold no Missions.NoSuch.description\\.txt"},
        {"a template file with a damaged header",
         [](const std::string& game) { BrokenMod(game, "Interface/UIDlgAlien.txt", "[TEMPLATF Query]\r\n[end TEMPLATE]\r\n"); },
         {"mod", "broken", "WINDOW", "SKIP"}, 1, "Interface.UIDlgAlien\\.txt, line 1: '\\[TEMPLATF Query\\]' is not a"},
        {"a composition file cut short",
         [](const std::string& game) { BrokenMod(game, "Interface/UIComp.txt", ""); BrokenMod(game, "Interface/UICompAlien.txt", "[dialog window]\r\n100 100\r\n\r\n[item 1]\r\n"); },
         {"mod", "broken", "WINDOW", "SKIP"}, 1, "Interface.UICompAlien\\.txt, line 4: the file ends where a picture name was expected"},
        {"an interface numbers file cut after its first entry",
         [](const std::string& game) {
             const std::string ui = ReadBytes(std::string(KORV_BINARY_DIR) + "/data/stage/Data1/Interface/ui.txt");
             // The cut falls just after the line end before "Minimap", which makes that the first
             // entry missing. The sample must hold such an entry after its first: if it were not
             // found, the position plus one would wrap to 0 and the whole file would be gone.
             BrokenMod(game, "Interface/ui.txt", ui.substr(0, ui.find("\nMinimap") + 1));
         },
         {"mod", "broken", "WINDOW", "MISSION", "Sample"}, 1,
         "Unknown UI parameter \"Minimap\" \\(Interface.ui\\.txt has no such entry\\)"},
        {"an interface numbers file cut after its first entry, at the main menu",
         [](const std::string& game) {
             const std::string ui = ReadBytes(std::string(KORV_BINARY_DIR) + "/data/stage/Data1/Interface/ui.txt");
             // The same cut, but started without MISSION no game screen is opened, so the missing
             // entries are only reported and the exit code is 0.
             BrokenMod(game, "Interface/ui.txt", ui.substr(0, ui.find("\nMinimap") + 1));
         },
         {"mod", "broken"}, 0,
         "Interface.ui\\.txt lacks entries the game screen needs: \"Minimap\", \"FacePanel\", .*\\(a file cut short\\)"},
        {"an interface numbers file of only the entries the game screen needs",
         [](const std::string& game) { BrokenMod(game, "Interface/ui.txt", GameScreenEntriesOnly()); },
         {"mod", "broken", "WINDOW", "MISSION", "Sample"}, 0, ""},
        {"a saved game whose end lost a byte", SaveWithDamagedHeader, {"RUNMISSION", "Sample", "5", "LOADGAME", "Probe", "0"}, 3,
         "Save corrupted! Probe\\.kvp: File .*Probe\\.KVP has corrupted header\\."},
    };
    for (const auto& c : cases) {
        // Every case gets a new folder, so damages never add up.
        TempFolder tmp;
        const std::string game = tmp.Path() + "game/";
        // The overrides are in place before the child is started, and it inherits them. The user
        // and config folders lie beside game/ and not inside it, so what the program writes there
        // does not count as a change.
        platform::OverrideFolders(tmp.Path() + "game", tmp.Path() + "user");
        fs::create_directories(game);
        // The files are copied and not linked, because the damage is written into them and the
        // built originals serve all cases.
        for (const char* f : {"Data1.KVP", "Data2.KVP", "Data3.KVP", "data5.KVP", "korv.ini"})
            fs::copy_file(std::string(KORV_BINARY_DIR) + "/game/" + f, game + f);
        SetGameFolder(game);
        platform::OverrideRegistryFolder(tmp.Path() + "config");
        platform::SetHeadless(true);
        c.damage(game);
        // Taken after the damage, so the comparison shows only what the program itself did to the
        // folder.
        const auto before = Snapshot(game);
        // The program runs in a child process. The test waits for it to end, checks its exit code
        // and message, and goes on in the parent with its own state untouched.
        EXPECT_EXIT(RunAndExit(c.args), ::testing::ExitedWithCode(c.exitCode), c.text) << c.what;
        const auto after = Snapshot(game);
        // Goes through the files that were there before the run: one that has vanished fails as
        // one with other bytes does. Files added by the run are not compared.
        for (const auto& [path, bytes] : before) {
            const auto it = after.find(path);
            EXPECT_TRUE(it != after.end() && it->second == bytes) << c.what << ": " << path << " changed";
        }
        // These settings hold for the whole test program, so they are put back before the
        // temporary folder goes and the next case or test begins.
        platform::SetHeadless(false);
        platform::OverrideRegistryFolder("");
        platform::OverrideFolders("", "");
    }
}

} // namespace
} // namespace korv
