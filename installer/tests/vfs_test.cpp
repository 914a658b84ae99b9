// The VFS archive, its hash file and the vfsupdate body, on archives made in
// the test and damaged copies of them.
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "installer/archiveupdater.h"
#include "installer/archives/md5.h"
#include "installer/archives/setuparchives.h"
#include "installer/archives/vfsfile.h"
#include "installer/archives/vfshashfile.h"
#include "installer/archives/vfstree.h"
#include "installer/archives/vfsupdate.h"
#include "installer/setupthread.h"
#include "installer/tests/setup_fixture.h"

namespace korv::setup::testing {
namespace {

namespace fs = std::filesystem;

// Stores the low byte first: Put32(s, 4, 512) writes 00 02 00 00 at offsets 4 to 7. The string
// must already reach at + 4, since nothing is appended.
void Put32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = char((v >> (8 * i)) & 255);
}
// Reads back what Put32 wrote by starting at the highest byte and shifting it up as the lower ones
// follow.
uint32_t Get32(const std::string& s, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | uint8_t(s[at + i]);
    return v;
}

// An empty archive: every block free, every root slot empty.
std::string EmptyArchive(uint32_t blockSize, uint32_t blocks, uint32_t roots) {
    // A 48-byte header, 256 bytes of text whose length is stored at offset 44, and 4 more bytes
    // put the block table at offset 308. The damage cases below repeat this sum and must change
    // with it.
    const size_t table = 48 + 256 + 4;
    // Each block has 8 bytes in the table and each root slot takes 88. With 512-byte blocks, 600
    // blocks and 8 roots that is 308 + 4800 + 704 + 307200 = 313012 bytes; the zero fill is what
    // makes the blocks free and the slots empty.
    std::string s(table + 8 * blocks + 88 * roots + size_t(blockSize) * blocks, '\0');
    Put32(s, 0, 0x31534656);
    Put32(s, 4, blockSize);
    Put32(s, 8, blocks);
    Put32(s, 12, roots);
    Put32(s, 16, 7);
    Put32(s, 44, 256);
    s.replace(48, 9, "test text");
    return s;
}

std::string Hex(const std::array<uint8_t, 16>& d) {
    static const char* x = "0123456789abcdef";
    std::string s;
    for (uint8_t b : d) s += {x[b >> 4], x[b & 15]};
    return s;
}

std::string Text(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// Bytes that do not compress.
std::string Noise(size_t n, uint32_t seed) {
    // The top byte of a linear congruential generator is taken at each step, so one seed gives the
    // same bytes on every run and two seeds give different contents.
    std::string s(n, '\0');
    for (char& c : s) c = char((seed = seed * 1103515245u + 12345u) >> 24);
    return s;
}

// Gives each test a new archive of 600 blocks of 512 bytes with 8 root slots, small enough for a
// test to fill it completely.
class VfsTest : public SetupTest {
protected:
    void SetUp() override {
        SetupTest::SetUp();
        archive_ = temp_ / "inst/game.vfs";
        WriteBytes(archive_, EmptyArchive(512, 600, 8));
    }
    void TearDown() override {
        // VFSUpdateRun can leave a shared archive open; dropping it here keeps it from reaching
        // into the next test.
        DropVFSArchive();
        SetupTest::TearDown();
    }
    // Adds files and flushes.
    void Add(const std::vector<std::pair<std::string, std::string>>& files) {
        TVFSFile f;
        f.Open(archive_, true);
        for (const auto& [path, content] : files)
            f.Tree().AddFile(path, content.empty() ? nullptr : reinterpret_cast<const uint8_t*>(content.data()),
                             content.size());
        f.Flush();
    }
    // The content of a file as a reader of the archive sees it.
    static std::string Content(TVFSFile& f, int32_t node) {
        // Nodes are addressed by index, and a negative index means "not found", so callers must
        // pass a node that exists. Uncompressed data is returned as stored.
        const TVFSRecord& r = f.Tree().Nodes()[size_t(node)].Record;
        const std::vector<uint8_t> stored = f.ReadFileData(r);
        if (!(r.Attributes & kVFSCompressed)) return Text(stored);
        std::string out;
        // Compressed data is a row of chunks, each a 4-byte length, low byte first, followed by
        // that many bytes of zlib data. A chunk of 300 packed bytes therefore moves the position
        // on by 304, and each one unpacks to at most kVFSChunkSize bytes.
        for (size_t at = 0; at + 4 <= stored.size();) {
            uint32_t n = 0;
            for (int i = 3; i >= 0; --i) n = n << 8 | stored[at + i];
            std::vector<uint8_t> chunk(kVFSChunkSize);
            uLongf len = static_cast<uLongf>(chunk.size());
            EXPECT_EQ(uncompress(chunk.data(), &len, stored.data() + at + 4, n), Z_OK);
            out.append(chunk.begin(), chunk.begin() + long(len));
            at += 4 + n;
        }
        return out;
    }
    // Turns an exception into its text so that cases can search it. A call that does not throw
    // yields "(none)", which contains none of the expected messages and so fails the check.
    static std::string Error(const std::function<void()>& f) {
        try {
            f();
        } catch (const korv::Error& e) {
            return e.what();
        }
        return "(none)";
    }

    std::string archive_;
};

TEST(Md5, KnownDigests) {
    struct Case {
        std::string in, hex;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {std::string(1000, 'a'), "cabe45dcc9ae5b66ba86600cca6b8ba8"},
    };
    for (const Case& c : cases) {
        // Fed in uneven pieces.
        TMd5 md5;
        // 61 does not divide MD5's 64-byte block, so the digest has to carry partial blocks
        // between calls: 1000 bytes arrive as 16 pieces of 61 and one of 24. For the empty input
        // Update is not called at all.
        for (size_t at = 0; at < c.in.size(); at += 61)
            md5.Update(reinterpret_cast<const uint8_t*>(c.in.data()) + at, std::min<size_t>(61, c.in.size() - at));
        EXPECT_EQ(Hex(md5.Final()), c.hex);
    }
}

TEST(VfsHash, PathHashAndHashFileReader) {
    EXPECT_EQ(VFSPathHash("Data\\Maps\\a.txt"), 2701629917u); // of "Data\Maps/a.txt"
    // Two different names with one hash; the archive test below adds both to get a collision in
    // the hash file.
    EXPECT_EQ(VFSPathHash("yoaqqfovsq.txt"), VFSPathHash("qrqfsdales.txt"));
    EXPECT_EQ(VFSHashFileName("/x/game.vfs"), "/x/game.ht");
    std::vector<TVFSHashEntry> e(2);
    e[0].Hash = 5;
    e[1].Hash = 9;
    std::vector<uint8_t> bytes = MakeVFSHashFile(e);
    std::vector<TVFSHashEntry> out;
    EXPECT_TRUE(ParseVFSHashFile(bytes, out));
    EXPECT_EQ(out.size(), 2u);
    bytes.pop_back();
    EXPECT_FALSE(ParseVFSHashFile(bytes, out)); // count and size disagree
    // The entries now run 9, 5, while the reader requires rising hashes.
    std::swap(e[0], e[1]);
    EXPECT_FALSE(ParseVFSHashFile(MakeVFSHashFile(e), out)); // out of order
}

TEST_F(VfsTest, AddedFilesReadBackWithTheirRecordsDigestAndHashFile) {
    std::string text;
    for (int i = 0; text.size() < 100000; ++i) text += "line " + std::to_string(i) + "\n";
    text.resize(100000);
    const std::string noise = Noise(3000, 1);
    // The names differ in the case of their folders on purpose: lookups ignore case, so both text
    // files must land in one Maps folder.
    Add({{"Data\\Maps\\a.txt", "first"},
         {"data\\MAPS\\b.txt", "into the same folder"},
         {"Data\\README", "no dot: at the root"},
         {"Data\\big.txt", text},
         {"Data\\noise.bin", noise},
         {"empty.txt", ""},
         {"yoaqqfovsq.txt", "one"},
         {"qrqfsdales.txt", "two"}});

    TVFSFile f;
    f.Open(archive_, true);
    TVFSTree& t = f.Tree();
    const int32_t maps = t.FindPath("DATA\\maps");
    ASSERT_GE(maps, 0);
    // A folder's stored size is the size of its records, here one for each of the two files.
    EXPECT_EQ(t.Nodes()[size_t(maps)].Record.StoredSize, 2 * kVFSRecordSize);
    EXPECT_EQ(Content(f, t.FindPath("Data\\Maps\\b.txt")), "into the same folder");
    // A name without a dot loses its folder when added, so README is found at the root and not
    // under Data.
    EXPECT_GE(t.FindPath("README"), 0);
    EXPECT_LT(t.FindPath("Data\\README"), 0);
    const int32_t big = t.FindPath("data\\big.txt");
    EXPECT_EQ(t.Nodes()[size_t(big)].Record.Attributes, 9u);
    EXPECT_EQ(t.Nodes()[size_t(big)].Record.UnpackedSize, 100000u);
    EXPECT_EQ(Content(f, big), text);
    const int32_t noisy = t.FindPath("data\\noise.bin");
    EXPECT_EQ(t.Nodes()[size_t(noisy)].Record.Attributes, 1u); // compression did not pay
    EXPECT_EQ(Content(f, noisy), noise);
    const TVFSRecord& empty = t.Nodes()[size_t(t.FindPath("empty.txt"))].Record;
    EXPECT_EQ(empty.StoredSize, 0u);
    // Block numbers start at 1, so block n is entry n - 1, and a Next of 0 marks a free block.
    // Even an empty file must hold a block that is not free.
    EXPECT_NE(f.Blocks()[empty.FirstBlock - 1].Next, 0); // owns one block
    f.Close();

    const std::string bytes = ReadBytes(archive_);
    // The digest sits in bytes 28 to 43 and covers everything from offset 44 to the end, so the
    // header fields before it are not part of it.
    EXPECT_EQ(Hex(Md5Of(reinterpret_cast<const uint8_t*>(bytes.data()) + 44, bytes.size() - 44)),
              Hex([&] {
                  std::array<uint8_t, 16> d;
                  std::memcpy(d.data(), bytes.data() + 28, 16);
                  return d;
              }()));
    EXPECT_EQ(Get32(bytes, 16), 7u); // kept as read
    EXPECT_EQ(bytes.substr(48, 9), "test text");
    std::vector<TVFSHashEntry> hash;
    const std::string ht = ReadBytes(temp_ / "inst/game.ht");
    ASSERT_TRUE(ParseVFSHashFile(std::vector<uint8_t>(ht.begin(), ht.end()), hash));
    EXPECT_EQ(hash.size(), 7u); // eight files, two of one hash
    // The two colliding names share one entry, marked as not valid because its hash cannot tell
    // which file is meant.
    for (const TVFSHashEntry& e : hash)
        EXPECT_EQ(e.Valid, e.Hash == VFSPathHash("qrqfsdales.txt") ? 0 : 1);
}

TEST_F(VfsTest, ReplacingAFileFreesItsOldBlocks) {
    Add({{"Data\\a.bin", Noise(2000, 3)}});
    TVFSFile f;
    f.Open(archive_, true);
    const uint32_t before = f.FreeBlocks();
    const std::string other = Noise(2000, 4);
    // The name differs from the stored one in case alone, so this replaces the file instead of
    // adding a second.
    f.Tree().AddFile("DATA\\A.BIN", reinterpret_cast<const uint8_t*>(other.data()), other.size());
    EXPECT_EQ(f.FreeBlocks(), before); // folder rewritten in place, file blocks reused
    EXPECT_EQ(Content(f, f.Tree().FindPath("data\\a.bin")), other);
    f.Flush();
}

TEST_F(VfsTest, AFullOrDamagedArchiveIsAClearErrorAndStaysAsItWas) {
    Add({{"Data\\a.txt", "a"}, {"Data\\b.txt", "b"}});
    const std::string good = ReadBytes(archive_);
    // table + 4 is the Next field of block 1; roots + 76 and roots + 80 are the first block and
    // the size of the first root record. The bad values follow from that: 601 passes the 600
    // blocks, 1 makes block 1 follow itself, and 100 is no multiple of the 88 bytes of a record.
    const size_t table = 48 + 256 + 4, roots = table + 8 * 600;
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        const char* error;
    } cases[] = {
        {"no blocks", [](std::string& b) { Put32(b, 8, 0); }, "block count 0"},
        {"too many root slots", [](std::string& b) { Put32(b, 12, 300); }, "root count 300"},
        {"block size 0", [](std::string& b) { Put32(b, 4, 0); }, "block size 0"},
        {"cut short", [](std::string& b) { b.resize(b.size() - 1); }, "shorter"},
        {"next out of range", [&](std::string& b) { Put32(b, table + 4, 601); }, "points to block 601"},
        {"a loop", [&](std::string& b) { Put32(b, table + 4, 1); }, "twice or shares it"},
        {"root into a free block", [&](std::string& b) { Put32(b, roots + 76, 599); }, "free block 599"},
        {"folder size not whole records", [&](std::string& b) { Put32(b, roots + 80, 100); }, "is damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = good;
        c.damage(bytes);
        WriteBytes(archive_, bytes);
        TVFSFile f;
        // The open is repeated for the message just when the expectation fails.
        EXPECT_NE(Error([&] { f.Open(archive_, true); }).find(c.error), std::string::npos)
            << Error([&] { f.Open(archive_, true); });
        // A refused archive must keep its bytes and leave no ".update" file beside it.
        EXPECT_EQ(ReadBytes(archive_), bytes);
        EXPECT_FALSE(fs::exists(archive_ + ".update"));
    }
    WriteBytes(archive_, good);
    TVFSFile f;
    f.Open(archive_, true);
    // As many bytes as all blocks together hold, while Data and its two files already occupy some,
    // so the file cannot fit.
    const std::string noise = Noise(600 * 512, 7);
    EXPECT_NE(Error([&] { f.Tree().AddFile("Data\\c.bin", reinterpret_cast<const uint8_t*>(noise.data()),
                                           noise.size()); })
                  .find("full"),
              std::string::npos);
    // Closing without Flush must drop the changes, including whatever the failed add had begun.
    f.Close();
    EXPECT_EQ(ReadBytes(archive_), good);
}

// A group whose second file does not fit: the update asked to close the
// archive writes it with the file added before the failure, which goes on
// to the caller.
TEST_F(VfsTest, AnUpdateThatFailsWhileAddingWritesWhatWasAddedWhenItCloses) {
    const std::string big = Noise(600 * 512, 7);
    BuildPayload(temp_ / "payload.bin", "", {{"Data\\first.txt", "first", 1}, {"Data\\big.bin", big, 1}});
    ASSERT_TRUE(Globals().Payload.OpenPayload(temp_ / "payload.bin", false, false));
    EXPECT_NE(Error([&] { VFSUpdateRun(1, archive_, "game.vfs", true); }).find("full"), std::string::npos);
    // The request to close is honoured even though the run ended in an exception.
    EXPECT_EQ(OpenedVFSArchive(), nullptr);
    TVFSFile f;
    f.Open(archive_, true);
    EXPECT_GE(f.Tree().FindPath("Data\\first.txt"), 0);
    EXPECT_LT(f.Tree().FindPath("Data\\big.bin"), 0);
}

// Makes each language text show its number, so a test can tell which one was used.
std::string Texts(int32_t id) { return "S" + std::to_string(id); }

TEST_F(VfsTest, UpdateRunsKeepOpenFlushAndStopOnAMissingArchive) {
    TRecordingLabel finish;
    Globals().FinishText = &finish;
    SetLanguageStringHook(Texts);
    BuildPayload(temp_ / "payload.bin", "",
                 {{"Data\\one.txt", "1", 1}, {"Data\\two.txt", "2", 2}, {"Data\\three.txt", "3", 3}});
    ASSERT_TRUE(Globals().Payload.OpenPayload(temp_ / "payload.bin", false, false));
    const std::string before = ReadBytes(archive_);

    EXPECT_TRUE(VFSUpdateRun(1, archive_, "game.vfs", false));
    EXPECT_EQ(ReadBytes(archive_), before); // kept open: not yet in place
    EXPECT_TRUE(VFSUpdateRun(2, archive_, "game.vfs", true));
    {
        // Opens the archive separately, which shows that the closing run put both groups in place
        // and not just its own.
        TVFSFile f;
        f.Open(archive_, true);
        EXPECT_GE(f.Tree().FindPath("Data\\one.txt"), 0);
        EXPECT_GE(f.Tree().FindPath("Data\\two.txt"), 0);
    }
    // A script whose last vfsupdate keeps the archive open: the end of the
    // run writes it with the new file.
    const std::string after = ReadBytes(archive_);
    SetArchiveUpdater(&SetupArchives());
    Globals().SetupInfo.InstallDir = temp_ / "inst/";
    TCompLine keepOpen;
    keepOpen.Command = kVfsUpdate;
    // The "0" asks for the archive to be kept open and "3" is the payload group to add.
    keepOpen.Params = {"src", "game.vfs", "0", "3"};
    keepOpen.SourceLine = 0;
    TCompLine nothing;
    nothing.Command = -1;
    Globals().CompiledLines.Lines = {keepOpen, nothing};
    Globals().ProgramCounter = -1;
    TSetupThread::RunScript();
    // The updater and the language hook are global, so both are reset for the tests that follow.
    SetArchiveUpdater(nullptr);
    EXPECT_NE(ReadBytes(archive_), after);
    {
        TVFSFile f;
        f.Open(archive_, true);
        EXPECT_GE(f.Tree().FindPath("Data\\three.txt"), 0);
        EXPECT_GE(f.Tree().FindPath("Data\\two.txt"), 0);
    }

    // A missing archive is reported in a message box and by the return value, not by an exception.
    EXPECT_FALSE(VFSUpdateRun(1, temp_ / "inst/none.vfs", "none.vfs", true));
    EXPECT_EQ(LastTitle(), "VFS Error");
    EXPECT_EQ(LastText(), "Error: Unable to find <none.vfs>");
    ASSERT_FALSE(finish.Captions.empty());
    EXPECT_EQ(finish.Captions.back(), "S23");
    SetLanguageStringHook(nullptr);
}

} // namespace
} // namespace korv::setup::testing
