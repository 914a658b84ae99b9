/*
 * Checks the handle-based file access of a pak and the name and path helpers around it. A test
 * builds an archive or a folder in a scratch directory, opens a TPak on it and works through its
 * VFS: FileOpen gives a handle, reads and seeks move that handle's position, and FileClose
 * releases it. An open handle pins the pak, so several tests end by checking that the pin count is
 * back to zero. Mask matching, folder listings in narrow and wide names, and the switch to
 * platform file descriptors are covered too.
 */
#include "core/pakvfs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "core/pak.h"
#include "core/pakpath.h"
#include "core/wavfile.h"
#include "pak_fixture.h"
#include "platform/codepage.h"
#include "platform/error.h"
#include "platform/memory_file_system.h"

namespace korv {
namespace {

using test::Bytes;
using test::ScratchFolder;

TEST(PakVFS, HandlesCountUpFromAMillionAndAreNeverReused) {
    ScratchFolder dir;
    dir.Write("a.KVP", test::AssembleArchive({{"plain.bin", kMethodPlain, test::ToBytes("0123456789"), 10}}));
    TPak pak("V", "", "a");
    TPakVFS& vfs = pak.VFS();
    const int32_t h1 = vfs.FileOpen("plain.bin", false);
    // A new VFS starts at 1000000. Closing this handle does not free its number, so the next open
    // gives 1000001 and a stale handle cannot reach another file.
    EXPECT_EQ(h1, 1000000);
    vfs.FileClose(h1);
    const int32_t h2 = vfs.FileOpen("PLAIN.BIN", false);
    EXPECT_EQ(h2, 1000001);
    EXPECT_EQ(vfs.FileOpen("missing", false), -1);
    vfs.FileClose(h2);
    EXPECT_EQ(pak.PinCount(), 0u);
}

TEST(PakVFS, StreamsAndSeeksInsideTheMember) {
    ScratchFolder dir;
    // The streamed member sits between two others, so a wrong start offset or a read past its end
    // would show a neighbour's bytes.
    dir.Write("a.KVP", test::AssembleArchive({{"first", kMethodPlain, test::ToBytes("AAAA"), 4},
                                              {"plain.bin", kMethodPlain, test::ToBytes("0123456789"), 10},
                                              test::ZlibMember("z.txt", std::string(300, 'z'))}));
    TPak pak("V", "", "a");
    TPakVFS& vfs = pak.VFS();
    const int32_t h = vfs.FileOpen("plain.bin", false);
    char buf[32] = {};
    EXPECT_EQ(vfs.FileRead(h, buf, 4), 4);
    EXPECT_EQ(std::string(buf, 4), "0123");
    // The position is 4 after the first read, so 10 - 4 = 6 bytes are left of the 100 asked for.
    EXPECT_EQ(vfs.FileRead(h, buf, 100), 6); // never past the member
    EXPECT_EQ(std::string(buf, 6), "456789");
    EXPECT_EQ(vfs.FileSeek(h, 0, 2), 10);
    EXPECT_EQ(vfs.FileRead(h, buf, 5), 0);
    EXPECT_EQ(vfs.FileSeek(h, 0, 5), -1);
    // Seeks are kept inside the member.
    EXPECT_EQ(vfs.FileSeek(h, -100, 1), 0);
    // Origins 0, 1 and 2 count from the start, the current position and the end. From position 10,
    // a step of -100 would give -90 and was held at 0; here 100 is held at the length 10, and next
    // -3 from the end gives 7.
    EXPECT_EQ(vfs.FileSeek(h, 100, 0), 10);
    EXPECT_EQ(vfs.FileSeek(h, -3, 2), 7);
    EXPECT_EQ(vfs.FileRead(h, buf, 3), 3);
    EXPECT_EQ(std::string(buf, 3), "789");
    EXPECT_EQ(vfs.FileRead(h, buf, 0), 0);
    vfs.FileClose(h);
    // Closed or unknown handles.
    EXPECT_EQ(vfs.FileRead(h, buf, 3), 0);
    EXPECT_EQ(vfs.FileSeek(h, 0, 0), -1);
    EXPECT_EQ(vfs.FileSize(h), -1);
    vfs.FileClose(h);
}

TEST(PakVFS, CompressedMembersNeedTheStoredFormFlag) {
    ScratchFolder dir;
    auto z = test::ZlibMember("z.txt", std::string(300, 'z'));
    // With the stored-form flag FileSize reports the packed length, not the 300 bytes of text, so
    // the expected value is taken from the fixture's member.
    const int32_t stored = static_cast<int32_t>(z.stored.size());
    dir.Write("a.KVP", test::AssembleArchive({z}));
    TPak pak("V", "", "a");
    try {
        pak.VFS().FileOpen("z.txt", false);
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "VFS.FileOpen not supported on compressed/crypted files (z.txt)");
    }
    // The refused open must not leave a pin behind, because the caller got no handle with which to
    // release it.
    EXPECT_EQ(pak.PinCount(), 0u);
    const int32_t h = pak.VFS().FileOpen("z.txt", true);
    EXPECT_EQ(pak.VFS().FileSize(h), stored);
    pak.VFS().FileClose(h);
    EXPECT_TRUE(pak.VFS().FileExists("Z.TXT"));
    EXPECT_FALSE(pak.VFS().FileExists("y.txt"));
    EXPECT_EQ(pak.VFS().FileAge("z.txt"), 0x5A210000);
    EXPECT_EQ(pak.VFS().FileAge("y.txt"), -1);
    EXPECT_EQ(pak.PinCount(), 0u);
}

TEST(PakVFS, LooseFilesStreamFromDisk) {
    ScratchFolder dir;
    dir.Write("f/a.txt", "loose bytes");
    TPak pak("F", dir / "f", "");
    const int32_t h = pak.VFS().FileOpen("A.TXT", false);
    ASSERT_NE(h, -1);
    char buf[16];
    // The file has 11 bytes; from offset 6 only 5 are left, so the read of 16 below returns 5.
    EXPECT_EQ(pak.VFS().FileSeek(h, 6, 0), 6);
    EXPECT_EQ(pak.VFS().FileRead(h, buf, 16), 5);
    EXPECT_EQ(std::string(buf, 5), "bytes");
    EXPECT_EQ(pak.VFS().FileSize(h), 11);
    pak.VFS().FileClose(h);
    EXPECT_EQ(pak.PinCount(), 0u);
}

// A folder pak reaches its loose files through its file system: the same
// file on the host and in memory reads, seeks and dates alike (seeks as a
// file descriptor's: past the end allowed, before the start refused).
TEST(PakVFS, LooseFilesReadAlikeOnTheHostAndInMemory) {
    ScratchFolder dir;
    dir.Write("f/a.txt", "loose bytes", 1700000000);
    platform::TMemoryFileSystem memory;
    // The memory file is given no time of its own, so the clock is set to the time stamped on the
    // host file; otherwise the FileAge check could not hold for both.
    memory.SetClock(1700000000);
    memory.SetFile("/mem/f/a.txt", reinterpret_cast<const uint8_t*>("loose bytes"), 11);
    TPak host("H", dir / "f", "");
    TPak inMemory("M", "/mem/f", "", false, false, false, memory);
    for (TPak* pak : {&host, &inMemory}) {
        SCOPED_TRACE(pak == &host ? "host" : "memory");
        TPakVFS& vfs = pak->VFS();
        EXPECT_FALSE(vfs.FileExists("b.txt"));
        EXPECT_EQ(vfs.FileAge("a.txt"), DosDateTime(1700000000));
        const int32_t h = vfs.FileOpen("a.txt", false);
        ASSERT_NE(h, -1);
        char buf[16];
        EXPECT_EQ(vfs.FileRead(h, buf, 5), 5);
        EXPECT_EQ(std::string(buf, 5), "loose");
        // From position 5, a step of -6 would land before the start, so it fails and the position
        // stays 5, as the next line shows. Seeking to 20 in an 11-byte file succeeds but reads
        // nothing, and -5 from the end gives 6. Archive members differ: their seeks are clamped
        // instead.
        EXPECT_EQ(vfs.FileSeek(h, -6, 1), -1);
        EXPECT_EQ(vfs.FileSeek(h, 0, 1), 5);
        EXPECT_EQ(vfs.FileSeek(h, 20, 0), 20);
        EXPECT_EQ(vfs.FileRead(h, buf, 4), 0);
        EXPECT_EQ(vfs.FileSeek(h, -5, 2), 6);
        EXPECT_EQ(vfs.FileRead(h, buf, 16), 5);
        EXPECT_EQ(std::string(buf, 5), "bytes");
        EXPECT_EQ(vfs.FileSeek(h, 0, 1), 11);
        EXPECT_EQ(vfs.FileSize(h), 11);
        vfs.FileClose(h);
        int32_t size = 0;
        const auto whole = pak->LoadFile("a.txt", size);
        ASSERT_TRUE(whole);
        EXPECT_EQ(std::string(whole->begin(), whole->end()), "loose bytes");
        EXPECT_EQ(pak->PinCount(), 0u);
    }
}

TEST(PakVFS, Masks) {
    struct Case {
        const char* mask;
        const char* name;
        bool match;
    } cases[] = {
        {"*.txt;*.wri", "A.TXT", true},   {"*.txt;*.wri", "b.wri", true},  {"*.txt;*.wri", "c.txtx", false},
        {"*.*", "NODOT", true},           {"*.WAV", "A.WAV", true},        {"*.WAV", "X.WAV.WAV", false},
        {"a?c.*", "ABC", true}, {"a?c", "ABC", false},            {"a?c", "ABCD", false},          {"a*", "A", true},
        {"", "A", false},                 {"*b*d*", "ABCD", true},          {"map*.txt", "MAP01.TXT", true},
        {"x;;y", "Q", false},
    };
    for (const auto& c : cases) {
        TMaska m;
        m.SetMasks(c.mask);
        EXPECT_EQ(m.Matches(c.name), c.match) << c.mask << " " << c.name;
    }
    EXPECT_EQ(MatchMask("ABC", ""), -1);
}

TEST(PakVFS, ListsAFolderOfThePak) {
    ScratchFolder dir;
    dir.Write("a.KVP", test::AssembleArchive({test::ZlibMember("Texts\\a.txt", "aaa"),
                                              test::ZlibMember("Texts\\Sub\\b.txt", "b"),
                                              test::ZlibMember("Texts\\c.wri", "c"),
                                              test::ZlibMember("Other\\d.txt", "d")}));
    TPak pak("L", "", "a");
    TFileList list;
    pak.FindFiles("Texts", "*.txt", "*", list);
    // The second argument filters files and the third filters folders. Sub is not an entry of the
    // archive: it is derived from the path Texts\Sub\b.txt, which is why its size and time are 0.
    // c.wri fails the file mask and d.txt lies in another folder.
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_EQ(list.GetItem(0).Name, "a.txt");
    EXPECT_GT(list.GetItem(0).Size, 0);
    EXPECT_EQ(list.GetItem(1).Name, "Sub");
    EXPECT_EQ(list.GetItem(1).Size, 0);
    EXPECT_EQ(list.GetItem(1).Time, 0);
    // Listing again into the same list adds nothing; only-names beats except-names.
    pak.FindFiles("texts\\", "*.*", "", list);
    // a.txt was already in the list, c.wri is new, and the empty folder mask lets no folder
    // through: 2 + 1 = 3.
    EXPECT_EQ(list.Count(), 3u);
    TFileList only;
    const std::vector<std::string> names{"C.WRI"}, except{"c.wri"};
    // c.wri is on both lists and is still returned. Sub passes the folder mask but is left out, so
    // the list of wanted names applies to folders as well.
    pak.FindFiles("Texts", "*.*", "*", only, &names, &except);
    ASSERT_EQ(only.Count(), 1u);
    EXPECT_EQ(only.GetItem(0).Name, "c.wri");
    TFileList skip;
    pak.FindFiles("Texts", "*.*", "", skip, nullptr, &except);
    EXPECT_EQ(skip.Count(), 1u);
}

TEST(PakVFS, ListsADiskFolderForAFolderPak) {
    ScratchFolder dir;
    dir.Write("m/Texts/a.txt", "a");
    dir.Write("m/Texts/b.bin", "b");
    dir.Write("m/Texts/Sub/c.txt", "c");
    TPak pak("F", dir / "m", "");
    TFileList list;
    pak.FindFiles("Texts", "*.txt", "*", list);
    ASSERT_EQ(list.Count(), 2u);
    // On disk the folder comes first, whereas the archive listing above returned a.txt before Sub.
    EXPECT_EQ(list.GetItem(0).Name, "Sub");
    EXPECT_EQ(list.GetItem(1).Name, "a.txt");
    EXPECT_EQ(list.GetItem(1).Size, 1);
}

TEST(PakVFS, PassThroughWorksOnPlatformFiles) {
    ScratchFolder dir;
    const test::Bytes pcm = test::ToneSamples(400);
    test::WavSpec spec;
    spec.cues = {10};
    dir.Write("s.wav", test::MakeWav(spec, pcm));
    dir.Write("a.KVP", test::AssembleArchive({{"plain.bin", kMethodPlain, test::ToBytes("0123456789"), 10}}));
    TPak pak("V", "", "a");
    TPakVFS& vfs = pak.VFS();
    const int32_t member = vfs.FileOpen("plain.bin", false);
    const int fd = ::open((dir / "s.wav").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    vfs.PassThrough = true;
    // 56 bytes lead up to the samples; behind them comes the cue chunk with an 8-byte header, a
    // 4-byte count and 24 bytes for its one cue point.
    EXPECT_EQ(vfs.FileSize(fd), int32_t(56 + pcm.size() + 8 + 4 + 24));
    EXPECT_EQ(vfs.FileSeek(fd, 0, 5), -1);
    // The cue-point reader on the source file, just after the "data" header.
    EXPECT_EQ(vfs.FileSeek(fd, 56, 0), 56);
    TStoredWavHeader h;
    h.DataSize = static_cast<uint32_t>(pcm.size());
    h.SamplesPerSec = 22050;
    h.BytesPerSec = 44100;
    ReadWavCuePoints(pak, fd, h);
    // 44100 bytes at 22050 samples per second make 2 bytes per sample, so cue 10 becomes byte 20.
    // With no second cue the loop runs to the end of the data. The reader must also put the
    // position back to 56, where playback data starts.
    EXPECT_EQ(h.LoopStart, 20);
    EXPECT_EQ(h.LoopEnd, int32_t(pcm.size()));
    EXPECT_EQ(vfs.FileSeek(fd, 0, 1), 56);
    char buf[4];
    EXPECT_EQ(vfs.FileRead(fd, buf, 4), 4);
    EXPECT_EQ(std::memcmp(buf, pcm.data(), 4), 0);
    // Pak handles mean nothing meanwhile, and mean their member again after.
    EXPECT_EQ(vfs.FileSize(member), -1);
    vfs.PassThrough = false;
    // The descriptor is no pak handle, so with the switch off it reads nothing. The member's own
    // position was not touched meanwhile: its first read below still starts at "0123".
    EXPECT_EQ(vfs.FileRead(fd, buf, 4), 0);
    EXPECT_EQ(vfs.FileSize(member), 10);
    EXPECT_EQ(vfs.FileRead(member, buf, 4), 4);
    EXPECT_EQ(std::string(buf, 4), "0123");
    vfs.FileClose(member);
    ::close(fd);
}

TEST(PakVFS, ListsADiskFolderWithWideNames) {
    ScratchFolder dir;
    // The literal is split because a hex escape takes in every hex digit that follows, and the b
    // of "bung" is one.
    dir.Write("w/\xC3\x9C" "bung.txt", "12345");  // U+00DC, in Windows-1252
    dir.Write("w/\xC4\x8D" "aj.txt", "123");      // U+010D, not in Windows-1252
    dir.Write("w/.hidden.txt", "1");
    dir.Write("w/b.bin", "1");
    dir.Write("w/Sub/x.txt", "1");
    dir.Write("w/Sub.txt/y", "1"); // a folder that matches the file mask
    TFileListW all;
    FindFilesW(platform::Cp1252ToUtf16(dir.Path()) + u"w", u"*.txt", u"S*", all);
    std::vector<std::u16string> names;
    for (const auto& i : all.Items()) names.push_back(i.Name);
    // Folders come before files, and within each group names are in code unit order: the dot, then
    // U+00DC, then U+010D. Sub.txt is a folder, so it is listed once, through the folder mask S*,
    // and not as a file.
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Sub", u"Sub.txt", u".hidden.txt", u"\u00DCbung.txt",
                                                   u"\u010Daj.txt"}));
    EXPECT_EQ(all.GetItem(0).Size, 0);
    EXPECT_EQ(all.GetItem(3).Size, 5);
    EXPECT_EQ(all.GetItem(3).Time, DosDateTime(1700000000));
    // The name lists see the names in Windows-1252, compared in lower case.
    const std::vector<std::string> except = {"\xFC" "BUNG.TXT", "?aj.txt", "sub"};
    TFileListW some;
    // The lists fold case beyond ASCII: 0xFC is the lower-case form of the capital U+00DC on disk.
    // U+010D has no Windows-1252 form and is matched as a question mark. With "sub" also excluded,
    // the folder Sub.txt and .hidden.txt remain. The trailing backslash on the path makes no
    // difference.
    FindFilesW(platform::Cp1252ToUtf16(dir.Path()) + u"w\\", u"*.txt", u"*", some, nullptr, &except);
    ASSERT_EQ(some.Count(), 2u);
    EXPECT_EQ(some.GetItem(0).Name, u"Sub.txt");
    EXPECT_EQ(some.GetItem(1).Name, u".hidden.txt");
    TFileListW none;
    FindFilesW(platform::Cp1252ToUtf16(dir.Path()) + u"missing", u"*", u"*", none);
    EXPECT_EQ(none.Count(), 0u);
}

