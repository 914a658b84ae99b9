/*
 * Runs the developer switches that pack folders into archives, then opens the results and compares
 * their member names. Sources lie in the scratch folder, which is the game folder, or under a
 * developer root set for the test. A switch function gives no value when its switch is absent and
 * 1 when the build ran; console output is captured to keep the test log readable. The developer
 * root and the language suffix are global state, so the tests that change them put them back at
 * the end.
 */
#include "core/pakdevbuild.h"

#include <gtest/gtest.h>

#include "core/pak.h"
#include "core/pakbuilder.h"
#include "core/paksettings.h"
#include "pak_fixture.h"
#include "platform/memory_file_system.h"

namespace korv {
namespace {

using test::ScratchFolder;
using test::ToBytes;

// Sorting makes the comparison independent of the order in which folders are read. The order is by
// byte value, so capitals come first and "missions" follows "Texts" in the expected lists.
std::vector<std::string> Names(const TPak& pak) {
    std::vector<std::string> out;
    for (size_t i = 0; i < pak.EntryCount(); ++i) out.push_back(pak.Entry(i).Name);
    std::sort(out.begin(), out.end());
    return out;
}

TEST(PakDevBuild, CommonArchiveFromTheDataFoldersAndMultiplayerMaps) {
    ScratchFolder dir;
    dir.Write("Texts/a.txt", "a");
    dir.Write("Data/gameinit/b.txt", "b");
    dir.Write("Unlisted/c.txt", "not packed");
    // MAP_GBI is what brings the ground file into the archive: the map names ground1.gbi, and the
    // builder fetches it from GroundBI.
    dir.Write("missions/_multiplayer/map1/map.txt", "MAP_NAME x\r\nMAP_GBI ground1.gbi\r\n");
    dir.Write("missions/_multiplayer/old^/map.txt", "left out");
    dir.Write("GroundBI/ground1.gbi", "ground");
    EXPECT_EQ(RunArchiveBuildSwitches({"run"}), std::nullopt);
    ::testing::internal::CaptureStdout();
    // This switch is recognised in any letter case and also after another argument.
    EXPECT_EQ(RunArchiveBuildSwitches({"x", "MAKE_COMMON"}), 1);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Adding: " + dir / "Texts/a.txt"), std::string::npos) << out;
    TPak pak("Check", "", "Data1");
    EXPECT_EQ(Names(pak), (std::vector<std::string>{"Data\\gameinit\\b.txt", "GroundBI\\ground1.gbi", "Texts\\a.txt",
                                                    "missions\\_multiplayer\\map1\\map.txt"}));
    // The build collects its folders in a global list, which must be empty again or the next build
    // would pack them too.
    EXPECT_TRUE(BuildFolders.empty());
}

TEST(PakDevBuild, FaceAndMissionArchivesUseTheDeveloperRoot) {
    ScratchFolder dir;
    SetPakDeveloperRoot(dir / "dev");
    dir.Write("dev/xichted/data/Faces/f.txt", "face");
    dir.Write("missions/__am/01/map.txt", "MAP_GBI g01.gbi\r\n");
    // Campaign 3 leads to the dialogue folder am/03, which ends up in the mission's archive.
    // Campaign 2 has no folder here, and that does not stop the build.
    dir.Write("missions/__am/01/description.txt", "TITLE x\r\nCAMPAIGN 2\r\nCAMPAIGN 3\r\n");
    dir.Write("missions/__am/01_b/extra.txt", "companion");
    dir.Write("missions/__am/^02/map.txt", "left out");
    dir.Write("GroundBI/g01.gbi", "ground");
    dir.Write("dev/sound/dialogs/am/03/line.txt", "dialogue");
    EXPECT_TRUE(RunFacePakSwitch({"make_facepak"}));
    // The face switch counts as the first argument only, unlike MAKE_COMMON above.
    EXPECT_FALSE(RunFacePakSwitch({"x", "make_facepak"}));
    {
        TPak face("Check", "", "Data3");
        // Member names start at Faces; the developer path in front of it is not stored.
        EXPECT_EQ(Names(face), std::vector<std::string>{"Faces\\f.txt"});
    }
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(RunArchiveBuildSwitches({"make_missions"}), 1);
    ::testing::internal::GetCapturedStdout();
    // The archive name joins the folder parts am and 01. The companion folder 01_b goes into the
    // same archive, while the mission's ground file gets one of its own.
    TPak mission("Check", "", "Disk2\\am01");
    EXPECT_EQ(Names(mission), (std::vector<std::string>{"dialogs\\am\\03\\line.txt", "missions\\__am\\01\\description.txt",
                                                        "missions\\__am\\01\\map.txt", "missions\\__am\\01_b\\extra.txt"}));
    TPak ground("Check", "", "Disk2\\g01_data");
    EXPECT_EQ(Names(ground), std::vector<std::string>{"GroundBI\\g01.gbi"});
    SetPakDeveloperRoot("");
}

TEST(PakDevBuild, SoundArchiveFromTheDeveloperSoundFolders) {
    ScratchFolder dir;
    SetPakDeveloperRoot(dir / "dev");
    // This line selects the language: folders ending in .GER replace the plain ones for spoken
    // lines, so Dialogs/Am is left out.
    dir.Write("_make_params.txt", "#GER\r\n");
    dir.Write("dev/Sound/Effects/Interface/click.wav", "c");
    dir.Write("dev/Sound/Dialogs.GER/Am/Exclamations/EX_A1-Fire-1.wav", "a");
    dir.Write("dev/Sound/Dialogs/Am/Exclamations/english.wav", "left out: another language");
    // Nature is taken from the plain Dialogs folder even though a language is set.
    dir.Write("dev/Sound/Dialogs/Nature/yell.wav", "n");
    dir.Write("dev/Sound/Hudba/Menu.wav", "m");
    dir.Write("dev/Sound/Data4.wav", "d");
    dir.Write("dev/Sound/Unlisted/x.wav", "left out");
    // This one sound comes from the game folder's videos, not from the developer root.
    dir.Write("videos.GER/plocha_c.wav", "p");
    EXPECT_EQ(RunSoundPakSwitch({"x", "make_sound"}), std::nullopt);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(RunSoundPakSwitch({"make_sound"}), 1);
    ::testing::internal::GetCapturedStdout();
    TPak pak("Check", "", "Data2");
    EXPECT_EQ(Names(pak), (std::vector<std::string>{"Data4.wav", "Dialogs.GER\\Am\\Exclamations\\EX_A1-Fire-1.wav",
                                                    "Dialogs\\Nature\\yell.wav", "Effects\\Interface\\click.wav",
                                                    "Hudba\\Menu.wav", "videos.GER\\plocha_c.wav"}));
    SetPakDeveloperRoot("");
    // The build leaves the language suffix set. Without this reset, a later test would look for
    // folders ending in .GER.
    MakeLangSuffix = "\\";
}

TEST(PakDevBuild, IntroArchiveFromTheVideosOfTheLanguageWithoutTheDesktopWave) {
    ScratchFolder dir;
    dir.Write("_make_params.txt", "#GER\r\n");
    dir.Write("videos.GER/intro.avi", "v");
    dir.Write("videos.GER/subtitles/intro.txt", "s");
    // The same file is expected in the sound archive by the test above, so the video archive must
    // not hold it a second time.
    dir.Write("videos.GER/plocha_c.wav", "left out: the sound pak's");
    dir.Write("videos/english.avi", "left out: another language");
    EXPECT_EQ(RunIntrosSwitch({"x", "make_intros"}), std::nullopt);
    EXPECT_EQ(RunIntrosSwitch({"MAKE_INTROS"}), std::nullopt) << "the exact case only";
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(RunIntrosSwitch({"make_intros"}), 1);
    ::testing::internal::GetCapturedStdout();
    TPak pak("Check", "", "Disk2\\Data5");
    EXPECT_EQ(Names(pak), (std::vector<std::string>{"videos.GER\\intro.avi", "videos.GER\\subtitles\\intro.txt"}));
    // The flag is raised for the duration of the build and has to be down again afterwards.
    EXPECT_FALSE(BuildingIntros);
    MakeLangSuffix = "\\";
}

// The archives of every switch, built on the host and in memory from the same
// sources with the same dates, and then updated after one source changed.
TEST(PakDevBuild, ArchivesBuiltInMemoryAreTheHostsByteForByte) {
    ScratchFolder dir;
    platform::TMemoryFileSystem memory;
    // Writes one source to both file systems with the same content and time. The times must agree
    // because the archive directory stores them, and the comparison covers every byte.
    const auto put = [&](const std::string& rel, const std::string& text, int64_t time = 1700000000) {
        dir.Write(rel, text, time);
        const std::string path = dir / rel;
        // Makes the parent folders from the outside in, as in /tmp, then /tmp/x, then
        // /tmp/x/Texts. The search starts at 1 to pass over the leading slash.
        for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
            memory.MakeFolder(path.substr(0, at));
        // The clock is set first because the file takes its time from it.
        memory.SetClock(time);
        memory.SetFile(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    };
    put("Texts/a.txt", std::string(3000, 'a') + "end");
    put("Texts/z/b.txt", "b");
    put("Data/gameinit/c.txt", "c", 1600000000);
    put("missions/_multiplayer/map1/map.txt", "MAP_GBI ground1.gbi\r\n");
    put("GroundBI/ground1.gbi", "ground");
    put("missions/__am/01/map.txt", "MAP_GBI g01.gbi\r\n");
    put("missions/__am/01/description.txt", "CAMPAIGN 3\r\n");
    put("GroundBI/g01.gbi", "mission ground");
    // No developer root is set here, so the developer's folders are found in the game folder
    // itself.
    put("sound/dialogs/am/03/line.txt", "dialogue");
    put("xichted/data/Faces/f.txt", "face");
    put("Sound/Effects/click.wav", "c");
    put("Sound/Data4.wav", "d");
    const std::vector<std::string> archives = {"Data1.KVP", "Data2.KVP", "Data3.KVP", "Disk2/am01.KVP",
                                               "Disk2/g01_data.KVP"};
    // Runs the same switches in the same order on either file system, since a different order
    // could hide a difference between them.
    const auto build = [&](platform::TFileSystem& files) {
        ::testing::internal::CaptureStdout();
        RunFacePakSwitch({"make_facepak"}, files);
        RunArchiveBuildSwitches({"make_common"}, files);
        RunArchiveBuildSwitches({"make_missions"}, files);
        RunSoundPakSwitch({"make_sound"}, files);
        ::testing::internal::GetCapturedStdout();
    };
    const auto compare = [&] {
        for (const auto& name : archives) {
            const auto* inMemory = memory.File(dir / name);
            // A failed assertion leaves this lambda, not the test, so the steps after a comparison
            // still run.
            ASSERT_NE(inMemory, nullptr) << name;
            EXPECT_EQ(*inMemory, dir.Read(name)) << name;
        }
    };
    build(platform::HostFileSystem());
    build(memory);
    compare();
    // One source grows and gets a later time. The second build therefore updates existing archives
    // instead of making new ones, and both results must match again.
    put("Texts/z/b.txt", "b, longer", 1700000100);
    build(platform::HostFileSystem());
    build(memory);
    compare();
    // The last argument makes the pak read from memory, so this also proves that the archive built
    // there can be opened and used.
    TPak common("Check", "", "Data1", false, false, false, memory);
    EXPECT_EQ(common.LoadFileData("Texts\\z\\b.txt"), ToBytes("b, longer"));
    MakeLangSuffix = "\\";
}

} // namespace
} // namespace korv
