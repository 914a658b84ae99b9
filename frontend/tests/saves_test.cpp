/*
 * Checks how a save's file name turns into a campaign code and a list row and back again, how
 * saves are sorted, listed and deleted, and which file menu entries appear. The text functions run
 * on literal names, while listing and deleting work on real files in a temporary folder, where
 * links and equal names matter. The name formats depend on each other: the prefix made for a
 * mission must be readable as a code, and a row must give back the exact file name.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "frontend/saves/file_menu.h"
#include "frontend/saves/save_list.h"

namespace korv::frontend {
namespace {

namespace fs = std::filesystem;

// The code is the first two letters, a space and the next three characters, in the case they were
// typed: "ap12amine" gives "ap 12a". One digit in the third or fourth place is enough, as "AR1xb"
// shows, but an x in the fifth place makes "Am05x" no code.
TEST(SaveList, CampaignCodes) {
    const std::pair<const char*, const char*> cases[] = {
        {"Am05 Bridge", "Am 05 "}, {"ap12amine", "ap 12a"}, {"AR1xb", "AR 1xb"}, {"ru 2 last", "ru  2 "},
        {"XX12 test", ""},         {"Am5", ""},             {"AmAB c", ""},      {"Am05x", ""},
        {"Am05", ""},
    };
    for (const auto& [name, code] : cases) EXPECT_EQ(SaveCodeText(name), code) << name;
}

TEST(SaveList, RowsAndBack) {
    const TSaveEntry coded{"Am 05 ", "Am05 Bridge", "Bridge", 0}, plain{"", "Mine", "Mine", 0};
    // The braces hold the part of the file name that the entry's text leaves out. Joining "Am05 "
    // and "Bridge" gives the file name back; without braces, name and text are the same.
    EXPECT_EQ(SaveRowText(coded), u"Am 05 #60 {Am05 }Bridge");
    EXPECT_EQ(SaveRowText(plain), u"     #60 Mine");
    EXPECT_EQ(RowSaveName(SaveRowText(coded)), "Am05 Bridge");
    EXPECT_EQ(RowSaveText(SaveRowText(coded)), "Bridge");
    EXPECT_EQ(RowSaveName(SaveRowText(plain)), "Mine");
    EXPECT_EQ(RowSaveText(SaveRowText(plain)), "Mine");
}

TEST(SaveList, CampaignPrefixes) {
    // Mission 15 still gets its plain number and a space, while 16 and 20 become 12 with a letter
    // and no space. A side outside 1 to 4, or mission 0 or 21, gives no prefix.
    const struct {
        int32_t side, mission;
        const char* prefix;
    } cases[] = {{1, 5, "Am05 "}, {3, 12, "Ru12 "}, {2, 15, "Ar15 "}, {4, 16, "Ap12a"}, {2, 20, "Ar12b"},
                 {0, 5, ""},      {1, 0, ""},       {1, 21, ""},      {5, 1, ""}};
    for (const auto& c : cases) EXPECT_EQ(CampaignSavePrefix(c.side, c.mission), c.prefix) << c.side << " " << c.mission;
    // Saved during mission 5 of the first side, listed under its code.
    EXPECT_EQ(SaveCodeText(CampaignSavePrefix(1, 5) + "Bridge"), "Am 05 ");
    EXPECT_FALSE(ConfirmableSaveName(""));
    // The listing leaves this reserved name out, so a player's save under it would not show up.
    EXPECT_FALSE(ConfirmableSaveName("___interrupt"));
    EXPECT_TRUE(ConfirmableSaveName("Bridge"));
}

TEST(SaveList, Sorts) {
    const std::vector<TSaveEntry> saves = {
        {"Ru 02 ", "Ru02 b", "b", 30}, {"", "a", "a", 10}, {"Am 05 ", "Am05 c", "c", 20}, {"", "C", "C", 40}};
    // Sorts a copy, so each order starts from the same unsorted entries.
    const auto order = [&](TSaveSort sort) {
        std::vector<TSaveEntry> s = saves;
        SortSaveEntries(s, sort);
        std::string files;
        for (const TSaveEntry& e : s) files += e.file + ",";
        return files;
    };
    EXPECT_EQ(order(TSaveSort::ByText), "C,a,Ru02 b,Am05 c,"); // byte-wise: capitals first
    // Only the last 14 characters are compared, the two coded saves; the order of the two without
    // a code, which come before them, is left open.
    EXPECT_EQ(order(TSaveSort::ByCode).substr(order(TSaveSort::ByCode).size() - 14), "Am05 c,Ru02 b,");
    // Newest first: dates 40, 30, 20, 10.
    EXPECT_EQ(order(TSaveSort::ByDate), "C,Ru02 b,Am05 c,a,");
}

class SaveFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test runs at the same time apart, and the removal clears what an
        // aborted run may have left.
        dir_ = fs::temp_directory_path() / ("korv_save_list_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    void File(const std::string& name) { std::ofstream(dir_ / name) << "x"; }
    fs::path dir_;
};

TEST_F(SaveFolder, ListingLeavesOutTheReservedSavesAndLinks) {
    for (const char* f : {"a.kvp", "B.KVP", "___tmp.kvp", "___interrupt.kvp", "note.txt"}) File(f);
    for (const char* d : {"Fold", "___tmp", "temp"}) fs::create_directories(dir_ / d);
    fs::create_symlink(dir_ / "a.kvp", dir_ / "link.kvp");
    std::string files;
    for (const TSaveEntry& e : ListSaveEntries(dir_.string())) files += e.file + ",";
    // Folders count as saves too, the extension matches in either case and is cut off, and
    // capitals sort first.
    EXPECT_EQ(files, "B,Fold,a,");
}

TEST_F(SaveFolder, DeletingTakesThePakFirstAndNeverFollowsALink) {
    File("Same.kvp");
    fs::create_directories(dir_ / "Same");
    // A pak and a folder may share a name; one call removes just one of them, so the second call
    // below takes the folder.
    ASSERT_TRUE(DeleteSaveNamed(dir_.string(), "Same"));
    EXPECT_FALSE(fs::exists(dir_ / "Same.kvp"));
    EXPECT_TRUE(fs::exists(dir_ / "Same"));
    ASSERT_TRUE(DeleteSaveNamed(dir_.string(), "Same"));
    EXPECT_FALSE(fs::exists(dir_ / "Same"));
    // A link to a folder outside goes, the folder stays.
    const fs::path outside = dir_ / "outside";
    fs::create_directories(outside / "keep");
    fs::create_directories(dir_ / "saves");
    fs::create_symlink(outside, dir_ / "saves" / "Linked");
    ASSERT_TRUE(DeleteSaveNamed((dir_ / "saves").string(), "Linked"));
    // symlink_status looks at the link itself; a plain exists would follow it and also report
    // false for a link left behind with its target gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir_ / "saves" / "Linked")));
    EXPECT_TRUE(fs::exists(outside / "keep"));
    // Separators, a colon and ".." could lead out of the save folder, and an empty name would mean
    // the folder itself, so nothing is deleted.
    for (const char* bad : {"..", "../outside", "a/b", "C:x", ""}) EXPECT_FALSE(DeleteSaveNamed(dir_.string(), bad)) << bad;
    EXPECT_TRUE(fs::exists(outside / "keep"));
}

TEST(FileMenu, EntriesShown) {
    // Multiplayer leaves entries 5 to 7 whatever the other flags say. Otherwise a false quick
    // drops entry 4 and a false campaign drops entry 2.
    const struct {
        bool multiplayer, quick, campaign;
        std::vector<int32_t> shown;
    } cases[] = {{false, true, true, {0, 1, 2, 3, 4, 5, 6, 7}},
                 {false, false, true, {0, 1, 2, 3, 5, 6, 7}},
                 // A skirmish or a single mission: no interrupt.
                 {false, true, false, {0, 1, 3, 4, 5, 6, 7}},
                 {false, false, false, {0, 1, 3, 5, 6, 7}},
                 {true, true, false, {5, 6, 7}},
                 {true, false, false, {5, 6, 7}}};
    for (const auto& c : cases)
        EXPECT_EQ(FileMenuEntries(c.multiplayer, c.quick, c.campaign), c.shown) << c.multiplayer << c.quick << c.campaign;
    EXPECT_EQ(kFileMenuCommands[7], kFileMenuBack);
}

} // namespace
} // namespace korv::frontend