TEST(PakPath, ForceDirectoriesAndNames) {
    ScratchFolder dir;
    std::filesystem::create_directories(dir / "one");
    // "one" already exists, so only the two missing levels are created. Backslashes separate
    // folders here too.
    EXPECT_TRUE(ForceDirectories(dir / "one\\two\\three\\"));
    EXPECT_TRUE(DirectoryExists(dir / "one/two/three"));
    EXPECT_THROW(ForceDirectories(""), Error);
    EXPECT_EQ(AddTrailingBackslash(""), "\\");
    EXPECT_EQ(AddTrailingBackslash("a\\"), "a\\");
    EXPECT_TRUE(IsAbsolutePath("C:\\x"));
    EXPECT_TRUE(IsAbsolutePath("\\\\srv\\x"));
    EXPECT_FALSE(IsAbsolutePath("Texts\\x"));
    EXPECT_TRUE(HasPrefixText("texts\\", "TEXTS\\a"));
    // Names on disk are found without regard to case.
    dir.Write("Data/Sub/File.TXT", "x");
    // Each part that exists takes its spelling from disk. In the next case "data" becomes "Data",
    // but "new" does not exist, so it and everything after it stay as given.
    EXPECT_EQ(DiskPath(dir / "data\\SUB\\file.txt"), dir / "Data/Sub/File.TXT");
    EXPECT_EQ(DiskPath(dir / "data\\new\\file.txt"), dir / "Data/new/file.txt");
}

} // namespace
} // namespace korv
