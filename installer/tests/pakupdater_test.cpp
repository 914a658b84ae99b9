// The game pak updater on archives made by the game's pak builder, read
// back by the game's pak reader.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "core/pak.h"
#include "core/pakbuilder.h"
#include "core/pakformat.h"
#include "installer/archives/pakupdater.h"
#include "installer/archives/setuparchives.h"
#include "installer/digitscramble.h"
#include "installer/setupthread.h"
#include "installer/tests/setup_fixture.h"

namespace korv::setup::testing {
namespace {

namespace fs = std::filesystem;

// Stores the low byte first on every host, as RIFF fields need.
void Put16(std::string& s, uint16_t v) { s.append({char(v & 255), char(v >> 8)}); }
void Put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 255));
}

// A PCM wave: 44-byte header (format size 16, data at 36), then the samples
// and an optional "cue " chunk with one point; claim overrides the data size.
std::string Wave(uint32_t dataBytes, uint16_t channels = 1, bool cue = false, uint32_t claim = 0,
                 uint32_t fmtSize = 16) {
    std::string s = "RIFF";
    // Counts what follows this field in a plain file: the 44 header bytes less 8 for the tag and
    // the size itself leave 36, then come the samples.
    Put32(s, 36 + dataBytes);
    s += "WAVEfmt ";
    Put32(s, fmtSize);
    Put16(s, 1);
    Put16(s, channels);
    Put32(s, 22050);
    Put32(s, 22050u * 2 * channels);
    Put16(s, uint16_t(2 * channels));
    Put16(s, 16);
    // The longer format block ends in a word for the size of extra data, here none. It moves the
    // data chunk from offset 36 to 38, so the header is no longer the plain 44 bytes.
    if (fmtSize == 18) Put16(s, 0);
    s += "data";
    Put32(s, claim ? claim : dataBytes);
    for (uint32_t i = 0; i < dataBytes; ++i) s.push_back(char((i * 37) & 255));
    if (cue) {
        s += "cue ";
        // 28 is the 4-byte point count plus one point of 24 bytes: identifier, position, chunk
        // name, chunk start, block start and sample offset.
        Put32(s, 28);
        Put32(s, 1);
        Put32(s, 1);
        Put32(s, 100);
        s += "data";
        Put32(s, 0);
        Put32(s, 0);
        Put32(s, 100);
    }
    return s;
}

// Minus one means that nothing has asked to end the program. The hook only notes the code and
// returns, so a test goes on after a call that would end the real installer.
int gEndCode = -1;
void RecordEnd(int code) { gEndCode = code; }

