/*
 * Checks the campaign store: two slots of named variables and character sets, their text form and
 * the files that carry them. Most checks go round a loop: a slot is filled, written as text or as
 * a file, read into another slot and compared there. Slot 0 usually holds what is written and slot
 * 1 what is read back, so that a value left over in memory cannot pass for one from the disk. The
 * last tests use a game world with real humans, stored both directly and through the store the
 * script built-ins use. Slots, hooks and the failing step are global, so the fixtures reset them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "core/pak.h"
#include "core/textfile.h"
#include "platform/error.h"
#include "session/campaign/campaign_file.h"
#include "session/campaign/campaign_seam.h"
#include "session/campaign/campaign_store.h"
#include "world/faces/face_portrait.h"
#include "world/tests/objmap_fixture.h"
#include "world/units/creation.h"
#include "session/tests/file_helpers.h"

namespace korv::session {
namespace {

namespace fs = std::filesystem;
using testio::ReadAll;
using testio::WriteAll;

// The slot as its text, written to a file of the folder and read back.
std::string TextOf(const TCampaignSlot& slot, const fs::path& file) {
    tsoubor f;
    TextFileCreate(f, file.string());
    WriteCampaignText(f, slot);
    TextFileClose(f);
    return ReadAll(file);
}

// Parses the text from memory, so damaged and cut texts need no file on the disk.
void ReadText(const std::string& text, TCampaignSlot& slot) {
    tsoubor f;
    TextFileOpenBytes(f, std::vector<uint8_t>(text.begin(), text.end()), "store.txt");
    ReadCampaignText(f, slot);
}

class Store : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("korv_store_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        old_folder_ = GameFolder();
        SetGameFolder(dir_.string() + "/");
        ClearCampaignStore(0);
        ClearCampaignStore(1);
    }
    void TearDown() override {
        // A step left set by a test that stopped early would make the writes of later tests fail.
        CampaignWriteFailStep = 0;
        SetCampaignPortraitHooks(nullptr);
        ClearCampaignStore(0);
        ClearCampaignStore(1);
        SetGameFolder(old_folder_);
        fs::remove_all(dir_);
    }
    fs::path dir_;
    std::string old_folder_;
};

TEST_F(Store, VariablesReplaceAndDeleteByNameWithoutCase) {
    tlocalvar one, two, out;
    set_var_int(one, 1);
    set_var_text(two, "two");
    // The result tells whether the name was already there: false for the new Gold, true when GOLD
    // replaces it. Deleting answers the same way, so the second delete gives false.
    EXPECT_FALSE(StoreCampaignVariable("Gold", one, 0));
    EXPECT_TRUE(StoreCampaignVariable("GOLD", two, 0));
    EXPECT_FALSE(HasCampaignVariable("gold", 1));
    ASSERT_TRUE(LoadCampaignVariable("gold", out, 0));
    EXPECT_EQ(var_to_string(out), "two");
    EXPECT_TRUE(DeleteCampaignVariable("Gold", 0));
    EXPECT_FALSE(DeleteCampaignVariable("Gold", 0));
    EXPECT_THROW(ClearCampaignStore(2), Error);
}

TEST_F(Store, ValuesRoundTripWithNestedListsIndented) {
    tlocalvar list, inner, v;
    set_var_empty_list(inner);
    list_append_int(inner, 7);
    set_var_text(v, "with \"quotes\" and blanks");
    list_append_var(inner, v);
    // A script's text may hold what the format cannot carry (line ends, a
    // TAB, a final "&"): the writer spells those bytes as "&#hh;".
    set_var_text(v, "two\r\nlines, a\ttab and an & at the end &");
    list_append_var(inner, v);
    set_var_empty_list(list);
    list_append_int(list, -3);
    list_append_var(list, inner);
    TCampaignSlot slot;
    copy_var(slot.variables["List"], list);
    // These values show up a writer that drops digits: 1/3 and 123456789012345678 need more than
    // 15 of them, and 5e-324 is the smallest double above zero.
    const double reals[] = {0.1, 1.0 / 3.0, 1e300, -2.5e-300, 5e-324, 123456789012345678.0};
    for (size_t i = 0; i < std::size(reals); ++i) set_var_real(slot.variables["R" + std::to_string(i)], reals[i]);
    set_var_ref(slot.variables["Ref"], area_global, 12);
    // Naming the key is enough to create an entry without a value; it must be written too, or the
    // sizes compared below would differ.
    slot.variables["None"];
    const std::string text = TextOf(slot, dir_ / "vars.txt");
    // Each list level is indented two blanks further, and the number after L is the count of its
    // elements, not of lines.
    EXPECT_NE(text.find("  List L 2\r\n    I -3\r\n    L 3\r\n      I 7\r\n      S \""), std::string::npos) << text;
    // Only the & at the very end is spelled out, as its code 26; the one inside the text stays as
    // it is.
    EXPECT_NE(text.find("S \"two&#0D;&#0A;lines, a&#09;tab and an & at the end &#26;\""), std::string::npos) << text;
    TCampaignSlot back;
    ReadText(text, back);
    ASSERT_EQ(back.variables.size(), slot.variables.size());
    for (const auto& [name, value] : slot.variables) {
        const tvar& b = back.variables.at(name);
        EXPECT_EQ(b.kind, value.kind) << name;
        // Reals must come back as exactly the same double. A reference is compared by its area and
        // number, and an empty value has nothing beyond its kind.
        if (value.kind == vk_real) {
            EXPECT_EQ(b.real, value.real) << name;
        } else if (value.kind == vk_ref) {
            EXPECT_EQ(b.area, value.area);
            EXPECT_EQ(b.small, value.small);
        } else if (value.kind != vk_none) {
            EXPECT_TRUE(equal_vars(b, value)) << name;
        }
    }
}

TEST_F(Store, RealsTakeTheShortestDigitsAndTheOldFormsStillRead) {
    // A real is written with the fewest digits that read back as the same double, but with a
    // decimal point even when it is whole, as in 3.0 and 1.0e+300.
    EXPECT_EQ(StoredRealText(0.1), "0.1");
    EXPECT_EQ(StoredRealText(3.0), "3.0");
    EXPECT_EQ(StoredRealText(1e300), "1.0e+300");
    struct Case {
        const char* text;
        double value;
    } cases[] = {{"VARIABLES 1 x R 0,5 END", 0.5}, {"VARIABLES 1 x R 1.5E20 END", 1.5e20},
                 {"VARIABLES 1 x R 0.333333333333333 END", 0.333333333333333}};
    // Older texts may have a decimal comma, a capital E or 15 digits. The last one must give the
    // double nearest to those 15 digits and must not be rounded to 1/3.
    for (const Case& c : cases) {
        TCampaignSlot slot;
        ReadText(c.text, slot);
        EXPECT_EQ(slot.variables.at("x").real, c.value) << c.text;
    }
}

// A set of three records (a dead one, one with a stored portrait, one with a gallery face and a
// keyword UNKNOWN), then a set with no records. Blanks and line ends are part of the data, because
// the portrait block is later searched for byte by byte in the written text.
const char kCharacters[] =
    "VARIABLES 2\r\n  Seen I 1\r\n  seen I 2\r\nCHARACTERS 2\r\n  Dovra 3\r\n    DEAD\r\n    DEFINE\r\n"
    "      NAME \"Ann Bell\"\r\n      HUMAN 2 3 1\r\n      ATTR 10 11\r\n      SKILLS 1 100 2 200 3 300 4 400\r\n"
    "      LAST_MISSION 5\r\n      CHAR A 6 -7\r\n      RANDSEED 99\r\n      VOICE 4\r\n      PORTRET\r\n"
    "        PAK Faces\r\n        PORT_COMPONENTS\r\n          TYP HAIR\r\n            COMP Long\r\n"
    "            BARVY 00FFAA 3 ABCDEF 2 000000 0 000000 0\r\n            POSUN 1 -1\r\n"
    "            ROZESUN 0 0\r\n          END_OF_TYP\r\n        END_OF_PORT_COMPONENTS\r\n"
    "      END_OF_PORTRET\r\n    END_OF_DEFINE\r\n    DEFINE\r\n      NAME Cid\r\n      GALLERY Heroes 4\r\n"
    "      UNKNOWN\r\n    END_OF_DEFINE\r\n  Dovra 0\r\nEND\r\n";

TEST_F(Store, CharacterRecordsReadWithTheirDefaultsAndThePortraitComesBackUnchanged) {
    TCampaignSlot slot;
    ReadText(kCharacters, slot);
    // Reading a text differs here from StoreCampaignVariable, where the later value replaces the
    // earlier one.
    EXPECT_EQ(slot.variables.at("SEEN").small, 1); // the first of two names is kept
    ASSERT_EQ(slot.characters.count("Harkwell"), 1u);
    EXPECT_EQ(slot.characters.count("Dovra"), 0u);
    const auto& set = slot.characters.at("Harkwell");
    ASSERT_EQ(set.size(), 3u);
    EXPECT_EQ(set[0].defined, 0);
    const tcharacterlist& a = set[1];
    EXPECT_EQ(a.name, "Ann Bell");
    EXPECT_EQ(a.sex, 2);
    EXPECT_EQ(a.class_, 3);
    EXPECT_EQ(a.nation, 1);
    EXPECT_EQ(a.attr[1], 11);
    // SKILLS holds pairs of skill and experience, so its last pair, 4 400, lands at index 3 of
    // both arrays.
    EXPECT_EQ(a.skill[3], 4);
    EXPECT_EQ(a.experience[3], 400);
    EXPECT_EQ(a.letter, 'A');
    EXPECT_EQ(a.value1, 6);
    EXPECT_EQ(a.value2, -7);
    EXPECT_EQ(a.random_seed, 99);
    EXPECT_EQ(a.voice, 4);
    EXPECT_EQ(a.face_kind, 2);
    // The text gives no side, life or creation flag; these three are the defaults of a record that
    // was read.
    EXPECT_EQ(a.side, 1);
    EXPECT_EQ(a.life, 1000);
    EXPECT_EQ(a.creation_flag, 1);
    EXPECT_EQ(set[2].face_kind, 1);
    EXPECT_EQ(set[2].gallery_name, "Heroes");
    EXPECT_EQ(set[2].gallery_number, 4);
    // Written again, the portrait block is the one read.
    const std::string text = TextOf(slot, dir_ / "chars.txt");
    // The block runs from the indented PORTRET up to the first END_OF_DEFINE, so it takes in the
    // blanks before its first line and its last line end.
    const std::string block(std::strstr(kCharacters, "      PORTRET"), std::strstr(kCharacters, "    END_OF_DEFINE"));
    EXPECT_NE(text.find(block), std::string::npos) << text;
    TCampaignSlot again;
    ReadText(text, again);
    // Reading and writing once more changes nothing, so a store does not drift as it passes from
    // save to save.
    EXPECT_EQ(TextOf(again, dir_ / "again.txt"), text);
}

TEST_F(Store, CountsSkipDeadRecordsWhileTheKthRecordCountsThem) {
    ReadText(kCharacters, CampaignSlot(0));
    EXPECT_EQ(CountCampaignCharacters("harkwell", 0), 2);
    EXPECT_EQ(CountCampaignCharacters("nobody", 0), 0);
    const struct {
        int32_t k;
        const char* name; // null: no record
        bool defined;
    } cases[] = {{0, "", false}, {1, "", false}, {2, "Ann Bell", true}, {3, "Cid", true}, {4, nullptr, false}};
    // Records are numbered from 1. Number 0 and a dead record both give a record that is not
    // defined, and null comes only past the end, so a caller has to check both the pointer and
    // defined.
    for (const auto& c : cases) {
        const tcharacterlist* r = GetCampaignCharacter("Harkwell", c.k, 0);
        if (c.name == nullptr) {
            EXPECT_EQ(r, nullptr) << c.k;
        } else {
            ASSERT_NE(r, nullptr) << c.k;
            EXPECT_EQ(r->name, c.name);
            EXPECT_EQ(r->defined != 0, c.defined);
        }
    }
    // The built-ins count as the store does, the dead entries too.
    TSessionCampaignStore seam;
    korv::TStoredCharacter out;
    ASSERT_TRUE(seam.GetCharacter(0, "Harkwell", 1, out));
    EXPECT_FALSE(out.defined);
    ASSERT_TRUE(seam.GetCharacter(0, "Harkwell", 2, out));
    EXPECT_EQ(out.name, "Ann Bell");
    ASSERT_TRUE(seam.GetCharacter(0, "Harkwell", 3, out));
    EXPECT_EQ(out.name, "Cid");
    EXPECT_FALSE(seam.GetCharacter(0, "Harkwell", 4, out));
    EXPECT_TRUE(DeleteCampaignCharacters("HARKWELL", 0));
    EXPECT_FALSE(HasCampaignCharacters("Harkwell", 0));
}

TEST_F(Store, DamagedAndShortTexts) {
    // A text may end anywhere: what was read completely stays.
    const std::string cut[] = {"VARIABLES 3 a I 1 b L 5 I 1", "VARIABLES", "CHARACTERS 1 Set 2 DEFINE NAME x",
                               "VARIABLES 1 s S", "CHARACTERS 2 Set 1 DEAD Other 9 DEAD"};
    for (const std::string& t : cut) {
        TCampaignSlot slot;
        EXPECT_NO_THROW(ReadText(t, slot)) << t;
    }
    TCampaignSlot slot;
    // The list b promises five elements and the text ends after one; a, which was complete before
    // it, is kept.
    ReadText(cut[0], slot);
    EXPECT_EQ(slot.variables.at("a").small, 1);
    std::string deep = "VARIABLES 1 x ";
    // The loop runs once more than the limit, which makes 1001 nested lists where 1000 are
    // allowed. The limit keeps a damaged file from driving the reader ever deeper.
    for (int32_t i = 0; i <= kMaxStoredListDepth; ++i) deep += "L 1 ";
    try {
        TCampaignSlot d;
        ReadText(deep + "I 1 END", d);
        FAIL() << "a list nested too deeply was read";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("nested deeper than 1000"), std::string::npos);
    }
    TCampaignSlot bad;
    // A wrong word where a number belongs is an error, unlike a text that merely ends too soon.
    EXPECT_THROW(ReadText("VARIABLES 1 x I seven END", bad), Error);
    // A reference into a stack frame is not taken from a file.
    TCampaignSlot frame;
    ReadText("VARIABLES 1 x A 3 1 END", frame);
    // The variable itself stays in the slot, but without a value.
    EXPECT_EQ(frame.variables.at("x").kind, vk_none);
}

TEST_F(Store, FilesPackOnlyInsideTheProfilesFolder) {
    tlocalvar v;
    set_var_int(v, 42);
    StoreCampaignVariable("Answer", v, 0);
    const struct {
        const char* path;
        bool packed;
    } cases[] = {{"UserProfiles\\Ann\\Campaigns\\Am\\Am01.txt", true},
                 {"Missions\\Am\\Am01.txt", false},
                 {"UserProfiles\\..\\Outside\\Am01.txt", false}};
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteCampaignFile(c.path, 0, true)) << c.path;
        std::string folder = c.path;
        folder = folder.substr(0, folder.rfind('\\'));
        for (char& ch : folder)
            if (ch == '\\') ch = '/';
        // Resolving the path shows where the file really lands: the third one leaves UserProfiles
        // through "..", ends up in Outside and so must stay plain text.
        const fs::path where = fs::weakly_canonical(dir_ / folder);
        EXPECT_EQ(fs::exists(where / "Am01.kvp"), c.packed) << c.path;
        EXPECT_EQ(fs::exists(where / "Am01.txt"), !c.packed) << c.path;
        EXPECT_FALSE(fs::exists(where / "temp")) << c.path;
        ClearCampaignStore(1);
        // The reader is given the .txt name in every case and has to find the packed .kvp by
        // itself.
        ReadCampaignFile(c.path, 1);
        tlocalvar out;
        ASSERT_TRUE(LoadCampaignVariable("answer", out, 1)) << c.path;
        EXPECT_EQ(out.small, 42);
    }
    // Rewritten at once with a text of the same size, the pak holds the new one.
    set_var_int(v, 43);
    StoreCampaignVariable("Answer", v, 0);
    // 42 and 43 have equally many digits, so the file's size cannot tell the old text from the new
    // one.
    ASSERT_TRUE(WriteCampaignFile(cases[0].path, 0, true));
    ReadCampaignFile(cases[0].path, 1);
    tlocalvar out;
    ASSERT_TRUE(LoadCampaignVariable("answer", out, 1));
    EXPECT_EQ(out.small, 43);
    // A missing file leaves the slot empty.
    ReadCampaignFile("Missions\\Am\\None.txt", 1);
    EXPECT_FALSE(HasCampaignVariable("answer", 1));
}

TEST_F(Store, AFailedWriteLeavesTheOldFile) {
    tlocalvar v;
    set_var_int(v, 1);
    StoreCampaignVariable("Old", v, 0);
    const std::string paths[] = {"Missions\\Am\\Out.txt", "UserProfiles\\Ann\\Am\\Save.txt"};
    for (const std::string& path : paths) ASSERT_TRUE(WriteCampaignFile(path, 0, true));
    // From here on the slot holds New and the files hold Old, so one look at the names tells which
    // version a file has.
    ClearCampaignStore(0);
    StoreCampaignVariable("New", v, 0);
    // Something left in the working folder by an earlier failure stays out of the pak.
    WriteAll(dir_ / "UserProfiles/Ann/Am/temp/Save.txt", "VARIABLES 1 Stale I 1 END");
    // The plain text has no pak step.
    for (const std::string& path : paths)
        for (int32_t step = 1; step <= 3; ++step) {
            // Step 2 is the packing, so only the path inside the profile goes through it.
            if (path == paths[0] && step == 2) continue;
            CampaignWriteFailStep = step;
            std::string why;
            EXPECT_FALSE(WriteCampaignFile(path, 0, true, &why)) << path << " " << step;
            EXPECT_NE(why.find("step " + std::to_string(step)), std::string::npos) << why;
            CampaignWriteFailStep = 0;
            // After each failed step the old file must still be whole and readable under its own
            // name, not merely present.
            ReadCampaignFile(path, 1);
            EXPECT_TRUE(HasCampaignVariable("Old", 1)) << path << " " << step;
            EXPECT_FALSE(HasCampaignVariable("New", 1)) << path << " " << step;
        }
    EXPECT_FALSE(fs::exists(dir_ / "Missions/Am/Out.txt.tmp"));
    EXPECT_FALSE(fs::exists(dir_ / "UserProfiles/Ann/Am/Save.new.KVP"));
    // With nothing failing, the same write goes through in spite of the failures before it.
    ASSERT_TRUE(WriteCampaignFile(paths[1], 0, true));
    ReadCampaignFile(paths[1], 1);
    EXPECT_TRUE(HasCampaignVariable("New", 1));
    EXPECT_FALSE(HasCampaignVariable("Stale", 1));
}

// Hands out a fixed portrait for every human, as the face generator would.
struct TFixedFaces : TCampaignPortraitHooks {
    // Each call makes a new block, which passes to the caller. It carries the human's name, so the
    // portrait can be told from another human's.
    std::unique_ptr<TPortraitBlock> FreezePortrait(const tclovek& h) override {
        auto p = std::make_unique<TPortraitTokens>();
        p->lines.push_back({"PAK", "Faces"});
        p->lines.push_back({"NAZEV", h.name});
        return p;
    }
};

class StoreWorld : public ObjMapWorld {
protected:
    void TearDown() override {
        // The portrait hooks may point at a local object of the test that has just ended, so they
        // are taken out before anything else is torn down.
        SetCampaignPortraitHooks(nullptr);
        korv::SetCampaignStore(nullptr);
        ClearCampaignStore(0);
        ObjMapWorld::TearDown();
    }
    static tclovek* Human(int32_t x, int32_t life) {
        thumancreate p;
        p.placed = 1;
        p.x = x, p.y = 5, p.dir = 3, p.side = 2, p.nation = 1, p.life = 1000;
        p.name = "H" + std::to_string(x);
        tclovek* h = CreateHuman(p);
        // Life is set after the creation with 1000, so a human with life 0 still exists in the
        // world and has a number, as one killed in a mission does.
        h->life = life;
        return h;
    }
};

// The built-ins' store: record k counts the dead entries as the store does,
// a dead entry creates nobody, a living one hands on its letter, voice and
// stored portrait; a human that died is not stored.
TEST_F(StoreWorld, TheBuiltinsStoreCountsDeadEntriesAndKeepsLetterVoiceAndFace) {
    InstallSessionCampaignStore();
    std::vector<tcharacterlist> set(2);
    set[0].defined = 0;
    set[1].name = "Kai";
    set[1].letter = 'K';
    set[1].voice = 7;
    set[1].face_kind = 2;
    TXichtPortret face;
    face.name = "stored face";
    // The store keeps a portrait as a block, so the face is turned into one here and has to come
    // back as a portrait with the same name.
    set[1].portrait = PortraitBlockOf(face);
    PutCampaignCharacters("Crew", std::move(set), 0);
    korv::TCampaignStore& store = korv::CampaignStore();
    EXPECT_EQ(store.CountCharacters(0, "Crew"), 1);
    korv::TStoredCharacter c;
    ASSERT_TRUE(store.GetCharacter(0, "Crew", 1, c));
    EXPECT_FALSE(c.defined);
    ASSERT_TRUE(store.GetCharacter(0, "Crew", 2, c));
    EXPECT_TRUE(c.defined);
    EXPECT_EQ(c.name, "Kai");
    EXPECT_EQ(c.letter, 'K');
    EXPECT_EQ(c.voice, 7);
    ASSERT_NE(c.portrait, nullptr);
    EXPECT_EQ(c.portrait->name, "stored face");
    EXPECT_FALSE(store.GetCharacter(0, "Crew", 3, c));
    // A set saved with a human that has died keeps only the living one, with
    // its own letter and voice.
    tclovek* alive = Human(5, 800);
    tclovek* dead = Human(8, 0);
    alive->speaker = 'A';
    alive->voice = 5;
    // The result is true because the set Crew already exists, and the new set replaces it whole.
    // The dead human leaves no dead entry behind: the living one becomes record 1 and there is no
    // record 2.
    EXPECT_TRUE(store.StoreCharacters(0, "Crew", {StoredCharacterOf(*alive), StoredCharacterOf(*dead)}));
    EXPECT_EQ(store.CountCharacters(0, "Crew"), 1);
    ASSERT_TRUE(store.GetCharacter(0, "Crew", 1, c));
    EXPECT_EQ(c.name, "H5");
    EXPECT_EQ(c.letter, 'A');
    EXPECT_EQ(c.voice, 5);
    EXPECT_FALSE(store.GetCharacter(0, "Crew", 2, c));
}

TEST_F(StoreWorld, OnlyLivingHumansAreStoredAndRandomFacesComeBackFixed) {
    TFixedFaces faces;
    SetCampaignPortraitHooks(&faces);
    tclovek* alive = Human(5, 800);
    tclovek* dead = Human(8, 0);
    tvehiclecreate vc;
    vc.placed = 1, vc.x = 12, vc.y = 5, vc.side = 2, vc.nation = 1, vc.life = 1000;
    tvehicle* car = CreateVehicle(vc);
    ASSERT_NE(car, nullptr);
    // Of the four numbers only the living human is stored: the dead one, the vehicle and 999,
    // which stands for no unit, are passed over without an error. The result is false because
    // there was no set Team yet, not because something was left out.
    EXPECT_FALSE(StoreCampaignCharacters("Team", {alive->number, dead->number, car->number, 999}, 0));
    EXPECT_EQ(CountCampaignCharacters("Team", 0), 1);
    const tcharacterlist* c = GetCampaignCharacter("Team", 1, 0);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->name, "H5");
    EXPECT_EQ(c->side, 2);
    // The human has 800 life left, but the record carries the full 1000, so wounds are not taken
    // into the next mission.
    EXPECT_EQ(c->life, 1000);
    EXPECT_EQ(c->face_kind, 2);
    ASSERT_NE(c->portrait, nullptr);
    // A list with nobody to store still replaces the set. Team then exists with no records, so the
    // test for the set and the count of its characters give different answers.
    EXPECT_TRUE(StoreCampaignCharacters("Team", {dead->number}, 0));
    EXPECT_TRUE(HasCampaignCharacters("Team", 0));
    EXPECT_EQ(CountCampaignCharacters("Team", 0), 0);
    // Through the built-ins' store the human itself is stored.
    InstallSessionCampaignStore();
    // This way takes a copy of the human instead of its number, and the record must get a portrait
    // all the same.
    korv::TStoredCharacter s = StoredCharacterOf(*alive);
    EXPECT_TRUE(korv::CampaignStore().StoreCharacters(0, "Team", {s}));
    ASSERT_NE(GetCampaignCharacter("Team", 1, 0), nullptr);
    EXPECT_NE(GetCampaignCharacter("Team", 1, 0)->portrait, nullptr);
    EXPECT_EQ(korv::CampaignStore().CountCharacters(0, "Team"), 1);
}

} // namespace
} // namespace korv::session
