/*
 * Drives TPak end to end on real files: archives are built from a source folder or assembled byte
 * by byte, then opened, searched, updated, damaged and extracted from. ScratchFolder comes first
 * in a test because it also becomes the game folder, against which a bare archive name such as
 * Data3 is resolved. A source folder with an archive name makes the constructor build or update
 * the archive, an empty source folder opens an existing one, and an empty archive name serves
 * loose files. A found entry stays pinned until UnFindFile, so several tests check that the pin
 * count is back at zero.
 */
#include "core/pak.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <thread>

#include "core/pakpath.h"
#include "core/pakvfs.h"
#include "pak_fixture.h"
#include "platform/error.h"

namespace korv {
namespace {

using test::Bytes;
using test::ScratchFolder;

using test::ErrorText;

// An absent result becomes a visible word, so a failed load shows up as a text mismatch instead of
// dereferencing an empty optional.
std::string Text(const std::optional<std::vector<uint8_t>>& b) {
    return b ? std::string(b->begin(), b->end()) : std::string("(nothing)");
}

// Walks the entry list with an exact, case-sensitive comparison. Unlike FindFile it takes no pin,
// so the result needs no UnFindFile, but it points into the pak and must not outlive it. Null
// means no such name.
const TPakDirEntry* EntryNamed(const TPak& pak, const std::string& name) {
    for (size_t i = 0; i < pak.EntryCount(); ++i)
        if (pak.Entry(i).Name == name) return &pak.Entry(i);
    return nullptr;
}

TEST(Pak, BuildsFromAFolderAndFindsMembersWithoutCase) {
    ScratchFolder dir;
    dir.Write("src/Texts/a.txt", "alpha\r\nline two\r\n");
    dir.Write("src/big.dat", std::string(5000, 'x'));
    dir.Write("src/Sub/Deep/c.bin", "deep");
    {
        // The text after the bar is the archive's path without its extension: this build leaves
        // out.KVP in the scratch folder.
        TPak pak("Test", dir / "src", "|" + dir / "out");
        ASSERT_EQ(pak.EntryCount(), 3u);
        const TPakDirEntry* e = pak.FindFile("TEXTS\\A.TXT");
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->Name, "Texts\\a.txt");
        EXPECT_EQ(e->Method, kMethodZlib);
        EXPECT_EQ(e->Mark, kPakEntryMark);
        // DOS times count in steps of two seconds, so the source's time is converted the same way
        // before comparing.
        EXPECT_EQ(e->Date, DosDateTime(1700000000));
        // The pin taken by FindFile is given back by hand. LoadFileData pins and releases within
        // the call, which is why the count below is zero.
        pak.UnFindFile(e);
        EXPECT_EQ(Text(pak.LoadFileData("sub\\deep\\C.BIN")), "deep");
        EXPECT_EQ(Text(pak.LoadFileData("big.dat")), std::string(5000, 'x'));
        EXPECT_EQ(pak.PinCount(), 0u);
    }
    // Opened again as an archive alone.
    TPak again("Again", "", "|" + dir / "out");
    EXPECT_EQ(Text(again.LoadFileData("texts\\a.txt")), "alpha\r\nline two\r\n");
    std::vector<std::string> lines;
    again.LoadStringList(lines, "Texts\\a.txt");
    // The closing line break does not produce an empty third line.
    EXPECT_EQ(lines, (std::vector<std::string>{"alpha", "line two"}));
    EXPECT_EQ(ErrorText([&] { again.LoadStringList(lines, "none.txt"); }), "I/O error 5");
    const Bytes file = dir.Read("out.KVP");
    // With an empty tag the trailer is 6 + 8 + 0 + 1 = 15 bytes long, so its KVP3 mark starts 15
    // bytes before the end of the file.
    EXPECT_EQ(std::string(file.end() - 6 - 8 - 1, file.end() - 6 - 8 - 1 + 4), "KVP3");
}

TEST(Pak, MissingArchiveAndMissingOrEmptyMembers) {
    ScratchFolder dir;
    // A bare name gets the game folder in front and .KVP behind, and the error shows that full
    // path.
    EXPECT_EQ(ErrorText([&] { TPak p("D3", "", "Data3"); }), "File not found: " + dir / "Data3.KVP");
    dir.Write("src/empty.txt", "");
    TPak pak("P", dir / "src", "Data3");
    // Starts at a value that is not zero, to prove that a failed load clears the size.
    int32_t size = 7;
    EXPECT_FALSE(pak.LoadFile("nothing.txt", size));
    EXPECT_EQ(size, 0);
    // LoadFile treats an empty member like a missing one. AssignText below does open it, as a text
    // that is at its end at once.
    EXPECT_FALSE(pak.LoadFile("empty.txt", size));
    EXPECT_EQ(size, 0);
    TPakTextFile f;
    pak.AssignText(f, "empty.txt");
    std::string line;
    EXPECT_TRUE(f.IsOpen());
    EXPECT_TRUE(f.Eof());
    EXPECT_FALSE(f.ReadLine(line));
}

TEST(Pak, BuilderChoosesTheStorageMethod) {
    struct Case {
        bool noCompress, noScramble;
        uint8_t text, wav;
    } cases[] = {{false, false, kMethodZlib, kMethodWav}, {true, false, kMethodPad, kMethodWav},
                 {true, true, kMethodPlain, kMethodWav}};
    for (const auto& c : cases) {
        ScratchFolder dir;
        dir.Write("src/t.txt", "some text");
        dir.Write("src/s.WAV", test::MakeWav({}, test::ToneSamples(400)));
        dir.Write("src/notwav.wav", "RIFF but not really");
        // The two flags change how the text file is stored, but not the sound: a real WAV gets the
        // WAV method in all three cases.
        TPak pak("M", dir / "src", "|" + dir / "m", c.noCompress, true, c.noScramble);
        EXPECT_EQ(EntryNamed(pak, "t.txt")->Method, c.text);
        EXPECT_EQ(EntryNamed(pak, "s.WAV")->Method, c.wav);
        // It has the extension and the first four letters of a WAV but no valid chunks, so the
        // builder falls back to plain storage whatever the flags say.
        EXPECT_EQ(EntryNamed(pak, "notwav.wav")->Method, kMethodPlain);
        EXPECT_EQ(Text(pak.LoadFileData("t.txt")), "some text");
        // 400 bytes of 16-bit sound shrink to a quarter, 100 bytes of codes, and the single block
        // adds 6 bytes of state.
        EXPECT_EQ(EntryNamed(pak, "s.WAV")->StoredSize, int32_t(kStoredWavHeaderSize + 400 / 4 + 6));
    }
}

TEST(Pak, BuilderSkipsCaretsAndCutsLongNames) {
    ScratchFolder dir;
    dir.Write("src/keep.txt", "k");
    dir.Write("src/x^y.txt", "no");
    // A caret in a folder's name leaves out what lies inside, just as one in a file's own name
    // leaves out that file.
    dir.Write("src/f^/z.txt", "no");
    const std::string longName = std::string(126, 'n') + ".txt";
    dir.Write("src/d/" + longName, "long");
    TPak pak("C", dir / "src", "|" + dir / "c");
    ASSERT_EQ(pak.EntryCount(), 2u);
    // The member name includes its folder: 2 + 130 = 132 characters are cut to 127, which loses
    // the extension and one letter. The member can then be loaded by the cut name alone.
    const std::string cut = ("d\\" + longName).substr(0, 127);
    ASSERT_NE(EntryNamed(pak, cut), nullptr);
    EXPECT_EQ(Text(pak.LoadFileData(cut)), "long");
}

TEST(Pak, UpdateKeepsUnchangedMembersInPlace) {
    ScratchFolder dir;
    dir.Write("src/same.txt", "unchanged");
    dir.Write("src/changed.txt", "old text");
    dir.Write("src/gone.txt", "deleted later");
    int32_t sameOffset = 0, oldDir = 0;
    {
        TPak pak("U", dir / "src", "|" + dir / "u");
        sameOffset = EntryNamed(pak, "same.txt")->Offset;
        // The directory follows the member data, so its offset is also where the next member can
        // be written.
        oldDir = static_cast<int32_t>(pak.DirOffset());
    }
    // Both the length and the time differ from the first build, so the file counts as changed.
    dir.Write("src/changed.txt", "new text, longer", 1700000100);
    std::filesystem::remove(dir / "src/gone.txt");
    TPak pak("U", dir / "src", "|" + dir / "u");
    EXPECT_EQ(pak.EntryCount(), 2u);
    EXPECT_EQ(EntryNamed(pak, "same.txt")->Offset, sameOffset);
    // New data starts where the old directory stood. The members in front of it are not moved, and
    // the directory is written again behind the new data.
    EXPECT_EQ(EntryNamed(pak, "changed.txt")->Offset, oldDir);
    EXPECT_EQ(EntryNamed(pak, "gone.txt"), nullptr);
    EXPECT_EQ(Text(pak.LoadFileData("changed.txt")), "new text, longer");
    EXPECT_EQ(Text(pak.LoadFileData("same.txt")), "unchanged");
}

TEST(Pak, UpdateKeepsTheTagAndOfficialFlag) {
    ScratchFolder dir;
    // The first archive is assembled by hand because its tag and official flag are what the update
    // has to carry over. Its one member has no source file, so it drops out of the directory.
    const Bytes old = test::AssembleArchive({test::ZlibMember("old.txt", "o")}, "Edition2", true);
    dir.Write("t.KVP", old);
    dir.Write("src/new.txt", "n");
    TPak pak("T", dir / "src", "|" + dir / "t");
    EXPECT_EQ(pak.Tag(), "Edition2");
    EXPECT_TRUE(pak.Official());
    EXPECT_EQ(pak.EntryCount(), 1u);
    EXPECT_EQ(Text(pak.LoadFileData("new.txt")), "n");
}

// Runs f with writes beyond limit bytes of any file failing, as on a full disk.
void WithFileSizeLimit(rlim_t limit, const std::function<void()>& f) {
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    // By default SIGXFSZ ends the process. Once it is ignored, the write beyond the limit returns
    // an error that the builder can handle.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit lim = old;
    // The soft limit alone is lowered; lowering the hard one could not be undone by an ordinary
    // user.
    lim.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &lim);
    try {
        f();
    } catch (...) {
        // The limit belongs to the whole process, so it has to be lifted before the exception
        // leaves, or later tests would fail to write their files.
        setrlimit(RLIMIT_FSIZE, &old);
        signal(SIGXFSZ, oldHandler);
        throw;
    }
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
}