// The usual path of a test is to build a pak under inst, open a payload with new members, run the
// updater and read the result with a new game reader. Update takes its members from
// Globals().Payload, so OpenPayload has to come first.
class PakUpdaterTest : public SetupTest {
protected:
    void SetUp() override {
        SetupTest::SetUp();
        gEndCode = -1;
        SetEndProgramHook(RecordEnd);
        src_ = temp_ / "src/";
        pak_ = temp_ / "inst/Data1.KVP";
    }
    void TearDown() override {
        SetEndProgramHook(nullptr);
        SetupTest::TearDown();
    }
    // A pak built by the game's builder from the files given.
    void BuildPak(const std::vector<TEntry>& files) {
        for (const TEntry& f : files) {
            std::string rel = f.Name;
            // Member names use backslashes. Without this step a Linux host would make one file
            // named Texts\Old.TXT instead of a folder with a file in it.
            std::replace(rel.begin(), rel.end(), '\\', '/');
            const fs::path p = fs::path(src_) / rel;
            fs::create_directories(p.parent_path());
            WriteBytes(p.string(), f.Content);
        }
        fs::create_directories(temp_ / "inst");
        // The builder is given the name without its extension; the check below confirms that it
        // wrote Data1.KVP. A failed ASSERT leaves only this helper, and the calling test goes on.
        BuildPakArchive(src_, temp_ / "inst/Data1");
        ASSERT_TRUE(fs::exists(pak_));
    }
    void OpenPayload(const std::vector<TEntry>& entries) {
        BuildPayload(temp_ / "payload.bin", "", entries);
        ASSERT_TRUE(Globals().Payload.OpenPayload(temp_ / "payload.bin", false, false));
    }
    void Update(uint16_t group, const std::string& password) { KVPUpdateRun(group, pak_, "Data1.KVP", password); }
    // The text of the TPakUpdateError that f raises.
    static std::string Fatal(const std::function<void()>& f) {
        // Only TPakUpdateError is caught; another exception passes through and fails the test.
        // When nothing is thrown the result is (none), which matches no expected text.
        try {
            f();
        } catch (const TPakUpdateError& e) {
            return e.what();
        }
        return "(none)";
    }
    // The member as the game reads it.
    std::string GameRead(const std::string& name) {
        korv::TPak pak("test", "", "|" + (temp_ / "inst/Data1"));
        int32_t size = 0;
        auto data = pak.LoadFile(name, size);
        return data ? std::string(data->begin(), data->end()) : "<missing>";
    }
    TPakDirEntry GameEntry(const std::string& name) {
        korv::TPak pak("test", "", "|" + (temp_ / "inst/Data1"));
        const TPakDirEntry* e = pak.FindFile(name);
        // Copied before UnFindFile gives the entry back, since the reader goes away when this
        // method returns. A name that isn't found yields a default entry.
        TPakDirEntry copy = e ? *e : TPakDirEntry{};
        pak.UnFindFile(e);
        return copy;
    }
    TPakTrailer Trailer() {
        const std::string bytes = ReadBytes(pak_);
        // The trailer ends the file, so only the last kPakTrailerProbe bytes are parsed. The
        // minimum keeps the start pointer inside the buffer when the pak is shorter than that.
        const size_t n = std::min<size_t>(bytes.size(), kPakTrailerProbe);
        return ParsePakTrailer(reinterpret_cast<const uint8_t*>(bytes.data()) + bytes.size() - n, n);
    }
    bool LeftoverCopy() const { return fs::exists(pak_ + kUpdateSuffix); }

    std::string src_, pak_;
};

// The payload covers three outcomes: equal content is skipped, a name that differs only in case
// replaces the old member, and an unknown name is added.
TEST_F(PakUpdaterTest, AddsReplacesAndSkipsMembersAndASecondRunWritesOnlyTheDirectory) {
    BuildPak({{"Texts\\Same.txt", "unchanged text"}, {"Texts\\Old.TXT", "old content"}});
    OpenPayload({{"Texts\\Same.txt", "unchanged text", 1},
                 {"texts\\old.txt", "new content, longer than before", 1},
                 {"Maps\\New.map", std::string(3000, 'm'), 1}});
    const size_t before = ReadBytes(pak_).size();
    TPakSystem probe;
    ASSERT_TRUE(probe.Open(pak_, "Data1.KVP"));
    probe.Discard();

    Update(1, "secret");
    EXPECT_EQ(GameRead("Texts\\Same.txt"), "unchanged text");
    EXPECT_EQ(GameRead("Texts\\Old.txt"), "new content, longer than before");
    EXPECT_EQ(GameRead("maps\\new.map"), std::string(3000, 'm'));
    EXPECT_EQ(GameEntry("texts\\old.txt").Name, "Texts\\Old.TXT"); // the old spelling stays
    EXPECT_EQ(GameEntry("maps\\new.map").Method, kMethodZlib);
    const TPakTrailer t = Trailer();
    EXPECT_TRUE(t.HasEIH);
    EXPECT_EQ(t.Tag, "secret"); // a pak without a tag takes the password
    EXPECT_FALSE(LeftoverCopy());

    const std::string first = ReadBytes(pak_);
    EXPECT_GT(first.size(), before);
    TPakSystem again;
    ASSERT_TRUE(again.Open(pak_, "Data1.KVP"));
    // These are the three payload entries by index. The pak now holds the same content for all of
    // them, so AddEntry has nothing to write.
    for (int32_t i = 0; i < 3; ++i) again.AddEntry(i);
    EXPECT_EQ(again.MembersWritten(), 0);
    again.Discard();
    Update(1, "secret");
    EXPECT_EQ(ReadBytes(pak_), first); // the same directory, no member data
}

