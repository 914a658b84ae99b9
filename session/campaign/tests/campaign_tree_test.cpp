/*
 * Checks how a campaign's mission table is read from text and how the tree of its saves is rebuilt
 * from file names, numbered, extended and pruned. The table tests fill a local tcampaign. The Tree
 * tests share global state instead: SetUp points the game folder at a temporary directory, then
 * loads kMissions into Campaign, which supplies maps and follow-up missions. A scan has to come
 * before saves are looked up or numbered, because it builds the nodes and their numbers.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "core/pak.h"
#include "core/textfile.h"
#include "platform/error.h"
#include "session/campaign/campaign_table.h"
#include "session/campaign/campaign_tree.h"
#include "session/tests/file_helpers.h"

namespace korv::session {
namespace {

namespace fs = std::filesystem;
using testio::Utf16;

// The text goes through memory as UTF-16, so no table file is needed on disk; a data error leaves
// here as an exception.
void ReadTable(const std::string& text, tcampaign& c) {
    TUniSoubor u;
    UniFileOpenBytes(u, Utf16(text));
    ReadCampaignTable(u, c);
}

// Also loaded by the Tree fixture, so changing a map or follow-up here changes the save names and
// missions expected there.
const char kMissions[] =
    "{ a comment } skipped CAMPAIGN \"Our War\"\r\n"
    "MISSION 1 NAME \"The Start\" MAP 01 NEXT 2 VIDEO 1 VIDEONAME intro\r\n"
    "MISSION 2 MAP 02 NEXTQ \"Which way?\" 2 North 3 South 6 EMAIL 1\r\n"
    "MISSION 3 MAP 03 NEXTM 2 12 13 PREV 2 SUBCAMP 1\r\n"
    "MISSION 6 MAP 02a FINISH\r\n"
    "END_OF_CAMPAIGN MISSION 7 MAP 99\r\n";

TEST(CampaignTable, ReadsEveryKeyword) {
    tcampaign c;
    ReadTable(kMissions, c);
    EXPECT_EQ(c.name, u"Our War");
    const TCampaignTableEntry& m1 = c.missions[1];
    EXPECT_EQ(m1.name, u"The Start");
    EXPECT_EQ(m1.map, "01");
    EXPECT_EQ(m1.follow_count, 1);
    EXPECT_EQ(m1.follow[1], 2);
    EXPECT_EQ(m1.video, 1);
    EXPECT_EQ(m1.video_name, "intro");
    const TCampaignTableEntry& m2 = c.missions[2];
    // Mission 2 has no NAME, so its name is made from its number.
    EXPECT_EQ(m2.name, u"Mission 2");
    EXPECT_EQ(m2.has_question, 1);
    EXPECT_EQ(m2.question, "Which way?");
    EXPECT_EQ(m2.follow_count, 2);
    EXPECT_EQ(m2.answers[2], "South");
    EXPECT_EQ(m2.follow[2], 6);
    EXPECT_EQ(m2.email, 1);
    const TCampaignTableEntry& m3 = c.missions[3];
    // NEXTM counts as one follow-up although it lists two missions: slot 1 holds the first of
    // them, and the list itself starts at slot 2.
    EXPECT_EQ(m3.follow_count, 1);
    EXPECT_EQ(m3.follow[1], 12);
    EXPECT_EQ(m3.follow[2], 12);
    EXPECT_EQ(m3.follow[3], 13);
    EXPECT_EQ(m3.previous, 2);
    EXPECT_EQ(m3.sub_campaign, 1);
    EXPECT_EQ(c.missions[6].follow_count, 0);
    EXPECT_TRUE(c.missions[7].map.empty()); // after END_OF_CAMPAIGN
}

// Values out of range must throw, while text that simply ends early, even in the middle of a
// question's answers, must be accepted.
TEST(CampaignTable, DataErrorsAndShortFiles) {
    const struct {
        const char* text;
        const char* error; // null: read without error
    } cases[] = {
        {"CAMPAIGN X MISSION 31", "mission number 31 is outside 0..30"},
        {"CAMPAIGN X MISSION -1", "mission number -1 is outside 0..30"},
        {"CAMPAIGN X NEXTQ q 4 a 1 b 2 c 3 d 4", "4 answers to a question, at most 3"},
        {"CAMPAIGN X NEXTM 4 1 2 3 4", "4 missions after NEXTM, at most 3"},
        {"no campaign here", nullptr},
        {"CAMPAIGN", nullptr},
        {"CAMPAIGN X MISSION 2 NEXTQ q 3 a", nullptr},
        {"CAMPAIGN X MISSION", nullptr},
    };
    for (const auto& c : cases) {
        tcampaign t;
        if (c.error == nullptr) {
            EXPECT_NO_THROW(ReadTable(c.text, t)) << c.text;
            continue;
        }
        try {
            ReadTable(c.text, t);
            // Reached only when the read did not throw, which is a failure for a case that names
            // an error.
            ADD_FAILURE() << c.text;
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
}

class Tree : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // folders; a leftover folder with the same id is cleared next.
        dir_ = fs::temp_directory_path() / ("korv_tree_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "Saves");
        old_folder_ = GameFolder();
        SetGameFolder(dir_.string() + "/");
        CampaignSide = "Am";
        ReadTable(kMissions, Campaign);
    }
    void TearDown() override {
        ScanCampaignSavesIn("Saves\\"); // an empty tree
        // Campaign is global, so the missions read in SetUp would otherwise carry over into later
        // tests.
        Campaign = tcampaign{};
        SetGameFolder(old_folder_);
        fs::remove_all(dir_);
    }
    // One byte is enough for a save, since the scan takes the tree from names; only the .snm files
    // need real contents.
    void Touch(const std::string& name, const std::string& bytes = "x") {
        std::ofstream(dir_ / "Saves" / name, std::ios::binary) << bytes;
    }
    // The tree as text: name, column and children in brackets.
    static std::string Shape(const tcampsave& n) {
        // Three characters of the number keep one decimal, 2.000000 becoming "2.0", which holds
        // for columns below 10.
        std::string s = n.name + "@" + std::to_string(n.column).substr(0, 3);
        if (n.first_child) {
            s += "[";
            for (const tcampsave* c = n.first_child.get(); c; c = c->next_sibling.get())
                s += Shape(*c) + (c->next_sibling ? " " : "");
            s += "]";
        }
        return s;
    }
    fs::path dir_;
    std::string old_folder_;
};

TEST_F(Tree, NamesCarryMapPathAndLetter) {
    tcampsave& root = CampaignSaveRoot();
    EXPECT_EQ(CampaignSaveFileName(root), "Am");
    tcampsave node;
    node.parent = &root;
    node.mission = 6;
    node.path = {0, 1};
    node.medals = 2;
    node.difficulty = 3;
    node.not_reloaded = 1;
    // Map 02a comes from mission 6 of the table. The expected letters fit 'A' + 3 * medals +
    // (difficulty - 1) + 12 * not_reloaded: here 6 + 2 + 12 = 20, which is U.
    EXPECT_EQ(CampaignSaveFileName(node), "Am02a-0$1$U");
    const struct {
        const char* file;
        int32_t mission;
        std::vector<int32_t> path;
        int32_t medals, difficulty, not_reloaded;
    } good[] = {{"Am02a-0$1$U.kvp", 6, {0, 1}, 2, 3, 1},
                {"AMDEMO01-0$A.TXT", 1, {0}, 0, 1, 0},
                {"Am02b-3$L.txt", 10, {3}, 3, 3, 0}};
    // Parsing ignores the case of the side and accepts DEMO after it. Mission 10 is not in
    // kMissions, so the number comes from the name itself: 02a is 2 + 4 and 02b is 2 + 8.
    for (const auto& g : good) {
        TCampaignSaveName p;
        ASSERT_TRUE(ParseCampaignSaveName("Am", g.file, p)) << g.file;
        EXPECT_EQ(p.mission, g.mission) << g.file;
        EXPECT_EQ(p.path, g.path) << g.file;
        EXPECT_EQ(p.medals, g.medals) << g.file;
        EXPECT_EQ(p.difficulty, g.difficulty) << g.file;
        EXPECT_EQ(p.not_reloaded, g.not_reloaded) << g.file;
    }
    // 31 branch steps, one more than the deepest path allowed.
    std::string deep = "Am01-";
    for (int32_t i = 0; i < 31; ++i) deep += "0$";
    const struct {
        std::string file, why;
    } bad[] = {{"Ru01-0$A.kvp", "not a save"}, {"Amxx-0$A.kvp", "no mission number"},
               {"Am29b-0$A.kvp", "mission 37 is beyond 30"}, {"Am01x0$A.kvp", "no \"-\""},
               {"Am01-0$1A.kvp", "branch path"}, {"Am01-A.kvp", "branch path"},
               {deep + "A.kvp", "deeper than 30"}};
    // 29b fails on its sum, 29 + 8 = 37, not on its digits. A path needs at least one number, and
    // each number needs its closing "$".
    for (const auto& b : bad) {
        TCampaignSaveName p;
        std::string why;
        EXPECT_FALSE(ParseCampaignSaveName("Am", b.file, p, &why)) << b.file;
        EXPECT_NE(why.find(b.why), std::string::npos) << why;
    }
}

TEST_F(Tree, NewSavesNumberTheirBranchesAndComeFirst) {
    ScanCampaignSavesIn("Saves\\");
    tcampsave& root = CampaignSaveRoot();
    tcampsave* a = CreateNextCampaignSave(root, 1, 2, 0, 1, 1);
    EXPECT_EQ(a->mission, 1);
    EXPECT_EQ(a->path, std::vector<int32_t>{0});
    tcampsave* b = CreateNextCampaignSave(root, 1, 1, 0, 0, 0);
    // A second save of the same mission under the same parent takes the next branch number, and
    // goes in front of the older sibling.
    EXPECT_EQ(b->path, std::vector<int32_t>{1});
    EXPECT_EQ(root.first_child.get(), b);
    // Follow-ups by answer, and the override of a script.
    tcampsave* q = CreateNextCampaignSave(*a, 1, 1, 0, 0, 0); // mission 2
    EXPECT_EQ(q->mission, 2);
    EXPECT_EQ(CreateNextCampaignSave(*q, 2, 1, 0, 0, 0)->mission, 6);
    // Answer 1 leads from mission 2 to mission 3, whose own follow-ups are 12 and 13; the override
    // 7 stored in the save wins over them.
    tcampsave* o = CreateNextCampaignSave(*q, 1, 1, 7, 0, 0);
    EXPECT_EQ(CampaignSaveMission(*o, 1), 7);
    EXPECT_EQ(CreateNextCampaignSave(*o, 1, 1, 0, 0, 0)->mission, 7);
    // 65 + 254 = 319 does not fit a char; its low byte is 63, outside the letters that saves with
    // results get.
    EXPECT_EQ(AddCampaignSave(root)->name.back(), static_cast<char>(65 + 254));
}

TEST_F(Tree, SavesAreNumberedInTreeOrderAndNewOnesAfter) {
    for (const char* n : {"Am01-0$A.kvp", "Am01-1$B.kvp", "Am02-0$0$C.txt"}) Touch(n);
    ScanCampaignSavesIn("Saves\\");
    // Depth first from the root, siblings with the greatest path first.
    const char* const order[] = {"Am", "Am01-1$B", "Am01-0$A", "Am02-0$0$C"};
    for (int32_t i = 0; i < 4; ++i) {
        ASSERT_NE(CampaignSaveByNumber(i), nullptr) << i;
        EXPECT_EQ(CampaignSaveByNumber(i)->name, order[i]) << i;
        EXPECT_EQ(CampaignSaveNumber(CampaignSaveByNumber(i)), i);
    }
    // In tree order this save would come right after its parent, number 1, but it takes the next
    // free number so that numbers already held stay valid.
    tcampsave* made = CreateNextCampaignSave(*FindCampaignSave("Am01-1$B"), 1, 1, 0, 0, 0);
    EXPECT_EQ(CampaignSaveNumber(made), 4);
    EXPECT_EQ(CampaignSaveNumber(FindCampaignSave("Am02-0$0$C")), 3) << "numbers stay while the tree grows";
    for (const int32_t n : {-1, 5, 1000}) EXPECT_EQ(CampaignSaveByNumber(n), nullptr) << n;
    EXPECT_EQ(CampaignSaveNumber(nullptr), -1);
    // 4 is a valid number before the scan, so the reset below comes from the renumbering.
    CurrentCampaignSave = 4;
    ScanCampaignSavesIn("Saves\\");
    EXPECT_EQ(CurrentCampaignSave, -1) << "a scan numbers afresh";
}

TEST_F(Tree, TheScanRebuildsTheTreeAndFindsTheNewest) {
    // F (mission 6, map 02a) sorts before its parent G (mission 3): G still
    // ends above it.
    for (const char* n : {"Am02a-0$0$2$0$F.kvp", "Am03-0$0$2$G.kvp", "Am01-0$A.kvp", "Am01-1$B.kvp", "Am02-0$0$C.txt", "Am02a-0$0$0$U.kvp", "Am02a-0$0$0$U.txt",
                          "Am03-0$0$1$D.kvp", "Am03-0$0$1$0$E.kvp", "readme.txt", "Am77-0$A.kvp"})
        Touch(n);
    // The explicit length keeps the zero bytes, at which a plain C string would end.
    Touch("Am02a-0$0$0$U.snm", std::string("\x07\x01\x00\x00", 4));
    Touch("Am01-1$B.snm", "ab"); // too short: no override
    // An hour ahead makes this save the newest however close together the files were written.
    fs::last_write_time(dir_ / "Saves/Am02-0$0$C.txt", fs::file_time_type::clock::now() + std::chrono::hours(1));
    std::vector<std::string> refused;
    tcampsave* newest = ScanCampaignSavesIn("Saves\\", &refused);
    ASSERT_NE(newest, nullptr);
    EXPECT_EQ(newest->name, "Am02-0$0$C");
    // Only Am77 is reported; readme.txt is passed over without a refusal.
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_NE(refused[0].find("beyond 30"), std::string::npos);
    tcampsave& root = CampaignSaveRoot();
    // Leaves take columns 0, 1, 2, 3 from left to right, and a parent stands midway over its
    // children: the root between 0 and 2 is at 1. U appears once although it has both a .kvp and a
    // .txt.
    EXPECT_EQ(Shape(root), "Am@1.0[Am01-1$B@0.0 Am01-0$A@2.0[Am02-0$0$C@2.0[Am03-0$0$2$G@1.0[Am02a-0$0$2$0$F@1.0] "
                           "Am03-0$0$1$D@2.0[Am03-0$0$1$0$E@2.0] Am02a-0$0$0$U@3.0]]]");
    // The lookup ignores case and the extension.
    tcampsave* u = FindCampaignSave("am02a-0$0$0$u.kvp");
    ASSERT_NE(u, nullptr);
    // The four bytes read as little-endian make 263; the node keeps the low byte, 7.
    EXPECT_EQ(u->next_override, 7);
    // The row equals the mission number, 6, while the node lies only three levels below the root.
    EXPECT_EQ(u->row, 6);
    EXPECT_EQ(FindCampaignSave("Am01-1$B")->next_override, 0);
    EXPECT_EQ(CampaignSaveAtPosition(6, 3.5), u);
    EXPECT_EQ(CampaignSaveAtPosition(6, 2.5), nullptr);

    // Deleting a middle node moves its subtree up one level and deletes its files.
    tcampsave* c = FindCampaignSave("Am02-0$0$C");
    // The current save is placed inside the subtree about to move, to show that its number still
    // finds it afterwards.
    CurrentCampaignSave = CampaignSaveNumber(FindCampaignSave("Am03-0$0$1$D"));
    const int32_t c_number = CampaignSaveNumber(c);
    ASSERT_GT(c_number, 0);
    Touch("Am02-0$0$C.snm");
    DeleteCampaignSave(c);
    // The call clears the caller's pointer, so the freed node cannot be reached through it.
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(CampaignSaveByNumber(c_number), nullptr) << "a deleted save's number stays empty";
    EXPECT_EQ(CampaignSaveByNumber(CurrentCampaignSave), FindCampaignSave("Am03-0$0$1$D"));
    EXPECT_EQ(Shape(root), "Am@1.0[Am01-1$B@0.0 Am01-0$A@2.0[Am03-0$0$2$G@1.0[Am02a-0$0$2$0$F@1.0] "
                           "Am03-0$0$1$D@2.0[Am03-0$0$1$0$E@2.0] Am02a-0$0$0$U@3.0]]");
    EXPECT_FALSE(fs::exists(dir_ / "Saves/Am02-0$0$C.txt"));
    EXPECT_TRUE(fs::exists(dir_ / "Saves/Am02-0$0$C.snm"));
    DeleteCampaignSaveBranch(*FindCampaignSave("Am01-0$A"));
    // The current save was in the deleted branch, so none is current now.
    EXPECT_EQ(CurrentCampaignSave, -1);
    EXPECT_EQ(Shape(root), "Am@0.0[Am01-1$B@0.0]");
    EXPECT_FALSE(fs::exists(dir_ / "Saves/Am03-0$0$1$0$E.kvp"));
    // On the root, the children go but the root itself stays.
    DeleteCampaignSaveBranch(root);
    EXPECT_EQ(Shape(root), "Am@0.0");
    EXPECT_TRUE(fs::exists(dir_ / "Saves/readme.txt"));
}

TEST_F(Tree, NextMissionFiles) {
    // Four different bytes show up any that is lost or misplaced between writing and reading.
    EXPECT_TRUE(WriteNextMissionFile("Saves\\a.snm", 0x01020304));
    EXPECT_EQ(ReadNextMissionFile("Saves\\a.snm"), 0x01020304);
    // A missing file reads as 0, the same value a node without an override holds.
    EXPECT_EQ(ReadNextMissionFile("Saves\\none.snm"), 0);
}

} // namespace
} // namespace korv::session