// Makes repeatable text of n characters from '!' to 'z', using the top byte of a linear
// congruential generator. No character is likelier than 3 in 256, so packing cannot go much below
// 6.4 bits each: 3000 characters still need about 2400 bytes.
std::string NoiseText(size_t n, uint32_t seed) {
    std::string s(n, ' ');
    for (auto& c : s) {
        seed = seed * 1664525u + 1013904223u;
        c = static_cast<char>('!' + (seed >> 24) % 90);
    }
    return s;
}

TEST(Pak, AWriteThatFailsPartWayLeavesTheOldArchiveIntact) {
    ScratchFolder dir;
    dir.Write("src/a.txt", NoiseText(3000, 1));
    { TPak first("W", dir / "src", "|" + dir / "w"); }
    // Kept in memory so that the archive can be compared byte for byte after the failed update.
    const Bytes before = dir.Read("w.KVP");
    // Three more incompressible files; the second no longer fits.
    dir.Write("src/b.txt", NoiseText(3000, 2));
    dir.Write("src/c.txt", NoiseText(3000, 3));
    dir.Write("src/d.txt", NoiseText(3000, 4));
    std::string text;
    // With 4000 spare bytes, b.txt fits at about 2400 and c.txt does not. ErrorText catches the
    // exception inside the limited call, so the limit is lifted on the normal path.
    WithFileSizeLimit(before.size() + 4000, [&] { text = ErrorText([&] { TPak p("W", dir / "src", "|" + dir / "w"); }); });
    // Searching backwards from position 0 tests for a prefix: the message may go on after the
    // archive's name.
    EXPECT_EQ(text.rfind("Disk full, cannot add " + dir / "src/c.txt" + " to " + dir / "w.KVP", 0), 0u) << text;
    EXPECT_EQ(dir.Read("w.KVP"), before);
    EXPECT_FALSE(std::filesystem::exists(dir / "w.KVP.tmp~"));
    TPak check("W", "", "|" + dir / "w");
    EXPECT_EQ(check.EntryCount(), 1u);
    // A new archive that cannot be finished leaves no file at all.
    WithFileSizeLimit(2000, [&] { text = ErrorText([&] { TPak p("N", dir / "src", "|" + dir / "n"); }); });
    EXPECT_NE(text, "(no error)");
    EXPECT_FALSE(std::filesystem::exists(dir / "n.KVP"));
    EXPECT_FALSE(std::filesystem::exists(dir / "n.KVP.tmp~"));
}