// The first run gives the untagged pak the tag pw, so the second passes the same word. It has to
// start from the updated directory, or b.txt would be lost.
TEST_F(PakUpdaterTest, TwoUpdatesOfOnePakKeepBothGroups) {
    BuildPak({{"a.txt", "a"}});
    OpenPayload({{"b.txt", "bee", 1}, {"c.txt", "sea", 2}});
    Update(1, "pw");
    Update(2, "pw");
    EXPECT_EQ(GameRead("b.txt"), "bee");
    EXPECT_EQ(GameRead("c.txt"), "sea");
    EXPECT_EQ(GameRead("a.txt"), "a");
}

TEST_F(PakUpdaterTest, AKvp2TagMustBeGivenExactlyAndBecomesAnEih2Tag) {
    BuildPak({{"a.txt", "a"}});
    // The builder's EIH trailer replaced by a KVP2 trailer with nine letters.
    std::string bytes = ReadBytes(pak_);
    // Cut by the trailer's own length, so that the directory header ends the file again and the
    // new trailer sits right behind it.
    bytes.resize(bytes.size() - Trailer().Length);
    bytes += "KVP2ABCDEFGHI";
    WriteBytes(pak_, bytes);
    OpenPayload({{"b.txt", "bee", 1}});

    EXPECT_EQ(Fatal([&] { Update(1, "abcdefghi"); }), "Error Incorrect Password\rFile: Data1.KVP");
    EXPECT_EQ(ReadBytes(pak_), bytes); // checked before anything changed
    EXPECT_FALSE(LeftoverCopy());

    Update(1, "ABCDEFGHI");
    const TPakTrailer t = Trailer();
    EXPECT_TRUE(t.HasEIH);
    EXPECT_EQ(t.Tag, "ABCDEFGHI");
    EXPECT_EQ(GameRead("b.txt"), "bee");
}

TEST_F(PakUpdaterTest, APasswordTooLongForTheTrailerIsRefusedBeforeThePakIsTouched) {
    BuildPak({{"a.txt", "a"}});
    OpenPayload({{"b.txt", "bee", 1}});
    const std::string bytes = ReadBytes(pak_);
    // 42 letters are one over the limit and 41 are just on it, so the two calls pin the border
    // from both sides.
    EXPECT_NE(Fatal([&] { Update(1, std::string(42, 'x')); }).find("longer than 41"), std::string::npos);
    EXPECT_EQ(ReadBytes(pak_), bytes);
    Update(1, std::string(41, 'x'));
    EXPECT_EQ(Trailer().Tag, std::string(41, 'x'));
}

