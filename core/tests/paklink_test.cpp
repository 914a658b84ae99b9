/*
 * Checks how further archives are linked to an opened root pak and unlinked again. The fixture
 * writes Data1.KVP to a scratch folder; a test adds archives, links them by bare name with
 * AddPakFile and reads members back through the root, so the text that comes back shows which
 * archive answered. Reference counts, link order, members in use, missing archives, the disc cache
 * and thread ownership are covered. The not-found hook and the mount folders are global state, so
 * they are reset around every test.
 */
#include "core/paklink.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "core/log.h"
#include "core/pak.h"
#include "core/paksettings.h"
#include "core/pakvfs.h"
#include "pak_fixture.h"
#include "platform/error.h"

namespace korv {
namespace {

using test::ScratchFolder;

std::string Text(const std::optional<std::vector<uint8_t>>& b) {
    return b ? std::string(b->begin(), b->end()) : std::string("(nothing)");
}

// A line without a carriage return makes find return npos, so substr keeps it whole; "m7.KVP\r" is
// cut to its first 6 characters. A file that cannot be opened gives an empty list.
std::vector<std::string> Lines(const std::string& path) {
    std::vector<std::string> out;
    std::ifstream in(path);
    std::string l;
    while (std::getline(in, l)) out.push_back(l.substr(0, l.find('\r')));
    return out;
}

class PakLink : public ::testing::Test {
protected:
    void SetUp() override {
        dir_.Write("Data1.KVP", test::AssembleArchive({test::ZlibMember("common.txt", "root"),
                                                       test::ZlibMember("only_root.txt", "r")}));
        PakNotFoundHook = nullptr;
        SetPakMountFolders({});
    }
    void TearDown() override {
        // A test's hook captures its locals by reference, so it must be gone before a later test
        // could call it.
        PakNotFoundHook = nullptr;
        SetPakMountFolders({});
    }
    void Archive(const std::string& rel, const std::string& text) {
        // common.txt also exists in Data1 and shows who shadows whom, while the second member is
        // named after the text. Archive("data5.KVP", "five") holds common.txt and five.txt, both
        // reading "five".
        dir_.Write(rel, test::AssembleArchive({test::ZlibMember("common.txt", text), test::ZlibMember(text + ".txt", text)}));
    }
    ScratchFolder dir_;
};

TEST_F(PakLink, CountsReferencesAndShadows) {
    Archive("data5.KVP", "five");
    TPak root("GamePak", "", "Data1");
    EXPECT_TRUE(AddPakFile(root, "data5", false));
    // The name differs only in case, so this raises the existing link's count to 2 and returns
    // false. It then takes two removals to unlink.
    EXPECT_FALSE(AddPakFile(root, "DATA5", false));
    ASSERT_EQ(root.LinkNames().size(), 1u);
    EXPECT_EQ(root.LinkNames()[0].Count, 2);
    EXPECT_EQ(Text(root.LoadFileData("common.txt")), "five");
    EXPECT_EQ(Text(root.LoadFileData("five.txt")), "five");
    EXPECT_EQ(Text(root.LoadFileData("only_root.txt")), "r");
    RemovePakFile(root, "data5");
    EXPECT_EQ(Text(root.LoadFileData("common.txt")), "five");
    RemovePakFile(root, "data5");
    EXPECT_TRUE(root.LinkNames().empty());
    EXPECT_EQ(Text(root.LoadFileData("common.txt")), "root");
    EXPECT_EQ(Text(root.LoadFileData("five.txt")), "(nothing)");
    EXPECT_EQ(root.EntryCount(), 2u);
    RemovePakFile(root, "data5"); // not linked: nothing
}

TEST_F(PakLink, TheLastLinkWinsAndUnlinkingUncoversTheEarlier) {
    Archive("one.KVP", "one");
    Archive("Disk2/two.KVP", "two");
    TPak root("GamePak", "", "Data1");
    AddPakFile(root, "one", false);
    // two.KVP lies in Disk2, yet its bare name must find it.
    AddPakFile(root, "two", false);
    EXPECT_EQ(Text(root.LoadFileData("COMMON.TXT")), "two");
    RemovePakFile(root, "two");
    EXPECT_EQ(Text(root.LoadFileData("common.txt")), "one");
}

TEST_F(PakLink, StreamsMembersThroughTheLinkedPak) {
    Archive("data5.KVP", "five");
    TPak root("GamePak", "", "Data1");
    AddPakFile(root, "data5", false);
    const int32_t h = root.VFS().FileOpen("five.txt", true);
    ASSERT_NE(h, -1);
    EXPECT_EQ(root.VFS().FileSize(h), root.VFS().FindHandle(h)->StoredSize);
    // While it is open the archive cannot go, and nothing changes.
    try {
        RemovePakFile(root, "data5");
        FAIL();
    } catch (const Error& e) {
        // The / operator binds tighter than +, so the full path is built before the message is
        // joined.
        EXPECT_EQ(std::string(e.what()), "Cannot unlink pak file \"" + dir_ / "data5.KVP" +
                                             "\" because one of its files (five.txt) is currently in use");
    }
    ASSERT_EQ(root.LinkNames().size(), 1u);
    EXPECT_EQ(root.LinkNames()[0].Count, 1);
    // Two root members and two linked ones: the shadowed common.txt is counted as well.
    EXPECT_EQ(root.EntryCount(), 4u);
    root.VFS().FileClose(h);
    RemovePakFile(root, "data5");
    EXPECT_EQ(root.EntryCount(), 2u);
}

TEST_F(PakLink, ArchivesFoundNowhere) {
    TPak root("GamePak", "", "Data1");
    int calls = 0;
    PakNotFoundHook = [&](const std::string&) { ++calls; };
    // With true as the last argument a missing archive is no error: the call returns false and
    // does not ask the hook.
    EXPECT_FALSE(AddPakFile(root, "am05", true));
    EXPECT_EQ(calls, 0);
    // The hook is asked until the archive turns up.
    PakNotFoundHook = [&](const std::string& name) {
        ++calls;
        EXPECT_EQ(name, "am05");
        // The first call creates nothing, so the hook is asked again; the second writes the
        // archive and the link succeeds.
        if (calls == 2) Archive("am05.KVP", "m5");
    };
    EXPECT_TRUE(AddPakFile(root, "am05", false));
    EXPECT_EQ(calls, 2);
    PakNotFoundHook = nullptr;
    EXPECT_THROW(AddPakFile(root, "am06", false), Error);
    for (const std::string bad : {"..\\Data1", "C:\\x", "/etc/x", "a:b", "Disk2\\..\\..\\x"})
        EXPECT_THROW(AddPakFile(root, bad, true), Error) << bad;
}

TEST_F(PakLink, DiscArchivesGoThroughTheCache) {
    const std::string disc = dir_ / "disc/";
    dir_.Write("disc/am01.KVP", test::AssembleArchive({test::ZlibMember("x", "x")}));
    SetPakMountFolders({dir_ / "nothing", disc});
    EXPECT_EQ(FindCDDrive(), disc);
    TPak root("GamePak", "", "Data1");
    for (int i = 1; i <= 7; ++i) Archive("disc/m" + std::to_string(i) + ".KVP", "m" + std::to_string(i));
    for (int i = 1; i <= 7; ++i) AddPakFile(root, "m" + std::to_string(i), false);
    EXPECT_EQ(Text(root.LoadFileData("m3.txt")), "m3");
    EXPECT_EQ(root.LinkedPaks()[0]->PakPath(), dir_ / "CDCache/m1.KVP");
    const auto lines = Lines(dir_ / "CDCache/content.txt");
    // The newest comes first and six are kept: linking m7 drops m1, and reading m3 through its
    // link does not move it up. The first link still reports its cache path although that file is
    // gone.
    EXPECT_EQ(lines, (std::vector<std::string>{"m7.KVP", "m6.KVP", "m5.KVP", "m4.KVP", "m3.KVP", "m2.KVP"}));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "CDCache/m1.KVP")); // pushed out by the seventh
    EXPECT_TRUE(std::filesystem::exists(dir_ / "CDCache/m7.KVP"));
    // DATA5 and links that may fail are opened from the disc itself.
    Archive("disc/Data5.KVP", "d5");
    AddPakFile(root, "data5", false);
    EXPECT_EQ(root.LinkedPaks().back()->PakPath(), disc + "Data5.KVP");
    Archive("disc/opt.KVP", "opt");
    AddPakFile(root, "opt", true);
    EXPECT_EQ(root.LinkedPaks().back()->PakPath(), disc + "opt.KVP");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "CDCache/opt.KVP"));
}

TEST_F(PakLink, BindingMovesLinkedPaksToo) {
    Archive("data5.KVP", "five");
    TPak root("SoundPak", "", "Data1");
    AddPakFile(root, "data5", false);
    std::string got;
    std::thread([&] {
        // Binding has to come before the read, and it must carry the linked pak along, since that
        // is where five.txt lives. The result is compared only after the join.
        root.BindToCurrentThread();
        got = Text(root.LoadFileData("five.txt"));
    }).join();
    EXPECT_EQ(got, "five");
    EXPECT_EQ(root.LinkedPaks()[0]->OwnerThread(), root.OwnerThread());
}

} // namespace
} // namespace korv