TEST(Pak, DamagedArchivesGiveTheirErrors) {
    ScratchFolder dir;
    const Bytes good = test::AssembleArchive({test::ZlibMember("a.txt", "alpha"), test::ZlibMember("b.txt", "beta")});
    dir.Write("trunc.KVP", Bytes(good.begin(), good.begin() + long(good.size() / 2)));
    EXPECT_EQ(ErrorText([&] { TPak p("T", "", "trunc"); }), "File " + dir / "trunc.KVP" + " has corrupted header.");
    dir.Write("tiny.KVP", Bytes(4, 0)); // what a failed build used to leave
    EXPECT_EQ(ErrorText([&] { TPak p("T", "", "tiny"); }), "File " + dir / "tiny.KVP" + " has corrupted header.");

    // A method-2 member one byte short of its size.
    auto shortMember = test::ZlibMember("short.txt", "abcdef");
    // The directory now promises 7 bytes while the stream holds 6.
    shortMember.size += 1;
    dir.Write("short.KVP", test::AssembleArchive({shortMember}));
    TPak s("S", "", "short");
    EXPECT_EQ(ErrorText([&] { s.LoadFileData("short.txt"); }), "Error decompressing short.txt in " + dir / "short.KVP");
    // The load threw after it had found the member, and its pin must still have been released.
    EXPECT_EQ(s.PinCount(), 0u);

    // Directory version 4 with count 10: one entry.
    std::vector<test::RawMember> ten;
    for (int i = 0; i < 10; ++i) ten.push_back(test::ZlibMember("m" + std::to_string(i), "x"));
    Bytes v4 = test::AssembleArchive(ten);
    // The 20-byte header sits right before the trailer, which is 15 bytes here because the tag is
    // empty. The version is the header's third word, at offset 8.
    const size_t header = v4.size() - (6 + 8 + 1) - 20;
    v4[header + 8] = 4;
    dir.Write("v4.KVP", v4);
    TPak p4("V", "", "v4");
    ASSERT_EQ(p4.EntryCount(), 1u);
    EXPECT_EQ(Text(p4.LoadFileData("m0")), "x");
}

