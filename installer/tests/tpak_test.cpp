/*
 * Builds payload archives, reads them back and damages them byte by byte to pin down the file
 * format and how the reader reacts. An archive is a program front, the entries' data, a directory
 * of records and a 16-byte trailer at the very end, which is why Patch counts its offsets from the
 * end. Damage to the trailer or directory leaves an archive without entries, while damage to a
 * single record fails that entry alone. Extraction is checked through the files written, the
 * status texts and the uninstall list, and these rest on the shared globals that a test must set
 * first.
 */
#include "installer/tpak.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "core/crc32.h"
#include "installer/binhelpers.h"
#include "platform/error.h"
#include "setup_fixture.h"

namespace korv::setup {
namespace {

using namespace testing;
namespace fs = std::filesystem;

std::string Noise(size_t n, uint32_t seed) {
    // A fixed seed gives the same bytes on each call, so a test can call Noise again to get the
    // expected content. Noise hardly packs, which keeps such entries raw.
    std::mt19937 r(seed);
    std::string s(n, '\0');
    for (char& c : s)
        c = static_cast<char>(r());
    return s;
}

class PayloadTest : public SetupTest {};

TEST_F(PayloadTest, ArchiveOnAProgramCopyReadsBack) {
    const std::string front = "PROGRAM-FRONT-PART";
    const std::string path = temp_ / "Setup";
    const std::string text(5000, 'k');
    BuildPayload(path, front,
                 {{"SetupInfo", "info", 0}, {"a\\text.txt", text, 1}, {"one.bin", "x", 1}, {"noise", Noise(4096, 1), 2},
                  {"empty.txt", "", 1}});
    TPak pak;
    ASSERT_TRUE(pak.OpenPayload(path, false, false));
    ASSERT_TRUE(pak.HasMagic());
    EXPECT_FALSE(pak.DirectoryDamaged());
    EXPECT_EQ(pak.Trailer().Version, 1);
    EXPECT_EQ(pak.Trailer().Count, 5);
    EXPECT_EQ(pak.Trailer().BaseOffset, front.size());
    const auto& e = pak.Entries();
    EXPECT_EQ(e[0].Offset, front.size());
    // Covers the four entries that have data and leaves out the empty file at index 4.
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_TRUE(pak.VerifyEntry(i)) << i;
    // Packing pays for the text; a single byte and noise are stored raw with
    // the CRC over the raw bytes.
    EXPECT_GT(e[1].StoredSize, 0u);
    EXPECT_LT(e[1].StoredSize, text.size());
    EXPECT_EQ(e[2].StoredSize, 0u);
    EXPECT_EQ(e[2].CRC, BufferCRC32("x", 1));
    EXPECT_EQ(e[3].StoredSize, 0u);
    // The empty file is never written: offset, CRC and sizes stay 0.
    EXPECT_EQ(e[4].Offset, 0u);
    EXPECT_EQ(e[4].CRC, 0u);
    EXPECT_EQ(e[4].Size, 0u);

    std::vector<uint8_t> content;
    // Names are compared without regard to case, but the group must match as well: the same name
    // in group 1 is not found.
    EXPECT_TRUE(pak.FindEntry("setupinfo", 0, content));
    EXPECT_EQ(content, Bytes("info"));
    EXPECT_FALSE(pak.FindEntry("setupinfo", 1, content));
    EXPECT_TRUE(pak.FindEntry("A\\TEXT.TXT", 1, content));
    EXPECT_EQ(content, Bytes(text));
    // Group 0 holds setup's own data and is not counted, which leaves 4 of the 5 entries. The
    // empty file counts, here and in group 1.
    EXPECT_EQ(pak.CountInstallEntries(), 4);
    EXPECT_EQ(pak.CountGroup(1), 3);
    int32_t index = -1;
    EXPECT_FALSE(pak.FirstInGroup(3, index));
    // Index 5 is one past the last entry. Indexes outside the directory give false, not an
    // exception.
    EXPECT_FALSE(pak.VerifyEntry(5));
    EXPECT_FALSE(pak.ReadStoredEntry(-1, content));
}

TEST_F(PayloadTest, EmptyDirectoryFindsNothing) {
    const std::string path = temp_ / "empty.payload";
    BuildPayload(path, "", {});
    TPak pak;
    ASSERT_TRUE(pak.OpenPayload(path, false, false));
    // An archive with no entries is still a valid one: the magic is there and the count is 0.
    EXPECT_TRUE(pak.HasMagic());
    EXPECT_EQ(pak.Count(), 0u);
    EXPECT_EQ(pak.CountInstallEntries(), 0);
    std::vector<uint8_t> content;
    EXPECT_FALSE(pak.FindEntry("SetupInfo", 0, content));
}

// Rewrites bytes of a built payload.
void Patch(const std::string& path, long offsetFromEnd, const std::vector<uint8_t>& bytes) {
    std::string s = ReadBytes(path);
    // Overwrites in place, so the file keeps its length. The offset is that of the first byte to
    // change and must be at least as large as the number of bytes written.
    std::copy(bytes.begin(), bytes.end(), s.begin() + static_cast<long>(s.size()) - offsetFromEnd);
    WriteBytes(path, s);
}

// Low byte first, as the format stores its numbers: 1000 becomes E8 03 00 00.
std::vector<uint8_t> Le32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

TEST_F(PayloadTest, DamagedTrailersAndDirectoriesGiveNoEntries) {
    // A payload of two entries: "ab" (raw, 2 bytes) and "cd".
    // Directory: two records of 20 + 2 bytes; trailer 16 bytes.
    const struct {
        const char* what;
        long offsetFromEnd;
        std::vector<uint8_t> bytes;
        bool magic;
    } cases[] = {
        {"magic", 16, {'Z', 'U', 'R', 'B'}, false},
        {"version", 12, {2, 0}, true},
        {"count too large", 10, {3, 0}, true},
        {"count too small", 10, {1, 0}, true},
        {"directory offset past the trailer", 4, Le32(1000), true},
        {"base offset past the directory", 8, Le32(1000), true},
        {"name length overruns", 16 + 44, {200, 0}, true},
    };
    for (const auto& c : cases) {
        const std::string path = temp_ / "d.payload";
        BuildPayload(path, "", {{"ab", "12", 1}, {"cd", "34", 1}});
        Patch(path, c.offsetFromEnd, c.bytes);
        TPak pak;
        ASSERT_TRUE(pak.OpenPayload(path, false, false));
        EXPECT_EQ(pak.HasMagic(), c.magic) << c.what;
        EXPECT_EQ(pak.Count(), 0u) << c.what;
        // A file without the magic is simply no archive. Damage is reported when the magic is
        // there and the rest does not fit.
        EXPECT_EQ(pak.DirectoryDamaged(), c.magic) << c.what;
    }
    // Too short for a trailer.
    WriteBytes(temp_ / "short", "ZURA");
    TPak pak;
    ASSERT_TRUE(pak.OpenPayload(temp_ / "short", false, false));
    EXPECT_FALSE(pak.HasMagic());
}

TEST_F(PayloadTest, EntriesWithDataOutsideTheirPlaceFailVerification) {
    const std::string path = temp_ / "e.payload";
    BuildPayload(path, "FRONT", {{"ab", "12", 1}, {"cd", "34", 1}});
    // Record 0 starts right after the data: name "ab" at 2, CRC at 4, offset at 8.
    const long record0 = 16 + 44;
    // "FRONT" puts the data at 5 and 7 and the directory at 9. An offset of 0 lies before the base
    // 5, and an offset of 8 with 2 bytes ends at 10, inside the directory. The entry is raw, so
    // its size field decides how much is read.
    const struct {
        const char* what;
        long at;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"offset before the base", record0 - 8, Le32(0)},
        {"data reaching into the directory", record0 - 8, Le32(8)},
        {"size past the file", record0 - 16, Le32(0x7FFFFFFF)},
        {"CRC", record0 - 4, Le32(1)},
    };
    for (const auto& c : cases) {
        // Built afresh for each case, so that one patch does not carry over into the next.
        BuildPayload(path, "FRONT", {{"ab", "12", 1}, {"cd", "34", 1}});
        Patch(path, c.at, c.bytes);
        TPak pak;
        ASSERT_TRUE(pak.OpenPayload(path, false, false));
        ASSERT_EQ(pak.Count(), 2u) << c.what;
        EXPECT_FALSE(pak.VerifyEntry(0)) << c.what;
        // The neighbour's record is untouched and must still verify.
        EXPECT_TRUE(pak.VerifyEntry(1)) << c.what;
    }
}

TEST_F(PayloadTest, InflatingStopsAtTheRecordedSize) {
    const std::string path = temp_ / "z.payload";
    // Sizes in the first piece of the output buffer and across its growth;
    // a recorded size far beyond the stream.
    struct TCase {
        size_t length;
        uint32_t recorded;
    };
    // One byte too few or too many is already an error, and so is a recorded 60000000 for a stream
    // of 300000. In each case the caller gets no partial content.
    for (const TCase c : {TCase{3000, 2999}, TCase{3000, 3001}, TCase{300000, 299999}, TCase{300000, 300001},
                          TCase{300000, 60000000}}) {
        const std::string text(c.length, 'z');
        BuildPayload(path, "", {{"z.txt", text, 1}});
        // Counted back from the end: 16 bytes of trailer, 2 of group, then the 4 of the size. This
        // works because the archive has a single record.
        Patch(path, 16 + 2 + 4, Le32(c.recorded)); // the size field
        TPak pak;
        ASSERT_TRUE(pak.OpenPayload(path, false, false));
        std::vector<uint8_t> content;
        EXPECT_FALSE(pak.DecompressEntry(0, content)) << c.recorded;
        EXPECT_TRUE(content.empty());
        EXPECT_EQ(LastTitle(), "Error");
        EXPECT_EQ(LastText(), "z.txt\r\rError: DecompSize - " + std::to_string(c.length) + " OrigSize - " +
                                  std::to_string(c.recorded));
    }
    // Output that fills the buffer several times comes out whole.
    std::string text = Noise(200000, 7);
    text += std::string(200000, 'q');
    BuildPayload(path, "", {{"z.txt", text, 1}});
    TPak pak;
    ASSERT_TRUE(pak.OpenPayload(path, false, false));
    ASSERT_GT(pak.Entries()[0].StoredSize, 0u);
    std::vector<uint8_t> content;
    EXPECT_TRUE(pak.DecompressEntry(0, content));
    EXPECT_EQ(content, Bytes(text));
}

TEST_F(PayloadTest, ExtractGroupWritesFilesAndRecordsThem) {
    const std::string path = temp_ / "g.payload";
    BuildPayload(path, "", {{"readme.txt", "hello", 1}, {"sub\\deep\\a.bin", Noise(300, 2), 1}, {"empty", "", 1},
                            {"other.txt", "no", 2}});
    TPak pak;
    ASSERT_TRUE(pak.OpenPayload(path, false, false));
    TRecordingLabel label;
    Globals().StatusLabel = &label;
    const std::string folder = temp_ / "install/";
    fs::create_directories(folder);
    // Must equal the folder extracted to, because the uninstall list replaces this part of a path
    // with $INSTDIR. The closing slash belongs to the replaced part, hence "$INSTDIRreadme.txt".
    Globals().SetupInfo.InstallDir = folder;
    pak.ExtractGroup(folder, 1);
    // The label is a local object, so the global pointer must not outlive it.
    Globals().StatusLabel = nullptr;
    EXPECT_EQ(ReadBytes(folder + "readme.txt"), "hello");
    EXPECT_EQ(ReadBytes(folder + "sub/deep/a.bin"), Noise(300, 2));
    EXPECT_TRUE(fs::is_regular_file(folder + "empty"));
    EXPECT_EQ(fs::file_size(folder + "empty"), 0u);
    EXPECT_FALSE(fs::exists(folder + "other.txt"));
    // Status texts keep the archive's backslashes, while the paths in the uninstall list have
    // slashes.
    EXPECT_EQ(label.Captions, (std::vector<std::string>{"readme.txt", "sub\\deep\\a.bin", "empty"}));
    EXPECT_EQ(UninstallList().Files(),
              (std::vector<std::string>{"$INSTDIRreadme.txt", "$INSTDIRsub/deep/a.bin", "$INSTDIRempty"}));
    // Folders are recorded by full path, the outer one first. The install folder made by the test
    // itself is not listed.
    EXPECT_EQ(UninstallList().Folders(), (std::vector<std::string>{folder + "sub/", folder + "sub/deep/"}));
}

TEST_F(PayloadTest, EntryNamesThatLeaveTheFolderFailWithTheirName) {
    const std::string folder = temp_ / "install/";
    fs::create_directories(folder);
    // Covers steps upward, rooted paths, a drive and a network share. The second name goes down
    // one level and up two, so like the first it would end at evil.txt beside the install folder.
    for (const char* name : {"..\\evil.txt", "a\\..\\..\\evil.txt", "\\etc\\evil.txt", "/tmp/evil.txt",
                             "C:\\evil.txt", "\\\\server\\share\\evil.txt"}) {
        const std::string path = temp_ / "bad.payload";
        BuildPayload(path, "", {{name, "bad", 1}});
        TPak pak;
        ASSERT_TRUE(pak.OpenPayload(path, false, false));
        try {
            pak.ExtractGroup(folder, 1);
            ADD_FAILURE() << name << " was extracted";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
        }
        EXPECT_FALSE(fs::exists(temp_ / "evil.txt")) << name;
    }
}

TEST_F(PayloadTest, WritersRefuseWhatTheFormatCannotHold) {
    TPak pak;
    ASSERT_TRUE(pak.OpenPayload(temp_ / "many.payload", true, false));
    // Name lengths and the entry count are two-byte fields, so 65536 is one too many for both. The
    // name is refused when added, the count not until the directory is written.
    EXPECT_THROW(pak.AddPayloadEntry(std::string(65536, 'n'), "", 1), Error);
    for (int i = 0; i < 65536; ++i)
        pak.AddPayloadEntry("e", "", 1);
    EXPECT_THROW(pak.WritePayloadDirectory(), Error);
}

// A 100 MiB sparse source: stored raw with its real CRC, passes verification
// without being read, and is copied in four chunks with four status texts.
TEST_F(PayloadTest, BigEntryIsStoredRawAndStreamedInChunks) {
    const std::string source = temp_ / "big.bin";
    const uint32_t size = 100u << 20;
    {
        std::FILE* f = std::fopen(source.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
        fs::resize_file(source, size);
        // Opened with "r+b" because "wb" would cut the resized file back to nothing. Writing just
        // the last byte leaves the rest a hole that reads as zeros.
        f = std::fopen(source.c_str(), "r+b");
        std::fseek(f, size - 1, SEEK_SET);
        std::fputc(0x5A, f);
        std::fclose(f);
    }
    const std::string path = temp_ / "big.payload";
    {
        // The block ends the writer's life before the archive is opened for reading. Data goes in
        // first and the directory after it.
        TPak writer;
        ASSERT_TRUE(writer.OpenPayload(path, true, false));
        ASSERT_TRUE(writer.WriteEntryFromFile(writer.AddPayloadEntry("data\\big.bin", source, 1)));
        writer.WritePayloadDirectory();
    }
    fs::remove(source);
    TPak pak;
    ASSERT_TRUE(pak.OpenPayload(path, false, false));
    const TPakFile e = pak.Entries()[0];
    EXPECT_EQ(e.StoredSize, 0u);
    EXPECT_EQ(e.Size, size);
    EXPECT_NE(e.CRC, 0u);
    EXPECT_TRUE(pak.VerifyEntry(0));

    TRecordingLabel label;
    Globals().StatusLabel = &label;
    const std::string folder = temp_ / "out/";
    fs::create_directories(folder);
    pak.ExtractGroup(folder, 1);
    Globals().StatusLabel = nullptr;
    // Each progress text is set before its 25 MB chunk and shows what is already done, so the last
    // one says 75 and none says 100.
    EXPECT_EQ(label.Captions, (std::vector<std::string>{
                                  "data\\big.bin", "data\\big.bin - 0.00 Bytes / 100.00 MB",
                                  "data\\big.bin - 25.00 MB / 100.00 MB", "data\\big.bin - 50.00 MB / 100.00 MB",
                                  "data\\big.bin - 75.00 MB / 100.00 MB"}));
    uint32_t crc = 0;
    ASSERT_TRUE(FileCRC32(folder + "data/big.bin", crc));
    EXPECT_EQ(crc, e.CRC);
    // Removed so that the last check proves the failed copy left nothing, and does not find this
    // file instead.
    fs::remove(folder + "data/big.bin");

    // A flipped byte inside the data: the copy fails and leaves no file.
    std::FILE* f = std::fopen(path.c_str(), "r+b");
    // The position lies in the first chunk, where the data is zero, so writing a 1 really changes
    // it. Verification does not read an entry this large, so the CRC has to be checked during the
    // copy.
    std::fseek(f, 12345678, SEEK_SET);
    std::fputc(1, f);
    std::fclose(f);
    TPak damaged;
    ASSERT_TRUE(damaged.OpenPayload(path, false, false));
    EXPECT_THROW(damaged.ExtractGroup(folder, 1), Error);
    EXPECT_FALSE(fs::exists(folder + "data/big.bin"));
}

} // namespace
} // namespace korv::setup
