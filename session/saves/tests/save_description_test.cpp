/*
 * Checks the text form of a save's description and the rules for the names in it. Written and Read
 * carry a TSaveDescription through the real text-file writer and reader, so the first test can
 * compare exact lines and then the fields that come back. The other two tests feed hand-made
 * descriptions to the path check and typed names to the save-name check.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "core/textfile.h"
#include "session/saves/save_description.h"

namespace korv::session {
namespace {

namespace fs = std::filesystem;

std::string Written(const TSaveDescription& d) {
    // The process number in the name keeps test programs running side by side from sharing the
    // file.
    const fs::path p = fs::temp_directory_path() / ("korv_desc_" + std::to_string(::getpid()) + ".txt");
    tsoubor f;
    TextFileCreate(f, p.string());
    WriteSaveDescription(f, d);
    TextFileClose(f);
    // Binary mode keeps the \r\n pairs that the expected strings spell out.
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    fs::remove(p);
    return s.str();
}

TSaveDescription Read(const std::string& text) {
    tsoubor f;
    TextFileOpenBytes(f, std::vector<uint8_t>(text.begin(), text.end()), "description.txt");
    return ReadSaveDescription(f);
}

TEST(SaveDescription, LinesAsWrittenAndReadBack) {
    TSaveDescription plain;
    plain.mission = "Solo\\Two";
    EXPECT_EQ(Written(plain), "SAVE\r\n  MISSION Solo\\Two\r\n  MAP map.txt\r\n  SAIL sail.txt\r\n  DIALOGS dialogs.bin\r\n"
                              "END_OF_SAVE\r\n");
    TSaveDescription full = plain;
    full.campaign = true;
    full.answer = 1; // no ANSWER for the first answer
    full.campaign_side = "Am";
    full.campaign_save = "Am01-0$A";
    full.unit_identifiers = "unit_idents.txt";
    full.input_file = "input.txt";
    full.output_file = "Missions\\Solo\\out.txt";
    full.saved_and_loaded = full.paused = true;
    EXPECT_EQ(Written(full), "SAVE\r\n  CAMPAIGN Am Am01-0$A\r\n  MISSION Solo\\Two\r\n  UNIT_IDENTIFIERS unit_idents.txt\r\n"
                             "  INPUT_FILE input.txt OUTPUT_FILE Missions\\Solo\\out.txt MAP map.txt\r\n"
                             "  SAIL sail.txt\r\n  SAVED_AND_LOADED DIALOGS dialogs.bin\r\n  GAMEWASPAUSED\r\nEND_OF_SAVE\r\n");
    // Answer 1 is left out of the text, so another value is needed to show that ANSWER is written
    // and read.
    full.answer = 3;
    const TSaveDescription back = Read(Written(full));
    EXPECT_EQ(back.answer, 3);
    EXPECT_TRUE(back.campaign);
    EXPECT_EQ(back.campaign_save, "Am01-0$A");
    EXPECT_EQ(back.mission, "Solo\\Two");
    EXPECT_EQ(back.input_file, "input.txt");
    EXPECT_EQ(back.output_file, "Missions\\Solo\\out.txt");
    EXPECT_EQ(back.map, "map.txt");
    EXPECT_TRUE(back.saved_and_loaded);
    EXPECT_TRUE(back.paused);
    // Nothing but the end: the reader stops.
    const TSaveDescription cut = Read("SAVE MISSION");
    // A keyword cut off before its value leaves the field empty instead of raising an error.
    EXPECT_TRUE(cut.mission.empty());
    EXPECT_TRUE(cut.map.empty());
}

TEST(SaveDescription, NamesOutsideTheSaveAndMissionFoldersAreRefused) {
    // Each text has at most one bad name, and refused is the phrase the reason must contain.
    // Output files may lie below UserProfiles or Missions, but "Missions\\..\\korv.ini" starts in
    // the right folder and climbs out of it.
    const struct {
        const char* text;
        const char* refused; // null: safe
    } cases[] = {
        {"MISSION Solo\\Two MAP map.txt OUTPUT_FILE UserProfiles\\Ann\\out.txt", nullptr},
        {"MISSION ..\\..\\etc", "the mission"},
        {"MISSION C:\\Windows", "the mission"},
        {"MISSION Solo MAP \\\\server\\share\\map.txt", "the file"},
        {"MISSION Solo SAIL ..\\sail.txt", "the file"},
        {"MISSION Solo INPUT_FILE /etc/passwd", "the file"},
        {"MISSION Solo OUTPUT_FILE Texts\\texts.bin", "the output file"},
        {"MISSION Solo OUTPUT_FILE Missions\\..\\korv.ini", "the output file"},
    };
    for (const auto& c : cases) {
        std::string why;
        const bool safe = SaveDescriptionPathsAreSafe(Read(c.text), &why);
        EXPECT_EQ(safe, c.refused == nullptr) << c.text;
        if (c.refused != nullptr) {
            EXPECT_NE(why.find(c.refused), std::string::npos) << why;
        }
    }
}

TEST(SaveDescription, TypedSaveNames) {
    for (const char* good : {"Test", "@Test", "My save 2", "___tmp", "AutoSave"}) EXPECT_TRUE(IsPlainSaveName(good)) << good;
    // The zero character needs the counted constructor, because a literal would end before it and
    // only repeat the empty name. The last entry is one character over the limit.
    const std::string bad[] = {"", "a/b", "a\\b", "..", "x..y", "C:x", std::string("a\nb"), std::string(1, '\0'),
                               std::string(kMaxSaveNameLength + 1, 'a')};
    for (const std::string& b : bad) EXPECT_FALSE(IsPlainSaveName(b)) << b;
}

} // namespace
} // namespace korv::session