TEST(Pak, LaterDuplicatesWin) {
    ScratchFolder dir;
    dir.Write("d.KVP", test::AssembleArchive({test::ZlibMember("A.txt", "first"), test::ZlibMember("a.TXT", "second"),
                                              test::ZlibMember("b.txt", "b")}));
    TPak pak("D", "", "d");
    // Names are matched without case, so the first two members are the same name to a lookup.
    EXPECT_EQ(Text(pak.LoadFileData("a.txt")), "second");
}

TEST(Pak, FolderPaksServeLooseFilesInsideTheirFolderOnly) {
    ScratchFolder dir;
    dir.Write("mod/Texts/a.txt", "loose");
    dir.Write("secret.txt", "outside");
    TPak pak("F", dir / "mod", "");
    const TPakDirEntry* e = pak.FindFile("texts\\A.TXT");
    ASSERT_NE(e, nullptr);
    // Mark tells the two kinds of entry apart: zero for a loose file, kPakEntryMark for an archive
    // member. The name of a loose entry is its full disk path.
    EXPECT_EQ(e->Mark, 0);
    EXPECT_EQ(e->Name, dir / "mod/Texts/a.txt");
    EXPECT_EQ(e->Size, 5);
    pak.UnFindFile(e);
    EXPECT_EQ(Text(pak.LoadFileData("Texts\\a.txt")), "loose");
    // The names climb out with dots, directly or after a valid folder, or use a drive letter, an
    // absolute path, a network path or a colon.
    for (const std::string& bad : std::vector<std::string>{"..\\secret.txt", "Texts\\..\\..\\secret.txt", "C:\\secret.txt", dir / "secret.txt",
                                  "\\\\host\\secret.txt", "a:b"})
        EXPECT_EQ(pak.FindFile(bad), nullptr) << bad;
    // The program itself may name an absolute file.
    EXPECT_EQ(Text(pak.LoadFileWithInfo(dir / "secret.txt", *std::make_unique<TPakDirEntry>(), true)), "outside");
}