TEST_F(PakUpdaterTest, WaveMembersByNameAndHeader) {
    BuildPak({{"a.txt", "a"}});
    // The stored size is the 58-byte stored header plus the sample data: 5000 bytes when the
    // samples are kept as they are, 1268 when they are compressed. A wave under Sounds\Effects or
    // with a cue chunk keeps its samples. The last three are left out of the pak without stopping
    // the update.
    struct Case {
        std::string name, content;
        bool added;
        int32_t stored;
        uint8_t compressed;
    } cases[] = {
        {"Sounds\\Mono.wav", Wave(5000), true, 58 + 1268, 1},
        {"Sounds\\Stereo.WAV", Wave(5004, 2), true, 58 + 1268, 1}, // 5004 rounded down to 5000
        {"Sounds\\Effects\\Shot.wav", Wave(5000), true, 58 + 5000, 0},
        {"sounds\\effects\\Bang.wav", Wave(5000), true, 58 + 1268, 1}, // the folder test minds case
        {"Sounds\\Loop.wav", Wave(5000, 1, true), true, 58 + 5000, 0},
        {"Sounds\\Short.wav", Wave(5000, 1, false, 6000), false, 0, 0}, // data past the entry
        {"Sounds\\Long.wav", Wave(5000, 1, false, 0, 18), false, 0, 0},  // not the plain header
        {"Sounds\\Tiny.wav", "RIFF", false, 0, 0},
    };
    std::vector<TEntry> entries;
    for (const Case& c : cases) entries.push_back({c.name, c.content, 1});
    OpenPayload(entries);
    Update(1, "pw");
    korv::TPak pak("test", "", "|" + (temp_ / "inst/Data1"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TPakDirEntry* e = pak.FindFile(c.name);
        ASSERT_EQ(e != nullptr, c.added);
        if (!e) continue;
        EXPECT_EQ(e->Method, kMethodWav);
        EXPECT_EQ(e->StoredSize, c.stored);
        // This size is that of the whole source file, header and chunks included: 5044 for the
        // plain mono wave, 5080 with the 36-byte cue chunk, and 5048 for the stereo wave although
        // its samples were rounded down.
        EXPECT_EQ(e->Size, int32_t(c.content.size()));
        int32_t size = 0;
        auto data = pak.LoadFile(c.name, size);
        ASSERT_TRUE(data && data->size() >= kStoredWavHeaderSize);
        TStoredWavHeader h;
        DecodeStoredWavHeader(data->data(), h);
        EXPECT_EQ(h.Compressed, c.compressed);
        EXPECT_EQ(kStoredWavHeaderSize + h.StoredDataSize, size_t(c.stored));
        pak.UnFindFile(e);
    }
}

TEST_F(PakUpdaterTest, ADamagedPakStopsWithItsTextAndStaysAsItWas) {
    // The offsets count back from the end: 15 bytes of trailer, then 20 of directory header.
    // Within that header byte 8 is the version, 12 the entry count and 16 the reserved word. Byte
    // 3 is the top of a little-endian size, so 0x7f there makes it at least 2130706432, far past
    // the file. Three bytes before the header lies the directory's own data.
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
    } cases[] = {
        {"shorter than a header", [](std::string& b) { b.resize(10); }},
        {"header version 4", [](std::string& b) { b[b.size() - 15 - 20 + 8] = 4; }},
        {"reserved word set", [](std::string& b) { b[b.size() - 15 - 20 + 16] = 1; }},
        {"one entry more than the table", [](std::string& b) { b[b.size() - 15 - 20 + 12] += 1; }},
        {"directory bytes damaged", [](std::string& b) { b[b.size() - 15 - 20 - 3] ^= 0x55; }},
        {"directory larger than the file", [](std::string& b) { b[b.size() - 15 - 20 + 3] = 0x7f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(temp_ / "src");
        BuildPak({{"a.txt", "a"}});
        std::string bytes = ReadBytes(pak_);
        ASSERT_EQ(Trailer().Length, 15u); // an empty tag: KVP3 and a 9-byte EIH2 block
        c.damage(bytes);
        WriteBytes(pak_, bytes);
        // The payload of the case before is still open on payload.bin, which OpenPayload is about
        // to write again.
        Globals().Payload.ClosePayload();
        OpenPayload({{"b.txt", "bee", 1}});
        EXPECT_EQ(Fatal([&] { Update(1, "pw"); }), "File Data1.KVP has corrupted header.");
        EXPECT_EQ(ReadBytes(pak_), bytes);
        EXPECT_FALSE(LeftoverCopy());
    }
}

TEST_F(PakUpdaterTest, TheWorkingCopyBesideThePak) {
    BuildPak({{"a.txt", "a"}});
    OpenPayload({{"b.txt", "bee", 1}});
    const std::string bytes = ReadBytes(pak_);
    // A copy that cannot be made (a folder holds its name): refused, the pak
    // as it was.
    fs::create_directories(pak_ + kUpdateSuffix + "/x");
    EXPECT_EQ(Fatal([&] { Update(1, "pw"); }),
              "Disk full, cannot update Data1.KVP\r\nThe archive was left unchanged. ");
    EXPECT_EQ(ReadBytes(pak_), bytes);
    fs::remove_all(pak_ + kUpdateSuffix);
    // What a crashed run left behind is simply replaced.
    WriteBytes(pak_ + kUpdateSuffix, "half a pak");
    Update(1, "pw");
    EXPECT_EQ(GameRead("b.txt"), "bee");
    EXPECT_FALSE(LeftoverCopy());
}

// No pak is built, so the updater has to ask. The headless message box answers for the user, and
// since the end hook returns, the updater must also stop by itself without making a pak.
TEST_F(PakUpdaterTest, AMissingPakAsksAndCancelEndsTheInstallerWithAFailure) {
    OpenPayload({{"b.txt", "bee", 1}});
    Update(1, "pw");
    EXPECT_EQ(LastText(), "File not found: \"" + pak_ + "\".");
    EXPECT_EQ(gEndCode, 1);
    EXPECT_FALSE(fs::exists(pak_));
}

TEST_F(PakUpdaterTest, OfficialFlagNeedsTheAccessWord) {
    BuildPak({{"a.txt", "a"}});
    const std::string bytes = ReadBytes(pak_);
    KVPOfficialRun(pak_, "Data1.KVP", "wrong", true);
    EXPECT_EQ(ReadBytes(pak_), bytes);
    KVPOfficialRun(pak_, "Data1.KVP", PakUpperCase(PakOfficialWord()), true); // case ignored
    EXPECT_TRUE(Trailer().Official);
    EXPECT_EQ(GameRead("a.txt"), "a");
    KVPOfficialRun(pak_, "Data1.KVP", PakOfficialWord(), false);
    EXPECT_FALSE(Trailer().Official);
}

TEST_F(PakUpdaterTest, DuplicateEntrySharesTheSourceData) {
    BuildPak({{"a.txt", "alpha"}, {"b.txt", "beta"}});
    DuplicateEntryRun(pak_, "Data1.KVP", "missing.txt", "c.txt");
    EXPECT_EQ(GameRead("a.txt"), "alpha"); // still read by the game
    EXPECT_EQ(GameRead("c.txt"), "<missing>");
    // The source is found without regard to case, and the new name is stored in lower case:
    // Copies\C.txt becomes copies\c.txt.
    DuplicateEntryRun(pak_, "Data1.KVP", "A.TXT", "Copies\\C.txt");
    EXPECT_EQ(GameRead("copies\\c.txt"), "alpha");
    EXPECT_EQ(GameEntry("copies\\c.txt").Name, "copies\\c.txt");
    DuplicateEntryRun(pak_, "Data1.KVP", "a.txt", "b.txt"); // other data: stays
    EXPECT_EQ(GameRead("b.txt"), "beta");
}

TEST_F(PakUpdaterTest, TheCommandsReachTheUpdaterAndAFatalTextEndsTheInstaller) {
    BuildPak({{"a.txt", "a"}});
    std::string bytes = ReadBytes(pak_);
    bytes.resize(bytes.size() - Trailer().Length);
    bytes += "KVP2Secret123";
    WriteBytes(pak_, bytes);
    OpenPayload({{"b.txt", "bee", 1}});
    // The command names the pak as Data1.KVP alone; the install folder leads it to the file that
    // BuildPak made.
    Globals().SetupInfo.InstallDir = temp_ / "inst/";
    SetArchiveUpdater(&SetupArchives());
    const auto run = [&](const std::string& password) {
        TCompLine l;
        l.Command = 11; // kvpupdate: source, scrambled password, pak, group
        l.Params = {"src", DigitScramble(PasswordKey(), password), "Data1.KVP", "1"};
        Globals().CompiledLines.Lines = {l};
        CommandList().ByNumber(11)->Execute(0);
    };
    run("secret123");
    EXPECT_EQ(LastTitle(), "Fatal error");
    EXPECT_EQ(LastText(), "Error Incorrect Password\rFile: Data1.KVP");
    EXPECT_EQ(gEndCode, 1);
    EXPECT_EQ(ReadBytes(pak_), bytes);
    // Set back, or the code from the refused run would hide whether the good one ended the
    // program.
    gEndCode = -1;
    run("Secret123");
    EXPECT_EQ(gEndCode, -1);
    EXPECT_EQ(GameRead("b.txt"), "bee");
    SetArchiveUpdater(nullptr);
}

} // namespace
} // namespace korv::setup::testing