TEST(Pak, AbsoluteNamesNeverGrowTheEntryList) {
    ScratchFolder dir;
    dir.Write("a.KVP", test::AssembleArchive({test::ZlibMember("a.txt", "a")}));
    dir.Write("disk.txt", "on disk");
    TPak pak("A", "", "a");
    EXPECT_EQ(pak.FindFile(dir / "disk.txt"), nullptr);
    for (int i = 0; i < 3; ++i) {
        // Every round finds and releases the same disk file; the entry count afterwards must still
        // be that of the archive.
        const TPakDirEntry* e = pak.FindFile(dir / "disk.txt", true);
        ASSERT_NE(e, nullptr);
        pak.UnFindFile(e);
    }
    EXPECT_EQ(pak.EntryCount(), 1u);
    EXPECT_EQ(pak.PinCount(), 0u);
}

TEST(Pak, OwnerThreadAndPinChecks) {
    ScratchFolder dir;
    dir.Write("a.KVP", test::AssembleArchive({test::ZlibMember("a.txt", "a")}));
    TPak pak("OwnPak", "", "a");
    std::string text;
    // The error is turned into text inside the thread, since an exception leaving a thread
    // function ends the program. The join makes the text readable here.
    std::thread([&] { text = ErrorText([&] { pak.FindFile("a.txt"); }); }).join();
    EXPECT_EQ(text, "Invalid attempt to use OwnPak from different thread. \r\n(File: a.txt)");
    const TPakDirEntry* e = pak.FindFile("a.txt");
    pak.UnFindFile(e);
    // The pin was already given back, so a second release is an error and does not drive the count
    // below zero.
    EXPECT_EQ(ErrorText([&] { pak.UnFindFile(e); }), "TPak.UnFindFile failed. FileName=\"a.txt\"");
    // After binding, the other thread may use it and this one may not.
    std::thread([&] {
        pak.BindToCurrentThread();
        text = Text(pak.LoadFileData("a.txt"));
    }).join();
    EXPECT_EQ(text, "a");
    // Ownership stays with the thread that bound the pak last, even after that thread has ended.
    EXPECT_THROW(pak.FindFile("a.txt"), Error);
}

TEST(Pak, ExtractFileWritesTheMemberWithItsDate) {
    ScratchFolder dir;
    dir.Write("src/save.txt", "saved game");
    TPak pak("E", dir / "src", "|" + dir / "e");
    EXPECT_TRUE(pak.ExtractFile("save.txt", dir / "out.txt"));
    EXPECT_EQ(dir.Read("out.txt"), test::ToBytes("saved game"));
    struct stat st;
    ASSERT_EQ(stat((dir / "out.txt").c_str(), &st), 0);
    // The archive keeps a DOS time, so the extracted file may differ from the source by the
    // rounding; both sides are rounded here.
    EXPECT_EQ(DosDateTime(st.st_mtime), DosDateTime(1700000000));
    EXPECT_FALSE(pak.ExtractFile("missing.txt", dir / "none.txt"));
    // A missing member must not leave an empty target file behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "none.txt"));
    EXPECT_EQ(SafeDiskPath(dir.Path(), "Sub\\x.txt"), dir / "Sub/x.txt");
    EXPECT_EQ(ErrorText([&] { SafeDiskPath(dir.Path(), "..\\x.txt"); }), "Invalid file name: ..\\x.txt");
}

} // namespace
} // namespace korv

namespace korv {
namespace {

TEST(PakSizes, LoadFileGivesTheSizeOfTheBlockThatCameBack) {
    test::ScratchFolder dir;
    dir.Write("src/s.wav", test::MakeWav({}, test::ToneSamples(4096)));
    dir.Write("src/t.txt", "twelve bytes");
    TPak pak("Z", dir / "src", "|" + dir / "z");
    int32_t size = 0;
    auto wav = pak.LoadFile("s.wav", size);
    ASSERT_TRUE(wav);
    EXPECT_EQ(size, int32_t(wav->size()));
    // A sound comes back in its stored form, not as samples: 4096 bytes make two blocks of 512 + 6
    // bytes, 1036 after the header.
    EXPECT_EQ(size, int32_t(kStoredWavHeaderSize + 1036));
    ASSERT_TRUE(pak.LoadFile("t.txt", size));
    EXPECT_EQ(size, 12);
}

} // namespace
} // namespace korv
